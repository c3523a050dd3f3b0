// Corrected capture times written into copies: exactly the DateTimeOriginal
// the reader takes, every date text holding the same reading (EXIF and XMP),
// moved by the calendar in every time zone, and nothing else.

#include "export/CaptureTimeRewrite.h"

#include "filesystem/FileSystem.h"
#include "metadata/ExifInfo.h"
#include "metadata/ExifReader.h"
#include "metadata/PictureHeader.h"
#include "support/FileText.h"
#include "support/IsoFiles.h"
#include "support/JpegBuilder.h"
#include "support/PictureFiles.h"
#include "support/TemporaryFolder.h"
#include "support/TiffBuilder.h"
#include "support/TimeZoneOverride.h"
#ifndef _WIN32
#include "support/ToolRun.h"
#endif

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace velmora {
namespace {

using fixture::ByteOrder;
using fixture::JpegBuilder;
using fixture::TiffBuilder;
using fixture::TiffDirectory;
namespace tag = fixture::tag;
namespace tiff = fixture::tiff;

constexpr std::int64_t Hour = 3600;
constexpr std::int64_t Day = 24 * Hour;

struct Rewritten {
    CaptureTimeRewrite result;
    std::string before;
    std::string after;
    std::string readBack; // the DateTimeOriginal the reader takes from the result
};

Rewritten Rewrite(const std::vector<std::uint8_t>& bytes, const TimeCorrection& correction,
                  bool writable = true) {
    const fixture::TemporaryFolder folder;
    const auto path = folder / "copy.jpg";
    fixture::WriteBytes(path, bytes);
    Rewritten rewritten;
    rewritten.before = fixture::ReadFile(path);
    {
        SystemFile file;
        EXPECT_FALSE(writable ? OpenForReadingAndWriting(path, file) : OpenForReading(path, file));
        rewritten.result = RewriteCaptureTime(file, correction);
    }
    rewritten.after = fixture::ReadFile(path);
    ExifInfo info{};
    ReadPictureHeader(path, info);
    rewritten.readBack = TextOf(info.originalDateTime);
    return rewritten;
}

TimeCorrection Shift(std::int64_t seconds) {
    return {.calendarShift = seconds, .setTo = std::nullopt};
}

// `text` with every occurrence of each `from` replaced by its `to`.
std::string Replaced(std::string text,
                     const std::vector<std::pair<std::string, std::string>>& replacements) {
    for (const auto& [from, to] : replacements) {
        for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + 1)) {
            text.replace(at, from.size(), to);
        }
    }
    return text;
}

std::vector<std::uint8_t> Jpeg(const std::vector<std::vector<std::uint8_t>>& tiffBlocks,
                               std::string_view xmp = {}) {
    JpegBuilder jpeg;
    jpeg.StartOfImage().Jfif();
    for (const auto& block : tiffBlocks) {
        jpeg.Exif(block);
    }
    if (!xmp.empty()) {
        jpeg.Segment(0xE1, std::string("http://ns.adobe.com/xap/1.0/\0", 29) + std::string(xmp));
    }
    jpeg.Frame(30, 40).StartOfScan().EndOfImage();
    return jpeg.Data();
}

TiffDirectory WithExif(TiffDirectory first, TiffDirectory exif) {
    first.SubDirectory(tag::ExifPointer, std::move(exif));
    return first;
}

TiffDirectory Dated(std::uint16_t dateTag, std::string_view text) {
    TiffDirectory directory;
    directory.Ascii(dateTag, text);
    return directory;
}

constexpr const char* Old = "2011:09:26 16:15:09";   // the reading the reader takes
constexpr const char* New = "2011:09:27 17:15:10";   // Old + 1 day 1 hour 1 second
constexpr const char* Other = "2010:01:02 03:04:05"; // another reading: kept
constexpr std::int64_t OldToNew = Day + Hour + 1;

// A RAW file (an ARW's layout) whose second directory, at `secondAt`, holds
// DateTime at the reading, as its first directory and EXIF directory do.
std::vector<std::uint8_t> RawWithSecondDirectoryAt(ByteOrder order, std::uint32_t secondAt) {
    TiffDirectory second = Dated(tag::DateTime, Old);
    second.Long(tag::ThumbnailLength, 0);
    const std::vector<std::uint8_t> tail =
        TiffBuilder(order).FirstDirectoryOffset(secondAt).Build(second);
    TiffDirectory first = Dated(tag::DateTime, Old);
    first.NextOffset(secondAt);
    std::vector<std::uint8_t> file =
        TiffBuilder(order).Build(WithExif(first, Dated(tag::DateTimeOriginal, Old)));
    file.insert(file.end(), tail.begin() + static_cast<std::ptrdiff_t>(file.size()), tail.end());
    return file;
}

