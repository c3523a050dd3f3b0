#pragma once

// Reads the recording time of an AVCHD video (MTS / M2TS: an MPEG transport
// stream of 188-byte packets, or 192 with a time stamp in front). Camcorders
// put it into the H.264 stream as "MDPM" data, an unregistered user-data
// message (UUID 17ee8c60-f84d-11d9-8cd6-0800200c9a66) of the first frame: tag
// 0x18 holds the year and month, tag 0x19 day, hour, minute and second, in
// BCD, as the camcorder's wall clock; tag 0xE0 begins with the maker's code.
// The message is read as the stream means it, without the emulation
// prevention bytes of H.264 (a 3 behind two zero bytes). The first
// MtsScanLimit bytes are searched for the message; nothing else of the stream
// is read.
//
// Any thread; the file, reader and record belong to the caller's thread.

#include "metadata/ExifInfo.h"
#include "metadata/ExifReader.h"
#include "metadata/PictureFile.h"

#include <cstddef>
#include <cstdint>

namespace velmora {

inline constexpr std::uint64_t MtsScanLimit = std::uint64_t{1} << 20;

// Fills info.originalDateTime (no zone) from the file's MDPM data, and
// info.cameraMaker when the maker's code is one of the known ones;
// info.hasExif when the time was found. info.originalDateTime* point at the
// two entries (10 bytes, format 0), or have length 0 when an emulation
// prevention byte lies between them. False, with the reason in the reader's
// LastError(), when there is none.
bool ReadMtsHeader(PictureFile& file, ExifReader& reader, ExifInfo& info);

} // namespace velmora
