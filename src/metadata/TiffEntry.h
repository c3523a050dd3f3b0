#pragma once

// The entries of a TIFF directory (an EXIF segment's, a RAW file's, a maker
// note's): a two-byte count, then that many 12-byte entries (tag, format,
// component count, the value or its offset), then the next directory's
// offset. Read by the one reader of every walker: the EXIF decoder
// (ExifReader, which the rewrite watches), the RAW reader's walk for the
// bytes it needs and its previews, and the maker notes' serial numbers.
// Pure; any thread.

#include "metadata/ByteOrder.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace velmora {

// Bytes per component of the format codes 1..12, and 13 (IFD: a directory's
// offset); code 0 and codes above 13 are none.
inline constexpr std::array<std::uint32_t, 14> TiffFormatSize{0, 1, 1, 2, 4, 8, 1,
                                                              1, 2, 4, 8, 4, 8, 4};

struct TiffEntry {
    std::uint16_t tag = 0;
    std::uint16_t format = 0;
    std::uint32_t components = 0;
    // The value's size: components times the format's size; 0 for a format
    // code beyond 13.
    std::uint64_t byteCount = 0;
    // The entry's last four bytes: the value itself when byteCount is at
    // most 4, else its offset (Offset()).
    const std::uint8_t* field = nullptr;
    ByteOrder order = ByteOrder::Little();

    bool Inline() const { return byteCount <= 4; }
    // The last four bytes as a LONG: the value's offset, a sub-directory's.
    std::uint32_t Offset() const { return order.U32(field); }
    // The first component of a SHORT or LONG held in place (any other format
    // is read as a LONG).
    std::uint32_t Number() const { return format == 3 ? order.U16(field) : order.U32(field); }
};

// The 12-byte entry at `entry`, all of whose bytes the caller holds.
inline TiffEntry ReadTiffEntry(const std::uint8_t* entry, ByteOrder order) {
    TiffEntry read;
    read.tag = order.U16(entry);
    read.format = order.U16(entry + 2);
    read.components = order.U32(entry + 4);
    read.byteCount = read.format < TiffFormatSize.size()
                         ? std::uint64_t{read.components} * TiffFormatSize[read.format]
                         : 0;
    read.field = entry + 8;
    read.order = order;
    return read;
}

// The bytes of a directory of `count` entries from its count on, without
// and with the next directory's offset.
constexpr std::uint64_t TiffEntriesSize(std::uint32_t count) {
    return 2 + 12 * std::uint64_t{count};
}
constexpr std::uint64_t TiffDirectorySize(std::uint32_t count) {
    return TiffEntriesSize(count) + 4;
}

// The `index`th entry of the directory whose count lies at `directory`; the
// caller holds TiffEntriesSize(count) bytes from there.
inline TiffEntry TiffEntryAt(const std::uint8_t* directory, std::uint32_t index, ByteOrder order) {
    return ReadTiffEntry(directory + 2 + 12 * std::size_t{index}, order);
}

} // namespace velmora
