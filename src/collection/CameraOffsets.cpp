/*
 * Sets the effective capture times that per-camera clock offsets give pictures and reports on
 * them. It also parses and formats offsets as signed hours:minutes:seconds text, splits one camera
 * identity by source folder, and summarizes a list per camera. An entry starts with captureTime
 * equal to recordedTime. EffectiveTime then moves captureTime unless ReplaceCaptureTime has set
 * timeReplaced. The shift adds the offset to the moment when the local zone's offset matches at
 * both moments; otherwise it moves the wall-clock reading by the calendar. ApplyCameraOffsets and
 * GroupCameras walk a whole list with one threshold and one ZoneOffsets cache.
 */
#include "collection/CameraOffsets.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <unordered_map>
#include <utility>

namespace velmora {

// Both times start equal: captureTime is the one offsets later move, and recordedTime is the one
// they are computed from.
void FillCaptureRecord(PictureEntry& entry, const CaptureRecord& record) {
    entry.captureTime = record.time;
    entry.recordedTime = record.time;
    entry.recordedReading = record.reading;
    entry.camera = record.camera;
    entry.subSecond = record.subSecond;
    entry.zone = record.zone;
    entry.gpsTime = record.gpsTime;
    entry.phone = record.phone;
    entry.timeReplaced = false;
}

// ReadCaptureRecord reports how the header read went through the pointer, and its returned record
// fills the entry either way.
HeaderReading LoadCaptureRecord(PictureEntry& entry) {
    HeaderReading reading;
    FillCaptureRecord(entry, ReadCaptureRecord(entry.file, &reading));
    return reading;
}

// Once timeReplaced is set, IsShiftable is false and EffectiveTime returns this time for any
// offset.
void ReplaceCaptureTime(PictureEntry& entry, CaptureTime time) {
    entry.captureTime = time;
    entry.timeReplaced = true;
}

bool IsShiftable(const PictureEntry& entry) {
    return !entry.timeReplaced && IsCaptureTimeAvailable(entry.recordedTime);
}

namespace {

// The local zone's offset from UTC at a moment, remembered per half hour:
// the pictures of a list come in time order, so a whole event costs a few
// look-ups of the zone's rules instead of two per picture. A half hour whose
// two ends have different offsets holds a change and is never remembered.
class ZoneOffsets {
public:
    std::optional<std::int64_t> at(CaptureTime time) {
        // Floor division, so negative moments fall below zero: -1 gives (-1 - 1799) / 1800 = -1,
        // the slot [-1800, -1]. Plain division would put it in slot 0. 5400 gives slot 3, [5400,
        // 7199].
        const std::int64_t slot = (time >= 0 ? time : time - (Slot - 1)) / Slot;
        if (known && slot == knownSlot) {
            return knownOffset;
        }
        const auto start = OffsetAt(slot * Slot);
        // Equal offsets at the first and last second of the slot count as no change within it. A
        // missing start offset is never cached, and a new stable slot replaces the one remembered.
        if (start && start == OffsetAt(slot * Slot + Slot - 1)) {
            known = true;
            knownSlot = slot;
            knownOffset = *start;
            return start;
        }
        // A slot with a change costs a direct look-up on every call.
        return OffsetAt(time);
    }

private:
    static constexpr std::int64_t Slot = 1800;

    // Example: in a zone at UTC+2, moment 0 breaks down to 1970-01-01 02:00, which counted as UTC
    // is 7200, so the offset is 7200.
    static std::optional<std::int64_t> OffsetAt(CaptureTime time) {
        std::tm fields{};
        if (!BreakDownCaptureTime(time, fields)) {
            return std::nullopt;
        }
        // The reading counted as if it were UTC, less the moment: the offset.
        return WallClockSeconds({fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday,
                                 fields.tm_hour, fields.tm_min, fields.tm_sec}) -
               time;
    }

