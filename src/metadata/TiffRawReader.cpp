#include "metadata/TiffRawReader.h"

#include "metadata/EmbeddedJpeg.h"
#include "metadata/ExifTags.h"
#include "metadata/TiffEntry.h"

#include <algorithm>
#include <array>
#include <new>
#include <vector>

namespace velmora {

namespace {

constexpr std::uint16_t NewSubfileType = 0x00FE;
constexpr std::uint16_t ImageWidth = 0x0100;
constexpr std::uint16_t ImageLength = 0x0101;
constexpr std::uint16_t StripOffsets = 0x0111;
constexpr std::uint16_t StripByteCounts = 0x0117;
constexpr std::uint16_t Photometric = 0x0106;
constexpr std::uint16_t SubDirectories = 0x014A;
constexpr std::uint16_t PanasonicJpeg = 0x002E; // RW2: the full-size JPEG with its EXIF
constexpr std::uint16_t CanonSlices = 0xC640;   // CR2: the raw data's directory
// Values up to this size count towards the bytes the decoder needs; larger
// ones (maker notes, XMP, ICC profiles) are left out when they lie further.
constexpr std::uint64_t SmallValueLimit = 4096;
constexpr std::uint64_t MakerNoteLimit = 256 * 1024;

class DirectoryWalk {
public:
    DirectoryWalk(PictureFile& walked, ByteOrder fileOrder) : file(walked), order(fileOrder) {}

    // Walks the directory at `offset`; `main`: IFD0 or the EXIF directory,
    // whose bytes and small values the decoder needs.
    void Walk(std::uint64_t offset, bool main, int depth);

    std::uint64_t needed = 8;
    std::vector<JpegCandidate> previews;
    JpegCandidate panasonicJpeg;
    // The frame size of the largest directory that calls itself the
    // full-size image (NewSubfileType 0).
    std::uint32_t fullWidth = 0;
    std::uint32_t fullHeight = 0;
    // A RW2's first directory: the borders of the picture on the sensor
    // (tags 4 to 7: top, left, bottom, right).
    std::array<std::uint32_t, 4> sensorBorders{};

private:
    PictureFile& file;
    ByteOrder order;
    std::vector<std::uint64_t> visited;
};

void DirectoryWalk::Walk(std::uint64_t offset, bool main, int depth) {
    if (depth > 4 || visited.size() >= RawDirectoryLimit ||
        std::find(visited.begin(), visited.end(), offset) != visited.end()) {
        return; // a directory met again (a loop) or beyond the bounds
    }
    visited.push_back(offset);
    std::array<std::uint8_t, 2> countBytes{};
    if (!file.ReadAt(offset, countBytes.data(), 2)) {
        return;
    }
    const std::uint32_t count = order.U16(countBytes.data());
    if (count == 0 || count > RawEntryLimit) {
        return;
    }
    // The directory from its count; the next directory's offset may be cut
    // off at the file's end.
    std::vector<std::uint8_t> directory(TiffDirectorySize(count));
    std::copy(countBytes.begin(), countBytes.end(), directory.begin());
    const bool hasNext = file.ReadAt(offset + 2, directory.data() + 2, directory.size() - 2);
    if (!hasNext && !file.ReadAt(offset + 2, directory.data() + 2, directory.size() - 6)) {
        return;
    }
    // The directories behind the first one (the thumbnail's, and further
    // ones) count too, as a JPEG's do: their DateTime holds the reading.
    const bool covered = main || depth == 0;
    if (covered) {
        needed = std::max(needed, offset + directory.size());
    }
    std::uint32_t jpegOffset = 0, jpegLength = 0, stripOffset = 0, stripLength = 0;
    std::uint32_t compression = 0, subfileType = 0, photometric = 0, width = 0, height = 0;
    bool hasSubfileType = false;
    bool rawData = false, singleStrip = false;
    std::vector<std::uint64_t> subDirectories;
    std::uint64_t exifDirectory = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const TiffEntry entry = TiffEntryAt(directory.data(), i, order);
        const std::uint16_t tag = entry.tag;
        const std::uint16_t format = entry.format;
        const std::uint32_t components = entry.components;
        const std::uint64_t size = entry.byteCount;
        // The maker note holds the serial number of many bodies.
        const std::uint64_t limit = tag == tag::MakerNote ? MakerNoteLimit : SmallValueLimit;
        if (covered && size > 4 && size <= limit) {
            needed = std::max(needed, std::uint64_t{entry.Offset()} + size);
        }
        switch (tag) {
        case tag::ExifPointer:
            exifDirectory = entry.Offset();
            break;
        case SubDirectories:
            if (size == 4) {
                subDirectories.push_back(entry.Offset());
            } else if (size > 4 && components <= 8) {
                std::array<std::uint8_t, 32> offsets{};
                if (file.ReadAt(entry.Offset(), offsets.data(), components * 4)) {
                    for (std::uint32_t s = 0; s < components; ++s) {
                        subDirectories.push_back(order.U32(offsets.data() + 4 * s));
                    }
                }
            }
            break;
        case tag::ThumbnailOffset:
            jpegOffset = entry.Number();
            break;
        case tag::ThumbnailLength:
            jpegLength = entry.Number();
            break;
        case StripOffsets:
            stripOffset = entry.Number();
            singleStrip = components == 1;
            break;
        case StripByteCounts:
            stripLength = entry.Number();
            break;
        case tag::Compression:
            compression = entry.Number();
            break;
        case NewSubfileType:
            subfileType = entry.Number();
            hasSubfileType = true;
            break;
        case ImageWidth:
            width = entry.Number();
            break;
        case ImageLength:
            height = entry.Number();
            break;
        case Photometric:
            photometric = entry.Number();
            break;
        case CanonSlices:
            rawData = true;
            break;
        case 0x0004:
        case 0x0005:
        case 0x0006:
        case 0x0007:
            if (depth == 0 && main) {
                sensorBorders[tag - 0x0004U] = entry.Number();
            }
            break;
        case PanasonicJpeg:
            if (format == 7 && depth == 0) {
                panasonicJpeg = {entry.Offset(), components};
            }
            break;
        default:
            break;
        }
    }
    if (jpegOffset != 0 && jpegLength != 0) {
        previews.push_back({jpegOffset, jpegLength});
    }
    if (hasSubfileType && subfileType == 0 && width != 0 && height != 0 && width <= 0x7FFFFFFF &&
        height <= 0x7FFFFFFF &&
        std::uint64_t{width} * height > std::uint64_t{fullWidth} * fullHeight) {
        fullWidth = width;
        fullHeight = height;
    }
    // A strip that is a JPEG picture, not the raw data (CFA, linear raw or a
    // Canon slice directory) in a JPEG form of its own.
    const bool rawPhotometric = photometric == 32803 || photometric == 34892;
    if (singleStrip && stripLength != 0 && !rawData && !rawPhotometric &&
        (compression == 6 || (compression == 7 && subfileType == 1))) {
        previews.push_back({stripOffset, stripLength});
    }
    if (panasonicJpeg.length != 0 && depth == 0 && main) {
        previews.push_back(panasonicJpeg);
    }
    if (exifDirectory != 0) {
        Walk(exifDirectory, true, depth + 1);
    }
    for (const std::uint64_t sub : subDirectories) {
        Walk(sub, false, depth + 1);
    }
    if (hasNext && depth == 0) {
        const std::uint32_t next = order.U32(directory.data() + directory.size() - 4);
        if (next != 0) {
            Walk(next, false, 0);
        }
    }
}

} // namespace

