#pragma once

// The kinds of file Velmora reads capture times from, told apart by their
// contents (magic bytes, the ISO-BMFF `ftyp` brand), never by their names.
//
// Pure functions; any thread.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velmora {

enum class FileKind : std::uint8_t {
    Unknown, // none of the kinds below (or nothing could be read)
    Jpeg,    // JPEG: header sections, the EXIF segment
    Heif,    // HEIC / HEIF / HIF / AVIF: the Exif item of the ISO-BMFF `meta` box
    TiffRaw, // TIFF-based RAW: CR2, NEF, NRW, ARW, SR2, DNG, PEF, SRW, ORF, RW2
    Cr3,     // Canon CR3: the CMT1 / CMT2 boxes inside `moov`
    Raf,     // Fujifilm RAF: the EXIF segment of the embedded JPEG
    Video,   // MP4 / MOV / M4V / 3GP: `moov` (mvhd, tkhd, QuickTime Keys);
             // AVCHD MTS / M2TS (IsTransportStream): the stream's MDPM data
};

// The bytes a file must begin with to be told apart: DetectFileKind looks at
// no more than these.
inline constexpr std::size_t FileKindProbeSize = 200;

// The kind of a file that begins with `head` (`size` bytes, fewer only for a
// shorter file). A file whose first byte is 0xFF counts as JPEG, as the JPEG
// reader has always taken it.
FileKind DetectFileKind(const std::uint8_t* head, std::size_t size);

// True when `head` (`size` bytes of a file's start) begins like an MPEG
// transport stream: sync bytes 0x47 one packet apart, at 0 (188-byte
// packets) or at 4 (192-byte packets of AVCHD's MTS / M2TS files).
bool IsTransportStream(const std::uint8_t* head, std::size_t size);

// A short English name of the kind ("JPEG", "HEIF", "RAW", "CR3", "RAF",
// "Video", "Unknown") for tools and logs.
std::string_view FileKindName(FileKind kind);

} // namespace velmora
