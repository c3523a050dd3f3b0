#include "MetadataFuzzInput.h"

#include "MemoryFile.h"
#include "metadata/CaptureTime.h"
#include "metadata/ExifInfo.h"
#include "metadata/ExifPropertyList.h"
#include "metadata/ExifReader.h"
#include "metadata/PictureHeader.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace velmora::fuzz {

namespace {

bool UseRecord(const ExifInfo& info) {
    ExifPropertyList rows;
    AppendExifProperties(info, rows);
    static_cast<void>(CaptureTimeOf(info));
    return info.hasExif;
}

// The most an EXIF segment can hold: a section is at most 65535 bytes, two of
// them the length.
constexpr std::size_t SegmentLimit = 65535 - 2;

bool DecodeAsExifSegment(const std::uint8_t* bytes, std::size_t size) {
    // Exactly the segment's size, so that the sanitizer sees any read behind it.
    const std::size_t segmentSize = std::min(size, SegmentLimit);
    const auto segment = std::make_unique<std::uint8_t[]>(segmentSize);
    std::memcpy(segment.get(), bytes, segmentSize);
    ExifInfo info{};
    ExifReader reader(info);
    const bool decoded = reader.DecodeExifSegment(segment.get(), static_cast<int>(segmentSize + 2));
    UseRecord(info);
    return decoded;
}

} // namespace

MetadataReading ReadMetadataInput(const std::uint8_t* bytes, std::size_t size) {
    static MemoryFile file;
    MetadataReading reading;
    ExifInfo info{};
    ReadPictureHeader(file.Hold(bytes, size), info);
    reading.fileHasExif = UseRecord(info);
    if (size > 0 && bytes[0] != 0xFF) {
        reading.segmentHasExif = DecodeAsExifSegment(bytes, size);
    }
    return reading;
}

} // namespace velmora::fuzz
