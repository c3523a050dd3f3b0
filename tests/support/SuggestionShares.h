#pragma once

// How well an offset estimator does over many synthetic events: the share of
// offsets it suggests, the share within 15 seconds of the truth, how often
// the truth lies inside the uncertainty it states, and how often it suggests
// something for cameras of unrelated events. The estimator is handed in, so
// that the measure depends on the generator only.
//
// Deterministic for the seeds; any thread.

#include "support/SyntheticEvent.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace velmora::fixture {

struct EstimatedOffset {
    bool found = false;
    std::int64_t offset = 0;      // seconds to add to the camera's times
    std::int64_t uncertainty = 0; // the stated half-width in seconds; -1: none stated
};

using OffsetEstimator = std::function<EstimatedOffset(std::span<const std::int64_t> reference,
                                                      std::span<const std::int64_t> camera)>;

struct SuggestionShares {
    int offsets = 0;   // cameras estimated against a reference
    int suggested = 0; // of them, with a suggestion
    int within15 = 0;  // suggestions within 15 seconds of the truth
    int inside = 0;    // suggestions whose stated uncertainty holds the truth
    int largestError = 0;
    double widthSum = 0; // of the stated uncertainties

    double SuggestedShare() const;
    double Within15Share() const; // of all offsets
    double InsideShare() const;   // of the suggestions
    std::string Text() const;
};

// Every camera but camera 0 against camera 0, over `events` events of
// `shape` from seed `firstSeed` on.
SuggestionShares MeasureSuggestions(const EventShape& shape, std::uint64_t firstSeed, int events,
                                    const OffsetEstimator& estimate);

// Camera 0 of one event against camera 1 of another of the same shape that
// starts within 20 hours of it: `suggested` counts the false suggestions.
SuggestionShares MeasureUnrelated(const EventShape& shape, std::uint64_t firstSeed, int pairs,
                                  const OffsetEstimator& estimate);

// The shapes the suggestion is measured on. The event of a typical
// complaint: 40 moments over 9.5 hours, three cameras each photographing
// about 75 % of them in a burst 0 to 60 s after the moment, ten stray shots
// each, one camera two to three hours fast, one about two minutes slow.
EventShape ReactionEvent();
// Events of every size with reaction time, stray shots and cameras that miss
// many moments, clocks off by up to 25 hours.
EventShape MixedEvent();
// Cameras that shoot all the time (a picture every few seconds) between the
// bursts of the moments.
EventShape DenseEvent();
// Ten busy hours: 3 cameras of about 23,000 pictures each, shooting all the
// time (a picture every second or two), 400 moments in bursts between.
EventShape BusyEvent();
// A three-day festival: 3 cameras of about 20,000 pictures each over 72
// hours, 14 hours a day, most of them in bursts at 2,000 moments.
EventShape FestivalEvent();

} // namespace velmora::fixture
