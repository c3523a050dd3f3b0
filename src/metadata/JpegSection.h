#pragma once

// One header section of a JPEG file as the ExifReader retains it.
// Belongs to its reader and to the reader's thread.

#include <cstdint>
#include <memory>

namespace velmora {

struct JpegSection {
    // `length` bytes: the two big-endian length bytes as they stood in the
    // file, then the section's payload. Null for an unused entry.
    std::uint8_t* data = nullptr;
    // Keeps `data` alive: the file's read block that the bytes were read
    // into, shared with the file and the other sections read from it, or a
    // block of the section's own.
    std::shared_ptr<std::uint8_t[]> storage;
    // The marker code: the byte that followed the 0xFF fill bytes (or EOF).
    std::int32_t marker = 0;
    // The length as read from the file: the two length bytes plus the payload.
    std::int32_t length = 0;
    // Where data[0], the first length byte, lies in the file.
    std::uint64_t fileOffset = 0;
};

} // namespace velmora
