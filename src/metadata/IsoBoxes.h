#pragma once

// The box structure of ISO-BMFF files (HEIF, CR3, MP4, MOV): box headers read
// through a PictureFile by seeking from box to box, so a walker never reads
// the media data it passes, and boxes read whole into memory for the small
// ones whose contents matter. Every size is checked against the box (or
// file) that holds it; a size of 0 runs to the holder's end, 1 is followed by
// a 64-bit size.
//
// An object belongs to the thread of its file.

#include "metadata/PictureFile.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace velmora {

// A box type as the number its four characters spell, big-endian.
constexpr std::uint32_t BoxType(std::string_view name) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(name[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(name[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(name[2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(name[3]));
}

struct IsoBox {
    std::uint32_t type = 0;
    std::uint64_t start = 0;    // the box's first byte in the file
    std::uint64_t payload = 0;  // the first byte behind the header (and a uuid's 16 bytes)
    std::uint64_t end = 0;      // one past the box's last byte
    std::uint8_t uuid[16] = {}; // the extended type of a `uuid` box
};

// The boxes looked at in one walk: far more than any camera or phone writes.
// Padding (`free` and `skip` boxes, which a file may hold by the thousand where
// it was edited in place) is jumped over and counted apart, against a limit
// of its own that still bounds a file made of nothing else.
inline constexpr int BoxCountLimit = 4096;
inline constexpr int PaddingBoxLimit = 1 << 16;

// True for the types of padding boxes.
constexpr bool IsPaddingBox(std::uint32_t type) {
    return type == BoxType("free") || type == BoxType("skip");
}

class IsoBoxes {
public:
    explicit IsoBoxes(PictureFile& walked) : file(walked) {}

    // Called for each box inside [begin, end) in file order; returns false to
    // stop the walk (a box that was found).
    using Visit = std::function<bool(const IsoBox& box)>;

    // Walks the boxes that lie between `begin` and `end` (one level). False,
    // with Error() saying why, when a header is cut off or malformed, a box
    // reaches past `end`, or the walk's box count (or padding count) is used
    // up; a walk that a
    // visit stopped, or that reached `end`, is true.
    bool Walk(std::uint64_t begin, std::uint64_t end, const Visit& visit);

    // Reads the `size` bytes at `offset` (inside the file) into `bytes`,
    // which is resized; false when the file ends first or `size` exceeds `limit`.
    bool ReadBytes(std::uint64_t offset, std::uint64_t size, std::uint64_t limit,
                   std::vector<std::uint8_t>& bytes);

    std::string_view Error() const { return error; }
    bool Fail(std::string_view text) {
        error = text;
        return false;
    }

private:
    PictureFile& file;
    std::string_view error;
    int boxesSeen = 0;
    int paddingSeen = 0;
};

// Walks the boxes of an in-memory box payload `bytes` (one level): calls
// `visit` with each child's type, its payload and the payload's offset in
// `bytes`. False when a child's size is malformed or reaches past the end, or
// after BoxCountLimit children (padding counted apart, as in a Walk). A visit
// returns false to stop.
using MemoryVisit = std::function<bool(std::uint32_t type, const std::uint8_t* payload,
                                       std::size_t size, std::size_t offset)>;
bool WalkMemoryBoxes(const std::uint8_t* bytes, std::size_t size, const MemoryVisit& visit);

} // namespace velmora
