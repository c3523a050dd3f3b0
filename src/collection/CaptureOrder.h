#pragma once

// The one order of pictures that the list, the grid and the export plan share.
//
// Pure functions; any thread.

#include "collection/PictureEntry.h"

#include <cstdint>
#include <tuple>

namespace velmora {

// What a picture is ordered by: its effective capture time, then, within one
// second, its sub-second value as a decimal fraction in microseconds (a
// picture without one counts as the start of its second), then the order in
// which its list took it in. Entries of one list never tie.
inline std::tuple<CaptureTime, std::int32_t, std::uint64_t>
CaptureOrderKey(const PictureEntry& entry) {
    return {entry.captureTime, entry.subSecond > 0 ? entry.subSecond : 0, entry.loadOrder};
}

// True when `a` comes before `b` in that order.
inline bool CapturedEarlier(const PictureEntry& a, const PictureEntry& b) {
    return CaptureOrderKey(a) < CaptureOrderKey(b);
}

} // namespace velmora
