/*
 * Checks the date edits that AppendXmpDateEdits plans for one XMP packet. A leading full date
 * text, when present, is taken as the recorded reading and cut from the packet; otherwise a fixed
 * reading is used. The corrected reading is that reading moved 40 days and one hour by the
 * calendar. Each edit is checked by FaultOf, which stops at the first fault. The sorted edits are
 * then checked for overlap. Edit offsets are absolute positions that count from PacketOffset, so
 * every check first subtracts it.
 */
#include "XmpFuzzInput.h"

#include "export/DateText.h"
#include "export/XmpDateTexts.h"
#include "metadata/CaptureTime.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace velmora::fuzz {

namespace {

// Where the packet lies in its file: offsets of the edits count from here.
constexpr std::uint64_t PacketOffset = 1000;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The fields a date form of `length` characters holds (3, 5 or 6).
std::size_t FieldsOfForm(std::size_t length) {
    // A date-only text holds year, month and day (3 fields), a minute text holds 5, and any other
    // length holds all 6.
    return length == DateOnlyLength ? 3 : length == MinuteTextLength ? 5 : 6;
}

// Why `edit` breaks a promise, or an empty text.
std::string FaultOf(const DateTextEdit& edit, std::string_view packet,
                    const DateTimeFields& recorded, const DateTimeFields& corrected) {
    // The order keeps the unsigned subtractions from wrapping: the offset must be at least
    // PacketOffset, its start must lie in the packet, and then the text must fit. For example, a
    // 50-byte packet with an edit at 1045 of 10 bytes starts at 45, and 10 > 5 gives this fault.
    if (edit.offset < PacketOffset || edit.offset - PacketOffset > packet.size() ||
        edit.before.size() > packet.size() - (edit.offset - PacketOffset)) {
        return "an edit lies outside the packet";
    }
    if (packet.substr(edit.offset - PacketOffset, edit.before.size()) != edit.before) {
        return "an edit's old text is not the packet's";
    }
    if (edit.after.size() != edit.before.size()) {
        return "an edit changes the length";
    }
    // At each position the old and new byte must both be digits or both not; a byte that is not a
    // digit must stay the same.
    for (std::size_t i = 0; i < edit.before.size(); ++i) {
        if (IsDigit(edit.before[i]) != IsDigit(edit.after[i]) ||
            (!IsDigit(edit.before[i]) && edit.before[i] != edit.after[i])) {
            return "an edit changes more than digits";
        }
    }
    DateTimeFields before{}, after{};
    const std::size_t length = ReadDateText(edit.before, before);
    // The old text must read in full, and the new one must read with that same length, so both are
    // the same date form.
    if (length == 0 || length != edit.before.size() || ReadDateText(edit.after, after) != length) {
        return "an edit is no date form of its own length";
    }
    // Only the fields the form holds are compared, so a date-only edit ignores the time in the
    // recorded reading.
    const auto compared = static_cast<long>(FieldsOfForm(length));
    if (!std::equal(before.begin(), before.begin() + compared, recorded.begin())) {
        return "an edit's old text is not the recorded reading";
    }
    if (!std::equal(after.begin(), after.begin() + compared, corrected.begin())) {
        return "an edit's new text is not the corrected reading";
    }
    return {};
}

} // namespace

XmpCheck CheckXmpInput(const std::uint8_t* bytes, std::size_t size) {
    std::string_view packet(reinterpret_cast<const char*>(bytes), size);
    // Used when the input does not begin with a full date text.
    DateTimeFields recorded{2011, 9, 26, 16, 15, 9};
    DateTimeFields given{};
    // substr clamps its count, so an input shorter than a date text is still read without going
    // past its end.
    if (ReadDateText(packet.substr(0, DateTextLength), given) == DateTextLength) {
        recorded = given;
        packet.remove_prefix(DateTextLength);
    }
    // Forward, or back for a late year, so that the corrected year keeps four
    // digits as the rewrite's does.
    constexpr std::int64_t Shift = 40 * 86400 + 3600;
    const DateTimeFields corrected =
        IsCalendarReading(recorded)
            ? ShiftedByCalendar(recorded, recorded[0] >= 5000 ? -Shift : Shift)
            : DateTimeFields{2020, 1, 2, 3, 4, 5};

    std::vector<DateTextEdit> edits;
    // The limit is passed in, and the size check below catches an append that still goes past it.
    AppendXmpDateEdits(packet, PacketOffset, recorded, corrected, edits, XmpEditLimit);
    // The edit count is kept even when a fault is found, so that the replay tests can compare it.
    XmpCheck check{edits.size(), {}};
    if (edits.size() > XmpEditLimit) {
        check.fault = "more edits than the limit";
        return check;
    }
    for (const DateTextEdit& edit : edits) {
        check.fault = FaultOf(edit, packet, recorded, corrected);
        if (!check.fault.empty()) {
            return check;
        }
    }
    // After sorting, each edit only needs checking against the one before it. An edit at 1010 of
    // 19 bytes ends at 1029, so a next edit at 1025 overlaps.
    std::sort(edits.begin(), edits.end(),
              [](const DateTextEdit& a, const DateTextEdit& b) { return a.offset < b.offset; });
    for (std::size_t i = 1; i < edits.size(); ++i) {
        if (edits[i].offset < edits[i - 1].offset + edits[i - 1].before.size()) {
            check.fault = "two edits touch the same bytes";
        }
    }
    return check;
}

} // namespace velmora::fuzz
