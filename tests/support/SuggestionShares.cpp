/*
 * Measures an offset estimator against synthetic events whose true clock offsets are known, and
 * supplies the event shapes it is measured on. MeasureSuggestions and MeasureUnrelated generate
 * events with GenerateEvent, hand pairs of recorded capture-time lists to the estimator, and tally
 * the outcomes as counts in a SuggestionShares. The share methods and Text turn those counts into
 * fractions and a one-line summary. The shape functions only set EventShape fields, and DenseEvent
 * and FestivalEvent start from MixedEvent and override some of them.
 */
#include "support/SuggestionShares.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace velmora::fixture {

namespace {

// Returns 0 instead of dividing by zero, so an empty measurement reports 0 % for every share.
double Share(int part, int whole) {
    return whole > 0 ? static_cast<double>(part) / whole : 0.0;
}

} // namespace

double SuggestionShares::SuggestedShare() const {
    return Share(suggested, offsets);
}

double SuggestionShares::Within15Share() const {
    return Share(within15, offsets);
}

double SuggestionShares::InsideShare() const {
    // Divides by suggested, not offsets: 3 inside out of 4 suggested gives 0.75, even if 10
    // offsets were estimated.
    return Share(inside, suggested);
}

std::string SuggestionShares::Text() const {
    char text[200];
    std::snprintf(text, sizeof text,
                  "%d offsets: %.1f %% suggested, %.1f %% within 15 s, truth inside the stated "
                  "uncertainty for %.1f %% (mean +/- %.1f s), largest error %d s",
                  offsets, 100 * SuggestedShare(), 100 * Within15Share(), 100 * InsideShare(),
                  suggested > 0 ? widthSum / suggested : 0.0, largestError);
    // The mean half-width is widthSum / suggested, or 0 when nothing was suggested.
    return text;
}

SuggestionShares MeasureSuggestions(const EventShape& shape, std::uint64_t firstSeed, int events,
                                    const OffsetEstimator& estimate) {
    SuggestionShares shares;
    // Seeds run firstSeed, firstSeed + 1, ..., so the same arguments always give the same counts.
    for (int e = 0; e < events; ++e) {
        const SyntheticEvent event =
            GenerateEvent(firstSeed + static_cast<std::uint64_t>(e), shape);
        // Camera 0 is the reference with the correct clock, and cameras from index 1 on are
        // measured against it.
        for (std::size_t c = 1; c < event.cameras.size(); ++c) {
            const SyntheticCamera& camera = event.cameras[c];
            const EstimatedOffset found = estimate(event.cameras[0].times, camera.times);
            // Counted before the found check, so offsets also includes estimates that produced no
            // suggestion.
            ++shares.offsets;
            if (!found.found) {
                continue;
            }
            ++shares.suggested;
            // offset is what to add to the camera's times, and the clock runs clockOffset ahead,
            // so a perfect estimate is -clockOffset and this sum is the error. For example,
            // clockOffset 7200 with offset -7190 gives an error of 10, which is within 15.
            const auto error = std::llabs(found.offset + camera.clockOffset);
            shares.within15 += error <= 15 ? 1 : 0;
            // An uncertainty of -1 means none was stated; it never counts as inside and adds 0 to
            // widthSum.
            shares.inside += found.uncertainty >= 0 && error <= found.uncertainty ? 1 : 0;
            shares.widthSum += static_cast<double>(std::max<std::int64_t>(found.uncertainty, 0));
            // The error is clamped to 2^30 before narrowing to int, so an enormous error still
            // fits.
            shares.largestError = std::max(shares.largestError,
                                           static_cast<int>(std::min<long long>(error, 1 << 30)));
        }
    }
    return shares;
}

SuggestionShares MeasureUnrelated(const EventShape& shape, std::uint64_t firstSeed, int pairs,
                                  const OffsetEstimator& estimate) {
    SuggestionShares shares;
    for (int p = 0; p < pairs; ++p) {
        // Seeds step by 2 because each pair uses both seed and seed + 1, so no two pairs share an
        // event.
        const std::uint64_t seed = firstSeed + 2 * static_cast<std::uint64_t>(p);
        const SyntheticEvent first = GenerateEvent(seed, shape);
        EventShape second = shape;
        // apart lies in [0, 72000) seconds. Even pairs put the second event later than the first,
        // and odd pairs put it earlier.
        const auto apart = static_cast<std::int64_t>(seed * 997 % 72000);
        second.start =
            static_cast<std::int64_t>(first.moments.front()) + (p % 2 == 0 ? apart : -apart);
        const SyntheticEvent other = GenerateEvent(seed + 1, second);
        // The two cameras come from different events, so any suggestion is a false one, and only
        // suggested is tallied.
        const EstimatedOffset found = estimate(first.cameras[0].times, other.cameras[1].times);
        ++shares.offsets;
        shares.suggested += found.found ? 1 : 0;
    }
    return shares;
}

EventShape ReactionEvent() {
    EventShape shape;
    shape.cameras = 3;
    shape.fewestMoments = 40;
    shape.mostMoments = 40;
    shape.shortestHours = 9.5;
    shape.longestHours = 9.5;
    shape.leastBackgroundPerHour = 0;
    shape.mostBackgroundPerHour = 0;
    shape.leastParticipation = 0.75;
    shape.mostParticipation = 0.75;
    shape.longestReaction = 60;
    shape.strayShots = 10;
    // Camera 1's offset is drawn from [7260, 10800] s and camera 2's from [-150, -90] s; camera 0
    // stays at 0.
    shape.offsetRanges = {{2 * 3600 + 60, 3 * 3600}, {-150, -90}};
    return shape;
}

EventShape MixedEvent() {
    EventShape shape;
    shape.cameras = 3;
    shape.leastParticipation = 0.3;
    shape.mostParticipation = 0.9;
    shape.longestReaction = 60;
    shape.strayShots = 10;
    return shape;
}

EventShape DenseEvent() {
    // Keeps MixedEvent's cameras, participation, reaction time and stray shots, and adds more
    // moments and heavy background shooting.
    EventShape shape = MixedEvent();
    shape.fewestMoments = 40;
    shape.mostMoments = 120;
    shape.leastBackgroundPerHour = 600;
    shape.mostBackgroundPerHour = 1500;
    return shape;
}

EventShape BusyEvent() {
    EventShape shape;
    shape.cameras = 3;
    shape.fewestMoments = 400;
    shape.mostMoments = 400;
    shape.shortestHours = 10;
    shape.longestHours = 10;
    shape.leastBackgroundPerHour = 1000;
    shape.mostBackgroundPerHour = 1000;
    shape.pictureScale = 2.6;
    return shape;
}

EventShape FestivalEvent() {
    EventShape shape = MixedEvent();
    shape.fewestMoments = 2000;
    shape.mostMoments = 2000;
    shape.shortestHours = 72;
    shape.longestHours = 72;
    shape.dayHours = 14;
    shape.leastParticipation = 0.5;
    shape.leastBackgroundPerHour = 120;
    shape.mostBackgroundPerHour = 120;
    shape.pictureScale = 2;
    return shape;
}

} // namespace velmora::fixture
