/*
 * Serialises a TiffDirectory tree into a TIFF block. Build writes the 8-byte header and calls
 * Place for the first directory. Place recursively appends each directory's entry table,
 * out-of-line values, sub-directories and next directory, and patches their offsets into the table
 * once their positions are known. Every offset is a byte position in the block counted from the
 * byte-order mark. ExifPayload puts the EXIF header in front of a finished block.
 */
#include "support/TiffBuilder.h"

#include <algorithm>
#include <array>

namespace velmora::fixture {

TiffBuilder& TiffBuilder::FirstDirectoryOffset(std::uint32_t offset) {
    firstDirectoryOffset = offset;
    return *this;
}

TiffBuilder& TiffBuilder::ByteOrderMark(std::string mark) {
    byteOrderMark = std::move(mark);
    return *this;
}

TiffBuilder& TiffBuilder::Magic(std::uint16_t value) {
    magic = value;
    return *this;
}

std::vector<std::uint8_t> TiffBuilder::Build(const TiffDirectory& first) const {
    std::vector<std::uint8_t> block;
    // An empty override means the default mark for the chosen order.
    const std::string mark =
        byteOrderMark.empty() ? (order == ByteOrder::Intel ? "II" : "MM") : byteOrderMark;
    block.insert(block.end(), mark.begin(), mark.end());
    // Forces the mark to exactly two bytes (a longer override is cut, a shorter one zero-padded),
    // so the magic always sits at offset 2.
    block.resize(2, 0);
    AppendNumber(block, magic, 2, order);
    AppendNumber(block, firstDirectoryOffset, 4, order);
    // With offset 16, bytes 8 to 15 are zeros and the directory starts at 16; an offset below 8
    // leaves the size at 8.
    block.resize(std::max<std::size_t>(8, firstDirectoryOffset), 0);
    Place(first, block);
    return block;
}

void TiffBuilder::Place(const TiffDirectory& directory, std::vector<std::uint8_t>& block) const {
    const auto& entries = directory.Entries();
    const std::size_t start = block.size();
    AppendNumber(block, entries.size(), 2, order);
    // Reserves the zeroed table: a 2-byte count, 12 bytes per entry and a 4-byte next offset. With
    // 3 entries at start 8, the table ends at 50, and values are appended from there.
    block.resize(start + 2 + 12 * entries.size() + 4, 0);

    // Pads with one zero byte when the size is odd and returns the even offset at which the next
    // appended data begins.
    const auto alignedEnd = [&block] {
        if (block.size() % 2 != 0) {
            block.push_back(0);
        }
        return static_cast<std::uint32_t>(block.size());
    };

    // Values first, so that sub-directories follow their parent's data.
    std::vector<std::size_t> pendingLinks;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& entry = entries[i];
        const std::size_t at = start + 2 + 12 * i;
        PutNumber(block, at, entry.tag, 2, order);
        PutNumber(block, at + 2, entry.format, 2, order);
        PutNumber(block, at + 4, entry.count, 4, order);
        switch (entry.kind) {
        case TiffDirectory::Kind::Raw:
            PutNumber(block, at + 8, entry.rawField, 4, order);
            break;
        case TiffDirectory::Kind::SubDirectory:
            // Deferred until all of this directory's values are appended.
            pendingLinks.push_back(i);
            break;
        case TiffDirectory::Kind::ThumbnailOffset: {
            const std::uint32_t offset = alignedEnd();
            block.insert(block.end(), entry.bytes.begin(), entry.bytes.end());
            PutNumber(block, at + 8, offset, 4, order);
            break;
        }
        case TiffDirectory::Kind::Value: {
            std::vector<std::uint8_t> value;
            for (const auto& unit : entry.units) {
                AppendNumber(value, unit.value, unit.size, order);
            }
            value.insert(value.end(), entry.bytes.begin(), entry.bytes.end());
            // Values of up to four bytes go inline, left-justified, and the rest of the field
            // stays zero from the resize.
            if (value.size() <= 4) {
                std::copy(value.begin(), value.end(), block.begin() + static_cast<long>(at + 8));
            } else {
                const std::uint32_t offset = alignedEnd();
                block.insert(block.end(), value.begin(), value.end());
                PutNumber(block, at + 8, offset, 4, order);
            }
            break;
        }
        }
    }
    for (const std::size_t i : pendingLinks) {
        const std::uint32_t offset = alignedEnd();
        // The offset is taken first, and Place appends the sub-directory exactly at that end
        // position.
        Place(*entries[i].subDirectory, block);
        PutNumber(block, start + 2 + 12 * i + 8, offset, 4, order);
    }
    const std::size_t nextField = start + 2 + 12 * entries.size();
    // A laid-out next directory takes precedence over a raw offset; with neither, the field stays
    // 0.
    if (const auto* next = directory.NextDirectory()) {
        const std::uint32_t offset = alignedEnd();
        Place(*next, block);
        PutNumber(block, nextField, offset, 4, order);
    } else if (const auto raw = directory.RawNextOffset()) {
        PutNumber(block, nextField, *raw, 4, order);
    }
}

std::vector<std::uint8_t> ExifPayload(const std::vector<std::uint8_t>& tiff) {
    constexpr std::array<std::uint8_t, 6> Header{'E', 'x', 'i', 'f', 0, 0};
    std::vector<std::uint8_t> payload(Header.size() + tiff.size());
    std::copy(Header.begin(), Header.end(), payload.begin());
    std::copy(tiff.begin(), tiff.end(), payload.begin() + Header.size());
    return payload;
}

} // namespace velmora::fixture