struct PlaceCase {
    const char* name;
    std::function<std::vector<std::uint8_t>(ByteOrder)> bytes;
};

// Wherever the reader finds its DateTimeOriginal, that text and every other
// date text holding the same reading change, and nothing else does.
TEST(CaptureTimeRewrite, RewritesTheTextTheReaderTakesWhereverItLies) {
    const std::vector<PlaceCase> cases{
        {"two EXIF segments: the last one's",
         [](ByteOrder order) {
             const TiffBuilder tiff(order);
             return Jpeg({tiff.Build(WithExif({}, Dated(tag::DateTimeOriginal, Other))),
                          tiff.Build(WithExif({}, Dated(tag::DateTimeOriginal, Old)))});
         }},
        {"the same reading in two segments",
         [](ByteOrder order) {
             const TiffBuilder tiff(order);
             return Jpeg({tiff.Build(WithExif({}, Dated(tag::DateTimeOriginal, Old))),
                          tiff.Build(WithExif({}, Dated(tag::DateTimeOriginal, Old)))});
         }},
        {"first directory and EXIF directory",
         [](ByteOrder order) {
             return Jpeg({TiffBuilder(order).Build(WithExif(Dated(tag::DateTimeOriginal, Other),
                                                            Dated(tag::DateTimeOriginal, Old)))});
         }},
        {"a repeated entry",
         [](ByteOrder order) {
             TiffDirectory exif = Dated(tag::DateTimeOriginal, Other);
             exif.Ascii(tag::DateTimeOriginal, Old);
             return Jpeg({TiffBuilder(order).Build(WithExif({}, exif))});
         }},
        {"first directory only, with DateTime and DateTimeDigitized",
         [](ByteOrder order) {
             TiffDirectory first = Dated(tag::DateTimeOriginal, Old);
             first.Ascii(tag::DateTime, Old);
             return Jpeg(
                 {TiffBuilder(order).Build(WithExif(first, Dated(tag::DateTimeDigitized, Old)))});
         }},
        {"the thumbnail's directory only",
         [](ByteOrder order) {
             TiffDirectory first;
             first.Ascii(tag::Make, "Maker").Next(Dated(tag::DateTimeOriginal, Old));
             return Jpeg({TiffBuilder(order).Build(first)});
         }},
        {"UNDEFINED without a zero, DateTime of another reading",
         [](ByteOrder order) {
             TiffDirectory exif;
             exif.Bytes(tag::DateTimeOriginal, tiff::Undefined, Old);
             return Jpeg({TiffBuilder(order).Build(WithExif(Dated(tag::DateTime, Other), exif))});
         }},
        {"behind 300 KiB of ICC profile chunks",
         [](ByteOrder order) {
             JpegBuilder jpeg;
             jpeg.StartOfImage();
             for (int i = 0; i < 30; ++i) {
                 jpeg.Segment(0xE2, std::string(10 * 1024, 'c'));
             }
             jpeg.Exif(TiffBuilder(order).Build(WithExif({}, Dated(tag::DateTimeOriginal, Old))))
                 .Frame(30, 40)
                 .StartOfScan();
             return jpeg.Data();
         }},
        // A RAW file's second directory (an ARW's) far behind the directories
        // that hold the reading: its DateTime moves too.
        {"a RAW file's second directory, 200 KiB behind its first",
         [](ByteOrder order) { return RawWithSecondDirectoryAt(order, 200 * 1024); }},
        {"a camera picture",
         [](ByteOrder order) {
             return fixture::CameraJpeg(
                 {.dateTimeOriginal = Old, .byteOrder = order, .dateTimeDigitized = Old});
         }},
    };
    for (const ByteOrder order : {ByteOrder::Intel, ByteOrder::Motorola}) {
        for (const PlaceCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (order == ByteOrder::Intel ? " (II)" : " (MM)"));
            const Rewritten rewritten = Rewrite(c.bytes(order), Shift(OldToNew));
            EXPECT_EQ(rewritten.result.outcome, RewriteOutcome::Rewritten);
            EXPECT_FALSE(rewritten.result.error);
            EXPECT_EQ(rewritten.readBack, New);
            EXPECT_EQ(rewritten.after, Replaced(rewritten.before, {{Old, New}}));
        }
    }
}