    bool known = false;
    std::int64_t knownSlot = 0;
    std::int64_t knownOffset = 0;
};

// EffectiveTime with the threshold and the zone's offsets kept between calls.
CaptureTime EffectiveTime(const PictureEntry& entry, std::int64_t offset, CaptureTime threshold,
                          ZoneOffsets& zone) {
    // A replaced time stands for any offset; an unusable recorded time leaves captureTime as it
    // is.
    if (entry.timeReplaced || entry.recordedTime <= threshold) {
        return entry.captureTime;
    }
    // A zero offset restores the recorded moment, undoing any earlier shift.
    if (offset == 0) {
        return entry.recordedTime;
    }
    // The recorded wall-clock reading moved by the calendar, read in the
    // local zone. Where the zone's offset is the same at both moments and the
    // reading is the one of the recorded moment (not one the clock skips),
    // moving the moment moves the reading by the same amount.
    CaptureTime shifted = entry.recordedTime + offset;
    const auto before = zone.at(entry.recordedTime);
    const auto after = zone.at(shifted);
    // A missing reading counts as kept. A stored reading must equal the recorded moment plus the
    // zone's offset then; otherwise it is a reading the clock skipped.
    const bool readingKept = !entry.recordedReading ||
                             (before && *entry.recordedReading == entry.recordedTime + *before);
    // Example: +24:00:00 on 12:00 local, with the zone at +01:00 changing to +02:00. The offsets
    // differ, so the calendar gives 12:00 the next day, 23 hours after the recorded moment.
    if (!before || !after || *before != *after || !readingKept) {
        std::int64_t reading = 0;
        if (entry.recordedReading) {
            reading = *entry.recordedReading;
        } else if (std::tm fields{}; BreakDownCaptureTime(entry.recordedTime, fields)) {
            reading = WallClockSeconds({fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday,
                                        fields.tm_hour, fields.tm_min, fields.tm_sec});
        } else {
            return entry.recordedTime;
        }
        constexpr DateTimeFields Epoch{1970, 1, 1, 0, 0, 0};
        const DateTimeFields moved = ShiftedByCalendar(Epoch, reading + offset);
        shifted = LocalCaptureTime(moved[0], moved[1], moved[2], moved[3], moved[4], moved[5]);
    }
    // Both paths end here. A moved time outside the usable range falls back to the recorded time,
    // and IsOutOfRange then reports it.
    if (shifted <= threshold || shifted > LatestCaptureTime) {
        return entry.recordedTime;
    }
    return shifted;
}

} // namespace

// The cache lives only for this call; the list walks share one across entries.
CaptureTime EffectiveTime(const PictureEntry& entry, std::int64_t offset) {
    ZoneOffsets zone;
    return EffectiveTime(entry, offset, CaptureTimeThreshold(), zone);
}

// HasCorrectedTime and IsCorrectionOutOfRange with the threshold computed once.
// An offset that leaves the recorded time may still move the reading: 02:30
// on the night the clock skips 02:00 to 03:00 is the moment of 03:30, to
// which an hour moves it; only a moved reading outside the usable range is
// kept as recorded.
bool IsOutOfRange(const PictureEntry& entry, CaptureTime threshold) {
    // There is nothing to report without an offset, for a replaced or unusable time, or when
    // captureTime already differs from recordedTime.
    if (entry.clockOffset == 0 || entry.timeReplaced || entry.recordedTime <= threshold ||
        entry.captureTime != entry.recordedTime) {
        return false;
    }
    // Without a reading there is nothing to recompute, so an unmoved time under a nonzero offset
    // counts as out of range.
    if (!entry.recordedReading) {
        return true;
    }
    // With a reading, the calendar shift is repeated: the moved reading may name the recorded
    // moment itself (the skipped-hour case), which is not out of range.
    constexpr DateTimeFields Epoch{1970, 1, 1, 0, 0, 0};
    const DateTimeFields moved =
        ShiftedByCalendar(Epoch, *entry.recordedReading + entry.clockOffset);
    const CaptureTime shifted =
        LocalCaptureTime(moved[0], moved[1], moved[2], moved[3], moved[4], moved[5]);
    return shifted <= threshold || shifted > LatestCaptureTime;
}

bool IsCorrected(const PictureEntry& entry, CaptureTime threshold) {
    // An unusable effective or recorded time never counts as corrected.
    if (entry.captureTime <= threshold || entry.recordedTime <= threshold) {
        return false;
    }
    return entry.captureTime != entry.recordedTime ||
           (entry.clockOffset != 0 && !entry.timeReplaced && entry.recordedReading &&
            !IsOutOfRange(entry, threshold));
}

// clockOffset is set only for shiftable entries; the others keep theirs.
void ApplyCameraOffset(PictureEntry& entry, std::int64_t offset) {
    if (IsShiftable(entry)) {
        entry.captureTime = EffectiveTime(entry, offset);
        entry.clockOffset = offset;
    }
}

bool IsCorrectionOutOfRange(const PictureEntry& entry) {
    return IsOutOfRange(entry, CaptureTimeThreshold());
}

bool HasCorrectedTime(const PictureEntry& entry) {
    return IsCorrected(entry, CaptureTimeThreshold());
}

void ApplyKnownCameraOffsets(PictureList& batch, const CameraOffsets& offsets) {
    if (offsets.empty()) {
        return;
    }
    for (PictureEntry& entry : batch) {
        if (const auto offset = offsets.find(entry.camera); offset != offsets.end()) {
            ApplyCameraOffset(entry, offset->second);
        }
    }
}

std::size_t ApplyCameraOffsets(PictureList& pictures, const CameraOffsets& offsets) {
    const CaptureTime threshold = CaptureTimeThreshold();
    ZoneOffsets zone;
    std::size_t corrected = 0;
    // Pictures of one camera usually come in runs: look the offset up once a run.
    const std::u16string* lastCamera = nullptr;
    std::int64_t offset = 0;
    for (PictureEntry& entry : pictures) {
        if (lastCamera == nullptr || *lastCamera != entry.camera) {
            const auto found = offsets.find(entry.camera);
            // An unnamed camera gets 0, which puts its shiftable entries back to their recorded
            // time.
            offset = found != offsets.end() ? found->second : 0;
            lastCamera = &entry.camera;
        }
        entry.captureTime = EffectiveTime(entry, offset, threshold, zone);
        // A replaced entry keeps its clockOffset, and an unusable recorded time gets 0.
        if (!entry.timeReplaced) {
            entry.clockOffset = entry.recordedTime > threshold ? offset : 0;
        }
        if (IsCorrected(entry, threshold)) {
            ++corrected;
        }
    }
    // Sorted once, after every time is set, since the capture order depends on captureTime.
    pictures.sort();
    return corrected;
}

namespace {

template <typename Char>
std::optional<std::int64_t> ParseOffsetText(std::basic_string_view<Char> text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const auto isDigit = [](Char c) { return c >= '0' && c <= '9'; };
    std::size_t hourDigits = 0;
    std::int64_t hours = 0;
    // Hours are checked after each digit, so a long digit run stops past 99999 before it can
    // overflow. Leading zeros pass, as in "000012".
    while (hourDigits < text.size() && isDigit(text[hourDigits])) {
        hours = hours * 10 + (text[hourDigits] - '0');
        if (hours > LargestClockOffset / 3600) {
            return std::nullopt;
        }
        ++hourDigits;
    }
    text.remove_prefix(hourDigits);
    // After the hours the text must be exactly ":MM:SS", so "+" alone or ":00:00" fails.
    if (hourDigits == 0 || text.size() != 6 || text[0] != ':' || !isDigit(text[1]) ||
        !isDigit(text[2]) || text[3] != ':' || !isDigit(text[4]) || !isDigit(text[5])) {
        return std::nullopt;
    }
    const int minutes = (text[1] - '0') * 10 + (text[2] - '0');
    const int seconds = (text[4] - '0') * 10 + (text[5] - '0');
    if (minutes > 59 || seconds > 59) {
        return std::nullopt;
    }
    // Example: "-1:03:12" gives 3600 + 180 + 12 = 3792, returned as -3792.
    const std::int64_t total = hours * 3600 + minutes * 60 + seconds;
    return negative ? -total : total;
}

} // namespace

// Both text kinds share one template; char16_t digits compare with the ASCII literals directly.
std::optional<std::int64_t> ParseClockOffset(std::string_view text) {
    return ParseOffsetText(text);
}

std::optional<std::int64_t> ParseClockOffset(std::u16string_view text) {
    return ParseOffsetText(text);
}

std::string FormatClockOffset(std::int64_t offset) {
    // The magnitude is taken in unsigned arithmetic, so the most negative int64 is negated without
    // overflow.
    const std::uint64_t magnitude = offset < 0
                                        ? std::uint64_t{0} - static_cast<std::uint64_t>(offset)
                                        : static_cast<std::uint64_t>(offset);
    char text[48];
    // %02llu pads hours to two digits but allows more: -3792 gives "-01:03:12", and 443105 gives
    // "+123:05:05".
    std::snprintf(text, sizeof text, "%c%02llu:%02llu:%02llu", offset < 0 ? '-' : '+',
                  static_cast<unsigned long long>(magnitude / 3600),
                  static_cast<unsigned long long>(magnitude / 60 % 60),
                  static_cast<unsigned long long>(magnitude % 60));
    return text;
}

namespace {

// Either slash kind counts as a separator: u"a/b/c.jpg" gives u"a/b", and a path with no separator
// gives an empty folder.
std::u16string FolderOf(const std::u16string& path) {
    const std::size_t separator = path.find_last_of(u"/\\");
    return separator == std::u16string::npos ? std::u16string() : path.substr(0, separator);
}

std::u16string LastComponent(const std::u16string& folder) {
    const std::size_t separator = folder.find_last_of(u"/\\");
    return separator == std::u16string::npos ? folder : folder.substr(separator + 1);
}

} // namespace

std::vector<std::u16string> SplitCameraByFolder(PictureList& pictures,
                                                const std::u16string& camera) {
    // The set keeps folders distinct and in code-unit order, which fixes the order of the returned
    // identities.
    std::set<std::u16string> folders;
    for (const PictureEntry& entry : pictures) {
        if (entry.camera == camera) {
            folders.insert(FolderOf(entry.sourcePath));
        }
    }
    if (folders.size() < 2) {
        return {};
    }
    std::set<std::u16string> names;
    bool namesUnique = true;
    for (const std::u16string& folder : folders) {
        // insert runs first, so every name is collected. One repeated last component switches all
        // identities to whole paths: x/DCIM and y/DCIM give "Cam [x/DCIM]" and "Cam [y/DCIM]".
        namesUnique = names.insert(LastComponent(folder)).second && namesUnique;
    }
    const std::u16string base = camera.empty() ? std::u16string(UnknownCameraName) : camera;
    const auto identity = [&](const std::u16string& folder) {
        return base + u" [" + (namesUnique ? LastComponent(folder) : folder) + u"]";
    };
    for (PictureEntry& entry : pictures) {
        if (entry.camera == camera) {
            entry.camera = identity(FolderOf(entry.sourcePath));
        }
    }
    std::vector<std::u16string> parts;
    for (const std::u16string& folder : folders) {
        parts.push_back(identity(folder));
    }
    return parts;
}

std::u16string OutOfRangeText(std::size_t pictures) {
    const std::string count = std::to_string(pictures);
    // The count's ASCII digits widen one by one to UTF-16, and the wording is singular only for 1.
    return std::u16string(count.begin(), count.end()) +
           (pictures == 1 ? u" picture keeps its" : u" pictures keep their") +
           u" recorded time: the offset would move " + (pictures == 1 ? u"it" : u"them") +
           u" before 1990 or after 3000";
}

std::vector<CameraGroup> GroupCameras(const PictureList& pictures, const CameraOffsets& offsets) {
    const CaptureTime threshold = CaptureTimeThreshold();
    std::vector<CameraGroup> groups;
    // Per group: its zones and how often each occurs, in the order met.
    std::vector<std::vector<std::pair<std::u16string, std::size_t>>> zones;
    std::unordered_map<std::u16string, std::size_t> indexOf;
    const std::u16string* lastCamera = nullptr;
    std::size_t index = 0;
    for (const PictureEntry& entry : pictures) {
        if (lastCamera == nullptr || *lastCamera != entry.camera) {
            // try_emplace offers the index a new group would get; for a known camera, found holds
            // its existing index.
            const auto [found, added] = indexOf.try_emplace(entry.camera, groups.size());
            if (added) {
                CameraGroup group;
                group.camera = entry.camera;
                const auto offset = offsets.find(entry.camera);
                group.offset = offset != offsets.end() ? offset->second : 0;
                groups.push_back(std::move(group));
                zones.emplace_back();
            }
            index = found->second;
            lastCamera = &entry.camera;
        }
        CameraGroup& group = groups[index];
        ++group.pictures;
        if (IsOutOfRange(entry, threshold)) {
            ++group.outOfRange;
        }
        if (entry.captureTime > threshold) {
            // The first timed picture sets both ends, since the initial 0 is no real bound.
            if (group.timedPictures == 0 || entry.captureTime < group.first) {
                group.first = entry.captureTime;
            }
            if (group.timedPictures == 0 || entry.captureTime > group.last) {
                group.last = entry.captureTime;
            }
            ++group.timedPictures;
        }
        if (!entry.zone.empty()) {
            auto& counts = zones[index];
            const auto zone = std::find_if(counts.begin(), counts.end(),
                                           [&](const auto& z) { return z.first == entry.zone; });
            if (zone != counts.end()) {
                ++zone->second;
            } else {
                counts.emplace_back(entry.zone, 1);
            }
        }
    }
    for (std::size_t i = 0; i < groups.size(); ++i) {
        std::size_t best = 0;
        for (const auto& [zone, count] : zones[i]) {
            // Strictly greater, so among equal counts the zone met first stays. A group with no
            // zones keeps an empty zone.
            if (count > best) {
                best = count;
                groups[i].zone = zone;
            }
        }
    }
    // Camera texts are distinct, so the tie-break makes the order fully determined.
    std::sort(groups.begin(), groups.end(), [](const CameraGroup& a, const CameraGroup& b) {
        return a.pictures != b.pictures ? a.pictures > b.pictures : a.camera < b.camera;
    });
    return groups;
}

} // namespace velmora
