#pragma once

// What the loader reads from a picture besides its capture time: the camera
// that took it, the fraction of the second and the recorded time zone. All
// come from the one header pass that reads the capture time (ReadPictureHeader),
// so they cost no extra file access.
//
// Pure functions of their inputs (and the file's bytes); any thread.

#include "metadata/CaptureTime.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

struct ExifInfo;
struct HeaderReading;

struct CaptureRecord {
    // As ReadCaptureTime gives it: 0 without EXIF data, -1 without a usable date.
    CaptureTime time = 0;
    // The recorded wall-clock reading (ExifDateTimeReading) when `time` is a
    // time: a camera offset moves it by the calendar.
    std::optional<std::int64_t> reading;
    // CameraIdentity of Make, Model and BodySerialNumber, with the videos'
    // suffix for a video; empty when a picture records none of them.
    std::u16string camera;
    // SubSecTimeOriginal in microseconds (0 to 999999); -1 when not recorded.
    std::int32_t subSecond = -1;
    // OffsetTimeOriginal as "+HH:MM" / "-HH:MM"; empty when not recorded or
    // not in that form.
    std::u16string zone;
    // The moment of the picture's GPS fix (GPSDateStamp and GPSTimeStamp, a
    // video's first fix) in milliseconds since 1970-01-01 00:00:00 UTC;
    // nothing when the file does not record both (GpsMoment).
    std::optional<std::int64_t> gpsTime;
    // The file comes from a phone (IsPhone of its Make and Model), whose
    // clock the network sets.
    bool phone = false;
};

// The name shown for the pictures that record no camera identity.
inline constexpr std::u16string_view UnknownCameraText = u"(unknown camera)";
// Follows the identity of a camera's videos: they form a group of their own,
// with an offset of their own, since many cameras write local time into
// videos where the format asks for UTC.
inline constexpr std::u16string_view VideoGroupSuffix = u" (videos)";

// Whose files a camera identity names: a camera's pictures or its videos.
enum class CameraFiles { Pictures, Videos };

// "Make Model" plus " #serial" when there is a serial number. Leading and
// trailing white space of each part is dropped, and an empty part leaves out
// its separator ("Make", "Model #123", ...). Bytes are read as UTF-8. For
// videos, VideoGroupSuffix follows ("NIKON Z 6 (videos)"); videos that record
// no camera are "(unknown camera) (videos)", so they never join the pictures
// of unknown cameras either.
std::u16string CameraIdentity(std::string_view make, std::string_view model,
                              std::string_view serial, CameraFiles files = CameraFiles::Pictures);

// The digits of a SubSecTimeOriginal text as a fraction of a second, in
// microseconds ("5" is 500000, "123" is 123000, digits after the sixth are
// dropped); leading and trailing spaces are allowed. -1 when there is no digit
// or anything other than digits.
std::int32_t ParseSubSecond(std::string_view text);

// The seconds east of UTC of a zone text "+HH:MM" or "-HH:MM" (hours 00 to
// 23, minutes 00 to 59); nothing for any other text.
std::optional<std::int32_t> ParseZoneOffset(std::u16string_view zone);

// True for the Make and Model of a phone: Apple's iPhone and iPad, and the
// makers of Android phones (Google, Samsung, Xiaomi, Huawei, Honor, OnePlus,
// OPPO, vivo, realme, Motorola, Nothing, Fairphone), any case. Makers that
// also build cameras (Sony, Panasonic, ...) are not told by their name.
bool IsPhone(std::string_view make, std::string_view model);

// The moment of a GPS date stamp ("YYYY:MM:DD", blanks around it allowed)
// and `secondOfDay` seconds into that UTC day (a fraction, or a value
// outside the day, counts as it is), in milliseconds since 1970-01-01
// 00:00:00 UTC; nothing for a text that is no date of the years 1970 to 3000.
std::optional<std::int64_t> GpsMoment(std::string_view dateStamp, double secondOfDay);

// The record of an EXIF record filled by ReadPictureHeader (a video's by its
// kind: its camera identity is that of the camera's videos).
CaptureRecord CaptureRecordOf(const ExifInfo& info);

// Reads the record of the picture at the file-system path `path`, opened as
// it is (PictureFile); the time is that of ReadCaptureTime, with one pass over
// the file's header sections. How the reading went (whether the file could be
// opened, and why not) goes to `reading` when one is given. A video that
// names no camera takes it from its clip XML file beside it (ClipXmlOf).
CaptureRecord ReadCaptureRecord(const std::filesystem::path& path,
                                HeaderReading* reading = nullptr);
CaptureRecord ReadCaptureRecord(const std::u16string& path,
                                HeaderReading* reading = nullptr) = delete;

} // namespace velmora
