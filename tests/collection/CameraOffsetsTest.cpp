// Camera offsets: effective times, the order they give, grouping, offset texts.

#include "collection/CameraOffsets.h"

#include "collection/PictureLoading.h"
#include "support/TimeZoneOverride.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace velmora {
namespace {

constexpr CaptureTime Noon = 1686391200; // 2023-06-10 10:00:00 UTC

PictureEntry Picture(std::u16string path, std::u16string camera, CaptureTime recorded,
                     std::int32_t subSecond = -1, std::u16string zone = {}) {
    PictureEntry entry;
    entry.sourcePath = std::move(path);
    CaptureRecord record;
    record.time = recorded;
    record.camera = std::move(camera);
    record.subSecond = subSecond;
    record.zone = std::move(zone);
    FillCaptureRecord(entry, record);
    return entry;
}

std::vector<std::u16string> Order(const PictureList& list) {
    std::vector<std::u16string> paths;
    for (const PictureEntry& entry : list) {
        paths.push_back(entry.sourcePath);
    }
    return paths;
}

TEST(CameraOffsetsTest, EffectiveTimeIsRecordedTimePlusTheCameraOffset) {
    PictureList list;
    list.append(Picture(u"a1", u"A", Noon));
    list.append(Picture(u"b1", u"B", Noon + 3792)); // B runs 1 h 03 min 12 s fast
    list.append(Picture(u"a2", u"A", Noon + 60));
    list.append(Picture(u"b2", u"B", Noon + 3792 + 120));
    list.append(Picture(u"none", u"B", -1));
    list.append(Picture(u"old", u"B", 100)); // before the threshold: not usable
    list.sort();
    EXPECT_EQ(Order(list),
              (std::vector<std::u16string>{u"none", u"old", u"a1", u"a2", u"b1", u"b2"}));

    EXPECT_EQ(ApplyCameraOffsets(list, {{u"B", -3792}}), 2u);
    EXPECT_EQ(Order(list),
              (std::vector<std::u16string>{u"none", u"old", u"a1", u"b1", u"a2", u"b2"}));
    for (const PictureEntry& entry : list) {
        if (entry.sourcePath == u"b2") {
            EXPECT_EQ(entry.captureTime, Noon + 120);
            EXPECT_EQ(entry.recordedTime, Noon + 3792 + 120);
            EXPECT_TRUE(HasCorrectedTime(entry));
        }
        if (entry.sourcePath == u"none" || entry.sourcePath == u"old") {
            EXPECT_EQ(entry.captureTime, entry.recordedTime); // never shifted
            EXPECT_FALSE(HasCorrectedTime(entry));
        }
    }
    // Offsets are not cumulative: applying again, or none, starts from the recorded time.
    EXPECT_EQ(ApplyCameraOffsets(list, {{u"B", -3792}}), 2u);
    EXPECT_EQ(ApplyCameraOffsets(list, {}), 0u);
    EXPECT_EQ(Order(list),
              (std::vector<std::u16string>{u"none", u"old", u"a1", u"a2", u"b1", u"b2"}));
}

// An offset corrects the camera's clock: the recorded reading moves by the
// calendar, whatever the zone does that night, and a result outside the
// usable range leaves the picture at its recorded time, known as such.
TEST(CameraOffsetsTest, OffsetsMoveTheRecordedReadingByTheCalendarInEveryZone) {
    struct Case {
        const char16_t* recorded;
        std::int64_t offset;
        const char16_t* shown; // nullptr: out of range, the recorded time stays
    };
    const Case cases[] = {
        {u"2020:10:24 12:00:00", 24 * 3600, u"2020-10-25 12:00:00"},
        {u"2020:03:28 12:00:00", 24 * 3600, u"2020-03-29 12:00:00"},
        {u"2020:10:25 02:10:00", 3600, u"2020-10-25 03:10:00"},
        {u"2020:11:01 12:00:00", -7 * 24 * 3600, u"2020-10-25 12:00:00"},
        {u"1990:06:01 12:00:00", -365 * 24 * 3600, nullptr},
        {u"3000:12:01 12:00:00", 60 * 24 * 3600, nullptr},
    };
    for (const char* zone : {"UTC", "Europe/Berlin", "Asia/Tokyo", "America/Los_Angeles"}) {
        const fixture::TimeZoneOverride scope(zone);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(zone) + " " + std::to_string(c.offset));
            PictureList list;
            PictureEntry& entry = list.append(Picture(u"p", u"A", ParseExifDateTime(c.recorded)));
            ApplyCameraOffsets(list, {{u"A", c.offset}});
            EXPECT_EQ(entry.clockOffset, c.offset);
            if (c.shown != nullptr) {
                EXPECT_EQ(FormatCaptureTime(entry.captureTime), c.shown);
                EXPECT_FALSE(IsCorrectionOutOfRange(entry));
            } else {
                EXPECT_EQ(entry.captureTime, entry.recordedTime);
                EXPECT_TRUE(IsCorrectionOutOfRange(entry));
            }
            // One picture at a time gives the same as the whole list.
            PictureEntry alone = Picture(u"p", u"A", ParseExifDateTime(c.recorded));
            ApplyCameraOffset(alone, c.offset);
            EXPECT_EQ(alone.captureTime, entry.captureTime);
        }
    }
}

