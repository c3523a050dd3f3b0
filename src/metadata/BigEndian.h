#pragma once

// Big-endian numbers of container headers (ISO-BMFF boxes, the RAF header),
// read from bytes the caller has checked are there. Pure; any thread.

#include <cstdint>

namespace velmora {

inline std::uint16_t BigEndian16(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
}

inline std::uint32_t BigEndian32(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
           std::uint32_t{bytes[2]} << 8 | bytes[3];
}

inline std::uint64_t BigEndian64(const std::uint8_t* bytes) {
    return std::uint64_t{BigEndian32(bytes)} << 32 | BigEndian32(bytes + 4);
}

// A number of `size` bytes (0, 1, 2, 4 or 8; 0 gives 0).
inline std::uint64_t BigEndianOfSize(const std::uint8_t* bytes, unsigned size) {
    std::uint64_t value = 0;
    for (unsigned i = 0; i < size; ++i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

} // namespace velmora
