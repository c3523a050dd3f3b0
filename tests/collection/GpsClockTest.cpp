// Clocks measured against GPS times: the error of one picture in its zone,
// the agreeing errors of a camera, the suggestion it gives and the
// reference it makes.

#include "collection/GpsClock.h"

#include "collection/CameraOffsetEditor.h"
#include "collection/CameraOffsets.h"
#include "collection/OffsetSuggestion.h"
#include "metadata/CaptureRecord.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

// The expected readings are made with the C library's POSIX time functions
// (the local zone as TZ gives it), which Windows lacks.
#ifndef _WIN32

namespace velmora {
namespace {

// 2023-03-26 00:10:00 UTC: the night Europe's clocks go forward.
constexpr std::int64_t Start = 1679789400;

// The EXIF text of the clock that shows `moment` in a zone `shift` seconds
// east of UTC (without a shift: as the local zone's clock does), run `error`
// seconds ahead of it (a wall clock moved on by the calendar).
std::u16string ClockText(std::int64_t moment, std::optional<std::int64_t> shift,
                         std::int64_t error) {
    std::tm fields{};
    std::time_t wall = static_cast<std::time_t>(moment + shift.value_or(0));
    if (!shift) {
        localtime_r(&wall, &fields);
        wall = timegm(&fields);
    }
    wall += error;
    gmtime_r(&wall, &fields);
    char text[80];
    std::snprintf(text, sizeof text, "%04d:%02d:%02d %02d:%02d:%02d", fields.tm_year + 1900,
                  fields.tm_mon + 1, fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec);
    return {text, text + std::char_traits<char>::length(text)};
}

struct Shot {
    std::u16string camera;
    std::int64_t moment = 0;         // the true moment (UTC seconds)
    std::int64_t clockError = 0;     // seconds the camera's clock is ahead
    std::u16string zone;             // recorded OffsetTimeOriginal, or empty
    std::optional<std::int64_t> gps; // milliseconds of the GPS fix
    bool phone = false;
    // The zone the camera's clock was set to when it records none (seconds
    // east of UTC; without one, the local zone's clock).
    std::optional<std::int64_t> clockZone = std::nullopt;
};

PictureEntry Picture(const Shot& shot, int index) {
    std::optional<std::int64_t> shift = shot.clockZone;
    if (const auto zone = ParseZoneOffset(shot.zone)) {
        shift = *zone;
    }
    const std::u16string text = ClockText(shot.moment, shift, shot.clockError);
    CaptureRecord record;
    record.time = ParseExifDateTime(text);
    record.reading = ExifDateTimeReading(text);
    record.camera = shot.camera;
    record.zone = shot.zone;
    record.gpsTime = shot.gps;
    record.phone = shot.phone;
    PictureEntry entry;
    entry.sourcePath = u"/card/" + shot.camera + u"/" + std::u16string(1, u'a' + index % 26) +
                       std::u16string(1, u'a' + index / 26);
    FillCaptureRecord(entry, record);
    return entry;
}

TEST(GpsClock, MeasuresTheErrorTheMostPicturesAgreeOn) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> errors;
        bool found;
        std::int64_t error;
        std::size_t pictures;
        std::size_t dropped;
    };
    const Case cases[] = {
        {"agreeing", {-3200, -2900, -3400, -2600, -3000}, true, -3, 5, 0},
        {"stale fixes left out",
         {4207000, 4206500, 4207400, 6607000, 6612000, 4207100},
         true,
         4207,
         4,
         2},
        {"two agree only", {1000, 1500, 90000}, false, 0, 2, 1},
        {"the larger of two groups", {0, 500, 1000, 50000, 50200, 50400, 50900}, true, 50, 4, 3},
        {"within two seconds of each other", {0, 2000, 4000}, false, 0, 2, 1},
        {"none", {}, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GpsClockError measured = MeasureClockError(c.errors);
        EXPECT_EQ(measured.found, c.found);
        EXPECT_EQ(measured.error, c.error);
        EXPECT_EQ(measured.pictures, c.pictures);
        EXPECT_EQ(measured.dropped, c.dropped);
    }
    EXPECT_EQ(MeasureClockError(cases[0].errors).errorMilliseconds, -3000);
}

TEST(GpsClock, APicturesErrorIsItsReadingLessTheGpsMomentInItsZone) {
    // A recorded zone, then the local zone's rules across the night the
    // clocks change (where the machine's zone changes them).
    for (const std::int64_t moment : {Start, Start + 3600, Start + 7200}) {
        for (const std::u16string zone : {u"+02:00", u"-08:00", u""}) {
            SCOPED_TRACE(moment);
            PictureEntry entry = Picture({u"C", moment, 4207, zone, moment * 1000 + 250}, 0);
            entry.subSecond = 500000;
            EXPECT_EQ(PictureClockError(entry, ClockReading::Recorded), 4207250);
            ApplyCameraOffset(entry, -4207);
            EXPECT_EQ(PictureClockError(entry, ClockReading::Effective), 250);
            EXPECT_EQ(PictureClockError(entry, ClockReading::Recorded), 4207250);
        }
    }
    // Shown in another zone than the picture's: the reading of a clock on
    // +02:00 against a moment shown on -08:00 is ten hours ahead.
    const PictureEntry berlin = Picture({u"C", Start, 0, u"+02:00", Start * 1000}, 0);
    EXPECT_EQ(PictureClockError(berlin, ClockReading::Recorded, u"-08:00"), 36000000);
    EXPECT_EQ(PictureClockError(berlin, ClockReading::Recorded, u"+02:00"), 0);
    PictureEntry replaced = Picture({u"C", Start, 0, u"", Start * 1000}, 0);
    ReplaceCaptureTime(replaced, Start + 60);
    EXPECT_FALSE(PictureClockError(replaced, ClockReading::Recorded));
    EXPECT_FALSE(PictureClockError(Picture({u"C", Start, 0, u"", {}}, 0), ClockReading::Recorded));
}

// A phone with GPS times and zones (fewest pictures), a camera 1 h 10 min 7 s
// fast on the phone's zone with GPS times but no zone, three of them 40
// minutes stale, a camera set right to another zone it records, and a camera
// without GPS (most pictures).
PictureList Event() {
    PictureList list;
    for (int i = 0; i < 30; ++i) {
        const std::int64_t moment = Start + 97 * i;
        if (i < 12) {
            list.append(
                Picture({u"Apple iPhone 15", moment, 0, u"+02:00", moment * 1000 + 300, true}, i));
        }
        if (i < 20) {
            const std::int64_t gps = (i % 7 == 3 ? moment - 2400 : moment) * 1000 + 100;
            list.append(Picture({u"Velmora Fast", moment, 4207, u"", gps, false, 7200}, i));
        }
        if (i < 5) {
            list.append(Picture({u"Velmora Elsewhere", moment, 0, u"+01:00", moment * 1000}, i));
        }
        list.append(Picture({u"Velmora Plain", moment + 40, 30, u"", {}}, i));
    }
    list.sort();
    return list;
}

TEST(GpsClock, AMeasuredCameraGetsAGpsSuggestionAgainstATrustedReference) {
    const PictureList list = Event();
    const std::vector<CameraGroup> groups = GroupCameras(list);
    ASSERT_EQ(groups.front().camera, u"Velmora Plain");
    const ReferenceChoice reference = ChooseReference(groups, list);
    EXPECT_EQ(reference.camera, u"Apple iPhone 15");
    EXPECT_EQ(reference.reason, ReferenceReason::Gps);
    EXPECT_EQ(ReferenceReasonText(reference),
              u"Reference: Apple iPhone 15 (its clock agrees with GPS time on 12 pictures)");

    // The readings lined up with the phone's, in every machine zone: the
    // camera on another zone is an hour behind the phone's clock.
    const auto suggestions = SuggestCameraOffsets(list, reference.camera);
    ASSERT_EQ(suggestions.size(), 3u);
    for (const CameraSuggestion& suggestion : suggestions) {
        if (suggestion.camera == u"Velmora Fast") {
            ASSERT_EQ(suggestion.source, SuggestionSource::Gps);
            EXPECT_EQ(suggestion.offset, -4207);
            EXPECT_EQ(suggestion.gpsPictures, 17u);
            EXPECT_EQ(suggestion.gpsDropped, 3u);
            EXPECT_EQ(FormatSuggestedOffset(suggestion),
                      "-01:10:07 (GPS, 17 pictures, 3 stale left out)");
        } else if (suggestion.camera == u"Velmora Elsewhere") {
            ASSERT_EQ(suggestion.source, SuggestionSource::Gps);
            EXPECT_EQ(suggestion.offset, 3600);
            EXPECT_EQ(FormatSuggestedOffset(suggestion), "+01:00:00 (GPS, 5 pictures)");
        } else {
            EXPECT_NE(suggestion.source, SuggestionSource::Gps);
        }
    }
    // Against the fast camera as reference, the phone's offset is the other way.
    for (const CameraSuggestion& suggestion : SuggestCameraOffsets(list, u"Velmora Fast")) {
        if (suggestion.camera == u"Apple iPhone 15") {
            EXPECT_EQ(suggestion.source, SuggestionSource::Gps);
            EXPECT_EQ(suggestion.offset, 4207);
        }
    }
    // Against a reference whose clock nothing measures, GPS suggests nothing.
    for (const CameraSuggestion& suggestion : SuggestCameraOffsets(list, u"Velmora Plain")) {
        EXPECT_NE(suggestion.source, SuggestionSource::Gps) << suggestion.camera.size();
    }
}

TEST(GpsClock, TheReferenceIsATrustedClockThenTheMostPictures) {
    struct Case {
        const char* name;
        bool phoneHasGps;
        std::int64_t phoneError;
        std::int64_t fastError;
        const char16_t* reference;
        ReferenceReason reason;
    };
    const Case cases[] = {
        {"a phone without GPS", false, 0, 4207, u"Apple iPhone 15", ReferenceReason::Phone},
        {"a camera whose GPS agrees", true, 300, 1, u"Velmora Fast", ReferenceReason::Gps},
        {"nothing trusted", true, 300, 4207, u"Velmora Plain", ReferenceReason::MostPictures},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PictureList list;
        for (int i = 0; i < 30; ++i) {
            const std::int64_t moment = Start + 97 * i;
            if (i < 12) {
                list.append(
                    Picture({u"Apple iPhone 15", moment, c.phoneError, u"+02:00",
                             c.phoneHasGps ? std::optional(moment * 1000) : std::nullopt, true},
                            i));
            }
            if (i < 20) {
                list.append(Picture({u"Velmora Fast", moment, c.fastError, u"", moment * 1000}, i));
            }
            list.append(Picture({u"Velmora Plain", moment, 0, u"", {}}, i));
        }
        list.sort();
        const ReferenceChoice choice = ChooseReference(GroupCameras(list), list);
        EXPECT_EQ(choice.camera, c.reference);
        EXPECT_EQ(choice.reason, c.reason);
    }
}

TEST(GpsClock, TheEditorOffersTheChoicesOfAnEarlierEvent) {
    PictureList list = Event();
    // The fast camera's pictures come from two folders.
    for (PictureEntry& entry : list) {
        if (entry.camera == u"Velmora Fast" &&
            (entry.sourcePath[entry.sourcePath.size() - 2] - u'a') % 2 == 1) {
            entry.sourcePath.replace(0, 5, u"/cardB");
        }
    }
    CameraOffsetEditor fresh(list, {}, {});
    EXPECT_EQ(fresh.reference(), u"Apple iPhone 15");
    EXPECT_TRUE(fresh.choices().reference.empty()); // nothing the user chose
    ASSERT_TRUE(fresh.splitByFolder(u"Velmora Fast"));
    ASSERT_TRUE(fresh.markReference(u"Velmora Plain"));
    const CameraChoices chosen = fresh.choices();
    EXPECT_EQ(chosen.reference, u"Velmora Plain");
    EXPECT_EQ(chosen.splitCameras, std::set<std::u16string>{u"Velmora Fast"});

    CameraOffsetEditor next(list, {}, {}, chosen);
    EXPECT_EQ(next.reference(), u"Velmora Plain");
    EXPECT_EQ(next.referenceReason().reason, ReferenceReason::Remembered);
    EXPECT_EQ(next.offeredSplits(), std::set<std::u16string>{u"Velmora Fast"});
    EXPECT_EQ(next.groups().size(), 5u);
    EXPECT_EQ(next.choices().reference, u"Velmora Plain");
    // A remembered reference that is not among the cameras leaves the pick.
    CameraOffsetEditor elsewhere(list, {}, {}, {u"Someone Else", {}});
    EXPECT_EQ(elsewhere.reference(), u"Apple iPhone 15");
}

} // namespace
} // namespace velmora

#endif // _WIN32
