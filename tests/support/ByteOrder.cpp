/*
 * Writes unsigned numbers into byte vectors in either TIFF byte order; AppendNumber grows the
 * vector and hands the new tail to PutNumber.
 */
#include "support/ByteOrder.h"

namespace velmora::fixture {

void AppendNumber(std::vector<std::uint8_t>& bytes, std::uint64_t value, std::size_t size,
                  ByteOrder order) {
    bytes.resize(bytes.size() + size);
    PutNumber(bytes, bytes.size() - size, value, size, order);
}

void PutNumber(std::vector<std::uint8_t>& bytes, std::size_t position, std::uint64_t value,
               std::size_t size, ByteOrder order) {
    for (std::size_t i = 0; i < size; ++i) {
        // Byte i takes the bits from 8·shift upward, so 0x1234 in 2 bytes gives 34 12 in Intel
        // order and 12 34 in Motorola order. at() throws out_of_range when the span runs past the
        // end.
        const std::size_t shift = order == ByteOrder::Intel ? i : size - 1 - i;
        bytes.at(position + i) = static_cast<std::uint8_t>(value >> (8 * shift));
    }
}

void AppendBigEndian16(std::vector<std::uint8_t>& bytes, std::uint16_t value) {
    AppendNumber(bytes, value, 2, ByteOrder::Motorola);
}

} // namespace velmora::fixture