// The XMP date properties that hold the recorded reading follow it, each in
// its own form; others stay.
TEST(CaptureTimeRewrite, RewritesMatchingXmpDatesInTheirOwnForm) {
    const std::string xmp =
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF><rdf:Description\n"
        " exif:DateTimeOriginal=\"2011-09-26T16:15:09+02:00\"\n"
        " xmp:CreateDate = '2011-09-26T16:15:09.25Z'\n"
        " xmp:ModifyDate=\"2012-01-01T10:00:00\"\n"
        " xmp:MetadataDate=\"2011-09-26T16:15:09\">\n"
        "<photoshop:DateCreated>2011-09-26</photoshop:DateCreated>\n"
        "<exif:DateTimeDigitized> 2011-09-26T16:15-07:00 </exif:DateTimeDigitized>\n"
        "<xmp:ModifyDate>2011-09-26T16:15:10</xmp:ModifyDate>\n"
        "</rdf:Description></rdf:RDF></x:xmpmeta>";
    for (const ByteOrder order : {ByteOrder::Intel, ByteOrder::Motorola}) {
        const Rewritten rewritten = Rewrite(
            Jpeg({TiffBuilder(order).Build(WithExif({}, Dated(tag::DateTimeOriginal, Old)))}, xmp),
            Shift(OldToNew));
        EXPECT_EQ(rewritten.result.outcome, RewriteOutcome::Rewritten);
        EXPECT_EQ(rewritten.after,
                  Replaced(rewritten.before,
                           {{Old, New},
                            {"\"2011-09-26T16:15:09+02:00\"", "\"2011-09-27T17:15:10+02:00\""},
                            {"'2011-09-26T16:15:09.25Z'", "'2011-09-27T17:15:10.25Z'"},
                            {">2011-09-26<", ">2011-09-27<"},
                            {" 2011-09-26T16:15-07:00 ", " 2011-09-27T17:15-07:00 "}}));
    }
}

// A packet full of broken date values: none of them is touched.
TEST(CaptureTimeRewrite, BrokenXmpValuesAreLeftAlone) {
    std::string xmp;
    while (xmp.size() < 60000) {
        xmp += " xmp:CreateDate=\"2011-09-26T16:15:09 <exif:DateTimeOriginal> ";
    }
    const Rewritten rewritten =
        Rewrite(Jpeg({TiffBuilder().Build(WithExif({}, Dated(tag::DateTimeOriginal, Old)))}, xmp),
                Shift(OldToNew));
    EXPECT_EQ(rewritten.result.outcome, RewriteOutcome::Rewritten);
    EXPECT_EQ(rewritten.after, Replaced(rewritten.before, {{Old, New}}));
}

// A camera offset corrects the camera's wall clock: the text moves by the
// calendar, the same in every zone these tests run under (Europe/Berlin
// changes its clocks on 2020-10-25 and 2020-03-29).
TEST(CaptureTimeRewrite, MovesTheRecordedTextByTheCalendarInAnyZone) {
    struct Case {
        const char* recorded;
        TimeCorrection correction;
        const char* written;
    };
    const Case cases[] = {
        {"2020:10:24 12:00:00", Shift(Day), "2020:10:25 12:00:00"},
        {"2020:10:25 02:30:00", Shift(Hour), "2020:10:25 03:30:00"},
        {"2020:03:29 01:30:00", Shift(Hour), "2020:03:29 02:30:00"},
        {"2020:03:28 12:00:00", Shift(-Day), "2020:03:27 12:00:00"},
        {"2020:03:01 00:00:00", Shift(-1), "2020:02:29 23:59:59"},
        {"2020:10:24 12:00:00",
         {.calendarShift = Day, .setTo = DateTimeFields{2021, 1, 2, 3, 4, 5}},
         "2021:01:02 03:04:05"},
        {"2020-10-24T12:00:00", Shift(Day), "2020-10-25T12:00:00"}, // the text's separators stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recorded);
        const Rewritten rewritten = Rewrite(
            Jpeg({TiffBuilder().Build(WithExif({}, Dated(tag::DateTimeOriginal, c.recorded)))}),
            c.correction);
        EXPECT_EQ(rewritten.result.outcome, RewriteOutcome::Rewritten);
        EXPECT_EQ(rewritten.after, Replaced(rewritten.before, {{c.recorded, c.written}}));
    }
}

