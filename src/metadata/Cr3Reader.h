#pragma once

// Reads the capture time and camera of a Canon CR3 file: inside `moov`,
// Canon's metadata box (uuid 85c0b687-820f-11e0-8111-f4ce462b6a48) holds
// CMT1 (a TIFF block with IFD0) and CMT2 (a TIFF block with the EXIF
// directory), decoded by the one EXIF decoder in that order, after CMT4 (a
// TIFF block with the GPS directory). The larger of
// the preview (PRVW, in its top-level uuid box) and the thumbnail (THMB)
// becomes the file's preview. The media data is never read.
//
// Any thread; the file, reader and record belong to the caller's thread.

#include "metadata/ExifInfo.h"
#include "metadata/ExifReader.h"
#include "metadata/PictureFile.h"

#include <cstdint>

namespace velmora {

// A CMT box larger than this is refused; cameras write a few kilobytes.
inline constexpr std::uint64_t Cr3BlockLimit = std::uint64_t{1} << 20;

// Fills `info` from the CR3 file `file` (any read position). Returns true
// when CMT1 or CMT2 decoded; the reason of a failure is the reader's LastError().
bool ReadCr3Header(PictureFile& file, ExifReader& reader, ExifInfo& info);

} // namespace velmora
