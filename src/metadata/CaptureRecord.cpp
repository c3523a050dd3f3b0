/*
 * Turns a file's header data into a CaptureRecord. ReadCaptureRecord fills an ExifInfo with one
 * ReadPictureHeader pass, takes a missing video camera from the clip XML, then hands the ExifInfo
 * to CaptureRecordOf. CaptureRecordOf builds each field with the helpers here. Each helper trims
 * ASCII white space and answers malformed text with -1 or nothing, never with an exception.
 */
#include "metadata/CaptureRecord.h"

#include "metadata/ExifInfo.h"
#include "metadata/NonRealTimeMeta.h"
#include "metadata/PictureHeader.h"
#include "metadata/Utf8ToWide.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <type_traits>
#include <utility>

namespace velmora {

namespace {

// Space plus tab, newline, vertical tab, form feed and carriage return, without asking the locale.
bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Callers pass a month of 1 to 12 only. Gregorian leap rule: 2000 gives February 29 days, 1900
// gives 28.
int DaysInMonth(int year, int month) {
    constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : Days[month - 1];
}

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

std::u16string CameraIdentity(std::string_view make, std::string_view model,
                              std::string_view serial, CameraFiles files) {
    std::string identity(Trimmed(make));
    const std::string_view modelText = Trimmed(model);
    if (!modelText.empty()) {
        // A separator goes in only after text already there, so an empty make gives "Z 6 #12" and
        // a lone serial gives "#12".
        identity += identity.empty() ? "" : " ";
        identity += modelText;
    }
    const std::string_view serialText = Trimmed(serial);
    if (!serialText.empty()) {
        identity += identity.empty() ? "#" : " #";
        identity += serialText;
    }
    std::u16string text = Utf8ToWide(identity);
    // A video with no identity at all gets UnknownCameraText before the suffix, so its group name
    // is never just the suffix.
    if (files == CameraFiles::Videos) {
        text = (text.empty() ? std::u16string(UnknownCameraText) : text) +
               std::u16string(VideoGroupSuffix);
    }
    return text;
}

std::int32_t ParseSubSecond(std::string_view text) {
    text = Trimmed(text);
    if (text.empty()) {
        return -1;
    }
    std::int32_t value = 0;
    // The first digit counts tenths of a second in microseconds: "25" is 2×100000 + 5×10000 =
    // 250000. From the seventh digit on, scale is 0, so those digits add nothing but must still be
    // digits.
    std::int32_t scale = 100000;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return -1;
        }
        value += (c - '0') * scale;
        scale /= 10;
    }
    return value;
}

std::optional<std::int32_t> ParseZoneOffset(std::u16string_view zone) {
    // Exactly six characters with no blanks; CaptureRecordOf trims before calling. "-05:30" gives
    // -(5×3600 + 30×60) = -19800.
    if (zone.size() != 6 || (zone[0] != u'+' && zone[0] != u'-') || !IsDigit(zone[1]) ||
        !IsDigit(zone[2]) || zone[3] != u':' || !IsDigit(zone[4]) || !IsDigit(zone[5])) {
        return std::nullopt;
    }
    const int hours = (zone[1] - u'0') * 10 + (zone[2] - u'0');
    const int minutes = (zone[4] - u'0') * 10 + (zone[5] - u'0');
    if (hours > 23 || minutes > 59) {
        return std::nullopt;
    }
    const std::int32_t seconds = hours * 3600 + minutes * 60;
    return zone[0] == u'-' ? -seconds : seconds;
}

bool IsPhone(std::string_view make, std::string_view model) {
    // ASCII-only case-insensitive equality; other bytes must match exactly.
    const auto same = [](std::string_view a, std::string_view b) {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   const auto lower = [](char c) {
                       return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
                   };
                   return lower(x) == lower(y);
               });
    };
    make = Trimmed(make);
    model = Trimmed(model);
    // For Apple, only models whose trimmed text starts with "iPhone" or "iPad", in that case,
    // count.
    if (same(make, "Apple")) {
        return model.starts_with("iPhone") || model.starts_with("iPad");
    }
    constexpr std::string_view PhoneMakers[] = {"Google", "samsung",  "Xiaomi",  "HUAWEI",
                                                "HONOR",  "OnePlus",  "OPPO",    "vivo",
                                                "realme", "motorola", "Nothing", "Fairphone"};
    return std::any_of(std::begin(PhoneMakers), std::end(PhoneMakers),
                       [&](std::string_view maker) { return same(make, maker); });
}

