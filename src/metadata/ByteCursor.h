#pragma once

// Reads numbers (ByteOrder: big-endian unless told otherwise) and fixed
// fields in order from bytes held in memory, never past their end: once a
// read would pass it, the cursor is spent and every further read gives 0.
// Walkers check Ok() after a run of reads. A value type; any thread.

#include "metadata/ByteOrder.h"

#include <cstddef>
#include <cstdint>

namespace velmora {

class ByteCursor {
public:
    ByteCursor(const std::uint8_t* data, std::size_t length, ByteOrder numbers = ByteOrder::Big())
        : bytes(data), size(length), order(numbers) {}

    // A number of `width` bytes (0, 1, 2, 4 or 8; 0 reads nothing and gives 0).
    std::uint64_t Number(unsigned width) {
        if (!Take(width)) {
            return 0;
        }
        return order.Number(bytes + at - width, width);
    }
    std::uint8_t U8() { return static_cast<std::uint8_t>(Number(1)); }
    std::uint16_t U16() { return static_cast<std::uint16_t>(Number(2)); }
    std::uint32_t U32() { return static_cast<std::uint32_t>(Number(4)); }
    std::uint64_t U64() { return Number(8); }
    bool Skip(std::size_t count) { return Take(count); }

    bool Ok() const { return ok; }
    std::size_t Offset() const { return at; }
    std::size_t Left() const { return ok ? size - at : 0; }
    const std::uint8_t* Here() const { return bytes + at; }

private:
    bool Take(std::size_t count) {
        if (!ok || count > size - at) {
            ok = false;
            return false;
        }
        at += count;
        return true;
    }

    const std::uint8_t* bytes;
    std::size_t size;
    ByteOrder order;
    std::size_t at = 0;
    bool ok = true;
};

} // namespace velmora
