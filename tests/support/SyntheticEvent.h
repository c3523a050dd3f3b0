#pragma once

// Synthetic events for the offset suggestion: key moments that draw bursts of
// pictures, cameras that sample them with their own clock offset, reaction
// jitter or reaction time, background pictures, stray shots, gaps (a flat
// battery, a lunch break) and nights (an event of several days).
//
// Deterministic for a seed (std::mt19937_64 and the library's distributions);
// a plain value type for tests and benchmarks; any thread.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace velmora::fixture {

struct SyntheticCamera {
    // Seconds this camera's clock is ahead of true time (0 for camera 0).
    std::int64_t clockOffset = 0;
    // Recorded capture times (whole seconds, what EXIF holds) and their
    // sub-second parts in microseconds, in time order.
    std::vector<std::int64_t> times;
    std::vector<std::int32_t> subSeconds;
    // The moments this camera photographed (indexes into SyntheticEvent::moments).
    std::vector<std::size_t> moments;
};

struct SyntheticEvent {
    std::vector<double> moments; // true times of the key moments, seconds since 1970
    std::vector<SyntheticCamera> cameras;
};

struct EventShape {
    std::size_t cameras = 2;
    // Key moments: a count drawn from [fewestMoments, mostMoments].
    std::size_t fewestMoments = 10;
    std::size_t mostMoments = 80;
    // Length of the event in hours, drawn from [shortestHours, longestHours].
    double shortestHours = 2;
    double longestHours = 12;
    // Camera clocks (cameras 1 and up) are off by up to this many seconds
    // either way; camera 0 is right.
    std::int64_t largestOffset = 25 * 3600;
    // Background pictures per hour, drawn per camera from
    // [leastBackgroundPerHour, mostBackgroundPerHour].
    double leastBackgroundPerHour = 0;
    double mostBackgroundPerHour = 60;
    // When not 0, the event starts here (seconds since 1970); otherwise at a
    // time drawn from the 30 days after 2023-06-01.
    std::int64_t start = 0;
    // Multiplies every camera's picture counts (benchmarks ask for many).
    double pictureScale = 1;
    // Each camera photographs a moment it is there for with a chance drawn
    // per camera from [leastParticipation, mostParticipation].
    double leastParticipation = 0.4;
    double mostParticipation = 0.95;
    // When not 0, a camera's burst starts a time drawn from [0,
    // longestReaction] seconds after its moment (a photographer needs a
    // moment to react); otherwise it starts a few seconds around it.
    double longestReaction = 0;
    // Single pictures per camera at random times while it is there.
    std::size_t strayShots = 0;
    // When not empty, the clock offsets of cameras 1, 2, ... (drawn from
    // [first, second] seconds) in place of those drawn from largestOffset.
    std::vector<std::pair<std::int64_t, std::int64_t>> offsetRanges;
    // When not 0, the event has nights: moments and pictures only fall into
    // the first dayHours of every 24 hours from its start.
    double dayHours = 0;
};

SyntheticEvent GenerateEvent(std::uint64_t seed, const EventShape& shape = {});

// The moments both cameras photographed.
std::size_t SharedMoments(const SyntheticCamera& a, const SyntheticCamera& b);

} // namespace velmora::fixture
