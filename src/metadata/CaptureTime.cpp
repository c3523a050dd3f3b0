#include "metadata/CaptureTime.h"

#include "metadata/ExifInfo.h"
#include "metadata/PictureHeader.h"
#include "metadata/Utf8ToWide.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#ifdef _WIN32
#include <windows.h>
#endif

namespace velmora {

namespace {

// Reads texts the way the C library's wide scanf reads "%d" fields: leading
// white space skipped, an optional sign, at least one digit. Values beyond the
// int range are held at its ends.
class DateTimeScanner {
public:
    explicit DateTimeScanner(std::u16string_view scanned) : text(scanned) {}

    bool Number(int& field) {
        SkipSpaces();
        bool negative = false;
        if (position < text.size() && (text[position] == u'+' || text[position] == u'-')) {
            negative = text[position] == u'-';
            ++position;
        }
        long long value = 0;
        const std::size_t firstDigit = position;
        while (position < text.size() && text[position] >= u'0' && text[position] <= u'9') {
            value = std::min<long long>(value * 10 + (text[position] - u'0'),
                                        std::numeric_limits<int>::max() + 1LL);
            ++position;
        }
        if (position == firstDigit) {
            return false;
        }
        value = negative ? -value : value;
        field = static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                       std::numeric_limits<int>::max()));
        return true;
    }

    // One of `characters`; a space among them matches any white space, even
    // none, as a space in a scan pattern does, and is tried last.
    bool Literal(std::u16string_view characters) {
        if (position < text.size() &&
            characters.find(text[position]) != std::u16string_view::npos &&
            text[position] != u' ') {
            ++position;
            return true;
        }
        if (characters.find(u' ') != std::u16string_view::npos) {
            SkipSpaces();
            return true;
        }
        return false;
    }

private:
    void SkipSpaces() {
        while (position < text.size() &&
               (text[position] == u' ' || (text[position] >= u'\t' && text[position] <= u'\r'))) {
            ++position;
        }
    }

    std::u16string_view text;
    std::size_t position = 0;
};

// The characters allowed in front of month, day, hour, minute and second.
using Separators = std::array<std::u16string_view, 5>;

// The display form "2011-09-26 16:15:09".
constexpr Separators DisplaySeparators{u"-", u"-", u" ", u":", u":"};
// The EXIF form "2011:09:26 16:15:09", and the layouts some programs write
// instead: "2011-09-26 16:15:09", "2011/09/26 16:15:09", "2011:09:26T16:15:09".
constexpr Separators ExifSeparators{u":-/", u":-/", u" T", u":", u":"};

// Scans year, month, day, hour, minute and second; fields the scan does not
// reach stay 0. Returns how many fields were scanned.
std::size_t ScanDateTime(std::u16string_view text, const Separators& separators,
                         DateTimeFields& fields) {
    fields = {};
    DateTimeScanner scanner(text);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if ((i > 0 && !scanner.Literal(separators[i - 1])) || !scanner.Number(fields[i])) {
            return i;
        }
    }
    return fields.size();
}

CaptureTime LocalTimeOfFields(const DateTimeFields& fields) {
    return LocalCaptureTime(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]);
}

// Days from 1970-01-01 to the first day of `month` (1-12) of `year` in the
// proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t year, std::int64_t month) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// The date of the day `days` after 1970-01-01: year, month (1-12), day.
std::array<std::int64_t, 3> CivilFromDays(std::int64_t days) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const std::int64_t day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const std::int64_t month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

#ifdef _WIN32
// Seconds from 1601-01-01, where FILETIME counts from, to 1970-01-01.
constexpr std::int64_t SecondsBefore1970 = 11644473600;

std::optional<std::uint64_t> TicksOf(const SYSTEMTIME& time) {
    FILETIME file{};
    if (!SystemTimeToFileTime(&time, &file)) {
        return std::nullopt;
    }
    return (std::uint64_t{file.dwHighDateTime} << 32) | file.dwLowDateTime;
}

