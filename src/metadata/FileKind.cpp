#include "metadata/FileKind.h"

#include "metadata/ByteOrder.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace velmora {

namespace {

bool Starts(const std::uint8_t* head, std::size_t size, std::string_view text, std::size_t at = 0) {
    return size >= at + text.size() && std::memcmp(head + at, text.data(), text.size()) == 0;
}

// The brands of HEIF still pictures and of Canon's CR3.
constexpr std::array<std::string_view, 10> HeifBrands = {"heic", "heix", "heim", "heis", "hevc",
                                                         "hevx", "mif1", "msf1", "avif", "avis"};

bool IsHeifBrand(std::string_view brand) {
    return std::find(HeifBrands.begin(), HeifBrands.end(), brand) != HeifBrands.end();
}

// An ISO-BMFF file: `ftyp` first, its major brand, then its compatible brands
// as far as the probe reaches.
FileKind KindOfBrands(const std::uint8_t* head, std::size_t size) {
    const std::uint32_t boxSize = BigEndian32(head);
    const std::size_t end = std::min<std::size_t>(size, boxSize);
    const auto brandAt = [head](std::size_t at) {
        return std::string_view(reinterpret_cast<const char*>(head + at), 4);
    };
    if (brandAt(8) == "crx ") {
        return FileKind::Cr3;
    }
    if (IsHeifBrand(brandAt(8))) {
        return FileKind::Heif;
    }
    // Compatible brands follow the minor version.
    for (std::size_t at = 16; at + 4 <= end; at += 4) {
        if (brandAt(at) == "crx ") {
            return FileKind::Cr3;
        }
        if (IsHeifBrand(brandAt(at)) && brandAt(at) != "hevc" && brandAt(at) != "hevx") {
            return FileKind::Heif;
        }
    }
    return FileKind::Video;
}

} // namespace

FileKind DetectFileKind(const std::uint8_t* head, std::size_t size) {
    // An M2TS packet's time stamp may begin with 0xFF too; a JPEG's FF D8 wins.
    const bool jpegStart = size >= 2 && head[0] == 0xFF && head[1] == 0xD8;
    if (!jpegStart && IsTransportStream(head, size)) {
        return FileKind::Video;
    }
    if (size >= 1 && head[0] == 0xFF) {
        return FileKind::Jpeg;
    }
    if (Starts(head, size, "FUJIFILMCCD-RAW")) {
        return FileKind::Raf;
    }
    // TIFF ("II*\0", "MM\0*"), Olympus ("IIRO", "IIRS", "MMOR"), Panasonic ("IIU\0").
    if (Starts(head, size, "II*\0") || Starts(head, size, "MM\0*") || Starts(head, size, "IIRO") ||
        Starts(head, size, "IIRS") || Starts(head, size, "MMOR") || Starts(head, size, "IIU\0")) {
        return FileKind::TiffRaw;
    }
    if (Starts(head, size, "ftyp", 4) && size >= 12) {
        return KindOfBrands(head, size);
    }
    // QuickTime files written before `ftyp` existed begin with one of these.
    for (const std::string_view type : {"moov", "mdat", "wide", "free", "skip", "pnot"}) {
        if (Starts(head, size, type, 4)) {
            return FileKind::Video;
        }
    }
    return FileKind::Unknown;
}

bool IsTransportStream(const std::uint8_t* head, std::size_t size) {
    return (size > 188 && head[0] == 0x47 && head[188] == 0x47) ||
           (size > 196 && head[4] == 0x47 && head[196] == 0x47);
}

std::string_view FileKindName(FileKind kind) {
    switch (kind) {
    case FileKind::Jpeg:
        return "JPEG";
    case FileKind::Heif:
        return "HEIF";
    case FileKind::TiffRaw:
        return "RAW";
    case FileKind::Cr3:
        return "CR3";
    case FileKind::Raf:
        return "RAF";
    case FileKind::Video:
        return "Video";
    case FileKind::Unknown:
        break;
    }
    return "Unknown";
}

} // namespace velmora
