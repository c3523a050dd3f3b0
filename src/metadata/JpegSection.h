#pragma once

// One header section of a JPEG file as the ExifReader retains it.
// Belongs to its reader and to the reader's thread.

#include <cstdint>
#include <memory>

namespace velmora {

struct JpegSection {
    // `length` bytes: the two big-endian length bytes as they stood in the
    // file, then the section's payload. Empty for an unused entry.
    std::unique_ptr<std::uint8_t[]> data;
    // The marker code: the byte that followed the 0xFF fill bytes (or EOF).
    std::int32_t marker = 0;
    // The length as read from the file: the two length bytes plus the payload.
    std::int32_t length = 0;
};

} // namespace velmora
