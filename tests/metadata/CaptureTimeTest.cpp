// Capture times: reading them from files, the text conversions, the 1990
// threshold and daylight saving. Runs once per time zone in
// VELMORA_TEST_TIME_ZONES, so every expectation is stated in local time.

#include "metadata/CaptureTime.h"

#include "metadata/ExifInfo.h"
#include "metadata/FileNameBytes.h"
#include "metadata/PictureHeader.h"
#include "support/JpegBuilder.h"
#include "support/PictureFiles.h"
#include "support/TemporaryFolder.h"
#include "support/TiffBuilder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace velmora {
namespace {

using fixture::ByteOrder;
using fixture::JpegBuilder;
using fixture::TiffBuilder;
using fixture::TiffDirectory;
namespace tag = fixture::tag;

// Tests how capture times are read from picture files and converted between EXIF text, display
// text and seconds, where the line lies below which a time counts as not available, and how local
// daylight-saving gaps and repeats are resolved. The helpers at the top turn ASCII into UTF-16 and
// back, and path texts into file-system paths, so every test can compare display texts as plain
// strings. Expectations are written as local wall-clock texts and checked through
// FormatCaptureTime, so they hold in whatever zone the suite runs; only a few checks name a zone
// through the TZ variable. File tests build their inputs in a temporary folder with the JPEG and
// TIFF builders, while the golden tests read a corpus folder fixed at build time.
std::u16string Text(std::string_view ascii) {
    return {ascii.begin(), ascii.end()};
}

// The generic form uses '/' as separator on every platform; the text is later turned back into a
// path by PathOf before any reading.
std::u16string U16(const std::filesystem::path& path) {
    return path.generic_u16string();
}

// The file-system path of a path text; empty when it names no file.
std::filesystem::path PathOf(const std::u16string& text) {
    // When FileSystemPathOf gives no path, the empty path is passed on instead, so the reading
    // cases for such texts still reach ReadCaptureTime and are expected to give 0.
    return FileSystemPathOf(text).value_or(std::filesystem::path());
}

// Each UTF-16 unit is narrowed to one char, so only ASCII keeps its meaning; it serves for
// comparisons of ASCII display texts and for failure messages.
std::string Ascii(const std::u16string& text) {
    return {text.begin(), text.end()};
}

// An empty result is what FormatCaptureTime gives for a time outside its range, such as -1, so a
// failed parse shows up as an empty text rather than as a date.
std::string LocalText(CaptureTime time) {
    return Ascii(FormatCaptureTime(time));
}

// An unset TZ reads as the empty string, which matches none of the zones the tests ask for, so
// those zone-specific checks are passed over instead of failing.
std::string TimeZone() {
    const char* zone = std::getenv("TZ");
    return zone == nullptr ? "" : zone;
}

// A reading without a zone is taken as local: broken down again, each field matches the text
// (tm_year counts from 1900, so 2011 is 111; tm_mon counts from 0, so September is 8), and the
// display form differs only in its separators. Only under UTC is the second count itself known in
// advance.
TEST(CaptureTimeText, ExifTextIsReadAsLocalWallClockTime) {
    const CaptureTime time = ParseExifDateTime(u"2011:09:26 16:15:09");
    std::tm fields{};
    ASSERT_TRUE(BreakDownCaptureTime(time, fields));
    EXPECT_EQ(fields.tm_year, 111);
    EXPECT_EQ(fields.tm_mon, 8);
    EXPECT_EQ(fields.tm_mday, 26);
    EXPECT_EQ(fields.tm_hour, 16);
    EXPECT_EQ(fields.tm_min, 15);
    EXPECT_EQ(fields.tm_sec, 9);
    EXPECT_EQ(FormatCaptureTime(time), u"2011-09-26 16:15:09");
    EXPECT_EQ(ParseDisplayDateTime(u"2011-09-26 16:15:09"), time);
    if (TimeZone() == "UTC") {
        EXPECT_EQ(time, 1317053709);
    }
}

// Each EXIF text is parsed and either compared in display form or expected to give -1. Fields out
// of their range roll over as a calendar normaliser would: month 13 of 2011 is January 2012, day 0
// of March is the last day of February, hour 24 is the next midnight. Texts with fewer than six
// numbers, other separators, month names or letters, and years outside 1970 to 3000 give -1.
TEST(CaptureTimeText, ConversionTable) {
    struct Case {
        const char* exifText;
        const char* local; // FormatCaptureTime of the result, or nullptr for -1
    };
    const std::vector<Case> cases{
        {"2011:13:01 00:00:00", "2012-01-01 00:00:00"},       // month 13
        {"2011:03:00 12:00:00", "2011-02-28 12:00:00"},       // day 0
        {"2011:12:31 24:00:00", "2012-01-01 00:00:00"},       // hour 24
        {"2011:9:6 7:5:3", "2011-09-06 07:05:03"},            // one-digit fields
        {" 2011: 09: 26  16: 15: 09", "2011-09-26 16:15:09"}, // white space before numbers
        // Layouts other programs write: the same moment as the EXIF form.
        {"2011-09-26 16:15:09", "2011-09-26 16:15:09"},
        {"2011/09/26 16:15:09", "2011-09-26 16:15:09"},
        {"2011:09:26T16:15:09", "2011-09-26 16:15:09"},
        {"2011-09-26T16:15:09Z", "2011-09-26 16:15:09"},
        // Any text without all six fields is no date, never a plausible wrong one.
        {"2011:09:26", nullptr},
        {"2011:09:26 16:15", nullptr},
        {"2011.09.26 16:15:09", nullptr},
        {"2011:09:26 16-15-09", nullptr},
        {"2011:Sep:26 16:15:09", nullptr},
        {"Mon Sep 26 16:15:09 2011", nullptr},
        {"2011:09:26 16:15:xx", nullptr},
        {"  ", nullptr},
        {"2012:02:29 12:00:00", "2012-02-29 12:00:00"},
        {"1970:01:02 00:00:00", "1970-01-02 00:00:00"},
        {"3000:12:31 00:00:00", "3000-12-31 00:00:00"},
        {"0000:00:00 00:00:00", nullptr}, // a camera clock never set
        {"    :  :     :  :  ", nullptr}, // blank date
        {"", nullptr},
        {"0000:05:05 10:00:00", nullptr}, // year 0
        {"1969:12:30 00:00:00", nullptr}, // before 1970 UTC everywhere
        {"3001:01:02 00:00:00", nullptr}, // after the year 3000
        {"-2147483648:-2147483648:1 0:0:0", nullptr},
        {"99999999999:01:01 00:00:00", nullptr},
    };
    for (const auto& c : cases) {
        const CaptureTime time = ParseExifDateTime(Text(c.exifText));
        if (c.local == nullptr) {
            EXPECT_EQ(time, -1) << c.exifText;
        } else {
            EXPECT_EQ(LocalText(time), c.local) << c.exifText;
        }
    }
    // The display parser rolls fields over the same way, so month 13 of 2011 is the same moment as
    // January 2012 in EXIF form.
    EXPECT_EQ(ParseDisplayDateTime(u"2011-13-01 00:00:00"),
              ParseExifDateTime(u"2012:01:01 00:00:00"));
    // The display form keeps the scan's rule: fields not reached stay 0.
    EXPECT_EQ(LocalText(ParseDisplayDateTime(u"2011:09:26 16:15:09")), "2010-11-30 00:00:00");
}

// Both ends of the range, 0 and LatestCaptureTime, are formatted; one second past either end gives
// an empty text.
TEST(CaptureTimeText, FormatRefusesTimesOutsideTheRange) {
    EXPECT_EQ(FormatCaptureTime(-1), u"");
    EXPECT_EQ(FormatCaptureTime(LatestCaptureTime + 1), u"");
    EXPECT_NE(FormatCaptureTime(LatestCaptureTime), u"");
    EXPECT_NE(FormatCaptureTime(0), u"");
}

// Four clock times on the 15th of every month of one year, midnight and the early hours included,
// must come back unchanged in display form after an EXIF parse.
TEST(CaptureTimeText, EveryLocalTimeSurvivesTheRoundTrip) {
    for (int month = 1; month <= 12; ++month) {
        for (const char* clock : {"00:00:00", "03:30:00", "12:00:00", "23:59:59"}) {
            char exif[32];
            char display[32];
            std::snprintf(exif, sizeof exif, "2019:%02d:15 %s", month, clock);
            std::snprintf(display, sizeof display, "2019-%02d-15 %s", month, clock);
            EXPECT_EQ(LocalText(ParseExifDateTime(Text(exif))), display);
        }
    }
}

// The zone decides which readings fall into a gap or a repeat, so only the two zones named below
// are tested and any other TZ skips the test.
TEST(CaptureTimeText, DaylightSavingGapsAndRepeatsStayUsable) {
    // The local hour that the spring change skips, and the one the autumn
    // change repeats, in the zones that have them.
    std::string skipped, repeated;
    if (TimeZone() == "Europe/Berlin") {
        skipped = "2011:03:27 02:30:00";
        repeated = "2011:10:30 02:30:00";
    } else if (TimeZone() == "America/Los_Angeles") {
        skipped = "2011:03:13 02:30:00";
        repeated = "2011:11:06 01:30:00";
    } else {
        // GTEST_SKIP returns from the test body, so the empty strings are never parsed.
        GTEST_SKIP() << "no daylight saving in " << TimeZone();
    }
    // A skipped reading moves forward by the hour the clock skipped.
    const CaptureTime inGap = ParseExifDateTime(Text(skipped));
    // The first 11 characters are the date and the space; the hour is swapped for 03:30, and
    // turning the two ':' of the date into '-' gives the display form, e.g. 2011-03-27 03:30:00 in
    // Berlin.
    std::string shown = skipped.substr(0, 11) + "03:30:00";
    shown[4] = shown[7] = '-';
    EXPECT_EQ(LocalText(inGap), shown);
    EXPECT_EQ(ParseExifDateTime(Text(skipped.substr(0, 11) + "03:30:00")), inGap);
    // 01:30 lies before the gap, so it is one real hour before the moved reading: the wall clock
    // differs by two hours, but the seconds differ by only 3600.
    EXPECT_EQ(ParseExifDateTime(Text(skipped.substr(0, 11) + "01:30:00")), inGap - 3600);

    // A repeated reading is taken the first time the clock shows it.
    const CaptureTime twice = ParseExifDateTime(Text(repeated));
    std::string expected = repeated;
    expected[4] = expected[7] = '-';
    EXPECT_EQ(LocalText(twice), expected);
    // One hour after the first showing the clock has fallen back, so the same wall text appears
    // again; had the parse taken the later showing, the first check would still pass and this one
    // would show the hour after.
    EXPECT_EQ(LocalText(twice + 3600), expected);
}

#ifdef _WIN32
// Windows' own conversion of the local reading `wall` (counted like UTC
// seconds) in the system's zone, by that year's rules: the moment, or nothing
// for a reading the clock skips or shows twice.
std::optional<CaptureTime> SystemMomentOf(std::int64_t wall) {
    // FILETIME counts 100-nanosecond ticks from 1601, and this many seconds lie between that start
    // and 1970, so the lambdas below move between the two counts.
    constexpr std::int64_t SecondsBefore1970 = 11644473600;
    const auto toSystemTime = [&](std::int64_t seconds, SYSTEMTIME& time) {
        // Multiplying by ten million turns seconds into ticks, which are then split into the two
        // 32-bit halves FILETIME holds.
        const auto ticks = static_cast<std::uint64_t>(seconds + SecondsBefore1970) * 10000000;
        const FILETIME file{static_cast<DWORD>(ticks & 0xFFFFFFFF),
                            static_cast<DWORD>(ticks >> 32)};
        return FileTimeToSystemTime(&file, &time) != 0;
    };
    const auto toSeconds = [&](const SYSTEMTIME& time) {
        FILETIME file{};
        SystemTimeToFileTime(&time, &file);
        const std::uint64_t ticks = (std::uint64_t{file.dwHighDateTime} << 32) | file.dwLowDateTime;
        // The integer division drops any part of a second before moving back to the count from
        // 1970.
        return static_cast<std::int64_t>(ticks / 10000000) - SecondsBefore1970;
    };
    SYSTEMTIME local{};
    SYSTEMTIME utc{};
    TIME_ZONE_INFORMATION rules{};
    // The wall reading is first read as if it were UTC only to get its calendar fields; the zone's
    // rules for that year then turn those fields into a UTC moment, and any refusal by the system
    // means no reference.
    if (!toSystemTime(wall, local) ||
        !GetTimeZoneInformationForYear(local.wYear, nullptr, &rules) ||
        !TzSpecificLocalTimeToSystemTime(&rules, &local, &utc)) {
        return std::nullopt;
    }
    const std::int64_t moment = toSeconds(utc);
    // Shown once: the moment shows this reading, and an hour on either side
    // does not show it as well.
    for (const std::int64_t other : {moment, moment - 3600, moment + 3600}) {
        SYSTEMTIME shown{};
        if (!toSystemTime(other, utc) || !SystemTimeToTzSpecificLocalTime(&rules, &utc, &shown)) {
            return std::nullopt;
        }
        // The reading must match the display of the moment itself and of neither neighbour: a
        // reading in a gap fails on the moment, since it displays another hour, and a repeated
        // reading fails on the neighbour that displays it again.
        if ((toSeconds(shown) == wall) != (other == moment)) {
            return std::nullopt;
        }
    }
    return moment;
}

// The reference on Windows is the system's own conversion (the C library
// reads TZ in a form and with rules of its own; the capture times follow the
// system's zone).
TEST(CaptureTimeText, AgreesWithTheSystemOnEveryReadingTheClockShowsOnce) {
    // Compares LocalCaptureTime with the system for each half-past hour of seven years from 1970
    // to 2999; readings the system cannot place exactly once, or that fall before 1970, are left
    // out.
    int compared = 0;
    for (const int year : {1970, 1990, 2011, 2024, 2038, 2100, 2999}) {
        for (int hour = 0; hour < 365 * 24; hour += 1) {
            const std::int64_t wall = WallClockSeconds({year, 1, 1, 0, 30, 0}) + hour * 3600;
            const std::optional<CaptureTime> reference = SystemMomentOf(wall);
            if (!reference || *reference < 0) {
                continue;
            }
            // The hour count is passed without normalising, up to hour 8759 of a year, so
            // LocalCaptureTime must roll it into days just as adding hours to the reference's wall
            // seconds does.
            EXPECT_EQ(LocalCaptureTime(year, 1, 1, hour, 30, 0), *reference) << year << " " << hour;
            ++compared;
        }
    }
    // Up to 100 hours may be left out over the seven years, room for the few hours each
    // daylight-saving gap and repeat removes, while a long run of refusals still fails.
    EXPECT_GT(compared, 7 * 365 * 24 - 100);
}
#else
// mktime with tm_isdst set to -1 picks the zone's rules itself and normalises each half-past hour
// from 1 January on. A reading in a gap comes back with another hour, and a reading whose hour and
// day are still shown one real hour later is a repeat; both are left out, since mktime may choose
// either moment there. The loop runs 366 days, so in other years the last day is 1 January of the
// next year.
TEST(CaptureTimeText, AgreesWithMktimeOnEveryReadingTheClockShowsOnce) {
    int compared = 0;
    for (const int year : {1970, 1990, 2011, 2024, 2038, 2100, 2999}) {
        for (int hour = 0; hour < 366 * 24; hour += 1) {
            std::tm fields{};
            fields.tm_year = year - 1900;
            fields.tm_mday = 1;
            fields.tm_hour = hour;
            fields.tm_min = 30;
            fields.tm_isdst = -1;
            const std::time_t reference = std::mktime(&fields); // normalises `fields`
            const CaptureTime ours = LocalCaptureTime(year, 1, 1, hour, 30, 0);
            // Both must agree on which readings lie out of range; e.g. 00:30 on the first day of
            // 1970 in a zone east of UTC is before 1970 UTC for both.
            if (reference < 0 || ours < 0) {
                EXPECT_EQ(ours < 0, reference < 0) << year << " " << hour;
                continue;
            }
            std::tm back{};
            ASSERT_TRUE(BreakDownCaptureTime(ours, back));
            // back is overwritten by the second breakdown; if one real hour later still shows the
            // same hour on the same day, the reading occurs twice.
            const bool repeated = BreakDownCaptureTime(ours + 3600, back) &&
                                  back.tm_hour == fields.tm_hour && back.tm_mday == fields.tm_mday;
            // mktime changes tm_hour for a reading it moved out of a gap, and the minute check
            // catches a move that is not a whole hour.
            if (!repeated && fields.tm_hour == (hour % 24) && fields.tm_min == 30) {
                EXPECT_EQ(ours, reference) << year << " " << hour;
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 7 * 365 * 24 - 100);
}
#endif

// The threshold itself counts as not available and one second later does, so the comparison is
// strictly greater. 0 and -1, which reading gives for no EXIF or no date, are not available
// either.
TEST(CaptureTimeThreshold, IsTheFirstSecondOf1990PlusOneHourLocal) {
    const CaptureTime threshold = CaptureTimeThreshold();
    EXPECT_EQ(LocalText(threshold), "1990-01-01 01:00:00");
    EXPECT_EQ(threshold, ParseExifDateTime(u"1990:01:01 01:00:00"));
    EXPECT_FALSE(IsCaptureTimeAvailable(threshold));
    EXPECT_TRUE(IsCaptureTimeAvailable(threshold + 1));
    EXPECT_TRUE(IsCaptureTimeAvailable(ParseExifDateTime(u"1990:01:01 01:00:01")));
    EXPECT_FALSE(IsCaptureTimeAvailable(ParseExifDateTime(u"1980:01:01 00:00:00")));
    EXPECT_FALSE(IsCaptureTimeAvailable(0));
    EXPECT_FALSE(IsCaptureTimeAvailable(-1));
    EXPECT_EQ(NotAvailableText, u"Not Available");
}

// The EXIF segment carrying the given first directory comes after the JFIF segment and before a 10
// by 10 frame header and a start of scan, so a reader can walk a full marker sequence.
std::vector<std::uint8_t> JpegWithExif(const TiffDirectory& first) {
    JpegBuilder jpeg;
    jpeg.StartOfImage().Jfif().Exif(TiffBuilder().Build(first)).Frame(10, 10).StartOfScan(64);
    return jpeg.Data();
}

// The date is put into the EXIF sub-directory that IFD0 points to, not into IFD0 itself, so
// finding it needs the pointer to be followed.
TiffDirectory WithDate(std::string_view date) {
    TiffDirectory exif;
    exif.Ascii(tag::DateTimeOriginal, date);
    TiffDirectory first;
    first.Ascii(tag::Make, "Maker").SubDirectory(tag::ExifPointer, exif);
    return first;
}

// ReadCaptureTime gives three kinds of answer: the capture time, -1 for a file with EXIF but no
// usable date, and 0 when no EXIF could be read, which covers plain JPEGs, other formats, empty
// and missing files, a folder and path texts PathOf turns into an empty path.
TEST(ReadCaptureTime, FilesGiveTheirDateOr0OrMinus1) {
    fixture::TemporaryFolder folder;
    const auto write = [&folder](const char* name, const std::vector<std::uint8_t>& bytes) {
        fixture::WriteBytes(folder / name, bytes);
        return U16(folder / name);
    };
    // The EXIF segment comes first and is followed by thirty APP2 segments; the date must still be
    // found, which the expected time in the cases checks.
    JpegBuilder tooMany;
    tooMany.StartOfImage().Exif(TiffBuilder().Build(WithDate("2011:09:26 16:15:09")));
    for (int i = 0; i < 30; ++i) {
        tooMany.Segment(0xE2, "icc");
    }
    TiffDirectory noDate;
    noDate.Ascii(tag::Make, "Maker");

    const CaptureTime expected = ParseExifDateTime(u"2011:09:26 16:15:09");
    const CaptureTime camera = ParseExifDateTime(u"2012:06:02 10:12:28");
    struct Case {
        std::u16string path;
        CaptureTime time;
    };
    // The path with an embedded NUL and text after it begins with the name of a real picture, yet
    // must give 0: the whole text counts, not just the part before the NUL.
    const std::vector<Case> cases{
        {U16(fixture::WritePicture(folder.Path(), "intel.jpg", "2012:06:02 10:12:28")), camera},
        {U16(fixture::WritePicture(folder.Path(), "motorola.jpg", "2012:06:02 10:12:28",
                                   ByteOrder::Motorola)),
         camera},
        {U16(fixture::WritePicture(folder.Path(), "Café 写真.JPG", "2012:06:02 10:12:28")), camera},
        {write("too-many-sections.jpg", tooMany.Data()), expected},
        {write("no-date.jpg", JpegWithExif(noDate)), -1},
        {write("blank-date.jpg", JpegWithExif(WithDate("    :  :     :  :  "))), -1},
        {write("zero-date.jpg", JpegWithExif(WithDate("0000:00:00 00:00:00"))), -1},
        {write("plain.jpg", fixture::PlainJpeg()), 0},
        {write("png.jpg", {0x89, 'P', 'N', 'G', 13, 10, 26, 10}), 0},
        {write("empty.jpg", {}), 0},
        {U16(folder / "missing.jpg"), 0},
        {U16(folder.Path()), 0},
        {U16(folder / "intel.jpg") + u'\0' + u"x", 0},
        {u"", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadCaptureTime(PathOf(c.path)), c.time) << Ascii(c.path);
    }
}

// Two threads each read a different file 500 times, one in each byte order; any read that gives
// the other file's time, or any failure to format the expected time, is counted in an atomic both
// threads add to.
TEST(ReadCaptureTime, TwoThreadsReadTheirOwnFiles) {
    fixture::TemporaryFolder folder;
    const auto first = U16(fixture::WritePicture(folder.Path(), "a.jpg", "2011:09:26 16:15:09"));
    const auto second = U16(
        fixture::WritePicture(folder.Path(), "b.jpg", "2013:02:05 23:12:09", ByteOrder::Motorola));
    const CaptureTime firstTime = ParseExifDateTime(u"2011:09:26 16:15:09");
    const CaptureTime secondTime = ParseExifDateTime(u"2013:02:05 23:12:09");
    std::atomic<int> wrong{0};
    const auto reader = [&wrong](const std::u16string& path, CaptureTime expected) {
        for (int i = 0; i < 500; ++i) {
            if (ReadCaptureTime(PathOf(path)) != expected || LocalText(expected).empty()) {
                ++wrong;
            }
        }
    };
    // std::thread copies the path and time into each thread, and wrong outlives both joins, so
    // each reference the lambda holds stays valid.
    std::thread a(reader, first, firstTime);
    std::thread b(reader, second, secondTime);
    a.join();
    b.join();
    EXPECT_EQ(wrong, 0);
}

// Real camera headers from the goexif package, cut off after the EXIF segment.
// Expected values are those of its regress_expected_test.go, turned into what
// this record stores (texts cut at their field sizes, flash and unit rules).
struct Sample {
    const char* file;
    const char* dateTimeOriginal;
    const char* make;
    const char* model;
    const char* version;
    int orientation;
    int isoEquivalent;
    int flashUsed;
    // Rationals are stored as numerator and denominator; Ratio turns them into the float the
    // record is expected to hold.
    std::pair<std::int64_t, std::int64_t> exposureTime, fNumber, focalLength, exposureBias;
    int exposureProgram;
    int meteringMode;
    int lightSource;
    int compressionLevel;
    std::pair<std::int64_t, std::int64_t> xResolution, yResolution;
    // The TIFF unit code; the test maps it to the factor it expects in the record.
    int resolutionUnit;
};

// clang-format off
const Sample Samples[] = {
#include "GoldenSamples.inc"
};
// clang-format on

float Ratio(std::pair<std::int64_t, std::int64_t> value) {
    // A zero denominator gives 0 instead of dividing; the quotient is taken in double and then
    // narrowed to float for the comparison.
    return value.second == 0 ? 0.0F
                             : static_cast<float>(static_cast<double>(value.first) /
                                                  static_cast<double>(value.second));
}

// Set at build time; the golden tests read its samples and corrupt folders.
const std::filesystem::path Corpus = VELMORA_GOEXIF_CORPUS;

// Each listed sample is read twice: ReadPictureHeader fills the record, whose fields must all
// match, and ReadCaptureTime must turn the date into the same local reading. An empty expected
// date means -1, and at least 40 files must end behind their EXIF segment, so the path where the
// scan fails after the data was read is covered.
TEST(GoldenSamples, RealCameraHeadersDecodeToTheExpectedValues) {
    ASSERT_TRUE(std::filesystem::is_directory(Corpus / "samples"))
        << Corpus
        << " is missing: install golang-github-rwcarlsen-goexif-dev (scripts/install-deps)";
    int cutShort = 0;
    for (const Sample& sample : Samples) {
        SCOPED_TRACE(sample.file);
        const auto path = Corpus / "samples" / sample.file;
        ExifInfo info{};
        const HeaderReading reading = ReadPictureHeader(path, info);
        ASSERT_TRUE(reading.opened);
        ASSERT_TRUE(info.hasExif) << reading.lastError;
        // Most files end behind the EXIF segment: the scan fails, the data stays.
        if (!reading.completed) {
            ++cutShort;
            EXPECT_EQ(reading.lastError, "Premature end of file?");
        }
        EXPECT_EQ(TextOf(info.originalDateTime), sample.dateTimeOriginal);
        EXPECT_EQ(TextOf(info.cameraMaker), sample.make);
        EXPECT_EQ(TextOf(info.cameraModel), sample.model);
        EXPECT_EQ(TextOf(info.version), sample.version);
        EXPECT_EQ(info.orientation, sample.orientation);
        EXPECT_EQ(info.isoEquivalent, sample.isoEquivalent);
        EXPECT_EQ(info.flashUsed, sample.flashUsed);
        EXPECT_FLOAT_EQ(info.exposureTime, Ratio(sample.exposureTime));
        EXPECT_FLOAT_EQ(info.apertureNumber, Ratio(sample.fNumber));
        EXPECT_FLOAT_EQ(info.focalLength, Ratio(sample.focalLength));
        EXPECT_FLOAT_EQ(info.exposureBias, Ratio(sample.exposureBias));
        EXPECT_EQ(info.exposureProgram, sample.exposureProgram);
        EXPECT_EQ(info.meteringMode, sample.meteringMode);
        EXPECT_EQ(info.whitebalance, sample.lightSource);
        EXPECT_EQ(info.compressionLevel, sample.compressionLevel);
        // The picture's resolution, not that of its thumbnail's directory.
        EXPECT_FLOAT_EQ(info.xResolution, Ratio(sample.xResolution));
        EXPECT_FLOAT_EQ(info.yResolution, Ratio(sample.yResolution));
        // Code 3 maps to 1/2.54, about 0.3937; code 0 maps to 0; any other code maps to 1.
        EXPECT_FLOAT_EQ(info.resolutionUnit, sample.resolutionUnit == 3
                                                 ? static_cast<float>(1 / 2.54)
                                             : sample.resolutionUnit == 0 ? 0.0F
                                                                          : 1.0F);

        const CaptureTime time = ReadCaptureTime(path);
        std::string display = sample.dateTimeOriginal;
        if (display.empty()) {
            EXPECT_EQ(time, -1);
            continue;
        }
        // Positions 4 and 7 hold the ':' after year and month in EXIF form; swapping them for '-'
        // gives the display text.
        display[4] = display[7] = '-';
        EXPECT_EQ(LocalText(time), display);
        EXPECT_TRUE(IsCaptureTimeAvailable(time));
    }
    EXPECT_GE(cutShort, 40);
}

// The first two files give no EXIF at all, so reading gives 0; the third keeps hasExif without a
// date, so reading gives -1. Each must leave an error text in the reading.
TEST(GoldenSamples, CorruptFilesAreReadWithoutHarm) {
    struct Case {
        const char* name;
        bool hasExif;
    };
    // Tags with counts that reach far beyond their segment fail the first
    // directory; the links of the third lead in circles.
    for (const Case& c : {Case{"huge_tag_exif.jpg", false}, Case{"max_uint32_exif.jpg", false},
                          Case{"infinite_loop_exif.jpg", true}}) {
        SCOPED_TRACE(c.name);
        const auto path = Corpus / "corrupt" / c.name;
        ExifInfo info{};
        const HeaderReading reading = ReadPictureHeader(path, info);
        EXPECT_TRUE(reading.opened);
        EXPECT_EQ(info.hasExif, c.hasExif);
        EXPECT_NE(reading.lastError, "");
        EXPECT_EQ(ReadCaptureTime(path), c.hasExif ? -1 : 0);
    }
}

// ShiftedByCalendar adds seconds to a wall-clock reading as though every day had 86400 seconds, so
// a day across a change night lands on the same clock time and an hour across a change moves the
// clock by exactly one hour, whatever TZ says. It also goes below 1970, which capture times do
// not, and the two 99999-hour cases move forward and back between the same two readings.
TEST(CaptureTimeText, CalendarShiftsMoveTheWallClockWhateverTheZone) {
    struct Case {
        DateTimeFields from;
        std::int64_t seconds;
        DateTimeFields to;
    };
    const Case cases[] = {
        // Across the nights the clocks change in Europe and North America.
        {{2020, 10, 24, 12, 0, 0}, 24 * 3600, {2020, 10, 25, 12, 0, 0}},
        {{2020, 3, 28, 12, 0, 0}, 24 * 3600, {2020, 3, 29, 12, 0, 0}},
        {{2020, 10, 25, 2, 10, 0}, 3600, {2020, 10, 25, 3, 10, 0}},
        {{2020, 11, 1, 1, 30, 0}, -3600, {2020, 11, 1, 0, 30, 0}},
        // Month, year and leap-day ends, both ways.
        {{2019, 12, 31, 23, 59, 59}, 1, {2020, 1, 1, 0, 0, 0}},
        {{2020, 3, 1, 0, 0, 0}, -1, {2020, 2, 29, 23, 59, 59}},
        {{2100, 2, 28, 12, 0, 0}, 24 * 3600, {2100, 3, 1, 12, 0, 0}},
        {{2000, 2, 28, 12, 0, 0}, 24 * 3600, {2000, 2, 29, 12, 0, 0}},
        {{1970, 1, 1, 0, 0, 0}, -1, {1969, 12, 31, 23, 59, 59}},
        // The largest offsets, 99999 hours either way.
        {{2011, 9, 26, 16, 15, 9}, 99999LL * 3600, {2023, 2, 22, 7, 15, 9}},
        {{2023, 2, 22, 7, 15, 9}, -99999LL * 3600, {2011, 9, 26, 16, 15, 9}},
        {{2011, 9, 26, 16, 15, 9}, 0, {2011, 9, 26, 16, 15, 9}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShiftedByCalendar(c.from, c.seconds), c.to)
            << c.from[0] << "-" << c.from[1] << "-" << c.from[2] << " " << c.seconds;
    }
}

} // namespace
} // namespace velmora
