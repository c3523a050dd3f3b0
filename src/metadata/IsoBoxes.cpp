/*
 * Walks box headers in a file by seeking to each box and reading only its 8 or 16 header bytes
 * (plus a uuid's 16), walks the children of a box already held in memory, and reads one bounded
 * span whole. Walk and ReadBytes report failure through Fail, so Error() holds the reason. The box
 * and padding counters are members that no call resets, so they add up over every Walk made with
 * one IsoBoxes. WalkMemoryBoxes keeps its own counters for each call.
 */
#include "metadata/IsoBoxes.h"

#include "metadata/ByteOrder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace velmora {

bool IsoBoxes::Walk(std::uint64_t begin, std::uint64_t end, const Visit& visit) {
    // A holder that claims more than the file holds ends at the file's end, so its last box fails
    // as cut off instead of being read past the end.
    end = std::min(end, file.Size());
    std::uint64_t at = begin;
    while (at < end) {
        std::array<std::uint8_t, 16> header{};
        if (end - at < 8 || !file.Seek(at) || file.Read(header.data(), 8) != 8) {
            return Fail("Box header cut off");
        }
        IsoBox box;
        box.type = BigEndian32(header.data() + 4);
        // The count comes before any size check, so malformed boxes use up the limit too.
        if (IsPaddingBox(box.type) ? ++paddingSeen > PaddingBoxLimit
                                   : ++boxesSeen > BoxCountLimit) {
            return Fail("Too many boxes");
        }
        box.start = at;
        std::uint64_t size = BigEndian32(header.data());
        std::uint64_t headerSize = 8;
        if (size == 1) {
            // The 64-bit size follows directly, so this read continues from where the first 8
            // bytes ended.
            if (end - at < 16 || file.Read(header.data() + 8, 8) != 8) {
                return Fail("Box header cut off");
            }
            size = BigEndian64(header.data() + 8);
            headerSize = 16;
        } else if (size == 0) {
            size = end - at; // to the end of the holder
        }
        // The 16 bytes of the extended type count as header, so the size check below requires room
        // for them.
        if (box.type == BoxType("uuid")) {
            headerSize += 16;
        }
        // For example, a size of 4 with an 8-byte header, or a size that reaches past `end`, is
        // refused.
        if (size < headerSize || size > end - at) {
            return Fail("Box size out of range");
        }
        if (box.type == BoxType("uuid") && file.Read(box.uuid, 16) != 16) {
            return Fail("Box header cut off");
        }
        box.payload = at + headerSize;
        box.end = at + size;
        if (!visit(box)) {
            return true;
        }
        at = box.end;
    }
    return true;
}

bool IsoBoxes::ReadBytes(std::uint64_t offset, std::uint64_t size, std::uint64_t limit,
                         std::vector<std::uint8_t>& bytes) {
    if (size > limit) {
        return Fail("Box too large");
    }
    // Offset is checked first, so the subtraction cannot wrap.
    if (offset > file.Size() || size > file.Size() - offset) {
        return Fail("Data past the end of the file");
    }
    try {
        bytes.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        return Fail("Could not allocate memory");
    }
    if (!file.ReadAt(offset, bytes.data(), bytes.size())) {
        return Fail("Premature end of file?");
    }
    return true;
}

bool WalkMemoryBoxes(const std::uint8_t* bytes, std::size_t size, const MemoryVisit& visit) {
    std::size_t at = 0;
    int count = 0;
    int padding = 0;
    while (at < size) {
        if (size - at < 8) {
            return false;
        }
        if (IsPaddingBox(BigEndian32(bytes + at + 4)) ? ++padding > PaddingBoxLimit
                                                      : ++count > BoxCountLimit) {
            return false;
        }
        std::uint64_t boxSize = BigEndian32(bytes + at);
        std::size_t headerSize = 8;
        if (boxSize == 1) {
            if (size - at < 16) {
                return false;
            }
            boxSize = BigEndian64(bytes + at + 8);
            headerSize = 16;
        } else if (boxSize == 0) {
            boxSize = size - at;
        }
        if (boxSize < headerSize || boxSize > size - at) {
            return false;
        }
        const std::uint32_t type = BigEndian32(bytes + at + 4);
        const auto length = static_cast<std::size_t>(boxSize);
        // A uuid box's extended type stays at the front of its payload here.
        if (!visit(type, bytes + at + headerSize, length - headerSize, at + headerSize)) {
            return true;
        }
        at += length;
    }
    return true;
}

} // namespace velmora
