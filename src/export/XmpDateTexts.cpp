#include "export/XmpDateTexts.h"

#include <algorithm>
#include <array>
#include <string>

namespace velmora {

namespace {

constexpr std::array<std::string_view, 6> DateProperties{
    "exif:DateTimeOriginal", "photoshop:DateCreated",  "xmp:CreateDate",
    "xmp:ModifyDate",        "exif:DateTimeDigitized", "tiff:DateTime"};

// The most characters looked at for the end of a value: a date with
// fractional seconds and a zone is far shorter. Bounds the work on a packet
// full of property names whose values never end.
constexpr std::size_t ValueSpan = 128;

// The first `c` in `packet` behind `from` within ValueSpan characters.
std::size_t FindNear(std::string_view packet, char c, std::size_t from) {
    const std::size_t found = packet.substr(from, ValueSpan).find(c);
    return found == std::string_view::npos ? found : from + found;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// True when `rest` is what may follow a date form of `length` characters:
// fractional seconds (full form only), then a zone "Z" or "+hh:mm" (not after
// a date alone), then nothing.
bool IsDateSuffix(std::string_view rest, std::size_t length) {
    if (length == DateTextLength && !rest.empty() && rest.front() == '.') {
        std::size_t digits = 1;
        while (digits < rest.size() && IsDigit(rest[digits])) {
            ++digits;
        }
        if (digits == 1) {
            return false;
        }
        rest.remove_prefix(digits);
    }
    if (rest.empty()) {
        return true;
    }
    if (length == DateOnlyLength) {
        return false;
    }
    if (rest == "Z") {
        return true;
    }
    return rest.size() == 6 && (rest[0] == '+' || rest[0] == '-') && IsDigit(rest[1]) &&
           IsDigit(rest[2]) && rest[3] == ':' && IsDigit(rest[4]) && IsDigit(rest[5]);
}

// The value that follows the property name ending at `at`, as [start, end) of
// `packet`; an empty range when none follows in either form.
std::pair<std::size_t, std::size_t> ValueAfterName(std::string_view packet, std::size_t nameStart,
                                                   std::size_t at) {
    if (nameStart > 0 && packet[nameStart - 1] == '<') {
        // Element form: <name>value</name>, the value trimmed of white space.
        if (at >= packet.size() || packet[at] != '>') {
            return {0, 0};
        }
        const std::size_t close = FindNear(packet, '<', at + 1);
        if (close == std::string_view::npos) {
            return {0, 0};
        }
        std::size_t start = at + 1;
        std::size_t end = close;
        while (start < end && IsSpace(packet[start])) {
            ++start;
        }
        while (end > start && IsSpace(packet[end - 1])) {
            --end;
        }
        return {start, end};
    }
    if (nameStart == 0 || !IsSpace(packet[nameStart - 1])) {
        return {0, 0};
    }
    // Attribute form: name = "value" or name='value', with little white space.
    const std::size_t limit = std::min(packet.size(), at + ValueSpan);
    while (at < limit && IsSpace(packet[at])) {
        ++at;
    }
    if (at >= limit || packet[at] != '=') {
        return {0, 0};
    }
    ++at;
    while (at < limit && IsSpace(packet[at])) {
        ++at;
    }
    if (at >= packet.size() || (packet[at] != '"' && packet[at] != '\'')) {
        return {0, 0};
    }
    const std::size_t close = FindNear(packet, packet[at], at + 1);
    if (close == std::string_view::npos) {
        return {0, 0};
    }
    return {at + 1, close};
}

} // namespace

void AppendXmpDateEdits(std::string_view packet, std::uint64_t packetOffset,
                        const DateTimeFields& recorded, const DateTimeFields& corrected,
                        std::vector<DateTextEdit>& edits, std::size_t limit) {
    for (const std::string_view name : DateProperties) {
        for (std::size_t found = packet.find(name); found != std::string_view::npos;
             found = packet.find(name, found + name.size())) {
            if (edits.size() >= limit) {
                return;
            }
            const auto [start, end] = ValueAfterName(packet, found, found + name.size());
            const std::string_view value = packet.substr(start, end - start);
            DateTimeFields fields{};
            const std::size_t length = ReadDateText(value, fields);
            if (length == 0 || !IsDateSuffix(value.substr(length), length)) {
                continue;
            }
            // A shorter form matches as far as it goes.
            const std::size_t compared = length == DateOnlyLength     ? 3
                                         : length == MinuteTextLength ? 5
                                                                      : 6;
            if (!std::equal(fields.begin(), fields.begin() + static_cast<long>(compared),
                            recorded.begin())) {
                continue;
            }
            DateTextEdit edit{packetOffset + start, std::string(value.substr(0, length)), {}};
            edit.after = edit.before;
            WriteDateText(edit.after, length, corrected);
            edits.push_back(std::move(edit));
        }
    }
}

} // namespace velmora
