#include "MetadataFuzzInput.h"

#include "metadata/CaptureTime.h"
#include "metadata/ExifInfo.h"
#include "metadata/ExifPropertyList.h"
#include "metadata/ExifReader.h"
#include "metadata/PictureHeader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace velmora::fuzz {

namespace {

// The input as a file of the process's own, kept in memory and opened again by
// its /proc path as the reader opens any picture.
class MemoryFile {
public:
    MemoryFile() : descriptor(::memfd_create("velmora-fuzz-input", MFD_CLOEXEC)) {
        if (descriptor < 0) {
            std::abort(); // without it no input reaches the reader
        }
        for (const char c : "/proc/self/fd/" + std::to_string(descriptor)) {
            path.push_back(static_cast<char16_t>(c));
        }
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    const std::u16string& Hold(const std::uint8_t* bytes, std::size_t size) {
        if (::ftruncate(descriptor, 0) != 0) {
            std::abort();
        }
        std::size_t written = 0;
        while (written < size) {
            const auto done =
                ::pwrite(descriptor, bytes + written, size - written, static_cast<off_t>(written));
            if (done <= 0) {
                std::abort();
            }
            written += static_cast<std::size_t>(done);
        }
        return path;
    }

private:
    int descriptor;
    std::u16string path;
};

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
