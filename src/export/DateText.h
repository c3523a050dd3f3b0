#pragma once

// The digits of a date text, read and written in place: an EXIF date
// ("2011:09:26 16:15:09") or the start of an XMP date ("2011-09-26",
// "2011-09-26T16:15", "2011-09-26T16:15:09..."). The separators are the
// text's own and are never changed, so a text keeps its form and length.
//
// Pure functions; any thread.

#include "metadata/CaptureTime.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

// A date text to be replaced in a file: at `offset`, the bytes `before`
// become `after` (as many).
struct DateTextEdit {
    std::uint64_t offset = 0;
    std::string before;
    std::string after;
};

// Lengths of the three forms a date text may start with.
inline constexpr std::size_t DateOnlyLength = 10;   // YYYY-MM-DD
inline constexpr std::size_t MinuteTextLength = 16; // YYYY-MM-DD HH:MM
inline constexpr std::size_t DateTextLength = 19;   // YYYY-MM-DD HH:MM:SS

// Reads the longest of the three forms that `text` starts with: four year
// digits, then two digits each for month, day, hour, minute and second, with
// ':', '-' or '/' between the date fields, a space or 'T' before the time and
// ':' between the time fields. Returns the form's length (0 when the text
// starts with none) and fills that many fields of `fields` (3, 5 or 6; the
// others become 0). The fields need not make a valid date.
std::size_t ReadDateText(std::string_view text, DateTimeFields& fields);

// Overwrites the digits of the `length`-character form at the start of
// `text` (one that ReadDateText read) with `fields`; `fields` must have a
// four-digit year.
void WriteDateText(std::string& text, std::size_t length, const DateTimeFields& fields);

// True when `fields` is a valid date and time: month 1-12, a day of that
// month, hour 0-23, minute and second 0-59.
bool IsCalendarReading(const DateTimeFields& fields);

} // namespace velmora
