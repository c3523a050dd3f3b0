#pragma once

// A run of bytes of a file: where a value read from a block lies in the file
// it was read from. A value of a block joined from several places (a HEIF
// item's extents) lies in several runs, in order.

#include <cstdint>

namespace velmora {

struct FileRange {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;

    friend bool operator==(const FileRange&, const FileRange&) = default;
};

} // namespace velmora