// Without a usable time, or with a corrected time out of range, the copy is
// left byte for byte as it was.
TEST(CaptureTimeRewrite, LeavesTheFileAsItWasWhenThereIsNothingToWrite) {
    const auto dated = [](std::string_view text, std::uint16_t format = tiff::Ascii) {
        TiffDirectory exif;
        exif.Bytes(tag::DateTimeOriginal, format, text);
        return Jpeg({TiffBuilder(ByteOrder::Motorola).Build(WithExif({}, exif))});
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        TimeCorrection correction;
        RewriteOutcome outcome;
    };
    const std::vector<Case> cases{
        {"no EXIF data", fixture::PlainJpeg(), Shift(Hour), RewriteOutcome::NothingToRewrite},
        {"no DateTimeOriginal", fixture::CameraJpeg({.dateTimeOriginal = ""}), Shift(Hour),
         RewriteOutcome::NothingToRewrite},
        {"a short date", dated("2011:09:26 16:15"), Shift(Hour), RewriteOutcome::NothingToRewrite},
        {"no date", dated("not a date at all!!"), Shift(Hour), RewriteOutcome::NothingToRewrite},
        // Read by the calendar's rule, but no date: the copy says so.
        {"no such day", dated("2011:02:30 16:15:09"), Shift(Hour), RewriteOutcome::NotADate},
        {"month 00", dated("2011:00:26 16:15:09"), Shift(Hour), RewriteOutcome::NotADate},
        {"hour 24", dated("2011:09:26 24:15:09"), Shift(Hour), RewriteOutcome::NotADate},
        {"before 1990-01-01 01:00:00", dated("1990:01:01 02:00:00"), Shift(-Hour - 1),
         RewriteOutcome::OutOfRange},
        {"after 3000-12-31 23:59:59", dated("3000:12:31 23:59:58"), Shift(2),
         RewriteOutcome::OutOfRange},
        {"an endless shift", dated(Old), Shift(INT64_MIN), RewriteOutcome::OutOfRange},
        {"set to no date",
         dated(Old),
         {.calendarShift = 0, .setTo = DateTimeFields{2011, 2, 29, 0, 0, 0}},
         RewriteOutcome::OutOfRange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rewritten rewritten = Rewrite(c.bytes, c.correction);
        EXPECT_EQ(rewritten.result.outcome, c.outcome);
        EXPECT_FALSE(rewritten.result.error);
        EXPECT_EQ(rewritten.after, rewritten.before);
    }
    // The range's own ends are written.
    EXPECT_EQ(Rewrite(dated("1990:01:01 02:00:00"), Shift(-Hour)).readBack, "1990:01:01 01:00:00");
    EXPECT_EQ(Rewrite(dated("3000:12:31 23:59:58"), Shift(1)).readBack, "3000:12:31 23:59:59");
}

TEST(CaptureTimeRewrite, AFileThatCannotBeWrittenFailsUnchanged) {
    const Rewritten rewritten = Rewrite(fixture::CameraJpeg(), Shift(Hour), false);
    EXPECT_EQ(rewritten.result.outcome, RewriteOutcome::Rewritten);
    EXPECT_TRUE(rewritten.result.error);
    EXPECT_EQ(rewritten.after, rewritten.before);
}

// A real camera's picture: the reader and exiftool (when installed) both see
// the corrected time afterwards, and the rest of the file is unchanged.
TEST(CaptureTimeRewrite, ARealCameraPictureReadsCorrected) {
    const std::string bytes =
        fixture::ReadFile(std::filesystem::path(VELMORA_GOEXIF_CORPUS) / "sample1.jpg");
    ASSERT_FALSE(bytes.empty()) << VELMORA_GOEXIF_CORPUS;
    const Rewritten rewritten =
        Rewrite(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), Shift(-(Day + Hour)));
    EXPECT_EQ(rewritten.result.outcome, RewriteOutcome::Rewritten);
    EXPECT_FALSE(rewritten.result.error);
    EXPECT_EQ(rewritten.readBack, "2003:11:22 17:07:37");
    EXPECT_EQ(rewritten.after, Replaced(bytes, {{"2003:11:23 18:07:37", "2003:11:22 17:07:37"}}));

#ifndef _WIN32 // exiftool is a Linux program here
    const fixture::TemporaryFolder folder;
    fixture::WriteFile(folder / "copy.jpg", rewritten.after);
    const fixture::ToolRun exiftool =
        fixture::RunTool("command -v exiftool >/dev/null && exiftool -s3 -DateTimeOriginal " +
                         fixture::Quoted(folder / "copy.jpg"));
    if (exiftool.status == 0) {
        EXPECT_EQ(exiftool.output, "2003:11:22 17:07:37\n");
    }
#endif
}

std::string BigEndian(std::uint64_t value, unsigned width) {
    std::string bytes(width, '\0');
    for (unsigned i = width; i-- > 0; value >>= 8) {
        bytes[i] = static_cast<char>(value & 0xFF);
    }
    return bytes;
}

std::string Box(std::string_view type, const std::string& payload) {
    return BigEndian(8 + payload.size(), 4) + std::string(type) + payload;
}

