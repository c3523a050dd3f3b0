#include "metadata/HeifReader.h"

#include "metadata/ByteCursor.h"
#include "metadata/IsoBoxes.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora {

namespace {

struct Extent {
    std::uint64_t fileOffset = 0;
    std::uint64_t length = 0;
};

// The boxes of `meta` the walk needs, as spans of the box's bytes.
struct MetaParts {
    const std::uint8_t* iinf = nullptr;
    std::size_t iinfSize = 0;
    const std::uint8_t* iloc = nullptr;
    std::size_t ilocSize = 0;
    std::optional<std::size_t> idatOffset; // in the meta bytes
    std::size_t idatSize = 0;
    const std::uint8_t* pitm = nullptr;
    std::size_t pitmSize = 0;
    const std::uint8_t* iprp = nullptr;
    std::size_t iprpSize = 0;
};

// The ID of the first item in `iinf` that `wanted` takes (given its type and
// the bytes behind it: name, content type, ...); nothing when there is none.
std::optional<std::uint32_t>
ItemId(const std::uint8_t* iinf, std::size_t size,
       const std::function<bool(std::uint32_t type, std::string_view rest)>& wanted) {
    ByteCursor cursor(iinf, size);
    const std::uint8_t version = cursor.U8();
    cursor.Skip(3);
    cursor.Number(version == 0 ? 2 : 4); // entry count: the boxes tell
    if (!cursor.Ok()) {
        return std::nullopt;
    }
    std::optional<std::uint32_t> found;
    WalkMemoryBoxes(
        cursor.Here(), cursor.Left(),
        [&](std::uint32_t type, const std::uint8_t* payload, std::size_t length, std::size_t) {
            if (type != BoxType("infe")) {
                return true;
            }
            ByteCursor entry(payload, length);
            const std::uint8_t entryVersion = entry.U8();
            entry.Skip(3);
            if (entryVersion < 2) {
                return true; // no item type before version 2
            }
            const auto id = static_cast<std::uint32_t>(entry.Number(entryVersion == 2 ? 2 : 4));
            entry.Skip(2); // protection index
            const std::uint32_t itemType = entry.U32();
            if (entry.Ok() &&
                wanted(itemType, std::string_view(reinterpret_cast<const char*>(entry.Here()),
                                                  entry.Left()))) {
                found = id;
                return false;
            }
            return true;
        });
    return found;
}

std::optional<std::uint32_t> ExifItemId(const std::uint8_t* iinf, std::size_t size) {
    return ItemId(iinf, size,
                  [](std::uint32_t type, std::string_view) { return type == BoxType("Exif"); });
}

// The XMP item: of type "mime", its name (ended by a zero) followed by the
// content type "application/rdf+xml".
std::optional<std::uint32_t> XmpItemId(const std::uint8_t* iinf, std::size_t size) {
    return ItemId(iinf, size, [](std::uint32_t type, std::string_view rest) {
        const std::size_t nameEnd = rest.find('\0');
        return type == BoxType("mime") && nameEnd != std::string_view::npos &&
               rest.substr(nameEnd + 1).starts_with("application/rdf+xml");
    });
}

bool ValidFieldSize(unsigned size) {
    return size == 0 || size == 4 || size == 8;
}

// The extents of item `id` in `iloc`, as file offsets. False with `error` set
// when the box is malformed or the item's place is not one the reader takes.
bool ItemExtents(const MetaParts& parts, std::uint64_t metaFileOffset, std::uint64_t fileSize,
                 std::uint32_t id, std::vector<Extent>& extents, std::string_view& error) {
    ByteCursor cursor(parts.iloc, parts.ilocSize);
    const std::uint8_t version = cursor.U8();
    cursor.Skip(3);
    const std::uint8_t sizes = cursor.U8();
    const std::uint8_t moreSizes = cursor.U8();
    const unsigned offsetSize = sizes >> 4;
    const unsigned lengthSize = sizes & 0xF;
    const unsigned baseOffsetSize = moreSizes >> 4;
    const unsigned indexSize = version >= 1 ? moreSizes & 0xFU : 0;
    const std::uint32_t itemCount = version < 2 ? cursor.U16() : cursor.U32();
    if (!cursor.Ok() || version > 2 || !ValidFieldSize(offsetSize) || !ValidFieldSize(lengthSize) ||
        !ValidFieldSize(baseOffsetSize) || !ValidFieldSize(indexSize)) {
        error = "Malformed iloc box";
        return false;
    }
    for (std::uint32_t item = 0; item < itemCount && cursor.Ok(); ++item) {
        const auto itemId = static_cast<std::uint32_t>(cursor.Number(version < 2 ? 2 : 4));
        const unsigned method = version >= 1 ? cursor.U16() & 0xFU : 0;
        cursor.Skip(2); // data reference index
        const std::uint64_t base = cursor.Number(baseOffsetSize);
        const std::uint16_t extentCount = cursor.U16();
        if (!cursor.Ok()) {
            break;
        }
        const bool wanted = itemId == id;
        if (wanted && (extentCount == 0 || extentCount > HeifExtentLimit)) {
            error = "Unsupported Exif item location";
            return false;
        }
        if (!wanted) {
            // Another item's extents are passed over at once: with fields of
            // 0 bytes, a loop over them would read nothing for a long time.
            cursor.Skip(std::size_t{extentCount} * (indexSize + offsetSize + lengthSize));
            continue;
        }
        for (std::uint16_t e = 0; e < extentCount && cursor.Ok(); ++e) {
            cursor.Number(indexSize);
            const std::uint64_t offset = cursor.Number(offsetSize);
            const std::uint64_t length = cursor.Number(lengthSize);
            if (!cursor.Ok()) {
                break;
            }
            // Construction method 0: offsets in the file; 1: in `idat`.
            std::uint64_t start = 0;
            std::uint64_t end = fileSize;
            if (method == 1 && parts.idatOffset) {
                start = metaFileOffset + *parts.idatOffset;
                end = start + parts.idatSize;
            } else if (method != 0) {
                error = "Unsupported Exif item location";
                return false;
            }
            const std::uint64_t first = start + base + offset;
            if (base > end - start || offset > end - start - base) {
                error = "Exif item past the end of the file";
                return false;
            }
            const std::uint64_t available = end - first;
            const std::uint64_t taken = length == 0 ? available : length; // 0: to the end
            if (taken > available) {
                error = "Exif item past the end of the file";
                return false;
            }
            extents.push_back({first, taken});
        }
        if (!cursor.Ok()) {
            break;
        }
        return true;
    }
    error = cursor.Ok() ? "No location for the Exif item" : "Malformed iloc box";
    return false;
}

// Appends where the `length` bytes at `position` of the joined extents lie in
// the file, in order; false when they run past the last extent.
bool PlacesOf(const std::vector<Extent>& extents, std::uint64_t position, std::uint64_t length,
              std::vector<FileRange>& places) {
    for (const Extent& extent : extents) {
        if (length == 0) {
            break;
        }
        if (position >= extent.length) {
            position -= extent.length;
            continue;
        }
        const std::uint64_t taken = std::min(length, extent.length - position);
        places.push_back({extent.fileOffset + position, taken});
        length -= taken;
        position = 0;
    }
    return length == 0;
}

// The primary item's frame size: its `ispe` property (a full box, then
// width and height of 4 bytes each), found through `pitm`, `ipma` and `ipco`.
// False when any of them is missing or malformed.
bool PrimaryImageSize(const MetaParts& parts, std::int32_t& width, std::int32_t& height) {
    if (parts.pitm == nullptr || parts.iprp == nullptr) {
        return false;
    }
    ByteCursor pitm(parts.pitm, parts.pitmSize);
    const std::uint8_t pitmVersion = pitm.U8();
    pitm.Skip(3);
    const auto primary = static_cast<std::uint32_t>(pitm.Number(pitmVersion == 0 ? 2 : 4));
    if (!pitm.Ok()) {
        return false;
    }
    // The properties of `ipco`, in order (their indexes count from 1).
    std::vector<std::pair<std::uint32_t, std::pair<const std::uint8_t*, std::size_t>>> properties;
    const std::uint8_t* ipma = nullptr;
    std::size_t ipmaSize = 0;
    WalkMemoryBoxes(
        parts.iprp, parts.iprpSize,
        [&](std::uint32_t type, const std::uint8_t* payload, std::size_t size, std::size_t) {
            if (type == BoxType("ipco") && properties.empty()) {
                WalkMemoryBoxes(payload, size,
                                [&](std::uint32_t property, const std::uint8_t* bytes,
                                    std::size_t length, std::size_t) {
                                    properties.push_back({property, {bytes, length}});
                                    return true;
                                });
            } else if (type == BoxType("ipma") && ipma == nullptr) {
                ipma = payload;
                ipmaSize = size;
            }
            return true;
        });
    if (ipma == nullptr) {
        return false;
    }
    ByteCursor cursor(ipma, ipmaSize);
    const std::uint8_t version = cursor.U8();
    const std::uint32_t flags = static_cast<std::uint32_t>(cursor.Number(3));
    const std::uint32_t entries = cursor.U32();
    for (std::uint32_t entry = 0; entry < entries && cursor.Ok(); ++entry) {
        const auto item = static_cast<std::uint32_t>(cursor.Number(version < 1 ? 2 : 4));
        const std::uint8_t associations = cursor.U8();
        for (std::uint8_t a = 0; a < associations && cursor.Ok(); ++a) {
            // The top bit says whether the property is essential.
            const std::size_t index =
                (flags & 1) != 0 ? cursor.U16() & 0x7FFFU : cursor.U8() & 0x7FU;
            if (!cursor.Ok() || item != primary || index == 0 || index > properties.size() ||
                properties[index - 1].first != BoxType("ispe")) {
                continue;
            }
            ByteCursor ispe(properties[index - 1].second.first,
                            properties[index - 1].second.second);
            ispe.Skip(4);
            const std::uint32_t w = ispe.U32();
            const std::uint32_t h = ispe.U32();
            if (!ispe.Ok() || w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) {
                return false;
            }
            width = static_cast<std::int32_t>(w);
            height = static_cast<std::int32_t>(h);
            return true;
        }
    }
    return false;
}

} // namespace

