#include "metadata/CaptureTime.h"

#include "metadata/ExifInfo.h"
#include "metadata/PictureHeader.h"
#include "metadata/Utf8ToWide.h"

#include <algorithm>
#include <array>
#include <limits>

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

    bool Literal(char16_t character) {
        if (character == u' ') { // a space in a pattern matches any white space, even none
            SkipSpaces();
            return true;
        }
        if (position < text.size() && text[position] == character) {
            ++position;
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

// Scans year, month, day, hour, minute and second separated by `separators`
// (five of them); fields the scan does not reach stay 0.
DateTimeFields ScanDateTime(std::u16string_view text, std::u16string_view separators) {
    DateTimeFields fields{};
    DateTimeScanner scanner(text);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if ((i > 0 && !scanner.Literal(separators[i - 1])) || !scanner.Number(fields[i])) {
            break;
        }
    }
    return fields;
}

CaptureTime ParseDateTime(std::u16string_view text, std::u16string_view separators) {
    const DateTimeFields fields = ScanDateTime(text, separators);
    return LocalCaptureTime(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]);
}

} // namespace

CaptureTime LocalCaptureTime(int year, int month, int day, int hour, int minute, int second) {
    constexpr long long IntMin = std::numeric_limits<int>::min();
    if (year == 0 || year - 1900LL < IntMin || month - 1LL < IntMin) {
        return -1;
    }
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    fields.tm_isdst = -1;
    const std::time_t time = std::mktime(&fields);
    if (time < 0 || time > LatestCaptureTime) {
        return -1;
    }
    return time;
}

bool BreakDownCaptureTime(CaptureTime time, std::tm& fields) {
    if (time < 0 || time > LatestCaptureTime) {
        return false;
    }
    const auto value = static_cast<std::time_t>(time);
    std::tm local{};
#ifdef _WIN32
    if (localtime_s(&local, &value) != 0) {
        return false;
    }
#else
    if (localtime_r(&value, &local) == nullptr) {
        return false;
    }
#endif
    fields = local;
    return true;
}

CaptureTime ParseExifDateTime(std::u16string_view text) {
    return ParseDateTime(text, u":: ::");
}

CaptureTime ParseDisplayDateTime(std::u16string_view text) {
    return ParseDateTime(text, u"-- ::");
}

DateTimeFields ScanDisplayDateTime(std::u16string_view text) {
    return ScanDateTime(text, u"-- ::");
}

std::u16string FormatCaptureTime(CaptureTime time) {
    std::tm fields{};
    if (!BreakDownCaptureTime(time, fields)) {
        return {};
    }
    std::array<char, 100> buffer{};
    const std::size_t length =
        std::strftime(buffer.data(), buffer.size(), "%Y-%m-%d %H:%M:%S", &fields);
    return {buffer.begin(), buffer.begin() + static_cast<long>(length)};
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

CaptureTime ReadCaptureTime(const std::u16string& path) {
    ExifInfo info{};
    ReadPictureHeader(path, info);
    return CaptureTimeOf(info);
}

} // namespace velmora