// Seconds since 1904 of a UTC reading, as exiftool shows a video's times.
constexpr std::uint64_t Since1904(std::int64_t unixSeconds) {
    return static_cast<std::uint64_t>(unixSeconds) + 2082844800;
}

// Where the thumbnail item of xiaomi.heic begins.
std::size_t XiaomiThumbnailStart() {
    const std::string bytes =
        fixture::ReadFile(std::filesystem::path(VELMORA_FORMAT_SAMPLES) / "xiaomi.heic");
    return bytes.find("\xFF\xD8\xFF\xE1");
}

// The real files of every kind: the copy's date texts and times move, every
// other byte stays (expected readings from exiftool).
TEST(CaptureTimeRewrite, EveryKindIsRewrittenInPlaceAndNothingElseChanges) {
    struct Case {
        const char* file;
        const char* readBack; // empty: shown in the machine's zone
        std::vector<std::pair<std::string, std::string>> replacements;
        std::size_t keptFrom = 0; // 0: every text found is replaced
    };
    const std::size_t XiaomiThumbnail = XiaomiThumbnailStart();
    const std::uint64_t metaMov = Since1904(1706861397);   // 2024:02:02 08:09:57 UTC
    const std::uint64_t sonyMp4 = Since1904(1777195515);   // 2026:04:26 09:25:15 UTC
    const std::uint64_t appleMov = Since1904(1123769034);  // 2005:08:11 14:03:54 UTC
    const std::uint64_t appleEdit = Since1904(1280504639); // 2010:07:30 15:43:59 UTC
    const std::uint64_t canonM50 = Since1904(1519214936);  // 2018:02:21 12:08:56 UTC
    const std::uint64_t canonR6 = Since1904(1757219087);   // 2025:09:07 04:24:47 UTC
    const Case cases[] = {
        {"pug.heic",
         "2023:02:21 15:33:08",
         {{"2023:02:21 14:33:08", "2023:02:21 15:33:08"},
          {"2023-02-21T14:33:08", "2023-02-21T15:33:08"}}}, // and its XMP item
        // Its thumbnail item, a JPEG of its own, keeps its texts.
        {"xiaomi.heic",
         "2023:04:27 20:44:18",
         {{"2023:04:27 19:44:18", "2023:04:27 20:44:18"}},
         XiaomiThumbnail},
        {"DNG.dng",
         "2005:08:03 19:59:18",
         {{"2005:08:03 18:59:18", "2005:08:03 19:59:18"},
          {"2005-08-03T18:59:18", "2005-08-03T19:59:18"}}},
        {"CanonRaw.cr2", "2005:08:03 19:59:18", {{"2005:08:03 18:59:18", "2005:08:03 19:59:18"}}},
        {"Nikon.nef", "2004:06:09 17:02:35", {{"2004:06:09 16:02:35", "2004:06:09 17:02:35"}}},
        // Its own directories and those of its embedded picture (exiftool's Doc1).
        {"Panasonic.rw2", "2008:08:06 16:21:56", {{"2008:08:06 15:21:56", "2008:08:06 16:21:56"}}},
        // Its CMT texts and its movie's header times (UTC).
        {"CanonRaw.cr3",
         "2018:02:21 13:08:56",
         {{"2018:02:21 12:08:56", "2018:02:21 13:08:56"},
          {BigEndian(canonM50, 4), BigEndian(canonM50 + 3600, 4)}}},
        {"canon-r6.cr3",
         "2025:09:06 21:24:47",
         {{"2025:09:06 20:24:47", "2025:09:06 21:24:47"},
          {BigEndian(canonR6, 4), BigEndian(canonR6 + 3600, 4)}}},
        {"FujiFilm.raf", "2007:05:22 14:58:30", {{"2007:05:22 13:58:30", "2007:05:22 14:58:30"}}},
        {"meta.mov",
         "2019:02:12 16:27:12",
         {{"2019-02-12T15:27:12", "2019-02-12T16:27:12"},
          {BigEndian(metaMov, 4), BigEndian(metaMov + 3600, 4)}}},
        {"sony-a7-xavc.MP4", "", {{BigEndian(sonyMp4, 4), BigEndian(sonyMp4 + 3600, 4)}}},
        {"QuickTime.mov",
         "",
         {{BigEndian(appleMov, 4), BigEndian(appleMov + 3600, 4)},
          {BigEndian(appleEdit, 4), BigEndian(appleEdit + 3600, 4)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string bytes =
            fixture::ReadFile(std::filesystem::path(VELMORA_FORMAT_SAMPLES) / c.file);
        ASSERT_FALSE(bytes.empty());
        const Rewritten rewritten =
            Rewrite(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), Shift(Hour));
        EXPECT_EQ(rewritten.result.outcome, RewriteOutcome::Rewritten);
        EXPECT_FALSE(rewritten.result.error);
        std::string expected = Replaced(bytes, c.replacements);
        if (c.keptFrom != 0) {
            // Texts from there on (another item's) stay as they were.
            expected.replace(c.keptFrom, std::string::npos, bytes.substr(c.keptFrom));
        }
        EXPECT_EQ(rewritten.after.size(), bytes.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < std::min(expected.size(), rewritten.after.size()); ++i) {
            differing += expected[i] != rewritten.after[i] ? 1 : 0;
        }
        EXPECT_EQ(differing, 0u);
        if (*c.readBack != '\0') {
            EXPECT_EQ(rewritten.readBack, c.readBack);
        }
    }

    // An AVCHD stream keeps its bytes and says why.
    const std::string stream =
        fixture::ReadFile(std::filesystem::path(VELMORA_FORMAT_SAMPLES) / "M2TS.mts");
    const Rewritten kept =
        Rewrite(std::vector<std::uint8_t>(stream.begin(), stream.end()), Shift(Hour));
    EXPECT_EQ(kept.result.outcome, RewriteOutcome::KindNotCorrected);
    EXPECT_EQ(kept.after, stream);
}

// Built movie headers: version 0 and 1 fields, a time of 0 or of the 1970
// epoch (placeholders, no time) stays, a Keys text with its zone and the XMP
// dates (`XMP_` in `udta`, the XMP `uuid` box) holding the reading move by the
// calendar, and a time that would not fit its field leaves the file alone.
TEST(CaptureTimeRewrite, MovesEveryMovieTrackAndMediaTimeOfAVideo) {
    const std::uint64_t created = Since1904(1309478400); // 2011-07-01 00:00:00 UTC
    const auto header = [](int version, std::uint64_t creation, std::uint64_t modification) {
        const unsigned width = version == 1 ? 8 : 4;
        return std::string(1, static_cast<char>(version)) + std::string(3, '\0') +
               BigEndian(creation, width) + BigEndian(modification, width) + BigEndian(1000, 4) +
               BigEndian(5000, width) + std::string(80, '\0');
    };
    // XMP packets: `XMP_` in moov's `udta`, and the XMP `uuid` box behind moov.
    const std::string xmpUuid("\xBE\x7A\xCF\xCB\x97\xA9\x42\xE8\x9C\x71\x99\x94\x91\xE3\xAF\xAC",
                              16);
    const auto movie = [&](std::uint64_t creation, const std::string& keysText,
                           std::uint64_t trackModification = 0, const std::string& udtaXmp = {},
                           const std::string& uuidXmp = {}) {
        std::string keys = BigEndian(0, 4) + BigEndian(1, 4) + BigEndian(8 + 32, 4) + "mdta" +
                           "com.apple.quicktime.creationdate";
        const std::string ilst = Box(std::string_view("\0\0\0\1", 4),
                                     Box("data", BigEndian(1, 4) + BigEndian(0, 4) + keysText));
        const std::string meta =
            Box("hdlr", std::string(24, '\0')) + Box("keys", keys) + Box("ilst", ilst);
        const std::string trak = Box("tkhd", header(1, creation, trackModification)) +
                                 Box("mdia", Box("mdhd", header(0, creation, creation + 5)));
        return Box("ftyp", "qt  ") + Box("mdat", std::string(64, '\x55')) +
               Box("moov",
                   Box("mvhd", header(0, creation, creation)) + Box("trak", trak) +
                       (keysText.empty() ? std::string() : Box("meta", meta)) +
                       (udtaXmp.empty() ? std::string() : Box("udta", Box("XMP_", udtaXmp)))) +
               (uuidXmp.empty() ? std::string() : Box("uuid", xmpUuid + uuidXmp));
    };
    const auto xmp = [](const std::string& createDate, const std::string& otherDate) {
        return "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF><rdf:Description xmp:CreateDate='" +
               createDate + "'><xmp:ModifyDate>" + otherDate +
               "</xmp:ModifyDate></rdf:Description></rdf:RDF></x:xmpmeta>";
    };
    const std::string zoned = movie(created, "2011-07-01T02:00:00.5+02:00", Since1904(0),
                                    xmp("2011-07-01T02:00:00+02:00", "2011-07-01T02:00:00"),
                                    xmp("2011-07-01T02:00", "2011-07-01T02:00:00+02:00"));
    const Rewritten moved =
        Rewrite(std::vector<std::uint8_t>(zoned.begin(), zoned.end()), Shift(Day + Hour));
    EXPECT_EQ(moved.result.outcome, RewriteOutcome::Rewritten);
    EXPECT_EQ(moved.readBack, "2011:07:02 03:00:00");
    const std::uint64_t later = created + Day + Hour;
    EXPECT_EQ(moved.after, Replaced(zoned, {{BigEndian(created, 4), BigEndian(later, 4)},
                                            {BigEndian(created, 8), BigEndian(later, 8)},
                                            {BigEndian(created + 5, 4), BigEndian(later + 5, 4)},
                                            {"2011-07-01T02:00:00", "2011-07-02T03:00:00"},
                                            {"2011-07-01T02:00", "2011-07-02T03:00"}}));
    // XMP holding no date of the reading keeps its bytes.
    const std::string otherXmp = movie(created, "2011-07-01T02:00:00+02:00", 0,
                                       xmp("2011-07-01T02:00:01+02:00", "2011-06-30"));
    EXPECT_EQ(
        Rewrite(std::vector<std::uint8_t>(otherXmp.begin(), otherXmp.end()), Shift(Hour)).after,
        Replaced(otherXmp, {{BigEndian(created, 4), BigEndian(created + Hour, 4)},
                            {BigEndian(created + 5, 4), BigEndian(created + Hour + 5, 4)},
                            {"2011-07-01T02:00:00+", "2011-07-01T03:00:00+"}}));

#ifndef _WIN32
    // A UTC time whose corrected reading falls into the hour the clock skips
    // (2021-03-28 02:00 to 03:00 in Berlin): the reading moves by the
    // calendar (01:30 + 1 hour), the zone gives the moment, and the copy
    // reads back as the list shows it (03:30), its times one hour later.
    {
        const fixture::TimeZoneOverride berlin("Europe/Berlin");
        const std::uint64_t halfPastMidnight = Since1904(1616891400); // 00:30 UTC, 01:30 local
        const std::string utc =
            movie(halfPastMidnight, "", 0, xmp("2021-03-28T00:30:00Z", "2021-03-28T01:30:00"));
        const Rewritten skipped =
            Rewrite(std::vector<std::uint8_t>(utc.begin(), utc.end()), Shift(Hour));
        EXPECT_EQ(skipped.result.outcome, RewriteOutcome::Rewritten);
        EXPECT_FALSE(skipped.result.error) << skipped.result.error.message();
        EXPECT_EQ(skipped.readBack, "2021:03:28 03:30:00");
        EXPECT_EQ(
            skipped.after,
            Replaced(utc, {{BigEndian(halfPastMidnight, 4), BigEndian(halfPastMidnight + Hour, 4)},
                           {BigEndian(halfPastMidnight, 8), BigEndian(halfPastMidnight + Hour, 8)},
                           {BigEndian(halfPastMidnight + 5, 4),
                            BigEndian(halfPastMidnight + Hour + 5, 4)},
                           // Its XMP dates: the local reading and the UTC one.
                           {"2021-03-28T00:30:00Z", "2021-03-28T01:30:00Z"},
                           {"2021-03-28T01:30:00<", "2021-03-28T03:30:00<"}}));
    }
#endif

    // Before 1904 is not a time a field can hold.
    const std::string early = movie(60, "");
    const Rewritten kept =
        Rewrite(std::vector<std::uint8_t>(early.begin(), early.end()), Shift(-Day));
    EXPECT_NE(kept.result.outcome, RewriteOutcome::Rewritten);
    EXPECT_EQ(kept.after, early);
}

// A HEIF's Exif item may be split into extents anywhere, even inside a date
// text, with other data between them: wherever the split falls, every date
// text holding the reading moves, and the copy is the file built with the
// corrected texts.
TEST(CaptureTimeRewrite, MovesEveryDateOfAHeifItemSplitAnywhere) {
    const auto tiff = [](ByteOrder order, const char* reading) {
        TiffDirectory first = Dated(tag::DateTime, reading);
        TiffDirectory exif = Dated(tag::DateTimeOriginal, reading);
        exif.Ascii(tag::DateTimeDigitized, reading);
        return TiffBuilder(order).Build(WithExif(std::move(first), std::move(exif)));
    };
    for (const ByteOrder order : {ByteOrder::Intel, ByteOrder::Motorola}) {
        const std::size_t itemSize = 10 + tiff(order, Old).size();
        for (std::uint64_t split = 1; split < itemSize; ++split) {
            SCOPED_TRACE(testing::Message()
                         << (order == ByteOrder::Intel ? "II" : "MM") << ", split at " << split);
            const fixture::HeifLayout layout{
                .ilocVersion = 1, .extents = 2, .firstExtent = split, .extentGap = 7};
            const Rewritten rewritten =
                Rewrite(fixture::HeifFile(tiff(order, Old), layout), Shift(OldToNew));
            ASSERT_EQ(rewritten.result.outcome, RewriteOutcome::Rewritten);
            ASSERT_FALSE(rewritten.result.error) << rewritten.result.error.message();
            const fixture::Bytes corrected = fixture::HeifFile(tiff(order, New), layout);
            ASSERT_EQ(rewritten.after, std::string(corrected.begin(), corrected.end()));
        }
    }
}

// Where a limit stops the rewrite before every date of the copy is reached,
// nothing is moved and the outcome says so: a video with more tracks than a
// walk looks at, a JPEG with more matching date texts than are rewritten or
// more sections than a scan reads, and an XMP sidecar larger than
// XmpSidecarLimit.
TEST(CaptureTimeRewrite, ALimitLeavesTheWholeCopyUnchanged) {
    const std::uint64_t created = Since1904(1309478400); // 2011-07-01 00:00:00 UTC
    const auto header = [](std::uint64_t creation) {
        return std::string(4, '\0') + BigEndian(creation, 4) + BigEndian(creation, 4) +
               BigEndian(1000, 4) + BigEndian(5000, 4) + std::string(80, '\0');
    };
    std::string tracks;
    for (int i = 0; i < 1100; ++i) {
        tracks +=
            Box("trak", Box("tkhd", header(created)) + Box("mdia", Box("mdhd", header(created))));
    }
    const std::string movie = Box("ftyp", "qt  ") + Box("mdat", std::string(64, '\x55')) +
                              Box("moov", Box("mvhd", header(created)) + tracks);

    std::string xmp = "<x:xmpmeta><rdf:RDF><rdf:Description>";
    for (std::size_t i = 0; i <= RewrittenTextLimit; ++i) {
        xmp += "<xmp:CreateDate>2011-09-26T16:15:09</xmp:CreateDate>";
    }
    xmp += "</rdf:Description></rdf:RDF></x:xmpmeta>";
    const std::vector<std::uint8_t> manyTexts = Jpeg(
        {TiffBuilder().Build(WithExif(TiffDirectory(), Dated(tag::DateTimeOriginal, Old)))}, xmp);

    // Sections behind the scan's bound are never looked at: a date there
    // would keep the old reading.
    JpegBuilder longScan;
    longScan.StartOfImage().Jfif().Exif(
        TiffBuilder().Build(WithExif(TiffDirectory(), Dated(tag::DateTimeOriginal, Old))));
    for (int i = 0; i < SectionScanLimit; ++i) {
        longScan.Segment(0xE2, std::string_view("ICC"));
    }
    longScan.Exif(TiffBuilder().Build(Dated(tag::DateTime, Old)));
    longScan.Frame(30, 40).StartOfScan().EndOfImage();

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"a video of 1,100 tracks", std::vector<std::uint8_t>(movie.begin(), movie.end())},
        {"more matching texts than are rewritten", manyTexts},
        {"more sections than a scan reads", longScan.Data()},
        {"a RAW file whose second directory lies beyond the bytes read",
         RawWithSecondDirectoryAt(ByteOrder::Motorola, 3 << 19)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Rewritten rewritten = Rewrite(c.bytes, Shift(Day));
        EXPECT_EQ(rewritten.result.outcome, RewriteOutcome::LimitReached);
        EXPECT_FALSE(rewritten.result.error);
        EXPECT_TRUE(rewritten.after == rewritten.before);
    }

    const fixture::TemporaryFolder folder;
    const std::string dated = "<x:xmpmeta xmp:CreateDate=\"2011-09-26T16:15:09\"/>";
    for (const std::size_t padding : {std::size_t{0}, XmpSidecarLimit}) {
        const std::string sidecar = dated + std::string(padding, ' ');
        fixture::WriteFile(folder / "a.xmp", sidecar);
        SystemFile file;
        ASSERT_FALSE(OpenForReadingAndWriting(folder / "a.xmp", file));
        const CaptureTimeRewrite result =
            RewriteXmpSidecar(file, {{2011, 9, 26, 16, 15, 9}, {2011, 9, 27, 16, 15, 9}});
        EXPECT_EQ(result.outcome,
                  padding == 0 ? RewriteOutcome::Rewritten : RewriteOutcome::LimitReached);
        EXPECT_EQ(fixture::ReadFile(folder / "a.xmp").substr(0, dated.size()),
                  padding == 0 ? "<x:xmpmeta xmp:CreateDate=\"2011-09-27T16:15:09\"/>" : dated);
    }
}

} // namespace
} // namespace velmora