// A picture read from a file whose date text is `text`: its recorded time
// and the wall-clock reading it was made of.
PictureEntry PictureReading(std::u16string_view text) {
    PictureEntry entry;
    entry.sourcePath = u"p";
    CaptureRecord record;
    record.time = ParseExifDateTime(text);
    record.reading = ExifDateTimeReading(text);
    record.camera = u"A";
    FillCaptureRecord(entry, record);
    return entry;
}

// Cameras rarely follow daylight saving, so they record readings the local
// clock skips or shows twice. The effective time is the recorded reading
// moved by the calendar and then taken in the local zone, as the copy's text
// is written and read back: list, order, date folders and copies agree.
TEST(CameraOffsetsTest, ReadingsTheClockSkipsOrRepeatsMoveByTheCalendar) {
    const char16_t* const readings[] = {
        u"2021:03:28 02:30:00", // Berlin skips 02:00 to 03:00
        u"2021:10:31 02:30:00", // Berlin shows 02:00 to 03:00 twice
        u"2021:03:14 02:30:00", // Los Angeles skips
        u"2021:11:07 01:30:00", // Los Angeles repeats
    };
    const std::int64_t offsets[] = {-2700, -3600, 1800, 3600, -86400};
    for (const char* zone : {"UTC", "Europe/Berlin", "Asia/Tokyo", "America/Los_Angeles"}) {
        const fixture::TimeZoneOverride scope(zone);
        for (const char16_t* text : readings) {
            for (const std::int64_t offset : offsets) {
                SCOPED_TRACE(std::string(zone) + " " + std::string(text, text + 19) + " " +
                             std::to_string(offset));
                const DateTimeFields written =
                    ShiftedByCalendar({1970, 1, 1, 0, 0, 0}, *ExifDateTimeReading(text) + offset);
                const CaptureTime readBack = LocalCaptureTime(written[0], written[1], written[2],
                                                              written[3], written[4], written[5]);
                PictureList list;
                PictureEntry& entry = list.append(PictureReading(text));
                ApplyCameraOffsets(list, {{u"A", offset}});
                EXPECT_EQ(entry.captureTime, readBack);
                EXPECT_FALSE(IsCorrectionOutOfRange(entry));
                PictureEntry alone = PictureReading(text);
                ApplyCameraOffset(alone, offset);
                EXPECT_EQ(alone.captureTime, readBack);
            }
        }
    }
    // In Berlin, 02:30 on the night the clock skips it, 45 minutes back, is
    // 01:45, an hour back 01:30: moved, not out of range.
    const fixture::TimeZoneOverride berlin("Europe/Berlin");
    for (const auto& [offset, shown] :
         {std::pair{-2700, u"2021-03-28 01:45:00"}, std::pair{-3600, u"2021-03-28 01:30:00"}}) {
        PictureEntry entry = PictureReading(u"2021:03:28 02:30:00");
        ApplyCameraOffset(entry, offset);
        EXPECT_EQ(FormatCaptureTime(entry.captureTime), shown);
        EXPECT_TRUE(HasCorrectedTime(entry));
    }
}

