#pragma once

// A camera's clock measured against the satellites. A picture that records
// the GPS moment of its fix beside the camera's own reading tells the
// camera's clock error: the reading minus that moment as a clock in the
// picture's zone shows it (the recorded OffsetTimeOriginal, else the local
// zone's rules at that moment). Over a camera's pictures the errors agree
// but for stale fixes (a phone that lost its fix keeps the last one), which
// are left out.
//
// Pure functions of their arguments and the machine's zone rules; any thread.

#include "collection/PictureList.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velmora {

// Milliseconds to whole seconds, halves away from zero.
std::int64_t RoundedSeconds(std::int64_t milliseconds);

// Errors that agree lie within this many milliseconds of each other.
inline constexpr std::int64_t GpsAgreement = 2000;
// A measurement needs at least this many pictures that agree.
inline constexpr std::size_t GpsAgreeingPictures = 3;

struct GpsClockError {
    bool found = false;     // at least GpsAgreeingPictures errors agree
    std::int64_t error = 0; // seconds the clock was ahead (rounded median of the agreeing)
    std::int64_t errorMilliseconds = 0; // the median itself
    std::size_t pictures = 0;           // the pictures that agree
    std::size_t dropped = 0;            // pictures with a GPS time that do not (stale fixes)
};

// Whether a picture's clock is measured as recorded or as corrected.
enum class ClockReading { Recorded, Effective };

// The clock error of one picture in milliseconds: its wall-clock reading
// (recordedReading and subSecond; with ClockReading::Effective moved by its
// clockOffset) minus its gpsTime as a clock in its zone shows it, or, with
// `shownIn`, as a clock in that zone ("+02:00"; any other text, the empty
// one too: the local zone's rules) shows it. Nothing for a picture without
// both, or whose time was replaced by hand.
std::optional<std::int64_t> PictureClockError(const PictureEntry& entry, ClockReading reading,
                                              std::optional<std::u16string_view> shownIn = {});

// The error the most of `errors` (milliseconds, any order) agree on: the
// largest set within GpsAgreement of each other (the earliest such set
// among equals), its median rounded to the second; found only with
// GpsAgreeingPictures or more. The others count as dropped.
GpsClockError MeasureClockError(std::span<const std::int64_t> errors);

// MeasureClockError of each camera of `pictures` with a GPS time, by camera
// identity (PictureClockError with `shownIn`); cameras without any are left
// out.
std::map<std::u16string, GpsClockError>
MeasureGpsClocks(const PictureList& pictures, ClockReading reading,
                 std::optional<std::u16string_view> shownIn = {});

} // namespace velmora
