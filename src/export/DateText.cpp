/*
 * Reads and writes the digit fields of a date text at fixed positions. FieldsPresent walks the
 * FieldPlaces table, checking the separator before each field and reading its digits. ReadDateText
 * turns the number of fields found into one of the three form lengths. WriteDateText writes fields
 * back into the same places and leaves every separator as it was.
 */
#include "export/DateText.h"

#include <array>

namespace velmora {

namespace {

// Where each field's digits start and how many there are.
struct FieldPlace {
    std::size_t start;
    std::size_t digits;
};
// In "2011:09:26 16:15:09" the year fills 0-3, and the month, day, hour, minute and second start
// at 5, 8, 11, 14 and 17, each after one separator.
constexpr std::array<FieldPlace, 6> FieldPlaces{
    {{0, 4}, {5, 2}, {8, 2}, {11, 2}, {14, 2}, {17, 2}}};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool SeparatorFits(std::size_t at, char c) {
    switch (at) {
    case 4:
    case 7:
        return c == ':' || c == '-' || c == '/';
    case 10:
        return c == ' ' || c == 'T';
    default:
        return c == ':';
    }
}

// The number of fields whose digits and leading separator `text` holds.
std::size_t FieldsPresent(std::string_view text, DateTimeFields& fields) {
    fields = {};
    std::size_t count = 0;
    for (const FieldPlace& place : FieldPlaces) {
        if (text.size() < place.start + place.digits ||
            (place.start > 0 && !SeparatorFits(place.start - 1, text[place.start - 1]))) {
            break;
        }
        int value = 0;
        for (std::size_t i = place.start; i < place.start + place.digits; ++i) {
            if (!IsDigit(text[i])) {
                return count;
            }
            value = value * 10 + (text[i] - '0');
        }
        fields[count++] = value;
    }
    return count;
}

} // namespace

std::size_t ReadDateText(std::string_view text, DateTimeFields& fields) {
    // Four fields, such as "2011-09-26T16", count as the date only, and one or two count as
    // nothing.
    switch (FieldsPresent(text, fields)) {
    case 6:
        return DateTextLength;
    case 5:
        fields[5] = 0;
        return MinuteTextLength;
    case 3:
    case 4:
        fields[3] = fields[4] = fields[5] = 0;
        return DateOnlyLength;
    default:
        fields = {};
        return 0;
    }
}

void WriteDateText(std::string& text, std::size_t length, const DateTimeFields& fields) {
    for (std::size_t field = 0; field < FieldPlaces.size(); ++field) {
        const FieldPlace& place = FieldPlaces[field];
        if (place.start + place.digits > length) {
            break;
        }
        int value = fields[field];
        // Digits are written from the right and only as many as the place holds, which is why the
        // year must have four digits.
        for (std::size_t i = place.start + place.digits; i-- > place.start;) {
            text[i] = static_cast<char>('0' + value % 10);
            value /= 10;
        }
    }
}

// The range checks bound each field; the day's fit to its month rests on ShiftedByCalendar giving
// the fields back unchanged for a shift of 0.
bool IsCalendarReading(const DateTimeFields& fields) {
    return fields[1] >= 1 && fields[1] <= 12 && fields[2] >= 1 && fields[2] <= 31 &&
           fields[3] >= 0 && fields[3] <= 23 && fields[4] >= 0 && fields[4] <= 59 &&
           fields[5] >= 0 && fields[5] <= 59 && fields[0] >= 0 &&
           ShiftedByCalendar(fields, 0) == fields;
}

} // namespace velmora