// The local zone's offset from UTC at `time`, in seconds east: the rules of
// the system's zone for that year (the C library's own zone follows TZ texts
// of another form and other rules). The rules of the last year asked for are
// kept.
std::optional<std::int64_t> UtcOffset(std::int64_t time) {
    const auto ticks = static_cast<std::uint64_t>(time + SecondsBefore1970) * 10000000;
    const FILETIME file{static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME utc{};
    if (!FileTimeToSystemTime(&file, &utc)) {
        return std::nullopt;
    }
    thread_local WORD rulesYear = 0;
    thread_local TIME_ZONE_INFORMATION rules{};
    if (rulesYear != utc.wYear) {
        if (!GetTimeZoneInformationForYear(utc.wYear, nullptr, &rules)) {
            return std::nullopt;
        }
        rulesYear = utc.wYear;
    }
    SYSTEMTIME local{};
    if (!SystemTimeToTzSpecificLocalTime(&rules, &utc, &local)) {
        return std::nullopt;
    }
    const auto localTicks = TicksOf(local);
    if (!localTicks) {
        return std::nullopt;
    }
    return (static_cast<std::int64_t>(*localTicks) - static_cast<std::int64_t>(ticks)) / 10000000;
}
#else
// The local zone's offset from UTC at `time`, in seconds east.
std::optional<std::int64_t> UtcOffset(std::int64_t time) {
    const auto value = static_cast<std::time_t>(time);
    std::tm local{};
    if (localtime_r(&value, &local) == nullptr) {
        return std::nullopt;
    }
    return local.tm_gmtoff;
}
#endif

// The moment at which the local clock shows `wall` (a reading counted like
// UTC seconds), daylight saving decided by the zone's rules for that date. Of
// a reading that the clock shows twice (the hour repeated when daylight saving
// ends), the first moment is taken. A reading that the clock skips (the hour
// lost when it starts) is taken with the offset in force before the change,
// so 02:30 on such a day becomes 03:30. Assumes at most one offset change in
// the two days around the reading, as every zone's rules have it.
//
// This is mktime with daylight saving left to the system, without mktime's
// cost: glibc's mktime looks at /etc/localtime again on every call (a
// file-system call per picture), localtime_r does not.
std::optional<CaptureTime> WallClockToTime(std::int64_t wall) {
    constexpr std::int64_t Day = 86400;
    const auto before = UtcOffset(wall - Day);
    const auto after = UtcOffset(wall + Day);
    if (!before || !after) {
        return std::nullopt;
    }
    if (*before == *after) {
        return wall - *before; // no change of offset near this reading
    }
    const auto shows = [wall](std::int64_t offset) { return UtcOffset(wall - offset) == offset; };
    const bool early = shows(*before);
    const bool late = shows(*after);
    if (early && late) {
        return std::min(wall - *before, wall - *after);
    }
    return late ? wall - *after : wall - *before;
}

} // namespace

namespace {

// The wall-clock reading as if it were UTC, normalised the way mktime
// normalises (month 13 is January of the next year, day 0 the last day of
// the month before, hour 24 midnight of the next day).
std::int64_t NormalisedWallClock(const DateTimeFields& fields) {
    const auto [year, month, day, hour, minute, second] = fields;
    const std::int64_t months = std::int64_t{month} - 1;
    const std::int64_t wholeYears = months >= 0 ? months / 12 : (months - 11) / 12;
    return (DaysFromCivil(year + wholeYears, months - wholeYears * 12 + 1) + std::int64_t{day} -
            1) *
               86400 +
           std::int64_t{hour} * 3600 + std::int64_t{minute} * 60 + second;
}

} // namespace

CaptureTime LocalCaptureTime(int year, int month, int day, int hour, int minute, int second) {
    if (year == 0) {
        return -1;
    }
    const std::int64_t wall = NormalisedWallClock({year, month, day, hour, minute, second});
    // No zone is more than a day away from UTC.
    constexpr std::int64_t Day = 86400;
    if (wall < -Day || wall > LatestCaptureTime + Day) {
        return -1;
    }
    const std::optional<CaptureTime> time = WallClockToTime(wall);
    if (!time || *time < 0 || *time > LatestCaptureTime) {
        return -1;
    }
    return *time;
}

std::int64_t WallClockSeconds(const DateTimeFields& fields) {
    return (DaysFromCivil(fields[0], fields[1]) + fields[2] - 1) * 86400 +
           std::int64_t{fields[3]} * 3600 + std::int64_t{fields[4]} * 60 + fields[5];
}

DateTimeFields ShiftedByCalendar(const DateTimeFields& fields, std::int64_t seconds) {
    constexpr std::int64_t Day = 86400;
    const std::int64_t wall = WallClockSeconds(fields) + seconds;
    const std::int64_t days = wall >= 0 ? wall / Day : (wall - (Day - 1)) / Day;
    const std::int64_t time = wall - days * Day;
    const auto [year, month, day] = CivilFromDays(days);
    return {static_cast<int>(year),
            static_cast<int>(month),
            static_cast<int>(day),
            static_cast<int>(time / 3600),
            static_cast<int>(time / 60 % 60),
            static_cast<int>(time % 60)};
}

