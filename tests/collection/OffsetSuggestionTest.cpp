// Suggested offsets over synthetic events (tests/support/SyntheticEvent).

#include "collection/OffsetSuggestion.h"

#include "support/SyntheticEvent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stop_token>

namespace velmora {
namespace {

using fixture::EventShape;
using fixture::GenerateEvent;
using fixture::SharedMoments;
using fixture::SyntheticEvent;

// Enough events to measure the rate, few enough for a sanitizer build.
constexpr int EventCount = 80;

// Over many events, the suggestion for camera 1 against camera 0 lies within
// five seconds of the truth in at least 95 % of the events that share at
// least 20 moments.
TEST(OffsetSuggestionTest, FindsTheTrueOffsetOfEventsThatShareEnoughMoments) {
    int sharing = 0;
    int right = 0;
    int wrong = 0;
    for (int seed = 0; seed < 20 * EventCount; ++seed) {
        EventShape shape;
        shape.fewestMoments = 30;
        const SyntheticEvent event = GenerateEvent(static_cast<std::uint64_t>(seed), shape);
        const auto& reference = event.cameras[0];
        const auto& camera = event.cameras[1];
        if (SharedMoments(reference, camera) < 20) {
            continue;
        }
        ++sharing;
        const OffsetEstimate estimate = EstimateClockOffset(reference.times, camera.times);
        const bool close = estimate.found && std::llabs(estimate.offset + camera.clockOffset) <= 5;
        right += close ? 1 : 0;
        wrong += estimate.found && !close ? 1 : 0;
        if (estimate.found) {
            EXPECT_GT(estimate.confidence, 0.0);
            EXPECT_LE(estimate.confidence, 1.0);
        }
        if (sharing == EventCount) {
            break;
        }
    }
    ASSERT_EQ(sharing, EventCount);
    EXPECT_GE(right, EventCount * 95 / 100) << "wrong: " << wrong;
}

// Two cameras at different events whose times overlap: nothing is suggested.
TEST(OffsetSuggestionTest, SuggestsNothingForUnrelatedEvents) {
    for (int seed = 0; seed < EventCount; ++seed) {
        const SyntheticEvent first = GenerateEvent(static_cast<std::uint64_t>(seed) + 100000);
        EventShape shape;
        // The second event starts within 20 hours of the first one.
        shape.start = static_cast<std::int64_t>(first.moments.front()) +
                      (seed % 2 == 0 ? 1 : -1) * (seed * 997 % 72000);
        const SyntheticEvent second =
            GenerateEvent(static_cast<std::uint64_t>(seed) + 200000, shape);
        const OffsetEstimate estimate =
            EstimateClockOffset(first.cameras[0].times, second.cameras[1].times);
        EXPECT_FALSE(estimate.found) << "seed " << seed << " offset " << estimate.offset
                                     << " confidence " << estimate.confidence;
        EXPECT_EQ(estimate.confidence, 0.0);
    }
}

TEST(OffsetSuggestionTest, TooFewPicturesSuggestNothing) {
    const std::vector<CaptureTime> few{1686391200, 1686391260, 1686391320};
    EXPECT_FALSE(EstimateClockOffset(few, few).found);
    EXPECT_FALSE(EstimateClockOffset({}, few).found);
}

TEST(OffsetSuggestionTest, ZonesThatDifferSuggestTheirDifference) {
    EXPECT_EQ(ZoneClockOffset(u"+02:00", u"+01:00"), 3600);
    EXPECT_EQ(ZoneClockOffset(u"-05:00", u"+01:00"), -21600);
    EXPECT_FALSE(ZoneClockOffset(u"+02:00", u"+02:00"));
    EXPECT_FALSE(ZoneClockOffset(u"", u"+02:00"));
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
