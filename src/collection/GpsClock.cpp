/*
 * Measures how far each camera's clock was off from GPS time. MeasureGpsClocks asks
 * PictureClockError for one millisecond error per usable picture and groups them by camera.
 * MeasureClockError then sorts each camera's errors and keeps the largest run that lies within
 * GpsAgreement. The result is that run's median, rounded to seconds. Pictures outside the run
 * count as dropped.
 */
#include "collection/GpsClock.h"

#include "metadata/CaptureRecord.h"

#include <algorithm>
#include <ctime>
#include <vector>

namespace velmora {

namespace {

// Floor division of milliseconds into seconds and the rest.
std::int64_t SecondsOf(std::int64_t milliseconds) {
    // Rounds toward minus infinity, so -1500 gives -2 and 1500 gives 1.
    return milliseconds >= 0 ? milliseconds / 1000 : -((-milliseconds + 999) / 1000);
}

// The wall clock of the GPS moment `gps` (milliseconds, UTC) in `zone`
// ("+02:00"), or in the local zone by its rules at that moment, counted as
// WallClockSeconds counts, in milliseconds.
std::optional<std::int64_t> WallClockOfGpsTime(std::int64_t gps, std::u16string_view zone) {
    // A fixed offset (in seconds) shifts the GPS moment directly, without the local zone's rules.
    if (const auto offset = ParseZoneOffset(zone)) {
        return gps + std::int64_t{*offset} * 1000;
    }
    // Floor division keeps the remainder `gps - seconds * 1000` within 0..999 even before the
    // epoch: -1500 gives seconds -2 and remainder 500.
    const std::int64_t seconds = SecondsOf(gps);
    std::tm fields{};
    if (!BreakDownCaptureTime(seconds, fields)) {
        return std::nullopt;
    }
    // std::tm counts years from 1900 and months from 0, so both are moved back to calendar
    // numbers.
    const std::int64_t wall =
        WallClockSeconds({fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour,
                          fields.tm_min, fields.tm_sec});
    return wall * 1000 + (gps - seconds * 1000);
}

std::int64_t MedianOf(std::span<const std::int64_t> sorted) {
    const std::size_t middle = sorted.size() / 2;
    // With an even count the two middle values are averaged with truncation: {1000, 1999} gives
    // 1499.
    return sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

} // namespace

std::int64_t RoundedSeconds(std::int64_t milliseconds) {
    return milliseconds >= 0 ? (milliseconds + 500) / 1000 : -((-milliseconds + 500) / 1000);
}

std::optional<std::int64_t> PictureClockError(const PictureEntry& entry, ClockReading reading,
                                              std::optional<std::u16string_view> shownIn) {
    if (entry.timeReplaced || !entry.gpsTime || !entry.recordedReading) {
        return std::nullopt;
    }
    const auto shown = WallClockOfGpsTime(*entry.gpsTime, shownIn.value_or(entry.zone));
    if (!shown) {
        return std::nullopt;
    }
    std::int64_t clock = *entry.recordedReading;
    if (reading == ClockReading::Effective) {
        clock += entry.clockOffset;
    }
    std::int64_t milliseconds = clock * 1000;
    // Only a positive subSecond moves the reading, and only by subSecond / 1000.
    if (entry.subSecond > 0) {
        milliseconds += entry.subSecond / 1000;
    }
    return milliseconds - *shown;
}

GpsClockError MeasureClockError(std::span<const std::int64_t> errors) {
    GpsClockError result;
    if (errors.empty()) {
        return result;
    }
    std::vector<std::int64_t> sorted(errors.begin(), errors.end());
    std::sort(sorted.begin(), sorted.end());
    // The widest run of errors within GpsAgreement of its first one.
    std::size_t bestStart = 0;
    std::size_t bestCount = 0;
    std::size_t end = 0;
    for (std::size_t start = 0; start < sorted.size(); ++start) {
        // Since the errors are sorted, a later start's run ends no earlier than the previous
        // one's, so `end` never moves back and the scan stays linear.
        end = std::max(end, start);
        while (end < sorted.size() && sorted[end] - sorted[start] <= GpsAgreement) {
            ++end;
        }
        // Strict comparison keeps the earliest of equal runs: {0, 1000, 2500, 9000} gives runs of
        // 2 from 0 and from 1000, and start 0 wins.
        if (end - start > bestCount) {
            bestCount = end - start;
            bestStart = start;
        }
    }
    const auto agreeing = std::span(sorted).subspan(bestStart, bestCount);
    result.pictures = agreeing.size();
    result.dropped = sorted.size() - agreeing.size();
    result.found = agreeing.size() >= GpsAgreeingPictures;
    // Without enough agreement, pictures and dropped are still reported, but the error stays 0.
    result.errorMilliseconds = result.found ? MedianOf(agreeing) : 0;
    result.error = RoundedSeconds(result.errorMilliseconds);
    return result;
}

std::map<std::u16string, GpsClockError>
MeasureGpsClocks(const PictureList& pictures, ClockReading reading,
                 std::optional<std::u16string_view> shownIn) {
    std::map<std::u16string, std::vector<std::int64_t>> errors;
    for (const PictureEntry& entry : pictures) {
        if (const auto error = PictureClockError(entry, reading, shownIn)) {
            errors[entry.camera].push_back(*error);
        }
    }
    std::map<std::u16string, GpsClockError> measured;
    for (const auto& [camera, cameraErrors] : errors) {
        measured.emplace(camera, MeasureClockError(cameraErrors));
    }
    return measured;
}

} // namespace velmora