bool ReadTiffRawHeader(PictureFile& file, ExifReader& reader, ExifInfo& info) {
    std::array<std::uint8_t, 8> header{};
    if (!file.ReadAt(0, header.data(), header.size())) {
        return reader.Fail("Premature end of file?");
    }
    const ByteOrder order = ByteOrder::OfTiffMark(header[0]);
    DirectoryWalk walk(file, order);
    walk.Walk(order.U32(header.data() + 4), true, 0);

    const std::uint64_t windowSize = std::min({walk.needed, file.Size(), RawWindowLimit});
    if (walk.needed > windowSize && file.Size() > windowSize) {
        reader.MarkScanCut(); // directories or their values lie beyond the window
    }
    std::vector<std::uint8_t> window;
    try {
        window.resize(static_cast<std::size_t>(windowSize));
    } catch (const std::bad_alloc&) {
        return reader.Fail("Could not allocate memory");
    }
    if (!file.ReadAt(0, window.data(), window.size())) {
        return reader.Fail("Premature end of file?");
    }
    const bool decoded =
        reader.DecodeTiffBlock(window.data(), static_cast<std::uint32_t>(window.size()), 0,
                               ExifReader::BlockCoverage::Prefix);
    // The window dies here: nothing may point into it.
    info.thumbnailData = nullptr;
    info.hasExif = decoded;
    // The picture's size: the EXIF pixel dimensions, else the full-size
    // image's directory (an embedded JPEG read below has a size of its own).
    const bool exifSize = decoded && reader.PixelWidth() > 0 && reader.PixelHeight() > 0;
    std::int32_t width = exifSize ? reader.PixelWidth() : static_cast<std::int32_t>(walk.fullWidth);
    std::int32_t height =
        exifSize ? reader.PixelHeight() : static_cast<std::int32_t>(walk.fullHeight);
    // A RW2 (magic 0x55) gives it as the picture's borders on the sensor.
    const auto& [top, left, bottom, right] = walk.sensorBorders;
    const bool rw2 = order.U16(header.data() + 2) == 0x55;
    if (width == 0 && rw2 && bottom > top && right > left && bottom - top <= 0x7FFFFFFF &&
        right - left <= 0x7FFFFFFF) {
        width = static_cast<std::int32_t>(right - left);
        height = static_cast<std::int32_t>(bottom - top);
    }
    // The embedded picture's EXIF data holds the time when the RAW's own
    // directories do not. A rewrite reads it in any case: its date texts are
    // the copy's as much as the RAW's own.
    if (walk.panasonicJpeg.length != 0 &&
        (info.originalDateTime[0] == '\0' || reader.WatchesDateTexts())) {
        ReadEmbeddedJpegHeader(file, reader, walk.panasonicJpeg.offset);
        info.hasExif = decoded || info.hasExif;
    } else if (walk.panasonicJpeg.length != 0 && info.bodySerialNumber[0] == '\0') {
        // Only the embedded picture's maker note names the body: its serial
        // is taken, nothing else of it.
        ExifInfo embedded{};
        ExifReader embeddedReader(embedded);
        ReadEmbeddedJpegHeader(file, embeddedReader, walk.panasonicJpeg.offset);
        info.bodySerialNumber = embedded.bodySerialNumber;
    }
    KeepLargestPreview(file, walk.previews, info);
    info.width = width;
    info.height = height;
    return info.hasExif;
}

} // namespace velmora