std::optional<std::int64_t> GpsMoment(std::string_view dateStamp, double secondOfDay) {
    const std::string_view text = Trimmed(dateStamp);
    // Gives -1 on a non-digit, which the range checks below then reject. It is called only after
    // the length check, so every index is inside the text.
    const auto number = [&](std::size_t at, std::size_t count) {
        int value = 0;
        for (std::size_t i = at; i < at + count; ++i) {
            if (text[i] < '0' || text[i] > '9') {
                return -1;
            }
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    // Keeping the seconds within two days keeps their product with 1000 well inside the range of
    // llround.
    if (text.size() != 10 || text[4] != ':' || text[7] != ':' || !std::isfinite(secondOfDay) ||
        std::fabs(secondOfDay) > 2 * 86400.0) {
        return std::nullopt;
    }
    const int year = number(0, 4);
    const int month = number(5, 2);
    const int day = number(8, 2);
    if (year < 1970 || year > 3000 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month)) {
        return std::nullopt;
    }
    const std::int64_t midnight = WallClockSeconds({year, month, day, 0, 0, 0});
    // The day's midnight in milliseconds plus the rounded seconds: 3661.5 seconds adds 3661500.
    return midnight * 1000 + static_cast<std::int64_t>(std::llround(secondOfDay * 1000));
}

CaptureRecord CaptureRecordOf(const ExifInfo& info) {
    CaptureRecord record;
    record.time = CaptureTimeOf(info);
    // Without EXIF data only the time is set; every other field keeps its default.
    if (!info.hasExif) {
        return record;
    }
    // Only a positive time is a real capture time; 0 and -1 leave reading empty.
    if (record.time > 0) {
        record.reading = ExifDateTimeReading(Utf8ToWide(TextOf(info.originalDateTime)));
    }
    record.camera = CameraIdentity(
        TextOf(info.cameraMaker), TextOf(info.cameraModel), TextOf(info.bodySerialNumber),
        info.kind == FileKind::Video ? CameraFiles::Videos : CameraFiles::Pictures);
    record.subSecond = ParseSubSecond(TextOf(info.originalSubSecond));
    std::u16string zone = Utf8ToWide(Trimmed(TextOf(info.originalTimeOffset)));
    // The trimmed text is stored only when it parses, so zone is either empty or exactly "+HH:MM"
    // / "-HH:MM".
    if (ParseZoneOffset(zone)) {
        record.zone = std::move(zone);
    }
    record.phone = IsPhone(TextOf(info.cameraMaker), TextOf(info.cameraModel));
    if (info.hasGpsTimeStamp) {
        // GpsMoment can still give nothing when the date stamp is malformed.
        record.gpsTime = GpsMoment(TextOf(info.gpsDateStamp), info.gpsTimeStamp);
    }
    return record;
}

CaptureRecord ReadCaptureRecord(const std::filesystem::path& path, HeaderReading* reading) {
    ExifInfo info{};
    HeaderReading done = ReadPictureHeader(path, info);
    // A Sony clip that names no camera model itself (at most its maker, by
    // its brand) has it in its XML file.
    if (info.kind == FileKind::Video && TextOf(info.cameraModel).empty()) {
        // ClipXmlOf may find no file. hasExif is set only when the XML was read, which lets
        // CaptureRecordOf fill more than the time.
        const std::filesystem::path xml = ClipXmlOf(path);
        if (!xml.empty() && ReadClipXml(xml, info)) {
            info.hasExif = true;
        }
    }
    // The reading outcome is handed over only when the caller asked for it; the record is built
    // either way.
    if (reading != nullptr) {
        *reading = std::move(done);
    }
    return CaptureRecordOf(info);
}

} // namespace velmora
