#pragma once

// Byte orders of a TIFF/EXIF block and the helpers that write numbers in them.
// Used by the fixture builders; any thread.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora::fixture {

// Intel: least significant byte first ("II"); Motorola: most significant first ("MM").
enum class ByteOrder { Intel, Motorola };

// Appends the lowest `size` bytes (1, 2, 4 or 8) of `value` in `order`.
void AppendNumber(std::vector<std::uint8_t>& bytes, std::uint64_t value, std::size_t size,
                  ByteOrder order);

// Overwrites `size` bytes at `position` (which must lie inside `bytes`) with `value` in `order`.
void PutNumber(std::vector<std::uint8_t>& bytes, std::size_t position, std::uint64_t value,
               std::size_t size, ByteOrder order);

// Appends `value` as a big-endian 16-bit number (JPEG lengths and frame fields).
void AppendBigEndian16(std::vector<std::uint8_t>& bytes, std::uint16_t value);

} // namespace velmora::fixture
