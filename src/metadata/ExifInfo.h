#pragma once

// The decoded EXIF values of one picture or video file, filled by
// ReadPictureHeader through the walker of the file's container and the one
// ExifReader that decodes every EXIF block, whatever carried it.
//
// Value-initialise the record (`ExifInfo info{};`) before a file is read: every
// field no tag sets then stays 0 or an empty text. Texts are the file's bytes
// (normally ASCII or UTF-8) in fixed-capacity arrays and are always terminated
// by a zero byte. A record belongs to one thread at a time.

#include "metadata/FileKind.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velmora {

struct ExifInfo {
    std::array<char, 5> version{};      // ExifVersion, at most 4 characters
    std::array<char, 32> cameraMaker{}; // Make, at most 31
    std::array<char, 40> cameraModel{}; // Model, at most 39
    // DateTimeOriginal, at most 19; a video's creation time as the wall-clock
    // reading of the same form (see ReadVideoHeader).
    std::array<char, 20> originalDateTime{};
    // Where the DateTimeOriginal value above was read: the offset of its first
    // byte (from the start of the file when the reader read the file, whatever
    // its kind; from the segment's "Exif" text when it decoded a segment
    // alone), the number of bytes taken into originalDateTime and the value's
    // format code (2 ASCII, 7 UNDEFINED, ...; a video's movie-header time is
    // 4 or 16: 4 or 8 bytes of seconds since 1904). In a HEIF Exif item
    // split into extents the value's bytes may continue in the next extent:
    // ExifReader::DateText gives all their places.
    std::uint64_t originalDateTimeOffset = 0;
    std::uint32_t originalDateTimeLength = 0;
    std::uint16_t originalDateTimeFormat = 0;
    // Read in the same pass for the camera identity and the capture order;
    // the property listing does not show them.
    // BodySerialNumber (0xA431), else a DNG's CameraSerialNumber, else the
    // maker note's serial (MakerNoteSerial); at most 63. A video's serial.
    std::array<char, 64> bodySerialNumber{};
    std::array<char, 10> originalSubSecond{}; // SubSecTimeOriginal (0x9291), at most 9
    std::array<char, 8> originalTimeOffset{}; // OffsetTimeOriginal (0x9011), at most 7
    // The GPS directory's GPSDateStamp ("YYYY:MM:DD", at most 10) and its
    // GPSTimeStamp as seconds into that UTC day, fraction included; the time
    // counts only with hasGpsTimeStamp (three rationals of a time of day). A
    // video's first GPS fix the same way, moved back to the clip's start (a
    // day's second may then lie below 0).
    std::array<char, 11> gpsDateStamp{};
    double gpsTimeStamp = 0;
    bool hasGpsTimeStamp = false;
    std::int32_t height = 0;      // from the last frame header; a video's frame size
    std::int32_t width = 0;       // from the last frame header; a video's frame size
    std::int32_t orientation = 0; // 1..8, 0 = undefined
    std::int32_t isColor = 0;     // 1 when the frame has three components
    std::int32_t process = 0;     // the frame header's marker code
    std::int32_t flashUsed = 0;   // 0 or 1
    float focalLength = 0;
    float exposureTime = 0; // seconds
    float apertureNumber = 0;
    float distance = 0;
    float ccdWidth = 0; // sensor width in inches, derived
    float exposureBias = 0;
    std::int32_t whitebalance = 0; // LightSource
    std::int32_t meteringMode = 0;
    std::int32_t exposureProgram = 0;
    std::int32_t isoEquivalent = 0;
    std::int32_t compressionLevel = 0;
    float focalPlaneXRes = 0;
    float focalPlaneYRes = 0;
    float focalPlaneUnits = 0; // inches per unit
    float xResolution = 0;
    float yResolution = 0;
    float resolutionUnit = 0; // inches per unit
    float brightness = 0;
    std::array<char, 1000> comments{}; // UserComment, or the first JPEG comment section
    // The thumbnail bytes inside the EXIF section retained by the reader that
    // filled the record: valid only while that reader exists.
    const std::uint8_t* thumbnailData = nullptr;
    std::uint32_t thumbnailSize = 0;
    // An EXIF block was decoded (a JPEG's EXIF segment, a HEIF Exif item, a
    // RAW file's directories, a CR3's CMT boxes), or a video's header gave a
    // creation time or a camera. Without it the file's time is "Not Available".
    bool hasExif = false;

    // What the file is, told by its contents.
    FileKind kind = FileKind::Unknown;
    // A video's duration in seconds (mvhd); 0 when unknown or not a video.
    double duration = 0;
    // The largest embedded preview JPEG of a RAW, CR3 or RAF file: where its
    // bytes (from FF D8) lie in the file. 0 when there is none.
    std::uint64_t previewOffset = 0;
    std::uint32_t previewLength = 0;
};

// The bytes of a text field up to its terminating zero.
template <std::size_t Capacity>
std::string_view TextOf(const std::array<char, Capacity>& field) {
    std::size_t length = 0;
    while (length < Capacity && field[length] != '\0') {
        ++length;
    }
    return {field.data(), length};
}

} // namespace velmora