TEST(CameraOffsetsTest, ATimeReplacedByHandKeepsItsTime) {
    PictureList list;
    PictureEntry& replaced = list.append(Picture(u"r", u"B", Noon + 500));
    ReplaceCaptureTime(replaced, Noon + 5);
    list.append(Picture(u"b", u"B", Noon + 600));
    EXPECT_FALSE(IsShiftable(replaced));
    EXPECT_EQ(ApplyCameraOffsets(list, {{u"B", 3600}}), 2u);
    for (const PictureEntry& entry : list) {
        EXPECT_EQ(entry.captureTime, entry.sourcePath == u"r" ? Noon + 5 : Noon + 4200);
    }
    // An entry built without a recorded time (as before this feature) keeps its time.
    PictureEntry legacy;
    legacy.sourcePath = u"legacy";
    legacy.captureTime = Noon;
    EXPECT_EQ(EffectiveTime(legacy, 3600), Noon);
}

TEST(CameraOffsetsTest, WithinOneSecondSubSecondsDecideAndOthersKeepTheirOrder) {
    PictureList list;
    list.append(Picture(u"late", u"A", Noon, 900000));
    list.append(Picture(u"plain1", u"B", Noon));
    list.append(Picture(u"early", u"A", Noon, 100000));
    list.append(Picture(u"plain2", u"B", Noon));
    list.append(Picture(u"next", u"A", Noon + 1, 0));
    list.sort();
    EXPECT_EQ(Order(list),
              (std::vector<std::u16string>{u"plain1", u"plain2", u"early", u"late", u"next"}));

    // The merge of a load keeps the same order.
    PictureList loaded;
    loaded.append(Picture(u"x", u"A", Noon, 500000));
    PictureList pending;
    pending.append(Picture(u"y", u"A", Noon, 200000));
    pending.append(Picture(u"z", u"C", Noon));
    CompleteLoad(loaded, pending);
    EXPECT_EQ(Order(loaded), (std::vector<std::u16string>{u"z", u"y", u"x"}));
}

TEST(CameraOffsetsTest, GroupsCamerasMostPicturesFirst) {
    PictureList list;
    list.append(Picture(u"a1", u"A", Noon, -1, u"+02:00"));
    list.append(Picture(u"b1", u"B", Noon + 10, -1, u"+01:00"));
    list.append(Picture(u"b2", u"B", Noon + 20, -1, u"+01:00"));
    list.append(Picture(u"b3", u"B", -1));
    list.append(Picture(u"u", u"", 0));
    ApplyCameraOffsets(list, {{u"B", 3600}});
    const std::vector<CameraGroup> groups = GroupCameras(list, {{u"B", 3600}});
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].camera, u"B");
    EXPECT_EQ(groups[0].pictures, 3u);
    EXPECT_EQ(groups[0].timedPictures, 2u);
    EXPECT_EQ(groups[0].first, Noon + 3610);
    EXPECT_EQ(groups[0].last, Noon + 3620);
    EXPECT_EQ(groups[0].zone, u"+01:00");
    EXPECT_EQ(groups[0].offset, 3600);
    EXPECT_EQ(groups[1].camera, u"");
    EXPECT_EQ(groups[1].timedPictures, 0u);
    EXPECT_EQ(groups[2].camera, u"A");
    EXPECT_EQ(groups[2].offset, 0);
    EXPECT_EQ(groups[2].zone, u"+02:00");
}