bool ReadHeifHeader(PictureFile& file, ExifReader& reader, ExifInfo& info) {
    IsoBoxes boxes(file);
    std::optional<IsoBox> meta;
    const bool walked = boxes.Walk(0, file.Size(), [&meta](const IsoBox& box) {
        if (box.type == BoxType("meta")) {
            meta = box;
            return false;
        }
        return true;
    });
    if (!meta) {
        return reader.Fail(walked ? "No meta box in the file" : boxes.Error());
    }
    std::vector<std::uint8_t> bytes;
    if (!boxes.ReadBytes(meta->payload, meta->end - meta->payload, HeifMetaLimit, bytes)) {
        return reader.Fail(boxes.Error());
    }
    if (bytes.size() < 4) {
        return reader.Fail("Malformed meta box");
    }
    // `meta` is a full box: version and flags, then its children.
    MetaParts parts;
    const bool childrenRead =
        WalkMemoryBoxes(bytes.data() + 4, bytes.size() - 4,
                        [&parts](std::uint32_t type, const std::uint8_t* payload, std::size_t size,
                                 std::size_t offset) {
                            if (type == BoxType("iinf") && parts.iinf == nullptr) {
                                parts.iinf = payload;
                                parts.iinfSize = size;
                            } else if (type == BoxType("iloc") && parts.iloc == nullptr) {
                                parts.iloc = payload;
                                parts.ilocSize = size;
                            } else if (type == BoxType("idat") && !parts.idatOffset) {
                                parts.idatOffset = offset + 4;
                                parts.idatSize = size;
                            } else if (type == BoxType("pitm") && parts.pitm == nullptr) {
                                parts.pitm = payload;
                                parts.pitmSize = size;
                            } else if (type == BoxType("iprp") && parts.iprp == nullptr) {
                                parts.iprp = payload;
                                parts.iprpSize = size;
                            }
                            return true;
                        });
    if (!childrenRead) {
        return reader.Fail("Malformed meta box");
    }
    PrimaryImageSize(parts, info.width, info.height);
    if (parts.iinf == nullptr || parts.iloc == nullptr) {
        return reader.Fail("No item information in the meta box");
    }
    const std::optional<std::uint32_t> exifItem = ExifItemId(parts.iinf, parts.iinfSize);
    if (!exifItem) {
        return reader.Fail("No Exif item in the file");
    }
    std::vector<Extent> extents;
    std::string_view error;
    if (!ItemExtents(parts, meta->payload, file.Size(), *exifItem, extents, error)) {
        return reader.Fail(error);
    }
    if (reader.WatchingXmpPackets()) {
        std::vector<Extent> xmpExtents;
        std::string_view xmpError;
        const std::optional<std::uint32_t> xmpItem = XmpItemId(parts.iinf, parts.iinfSize);
        if (xmpItem &&
            ItemExtents(parts, meta->payload, file.Size(), *xmpItem, xmpExtents, xmpError)) {
            std::vector<FileRange> places;
            for (const Extent& extent : xmpExtents) {
                places.push_back({extent.fileOffset, extent.length});
            }
            reader.ReportXmpPacket(places);
        }
    }
    std::uint64_t total = 0;
    for (const Extent& extent : extents) {
        total += extent.length;
        if (total > HeifExifLimit) {
            return reader.Fail("Exif item too large");
        }
    }
    std::vector<std::uint8_t> item;
    try {
        item.reserve(static_cast<std::size_t>(total));
    } catch (const std::bad_alloc&) {
        return reader.Fail("Could not allocate memory");
    }
    for (const Extent& extent : extents) {
        const std::size_t at = item.size();
        item.resize(at + static_cast<std::size_t>(extent.length));
        if (!file.ReadAt(extent.fileOffset, item.data() + at,
                         static_cast<std::size_t>(extent.length))) {
            return reader.Fail("Premature end of file?");
        }
    }
    // The item begins with the offset of the TIFF header behind those four
    // bytes: 6 for "Exif\0\0", 10 when an APP1 marker and length come first.
    if (item.size() < 4) {
        return reader.Fail("Exif item cut off");
    }
    const std::uint64_t tiffStart = std::uint64_t{4} + BigEndian32(item.data());
    if (tiffStart >= item.size()) {
        return reader.Fail("Exif item cut off");
    }
    // Offsets are counted in the joined item first, then moved into the file.
    reader.MapDateTextOffsets(
        [&extents](std::uint64_t position, std::uint64_t length, std::vector<FileRange>& places) {
            return PlacesOf(extents, position, length, places);
        });
    info.hasExif = reader.DecodeTiffBlock(
        item.data() + tiffStart, static_cast<std::uint32_t>(item.size() - tiffStart), tiffStart);
    reader.MapDateTextOffsets({});
    if (info.originalDateTimeLength != 0) {
        // The place of its first byte; the rest may lie in the next extents.
        std::vector<FileRange> places;
        PlacesOf(extents, info.originalDateTimeOffset, 1, places);
        info.originalDateTimeOffset = places.empty() ? 0 : places.front().offset;
    }
    return info.hasExif;
}

} // namespace velmora
