#pragma once

// The one reader of numbers from bytes held in memory, in either byte order:
// TIFF blocks and directories ("II" little-endian, "MM" big-endian: EXIF
// segments, RAW files, maker notes, a CR3's CMT boxes) and the big-endian
// headers of containers (ISO-BMFF boxes, the RAF header). The caller has
// checked that the bytes are there (ByteCursor checks for a run of reads).
// Pure; any thread.

#include <cstdint>

namespace velmora {

class ByteOrder {
public:
    static constexpr ByteOrder Big() { return ByteOrder(true); }
    static constexpr ByteOrder Little() { return ByteOrder(false); }
    // The order a TIFF block's first byte names: 'M' ("MM") big-endian,
    // anything else ("II") little-endian.
    static constexpr ByteOrder OfTiffMark(std::uint8_t first) { return ByteOrder(first == 'M'); }

    constexpr bool IsBig() const { return big; }

    // A number of `width` bytes (0 to 8; 0 gives 0).
    constexpr std::uint64_t Number(const std::uint8_t* bytes, unsigned width) const {
        std::uint64_t value = 0;
        for (unsigned i = 0; i < width; ++i) {
            value = value << 8 | bytes[big ? i : width - 1 - i];
        }
        return value;
    }
    constexpr std::uint16_t U16(const std::uint8_t* bytes) const {
        return static_cast<std::uint16_t>(Number(bytes, 2));
    }
    constexpr std::uint32_t U32(const std::uint8_t* bytes) const {
        return static_cast<std::uint32_t>(Number(bytes, 4));
    }
    constexpr std::uint64_t U64(const std::uint8_t* bytes) const { return Number(bytes, 8); }

private:
    explicit constexpr ByteOrder(bool bigEndian) : big(bigEndian) {}
    bool big;
};

// The big-endian numbers of container headers.
constexpr std::uint16_t BigEndian16(const std::uint8_t* bytes) {
    return ByteOrder::Big().U16(bytes);
}
constexpr std::uint32_t BigEndian32(const std::uint8_t* bytes) {
    return ByteOrder::Big().U32(bytes);
}
constexpr std::uint64_t BigEndian64(const std::uint8_t* bytes) {
    return ByteOrder::Big().U64(bytes);
}

} // namespace velmora