TEST(CameraOffsetsTest, OffsetTexts) {
    EXPECT_EQ(ParseClockOffset("+01:03:12"), 3792);
    EXPECT_EQ(ParseClockOffset("-01:03:12"), -3792);
    EXPECT_EQ(ParseClockOffset("01:03:12"), 3792);
    EXPECT_EQ(ParseClockOffset("+30:00:00"), 108000);
    EXPECT_EQ(ParseClockOffset("-123:00:05"), -442805);
    EXPECT_EQ(ParseClockOffset(u"+0:00:01"), 1);
    EXPECT_FALSE(ParseClockOffset(""));
    EXPECT_FALSE(ParseClockOffset("+01:60:00"));
    EXPECT_FALSE(ParseClockOffset("+01:00:60"));
    EXPECT_FALSE(ParseClockOffset("+01:00"));
    EXPECT_FALSE(ParseClockOffset("+01:0:00"));
    EXPECT_FALSE(ParseClockOffset("+:00:00"));
    EXPECT_FALSE(ParseClockOffset("1h"));
    EXPECT_FALSE(ParseClockOffset("+100000:00:00"));
    EXPECT_FALSE(ParseClockOffset("+01:00:00 "));
    EXPECT_EQ(FormatClockOffset(0), "+00:00:00");
    EXPECT_EQ(FormatClockOffset(-3792), "-01:03:12");
    EXPECT_EQ(FormatClockOffset(442805), "+123:00:05");
    for (const std::int64_t offset : {std::int64_t{0}, std::int64_t{59}, std::int64_t{-86399},
                                      LargestClockOffset, -LargestClockOffset}) {
        EXPECT_EQ(ParseClockOffset(FormatClockOffset(offset)), offset);
    }
}

TEST(CameraOffsetsTest, SplittingByFolderNamesEachBodyByItsFolder) {
    struct Case {
        std::vector<std::u16string> paths;
        std::vector<std::u16string> parts; // empty: nothing to split
    };
    const Case cases[] = {
        {{u"/ev/left/a.jpg", u"/ev/right/b.jpg", u"/ev/left/c.jpg"}, {u"X [left]", u"X [right]"}},
        // Two folders of one name are told apart by their whole paths.
        {{u"/a/cam/1.jpg", u"/b/cam/2.jpg"}, {u"X [/a/cam]", u"X [/b/cam]"}},
        {{u"/ev/left/a.jpg", u"/ev/left/b.jpg"}, {}},
    };
    for (const Case& c : cases) {
        PictureList list;
        for (const std::u16string& path : c.paths) {
            list.append(Picture(path, u"X", Noon));
        }
        list.append(Picture(u"/ev/other/z.jpg", u"Y", Noon));
        EXPECT_EQ(SplitCameraByFolder(list, u"X"), c.parts);
        for (const PictureEntry& entry : list) {
            if (entry.sourcePath == u"/ev/other/z.jpg") {
                EXPECT_EQ(entry.camera, u"Y");
            } else if (c.parts.empty()) {
                EXPECT_EQ(entry.camera, u"X");
            } else {
                EXPECT_NE(std::find(c.parts.begin(), c.parts.end(), entry.camera), c.parts.end());
            }
        }
    }
    PictureList unknown;
    unknown.append(Picture(u"/a/1.jpg", u"", Noon));
    unknown.append(Picture(u"/b/2.jpg", u"", Noon));
    EXPECT_EQ(SplitCameraByFolder(unknown, u""),
              (std::vector<std::u16string>{u"(unknown camera) [a]", u"(unknown camera) [b]"}));
}

TEST(CameraOffsetsTest, ABatchGetsTheOffsetsOfItsKnownCamerasOnly) {
    PictureList batch;
    batch.append(Picture(u"b", u"B", Noon + 60));
    batch.append(Picture(u"a", u"A", Noon));
    ApplyKnownCameraOffsets(batch, {{u"B", -3600}});
    EXPECT_EQ(Order(batch), (std::vector<std::u16string>{u"b", u"a"})); // not re-sorted
    EXPECT_EQ(batch.begin()->captureTime, Noon - 3540);
    EXPECT_EQ(batch.begin()->clockOffset, -3600);
    EXPECT_EQ(std::next(batch.begin())->captureTime, Noon);
    EXPECT_EQ(std::next(batch.begin())->clockOffset, 0);
}

} // namespace
} // namespace velmora
