// Suggested offsets over synthetic events (tests/support/SyntheticEvent,
// SuggestionShares).

#include "collection/OffsetSuggestion.h"

#include "support/SuggestionShares.h"
#include "support/SyntheticEvent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <stop_token>
#include <utility>

namespace velmora {
namespace {

using fixture::EventShape;
using fixture::GenerateEvent;
using fixture::SharedMoments;
using fixture::SyntheticEvent;

fixture::EstimatedOffset Estimate(std::span<const std::int64_t> reference,
                                  std::span<const std::int64_t> camera) {
    const OffsetEstimate estimate = EstimateClockOffset(reference, camera);
    if (estimate.found) {
        EXPECT_GT(estimate.confidence, 0.0);
        EXPECT_LE(estimate.confidence, 1.0);
        EXPECT_GE(estimate.uncertainty, 1);
    } else {
        EXPECT_EQ(estimate.confidence, 0.0);
    }
    return {estimate.found, estimate.offset, estimate.uncertainty};
}

// The one statistical run of the suggestion (the camera benchmarks measure
// the same over many more events): events of cameras that take a moment
// within seconds of each other, events of photographers who react up to a
// minute late with stray shots between, and unrelated events whose times
// overlap.
TEST(OffsetSuggestionTest,
     OverManyEventsTheTruthLiesWithinTheUncertaintyAndUnrelatedOnesGetNothing) {
    // Two cameras that share 20 moments or more: within five seconds in 95 %
    // of the events.
    int sharing = 0;
    int close = 0;
    EventShape plain;
    plain.fewestMoments = 30;
    for (std::uint64_t seed = 0; sharing < 80; ++seed) {
        const SyntheticEvent event = GenerateEvent(seed, plain);
        if (SharedMoments(event.cameras[0], event.cameras[1]) >= 20) {
            ++sharing;
            const auto found = Estimate(event.cameras[0].times, event.cameras[1].times);
            close += found.found && std::llabs(found.offset + event.cameras[1].clockOffset) <= 5;
        }
    }
    EXPECT_GE(close, 76);

    const fixture::SuggestionShares reaction =
        fixture::MeasureSuggestions(fixture::ReactionEvent(), 1, 30, Estimate);
    EXPECT_GE(reaction.SuggestedShare(), 0.85) << reaction.Text();
    EXPECT_GE(reaction.Within15Share(), 0.75) << reaction.Text();
    EXPECT_GE(reaction.InsideShare(), 0.9) << reaction.Text();
    EXPECT_LE(reaction.widthSum / reaction.suggested, 40) << reaction.Text();

    for (const EventShape& shape : {EventShape(), fixture::ReactionEvent()}) {
        const fixture::SuggestionShares unrelated =
            fixture::MeasureUnrelated(shape, 100000, 60, Estimate);
        EXPECT_EQ(unrelated.suggested, 0);
    }
}

// Cameras that shoot all the time, so that their bursts run into each
// other: both offsets, each within its uncertainty, and a pair of pictures
// to show first that lies at it.
TEST(OffsetSuggestionTest, CamerasThatShootAllTheTime) {
    const SyntheticEvent event = GenerateEvent(5, fixture::BusyEvent());
    ASSERT_GT(event.cameras[0].times.size(), 20000u);
    for (std::size_t c = 1; c < event.cameras.size(); ++c) {
        const OffsetEstimate estimate =
            EstimateClockOffset(event.cameras[0].times, event.cameras[c].times);
        ASSERT_TRUE(estimate.found) << c;
        EXPECT_LE(std::llabs(estimate.offset + event.cameras[c].clockOffset), estimate.uncertainty)
            << c;
        EXPECT_LE(std::llabs(estimate.cameraBurst + estimate.offset - estimate.referenceBurst),
                  estimate.uncertainty)
            << c;
    }
}

// Busy cameras over three days (the correlation then goes by FFT): the
// offset, and the first pictures of a pair of bursts that lies at it.
TEST(OffsetSuggestionTest, BusyCamerasOverDaysAndTheBurstsToShowFirst) {
    EventShape shape = fixture::FestivalEvent();
    shape.cameras = 2;
    const SyntheticEvent event = GenerateEvent(7, shape);
    const auto& reference = event.cameras[0];
    const auto& camera = event.cameras[1];
    ASSERT_GT(camera.times.size(), 4000u);
    const OffsetEstimate estimate = EstimateClockOffset(reference.times, camera.times);
    ASSERT_TRUE(estimate.found);
    EXPECT_LE(std::llabs(estimate.offset + camera.clockOffset), estimate.uncertainty);
    EXPECT_LE(estimate.uncertainty, 30);
    EXPECT_LE(std::llabs(estimate.cameraBurst + estimate.offset - estimate.referenceBurst),
              estimate.uncertainty);
    // Both are first pictures of bursts of several pictures.
    for (const auto& [times, first] : {std::pair{&reference.times, estimate.referenceBurst},
                                       std::pair{&camera.times, estimate.cameraBurst}}) {
        const auto at = std::lower_bound(times->begin(), times->end(), first);
        ASSERT_NE(at, times->end());
        EXPECT_EQ(*at, first);
        EXPECT_TRUE(at == times->begin() || *at - *std::prev(at) > 2);
        EXPECT_TRUE(std::next(at) != times->end() && *std::next(at) - *at <= 2);
    }
    // A stop asked for before the start finds nothing.
    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_FALSE(EstimateClockOffset(reference.times, camera.times, stopped.get_token()).found);
}

TEST(OffsetSuggestionTest, TooFewPicturesOrTimesFarApartSuggestNothing) {
    const std::vector<CaptureTime> few{1686391200, 1686391260, 1686391320};
    EXPECT_FALSE(EstimateClockOffset(few, few).found);
    EXPECT_FALSE(EstimateClockOffset({}, few).found);
    // Times at both ends of the range of seconds: worked out quickly, and
    // the same times line up where they are.
    std::vector<CaptureTime> apart;
    for (std::int64_t i = 0; i < 20; ++i) {
        apart.push_back(i % 2 == 0 ? i * 7 : std::numeric_limits<CaptureTime>::max() / 4 - i * 7);
    }
    const OffsetEstimate same = EstimateClockOffset(apart, apart);
    EXPECT_TRUE(!same.found || same.offset == 0) << same.offset;
    std::vector<CaptureTime> shifted = apart;
    for (CaptureTime& time : shifted) {
        time = time / 3 + 100;
    }
    const OffsetEstimate other = EstimateClockOffset(apart, shifted);
    EXPECT_TRUE(!other.found || std::llabs(other.offset) <= SuggestionRange);
}

TEST(OffsetSuggestionTest, ZonesThatDifferSuggestTheirDifference) {
    EXPECT_EQ(ZoneClockOffset(u"+02:00", u"+01:00"), 3600);
    EXPECT_EQ(ZoneClockOffset(u"-05:00", u"+01:00"), -21600);
    EXPECT_FALSE(ZoneClockOffset(u"+02:00", u"+02:00"));
    EXPECT_FALSE(ZoneClockOffset(u"", u"+02:00"));
}

TEST(OffsetSuggestionTest, TheTextOfASuggestionStatesItsUncertaintyWhereItHasOne) {
    CameraSuggestion suggestion;
    EXPECT_EQ(FormatSuggestedOffset(suggestion), "");
    suggestion.source = SuggestionSource::Activity;
    suggestion.offset = -(2 * 3600 + 17 * 60 + 36);
    suggestion.uncertainty = 8;
    EXPECT_EQ(FormatSuggestedOffset(suggestion), "-02:17:36 +/- 8 s");
    suggestion.source = SuggestionSource::Zone;
    suggestion.offset = 3600;
    suggestion.uncertainty = 0;
    EXPECT_EQ(FormatSuggestedOffset(suggestion), "+01:00:00");
}

TEST(OffsetSuggestionTest, SuggestsForEveryCameraButTheReference) {
    EventShape shape;
    shape.cameras = 3;
    shape.fewestMoments = 60;
    // The first event whose other cameras share 30 moments with the reference.
    std::uint64_t seed = 0;
    while (SharedMoments(GenerateEvent(seed, shape).cameras[0],
                         GenerateEvent(seed, shape).cameras[1]) < 30 ||
           SharedMoments(GenerateEvent(seed, shape).cameras[0],
                         GenerateEvent(seed, shape).cameras[2]) < 30) {
        ++seed;
    }
    const SyntheticEvent event = GenerateEvent(seed, shape);
    PictureList list;
    const std::u16string names[] = {u"Ref", u"Two", u"Three"};
    for (std::size_t c = 0; c < event.cameras.size(); ++c) {
        for (std::size_t i = 0; i < event.cameras[c].times.size(); ++i) {
            PictureEntry entry;
            CaptureRecord record;
            record.time = event.cameras[c].times[i];
            record.camera = names[c];
            record.subSecond = event.cameras[c].subSeconds[i];
            record.zone = c == 2 ? u"+01:00" : u"+02:00";
            entry.sourcePath = names[c] + std::u16string(1, u'/') + char16_t(u'0' + i % 10) +
                               std::u16string(1, char16_t(u'a' + i / 10 % 26)) +
                               std::u16string(1, char16_t(u'a' + i / 260));
            FillCaptureRecord(entry, record);
            list.append(entry);
        }
    }
    list.sort();
    // A wrong offset already applied to a camera does not change its suggestion.
    ApplyCameraOffsets(list, {{u"Two", 777}});
    const auto suggestions = SuggestCameraOffsets(list, u"Ref");
    ASSERT_EQ(suggestions.size(), 2u);
    for (const CameraSuggestion& suggestion : suggestions) {
        const std::size_t c = suggestion.camera == u"Two" ? 1 : 2;
        ASSERT_EQ(suggestion.source, SuggestionSource::Activity) << c;
        EXPECT_LE(std::llabs(suggestion.offset + event.cameras[c].clockOffset), 5) << c;
        EXPECT_GE(suggestion.uncertainty, 1) << c;
        EXPECT_LE(
            std::llabs(suggestion.cameraBurst + suggestion.offset - suggestion.referenceBurst),
            suggestion.uncertainty)
            << c;
    }
    // Without enough activity (nine pictures of each other camera), the zones speak.
    PictureList apart;
    for (const PictureEntry& entry : list) {
        const std::u16string& path = entry.sourcePath;
        if (entry.camera == u"Ref" || (path.ends_with(u"aa") && path[path.size() - 3] != u'9')) {
            apart.append(entry);
        }
    }
    // A stop asked for before the start analyses no camera at all.
    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_TRUE(SuggestCameraOffsets(list, u"Ref", stopped.get_token()).empty());

    const auto zoneOnly = SuggestCameraOffsets(apart, u"Ref");
    for (const CameraSuggestion& suggestion : zoneOnly) {
        if (suggestion.camera == u"Three") {
            EXPECT_EQ(suggestion.source, SuggestionSource::Zone);
            EXPECT_EQ(suggestion.offset, 3600);
            EXPECT_EQ(suggestion.confidence, ZoneSuggestionConfidence);
        } else {
            EXPECT_EQ(suggestion.source, SuggestionSource::None);
        }
    }
}

} // namespace
} // namespace velmora
