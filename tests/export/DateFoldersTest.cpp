/*
 * Checks that DayStartOf turns a capture time into the local midnight of its date in whatever zone
 * TZ names, and that PlanDateFolders moves each picture bound for the main export folder into a
 * subfolder named by DateFolderText for its day. Most checks compare against fields from
 * BreakDownCaptureTime, so they hold in any zone. Cases tied to a named zone run only when TZ
 * names that zone. The planning test makes one planning run and then checks the pictures'
 * destinations, the plan's entries and days, and the rows DateFolderRows builds from them.
 */
#include "export/DateFolders.h"

#include "collection/NativePath.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>

namespace velmora {
namespace {

// An unset TZ gives the empty text, which matches none of the zone names below, so their
// zone-specific cases are skipped.
std::string Zone() {
    const char* zone = std::getenv("TZ");
    return zone != nullptr ? zone : "";
}

// A failed breakdown is recorded as a test failure and not as an abort, and the zero-filled fields
// are returned, so the caller's field checks then fail visibly.
std::tm LocalFieldsOf(CaptureTime time) {
    std::tm fields{};
    EXPECT_TRUE(BreakDownCaptureTime(time, fields));
    return fields;
}

// Moments around the daylight-saving changes of Berlin and Los Angeles, and
// around midnights, as seen from every zone the tests run in.
constexpr CaptureTime Moments[] = {
    1301180400, // 2011-03-26 23:00 UTC: Berlin's midnight before the spring change
    1301220000, // 2011-03-27 10:00 UTC
    1320562800, // 2011-11-06 07:00 UTC: Los Angeles' midnight on its autumn change
    1320609600, // 2011-11-06 20:00 UTC
    1317053709, // 2011-09-26 16:15:09 UTC
    946684799,  // 1999-12-31 23:59:59 UTC
    86400 * 2,  // 1970-01-03
};

// Requires the same year and day of year, zero seconds into the day, and a start no later than the
// moment.
TEST(DayStartOf, IsTheLocalMidnightOfTheSameDate) {
    for (const CaptureTime moment : Moments) {
        const CaptureTime day = DayStartOf(moment);
        ASSERT_NE(day, -1) << moment;
        const std::tm original = LocalFieldsOf(moment);
        const std::tm start = LocalFieldsOf(day);
        EXPECT_EQ(start.tm_year, original.tm_year) << moment;
        EXPECT_EQ(start.tm_yday, original.tm_yday) << moment;
        EXPECT_EQ(start.tm_hour * 3600 + start.tm_min * 60 + start.tm_sec, 0) << moment;
        EXPECT_LE(day, moment);
        // The bound is 25 hours, not 24, because a day with an autumn clock change lasts 25 hours.
        EXPECT_LT(moment - day, 25 * 3600);
    }
}

TEST(DayStartOf, KnowsTheDaylightSavingDaysOfItsZone) {
    struct Case {
        const char* zone;
        CaptureTime moment;
        CaptureTime dayStart;
        const char* dateText;
    };
    // Worked example for Tokyo (UTC+9): 20:00 UTC on 2011-11-06 is 05:00 on 11-07 there, so the
    // day starts at 15:00 UTC on 11-06, which is 1320609600 − 18000 = 1320591600.
    const Case cases[] = {
        {"Europe/Berlin", 1301220000, 1301180400, "2011-03-27"},       // a 23-hour day
        {"America/Los_Angeles", 1320609600, 1320562800, "2011-11-06"}, // a 25-hour day
        {"UTC", 1301220000, 1301184000, "2011-03-27"},
        {"Asia/Tokyo", 1320609600, 1320591600, "2011-11-07"},
    };
    for (const Case& c : cases) {
        // Only the case for the current TZ is checked. Under any other zone the loop checks
        // nothing.
        if (Zone() == c.zone) {
            EXPECT_EQ(DayStartOf(c.moment), c.dayStart) << c.zone;
            // The UTF-16 folder text is narrowed one code unit at a time, which is enough for the
            // digits and hyphens compared here.
            const std::u16string text = DateFolderText(DayStartOf(c.moment));
            EXPECT_EQ(std::string(text.begin(), text.end()), c.dateText) << c.zone;
        }
    }
}

TEST(DayStartOf, HandlesTimesWithoutADay) {
    // Time 0 has a representable day only where midnight of 1970-01-01 is not
    // before the epoch: in UTC itself.
    EXPECT_EQ(DayStartOf(0), Zone() == "UTC" ? 0 : -1);
    // -1 stands for now.
    const CaptureTime before = DayStartOf(std::time(nullptr));
    // DayStartOf(-1) is compared with readings taken just before and just after it, so a midnight
    // that passes between the calls cannot fail the test.
    const CaptureTime now = DayStartOf(-1);
    const CaptureTime after = DayStartOf(std::time(nullptr));
    EXPECT_TRUE(now == before || now == after);
    EXPECT_NE(now, -1);
    // Other negative times count by their absolute value.
    EXPECT_EQ(DayStartOf(-1317053709), DayStartOf(1317053709));
    // Outside the range of the time conversions.
    EXPECT_EQ(DayStartOf(32535215999 + 86400), -1);
    // The extremes of the type are expected to fail with -1 and not to wrap into some other day.
    EXPECT_EQ(DayStartOf(std::numeric_limits<CaptureTime>::min()), -1);
    EXPECT_EQ(DayStartOf(std::numeric_limits<CaptureTime>::max()), -1);
}

TEST(PlanDateFolders, SendsEveryDatedPictureIntoTheFolderOfItsDay) {
    const std::u16string sep(1, NativeSeparator);
    // The main folder without a trailing separator is what PlanDateFolders is given. Entries name
    // it with one, as mainFolder.
    const std::u16string main = sep + u"Export";
    const std::u16string mainFolder = main + sep;
    const CaptureTime may7 = DayStartOf(1304780400); // 2011-05-07 15:00 UTC
    const CaptureTime may8 = DayStartOf(1304866800); // 2011-05-08 15:00 UTC
    const std::u16string may7Text = DateFolderText(may7);
    const std::u16string may8Text = DateFolderText(may8);
    // The two day folders must differ, or the checks below could not tell the may7 group from the
    // may8 group.
    ASSERT_NE(may7Text, may8Text);

    PictureList pictureList;
    // Picture "a" has time 0, which gets a day folder only in zones where DayStartOf(0) is not -1.
    pictureList.append({u"a", 0, mainFolder});
    pictureList.append({u"b", may7 + 3600, mainFolder});
    pictureList.append({u"c", may7 + 7200, mainFolder});
    pictureList.append({u"d", may8 + 60, mainFolder});
    pictureList.append({u"e", may7 + 60, sep + u"Elsewhere" + sep});
    ExportState state;
    // The stale entry must be gone after planning: the expected plan text below holds only
    // "abced".
    state.dateFolderPlan.insert(5, u"left over from an earlier run");

    PlanDateFolders(pictureList, main, state);

    EXPECT_EQ(state.exportDestination.folder(), mainFolder);
    const bool zeroHasADay = DayStartOf(0) != -1;
    std::vector<std::u16string> destinations;
    for (const PictureEntry& entry : pictureList) {
        destinations.push_back(entry.destinationPath);
    }
    // "e" keeps its own folder because it was not bound for the main folder. "a" stays in the main
    // folder when time 0 has no day.
    const std::vector<std::u16string> expected = {
        zeroHasADay ? mainFolder + u"1970-01-01" + sep : mainFolder,
        mainFolder + may7Text + sep,
        mainFolder + may7Text + sep,
        mainFolder + may8Text + sep,
        sep + u"Elsewhere" + sep,
    };
    EXPECT_EQ(destinations, expected);

    // The plan keeps every picture, in insertion order within a day.
    std::u16string planned;
    // Entries come grouped by day: "a" first, then b, c and e for May 7 (e is kept even though its
    // destination was not changed), then d for May 8.
    for (const auto& [day, source] : state.dateFolderPlan.entries()) {
        planned += source;
    }
    EXPECT_EQ(planned, u"abced");
    // When time 0 has no day, "a" is filed under -1, which stands for an undated day.
    EXPECT_EQ(state.dateFolderPlan.days(),
              (std::vector<CaptureTime>{zeroHasADay ? 0 : -1, may7, may8}));

    const std::vector<DateFolderRow> rows =
        DateFolderRows(state.dateFolderPlan, state.exportDestination);
    // The -1 day yields no row. When time 0 has a day, its 1970-01-01 row comes first, which
    // shifts the May rows to index 1 and numbers 2 and 3.
    const std::size_t first = zeroHasADay ? 1 : 0;
    ASSERT_EQ(rows.size(), first + 2);
    EXPECT_EQ(rows[first].number, static_cast<int>(first) + 1);
    EXPECT_EQ(rows[first].dateText, may7Text);
    EXPECT_EQ(rows[first].fullDestination, mainFolder + may7Text + sep);
    EXPECT_EQ(rows[first + 1].number, static_cast<int>(first) + 2);
    EXPECT_EQ(rows[first + 1].fullDestination, mainFolder + may8Text + sep);
}

} // namespace
} // namespace velmora