bool BreakDownCaptureTime(CaptureTime time, std::tm& fields) {
    if (time < 0 || time > LatestCaptureTime) {
        return false;
    }
    std::tm local{};
#ifdef _WIN32
    // The fields of the local reading, as localtime gives them.
    const auto offset = UtcOffset(time);
    if (!offset) {
        return false;
    }
    const std::int64_t reading = time + *offset;
    const std::int64_t days = reading >= 0 ? reading / 86400 : (reading - 86399) / 86400;
    const std::int64_t seconds = reading - days * 86400;
    const auto [year, month, day] = CivilFromDays(days);
    local.tm_year = static_cast<int>(year - 1900);
    local.tm_mon = static_cast<int>(month - 1);
    local.tm_mday = static_cast<int>(day);
    local.tm_hour = static_cast<int>(seconds / 3600);
    local.tm_min = static_cast<int>(seconds / 60 % 60);
    local.tm_sec = static_cast<int>(seconds % 60);
    local.tm_wday = static_cast<int>(((days % 7) + 11) % 7); // 1970-01-01 was a Thursday
    local.tm_yday = static_cast<int>(days - DaysFromCivil(year, 1));
    local.tm_isdst = -1;
#else
    const auto value = static_cast<std::time_t>(time);
    if (localtime_r(&value, &local) == nullptr) {
        return false;
    }
#endif
    fields = local;
    return true;
}

CaptureTime ParseExifDateTime(std::u16string_view text) {
    DateTimeFields fields{};
    if (ScanDateTime(text, ExifSeparators, fields) < fields.size()) {
        return -1; // a date in no known layout is no date, never a plausible wrong one
    }
    return LocalTimeOfFields(fields);
}

std::optional<std::int64_t> ExifDateTimeReading(std::u16string_view text) {
    DateTimeFields fields{};
    if (ScanDateTime(text, ExifSeparators, fields) < fields.size() || fields[0] == 0) {
        return std::nullopt;
    }
    return NormalisedWallClock(fields);
}

CaptureTime ParseDisplayDateTime(std::u16string_view text) {
    return LocalTimeOfFields(ScanDisplayDateTime(text));
}

DateTimeFields ScanDisplayDateTime(std::u16string_view text) {
    DateTimeFields fields{};
    ScanDateTime(text, DisplaySeparators, fields);
    return fields;
}

std::u16string FormatCaptureTime(CaptureTime time) {
    std::tm fields{};
    if (!BreakDownCaptureTime(time, fields)) {
        return {};
    }
    // The digits are written directly: a list of thousands of pictures
    // formats a time per line, and strftime costs several times as much.
    const int year = fields.tm_year + 1900;
    if (year < 0 || year > 9999) {
        std::array<char, 100> buffer{};
        const std::size_t length =
            std::strftime(buffer.data(), buffer.size(), "%Y-%m-%d %H:%M:%S", &fields);
        return {buffer.begin(), buffer.begin() + static_cast<long>(length)};
    }
    std::u16string text(19, u'-');
    const auto put = [&text](std::size_t at, int value, int digits) {
        for (int i = digits - 1; i >= 0; --i) {
            text[at + static_cast<std::size_t>(i)] = static_cast<char16_t>(u'0' + value % 10);
            value /= 10;
        }
    };
    put(0, year, 4);
    put(5, fields.tm_mon + 1, 2);
    put(8, fields.tm_mday, 2);
    text[10] = u' ';
    put(11, fields.tm_hour, 2);
    text[13] = u':';
    put(14, fields.tm_min, 2);
    text[16] = u':';
    put(17, fields.tm_sec, 2);
    return text;
}

CaptureTime CaptureTimeThreshold() {
    return ParseDisplayDateTime(u"1990-01-01 01:00:00");
}

bool IsCaptureTimeAvailable(CaptureTime time) {
    return time > CaptureTimeThreshold();
}

CaptureTime CaptureTimeOf(const ExifInfo& info) {
    if (!info.hasExif) {
        return 0;
    }
    return ParseExifDateTime(Utf8ToWide(TextOf(info.originalDateTime)));
}

CaptureTime ReadCaptureTime(const std::filesystem::path& path) {
    ExifInfo info{};
    ReadPictureHeader(path, info);
    return CaptureTimeOf(info);
}

} // namespace velmora
