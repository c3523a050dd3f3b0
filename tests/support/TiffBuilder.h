#pragma once

// Lays a TiffDirectory tree out as the bytes of a TIFF block (the part of an
// EXIF segment behind "Exif\0\0"): header, first directory, its out-of-line
// values, its sub-directories depth first, then its next directory. Values
// longer than four bytes start on even offsets, as TIFF asks.
//
// A plain value type for tests and benchmarks; any thread.

#include "support/ByteOrder.h"
#include "support/TiffDirectory.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::fixture {

class TiffBuilder {
public:
    explicit TiffBuilder(ByteOrder byteOrder = ByteOrder::Intel) : order(byteOrder) {}

    // The first-directory offset written in the header. From 8 on, the first
    // directory is laid out at that offset (zero bytes in between); below 8 the
    // header lies and the directory still starts at 8.
    TiffBuilder& FirstDirectoryOffset(std::uint32_t offset);
    // Replaces the byte-order mark ("II" or "MM" by default) or the magic 42.
    TiffBuilder& ByteOrderMark(std::string mark);
    TiffBuilder& Magic(std::uint16_t magic);

    std::vector<std::uint8_t> Build(const TiffDirectory& first) const;

private:
    void Place(const TiffDirectory& directory, std::vector<std::uint8_t>& block) const;

    ByteOrder order;
    std::uint32_t firstDirectoryOffset = 8;
    std::string byteOrderMark;
    std::uint16_t magic = 42;
};

// "Exif\0\0" followed by `tiff`: the payload of an APP1 EXIF segment.
std::vector<std::uint8_t> ExifPayload(const std::vector<std::uint8_t>& tiff);

} // namespace velmora::fixture
