#pragma once

// A picture's capture time and the conversions between capture times and the
// texts in which Velmora shows and accepts them.
//
// All functions are pure functions of their inputs and the machine's time-zone
// settings (plus the file's bytes for ReadCaptureTime); they touch no shared
// state and may run on any thread, several at once.

#include <array>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

struct ExifInfo;

// Seconds since 1970-01-01 00:00:00 UTC of the moment at which the local clock
// showed the recorded date and time. 0: no EXIF data (or the file could not be
// read); -1: EXIF data without a usable date.
using CaptureTime = std::int64_t;

// The text shown in place of a capture time that is not available.
inline constexpr std::u16string_view NotAvailableText = u"Not Available";

// Reads the EXIF DateTimeOriginal of the picture at the file-system path
// `path`, opened as it is. Returns 0 when the file cannot be opened, is not a
// picture Velmora reads or has no decodable EXIF data; -1 when the EXIF data
// has no convertible date. Reads only the header sections in front of the
// image data. A text is no path (FileSystemPathOf makes one).
CaptureTime ReadCaptureTime(const std::filesystem::path& path);
CaptureTime ReadCaptureTime(const std::u16string& path) = delete;

// The capture time of a record filled by an ExifReader: 0 without EXIF data,
// otherwise ParseExifDateTime of its DateTimeOriginal text.
CaptureTime CaptureTimeOf(const ExifInfo& info);

// An EXIF date text read as local wall-clock time: "2011:09:26 16:15:09",
// with ':', '-' or '/' between the date fields and white space or 'T' before
// the time. -1 when the text does not give all six numbers in that layout or
// the local-time conversion fails.
CaptureTime ParseExifDateTime(std::u16string_view text);

// A display text ("2011-09-26 16:15:09", scanned by ScanDisplayDateTime) read
// as local wall-clock time; -1 when the local-time conversion fails.
CaptureTime ParseDisplayDateTime(std::u16string_view text);

// Year, month, day, hour, minute and second as a display text spells them.
using DateTimeFields = std::array<int, 6>;

// The six numbers of a display text ("2011-09-26 16:15:09"), read as the C
// library's "%d-%d-%d %d:%d:%d" scan reads them: the scan stops at the first
// field or separator that does not match, and the fields it does not reach
// stay 0. Numbers beyond the int range are held at its ends.
DateTimeFields ScanDisplayDateTime(std::u16string_view text);

// The wall-clock reading `fields` (a valid date and time: month 1-12, day of
// that month, hour 0-23, minute and second 0-59) moved by `seconds` by the
// calendar, with no time zone involved: "2020:10:24 12:00:00" plus 24 hours is
// "2020:10:25 12:00:00" wherever the clocks change that night. A camera
// offset is a correction of the camera's wall clock, so it moves the text the
// camera wrote this way.
DateTimeFields ShiftedByCalendar(const DateTimeFields& fields, std::int64_t seconds);

// The wall-clock reading of an EXIF date text, normalised as LocalCaptureTime
// normalises its fields ("2021:00:15 10:00:00" is 2020-12-15 10:00:00) and
// counted as WallClockSeconds counts; nothing for a text ParseExifDateTime
// takes for no date. A reading the local clock skips or shows twice keeps
// its own value here, which the CaptureTime of it cannot tell.
std::optional<std::int64_t> ExifDateTimeReading(std::u16string_view text);

// The wall-clock reading `fields` (a valid date and time) counted in seconds
// from 1970-01-01 00:00:00 as if it were UTC, with no time zone involved.
std::int64_t WallClockSeconds(const DateTimeFields& fields);

// The local date and time of `time` as "%Y-%m-%d %H:%M:%S"; an empty text for
// a time outside the range that LocalCaptureTime produces.
std::u16string FormatCaptureTime(CaptureTime time);

// The latest capture time: 3000-12-31 23:59:59 UTC.
inline constexpr CaptureTime LatestCaptureTime = 32535215999;

// The local wall-clock time given by the fields (month 1-12, day 1-31, ...),
// by the C library's mktime rule: out-of-range fields are normalised (month 13
// is January of the next year, day 0 the last day of the month before, hour
// 24 midnight of the next day) and daylight saving is decided by the zone's
// rules for that date. A reading the clock shows twice gives its first
// moment; a reading it skips moves forward by the skipped time (02:30 on the
// day clocks jump from 02:00 to 03:00 gives 03:30). -1 when the year is 0 or
// the result lies before 1970-01-01 00:00:00 UTC or after LatestCaptureTime.
CaptureTime LocalCaptureTime(int year, int month, int day, int hour, int minute, int second);

// Breaks `time` down into local calendar fields (std::tm conventions); false,
// with `fields` untouched, for a time outside 0 to LatestCaptureTime.
bool BreakDownCaptureTime(CaptureTime time, std::tm& fields);

// 1990-01-01 01:00:00 local time, computed afresh from the machine's time zone.
CaptureTime CaptureTimeThreshold();

// True when `time` is strictly later than CaptureTimeThreshold().
bool IsCaptureTimeAvailable(CaptureTime time);

} // namespace velmora
