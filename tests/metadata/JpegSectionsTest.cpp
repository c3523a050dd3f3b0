// The JPEG section scan: marker table, fill bytes, section limit, failure
// texts and the comment section.

#include "ScanBytes.h"
#include "metadata/ExifInfo.h"
#include "support/JpegBuilder.h"
#include "support/PictureFiles.h"
#include "support/TiffBuilder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace velmora {
namespace {

using fixture::JpegBuilder;
using fixture::TiffBuilder;
using fixture::TiffDirectory;
using testing::ElementsAre;

// Builds a default-order TIFF block whose first directory holds Make and a pointer to an EXIF
// subdirectory carrying the given DateTimeOriginal.
std::vector<std::uint8_t> ExifWithDate(std::string_view date) {
    TiffDirectory exif;
    exif.Ascii(fixture::tag::DateTimeOriginal, date);
    TiffDirectory first;
    first.Ascii(fixture::tag::Make, "Maker").SubDirectory(fixture::tag::ExifPointer, exif);
    return TiffBuilder().Build(first);
}

// APP0, the second comment and the non-EXIF APP1 are discarded. The EXIF APP1, the first comment,
// the tables, the ICC APP2, the frame header and the start of scan are retained in file order.
TEST(JpegSections, KeepsSectionsByTheMarkerTableAndStopsAtStartOfScan) {
    JpegBuilder jpeg;
    jpeg.StartOfImage()
        .Jfif()
        .Exif(ExifWithDate("2011:09:26 16:15:09"))
        .Comment("first")
        .Comment("second")
        .QuantisationTables()
        .Segment(0xE2, "ICC_PROFILE")
        .Segment(0xE1, "http://ns.adobe.com/xap/1.0/")
        .Frame(480, 640, 3, 0xC2)
        .HuffmanTables();
    // The reader must stop right behind the start-of-scan header and never read into the 100 scan
    // bytes that follow.
    const std::size_t scanStart = jpeg.Data().size() + 14; // behind the SOS header
    jpeg.StartOfScan(100).EndOfImage();

    ScanBytes scan(jpeg.Data());
    EXPECT_TRUE(scan.result);
    EXPECT_THAT(scan.Markers(), ElementsAre(0xE1, 0xFE, 0xDB, 0xE2, 0xC2, 0xC4, 0xDA));
    EXPECT_TRUE(scan.info.hasExif);
    EXPECT_EQ(TextOf(scan.info.originalDateTime), "2011:09:26 16:15:09");
    EXPECT_EQ(TextOf(scan.info.comments), "first");
    EXPECT_EQ(scan.info.height, 480);
    EXPECT_EQ(scan.info.width, 640);
    EXPECT_EQ(scan.info.isColor, 1);
    EXPECT_EQ(scan.info.process, 0xC2);
    EXPECT_EQ(scan.stoppedAt, scanStart) << "read past the start of scan";
    EXPECT_EQ(scan.LastError(), "");
    // A good file prints nothing to the output.
    EXPECT_TRUE(scan.output.empty());
    // A retained section holds its length bytes as they stood in the file.
    const JpegSection& exif = scan.walker->Section(0);
    EXPECT_EQ(exif.data[0] * 256 + exif.data[1], exif.length);
}

// Every marker from 0xC0 to 0xCF fills the frame fields except 0xC4 (Huffman tables), 0xC8
// (reserved) and 0xCC (arithmetic conditioning). A single component leaves isColor at 0.
TEST(JpegSections, FrameHeaderMarkersFillTheFrameFields) {
    for (int marker = 0xC0; marker <= 0xCF; ++marker) {
        JpegBuilder jpeg;
        jpeg.StartOfImage().Frame(300, 400, 1, static_cast<std::uint8_t>(marker)).StartOfScan();
        ScanBytes scan(jpeg.Data());
        const bool frame = marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        SCOPED_TRACE(marker);
        EXPECT_TRUE(scan.result);
        EXPECT_EQ(scan.info.process, frame ? marker : 0);
        EXPECT_EQ(scan.info.height, frame ? 300 : 0);
        EXPECT_EQ(scan.info.width, frame ? 400 : 0);
        EXPECT_EQ(scan.info.isColor, 0);
    }
}

// The second full frame header overwrites the first. The short 0xC0 segment changes nothing, so
// its process stays 0xC1, yet it is still retained: two frames, the short one and the start of
// scan make 4 sections.
TEST(JpegSections, LastFrameHeaderWinsAndShortOnesAreNotReadPastTheirEnd) {
    JpegBuilder jpeg;
    jpeg.StartOfImage()
        .Frame(100, 200, 3)
        .Frame(300, 400, 1, 0xC1)
        .Segment(0xC0, std::string("\x08\x01\x02\x03\x04", 5)) // 7 bytes: no component count
        .StartOfScan();
    ScanBytes scan(jpeg.Data());
    EXPECT_TRUE(scan.result);
    EXPECT_EQ(scan.info.height, 300);
    EXPECT_EQ(scan.info.width, 400);
    EXPECT_EQ(scan.info.isColor, 0);
    EXPECT_EQ(scan.info.process, 0xC1);
    EXPECT_EQ(scan.walker->SectionCount(), 4);
}

// Start of image followed directly by start of scan succeeds with empty fields and only the 0xDA
// section retained.
TEST(JpegSections, ImageWithoutHeaderSectionsIsAcceptedEmpty) {
    JpegBuilder jpeg;
    jpeg.StartOfImage().StartOfScan();
    ScanBytes scan(jpeg.Data());
    EXPECT_TRUE(scan.result);
    EXPECT_FALSE(scan.info.hasExif);
    EXPECT_EQ(scan.info.width, 0);
    EXPECT_THAT(scan.Markers(), ElementsAre(0xDA));
}

// FF D9 in place of the start of image leaves the scan failed with no error text and no sections,
// so the EXIF segment behind it is never read.
TEST(JpegSections, SecondByteMustStartTheImage) {
    JpegBuilder jpeg;
    jpeg.Bytes(std::string("\xFF\xD9", 2)).Exif(ExifWithDate("2011:09:26 16:15:09"));
    ScanBytes scan(jpeg.Data());
    EXPECT_TRUE(scan.scanned);
    EXPECT_FALSE(scan.result);
    EXPECT_EQ(scan.LastError(), "");
    EXPECT_EQ(scan.walker->SectionCount(), 0);
    EXPECT_FALSE(scan.info.hasExif);

    // Bytes that are not a JPEG are not taken into the section scan at all.
    ScanBytes notJpeg(std::vector<std::uint8_t>{0x89, 'P', 'N', 'G'});
    EXPECT_FALSE(notJpeg.scanned);
}

// Odd and even fill counts, and one larger than any 16-bit length, must all be skipped.
TEST(JpegSections, AcceptsAnyNumberOfFillBytesInFrontOfAMarker) {
    const auto withFill = [](std::size_t extra) {
        JpegBuilder jpeg;
        jpeg.StartOfImage().Fill(extra).Frame(10, 20).StartOfScan();
        return jpeg.Data();
    };
    for (const std::size_t extra : {std::size_t{5}, std::size_t{6}, std::size_t{70000}}) {
        SCOPED_TRACE(extra); // extra bytes besides the marker's own 0xFF
        ScanBytes scan(withFill(extra));
        EXPECT_TRUE(scan.result);
        EXPECT_EQ(scan.info.width, 20);
        EXPECT_TRUE(scan.output.empty());
    }

    // Fill bytes up to the scan's byte bound end it.
    ScanBytes endless(withFill(HeaderByteLimit + 10));
    EXPECT_FALSE(endless.result);
    EXPECT_THAT(endless.output, ElementsAre("too many padding unsigned chars\n"));
    EXPECT_EQ(endless.LastError(), "");
    EXPECT_EQ(endless.stoppedAt, HeaderByteLimit);

    // A marker code without any 0xFF in front of it is taken as it is.
    JpegBuilder bare;
    bare.StartOfImage().Bytes(std::string("\xC0\x00\x08\x08\x00\x0A\x00\x14\x03", 9)).StartOfScan();
    ScanBytes noFill(bare.Data());
    EXPECT_TRUE(noFill.result);
    EXPECT_EQ(noFill.info.width, 20);
}

// One damaged input: a name for the trace, its bytes and the error text the reader must leave.
struct BrokenFile {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* lastError;
};

std::vector<std::uint8_t> Bytes(JpegBuilder& jpeg) {
    return jpeg.Data();
}

// A length of 1, a file ending after one length byte, and a file ending where a marker should be
// all give "invalid marker". A length of 0xFFFF with only four payload bytes gives the
// premature-end text. No case prints to the output.
TEST(JpegSections, StopsAtTheFirstDamageWithItsText) {
    std::vector<BrokenFile> cases;
    {
        JpegBuilder jpeg;
        jpeg.StartOfImage().SegmentHeader(0xDB, 1);
        cases.push_back({"length below 2", Bytes(jpeg), "invalid marker"});
    }
    {
        JpegBuilder jpeg;
        jpeg.StartOfImage().Frame(1, 1).Bytes(std::string("\xFF\xDB\x00", 3));
        cases.push_back({"end of file inside a length", Bytes(jpeg), "invalid marker"});
    }
    {
        JpegBuilder jpeg;
        jpeg.StartOfImage().Frame(1, 1);
        cases.push_back({"end of file at a marker", Bytes(jpeg), "invalid marker"});
    }
    {
        JpegBuilder jpeg;
        jpeg.StartOfImage().SegmentHeader(0xE1, 0xFFFF).Bytes("Exif");
        cases.push_back({"payload cut short", Bytes(jpeg), "Premature end of file?"});
    }
    for (const auto& broken : cases) {
        SCOPED_TRACE(broken.name);
        ScanBytes scan(broken.bytes);
        EXPECT_FALSE(scan.result);
        EXPECT_EQ(scan.LastError(), broken.lastError);
        EXPECT_TRUE(scan.output.empty());
    }
}

// An end-of-image marker read with length 2 ends the scan unsuccessfully with a printed message
// rather than an error, while keeping the EXIF data already parsed.
TEST(JpegSections, EndOfImageBeforeTheScanKeepsTheExifData) {
    // Like every marker, the end of image is read with a length.
    JpegBuilder jpeg;
    jpeg.StartOfImage()
        .Exif(ExifWithDate("2011:09:26 16:15:09"))
        .SegmentHeader(0xD9, 2)
        .StartOfScan();
    ScanBytes scan(jpeg.Data());
    EXPECT_FALSE(scan.result);
    EXPECT_THAT(scan.output, ElementsAre("No image in jpeg!\n"));
    EXPECT_EQ(scan.LastError(), "");
    EXPECT_TRUE(scan.info.hasExif);
    EXPECT_EQ(TextOf(scan.info.originalDateTime), "2011:09:26 16:15:09");

    // At the very end of the file it has no length to read.
    JpegBuilder atEnd;
    // EndOfImage writes only the marker, so reading its length runs past the file and sets the
    // error.
    atEnd.StartOfImage().Exif(ExifWithDate("2011:09:26 16:15:09")).EndOfImage();
    ScanBytes ended(atEnd.Data());
    EXPECT_FALSE(ended.result);
    EXPECT_EQ(ended.LastError(), "invalid marker");
    EXPECT_TRUE(ended.info.hasExif);
}

// Filling the table exactly up to SectionLimit is not an error: the scan still succeeds.
TEST(JpegSections, SectionLimitCountsOnlyRetainedSections) {
    // 19 kept sections, then discarded APP0, later comments and a non-EXIF
    // APP1: the start of scan is the 20th retained section.
    JpegBuilder jpeg;
    jpeg.StartOfImage().Exif(ExifWithDate("2011:09:26 16:15:09")).Comment("kept");
    for (int i = 0; i < 17; ++i) {
        jpeg.Segment(0xE2, "icc").Jfif().Comment("dropped").Segment(0xE1, "XMP");
    }
    jpeg.StartOfScan();
    ScanBytes scan(jpeg.Data());
    EXPECT_TRUE(scan.result);
    EXPECT_EQ(scan.walker->SectionCount(), SectionLimit);
    EXPECT_EQ(TextOf(scan.info.comments), "kept");

    // Behind a full table the scan goes on without retaining: ICC profiles in
    // many chunks, then the EXIF segment, a comment and the frame header are
    // still read, and the start of scan still ends the scan.
    JpegBuilder many;
    many.StartOfImage();
    for (int i = 0; i < 3 * SectionLimit; ++i) {
        many.Segment(0xE2, "icc");
    }
    many.Exif(ExifWithDate("2011:09:26 16:15:09")).Comment("late").Frame(10, 20).StartOfScan();
    ScanBytes over(many.Data());
    EXPECT_TRUE(over.result);
    EXPECT_EQ(over.LastError(), "");
    EXPECT_EQ(over.walker->SectionCount(), SectionLimit);
    EXPECT_TRUE(over.info.hasExif);
    EXPECT_EQ(TextOf(over.info.originalDateTime), "2011:09:26 16:15:09");
    EXPECT_EQ(TextOf(over.info.comments), "late");
    EXPECT_EQ(over.info.width, 20);
}

TEST(JpegSections, EndlessDiscardedSectionsStopTheScanAtItsBounds) {
    // Empty APP0 sections are discarded and never reach SectionLimit; the scan
    // still ends after SectionScanLimit sections, long before the end of the
    // file, and keeps the EXIF data read before.
    const auto emptyApp0s = [](int count) {
        JpegBuilder jpeg;
        jpeg.StartOfImage().Exif(ExifWithDate("2011:09:26 16:15:09"));
        for (int i = 0; i < count; ++i) {
            jpeg.Segment(0xE0, "");
        }
        return jpeg.StartOfScan();
    };
    // Ten times SectionScanLimit empty APP0 sections, far more than the bound.
    const JpegBuilder endless = emptyApp0s(10 * SectionScanLimit);
    ScanBytes stopped(endless.Data());
    EXPECT_FALSE(stopped.result);
    EXPECT_EQ(stopped.LastError(), "Too many sections in jpg file");
    EXPECT_TRUE(stopped.info.hasExif);
    EXPECT_EQ(TextOf(stopped.info.originalDateTime), "2011:09:26 16:15:09");
    // Stopping within the first fifth of the file shows the bound ends the scan early, not the end
    // of the data.
    EXPECT_LT(stopped.stoppedAt, endless.Data().size() / 5);

    // The start of scan as the last section within the bound is reached.
    EXPECT_TRUE(ScanBytes(emptyApp0s(SectionScanLimit - 2).Data()).result);
    EXPECT_FALSE(ScanBytes(emptyApp0s(SectionScanLimit - 1).Data()).result);

    // Sections of the largest size reach the byte bound long before the
    // section bound.
    const std::vector<std::uint8_t> largest(65533, 0);
    JpegBuilder large;
    large.StartOfImage();
    const auto count = static_cast<int>(HeaderByteLimit / (largest.size() + 4)) + 10;
    for (int i = 0; i < count; ++i) {
        large.Segment(0xE0, largest);
    }
    large.StartOfScan();
    ScanBytes big(large.Data());
    EXPECT_FALSE(big.result);
    EXPECT_EQ(big.LastError(), "Too many sections in jpg file");
    // The stop falls between HeaderByteLimit and one largest section past it, so the byte bound is
    // checked once per section. Hitting it reports the same text as the section bound.
    EXPECT_GE(big.stoppedAt, HeaderByteLimit);
    EXPECT_LT(big.stoppedAt, HeaderByteLimit + largest.size() + 4);
}

// The export rewrites the DateTimeOriginal the reader took: the record says
// where in the file it lies, wherever that is.
TEST(JpegSections, TheDateTimeOriginalTakenIsLocatedInTheFile) {
    // For both byte orders, the second EXIF segment overrides the first. Within it, the
    // subdirectory's Undefined-format value overrides the first directory's ASCII one. Its format,
    // 19-byte length and absolute file offset are recorded.
    for (const auto order : {fixture::ByteOrder::Intel, fixture::ByteOrder::Motorola}) {
        TiffDirectory exif;
        exif.Bytes(fixture::tag::DateTimeOriginal, fixture::tiff::Undefined, "2022:01:02 03:04:05");
        TiffDirectory first;
        first.Ascii(fixture::tag::DateTimeOriginal, "2021:01:02 03:04:05")
            .SubDirectory(fixture::tag::ExifPointer, exif);
        JpegBuilder jpeg;
        jpeg.StartOfImage().Exif(ExifWithDate("2011:09:26 16:15:09"));
        // Each chunk holds 61440 bytes, under the largest payload, and together they put the
        // second EXIF segment more than 300 KiB into the file.
        for (int i = 0; i < 5; ++i) { // 300 KiB of ICC profile chunks
            jpeg.Segment(0xE2, std::string(300 * 1024 / 5, 'c'));
        }
        jpeg.Exif(TiffBuilder(order).Build(first)).StartOfScan();
        ScanBytes scan(jpeg.Data());
        ASSERT_TRUE(scan.result);
        EXPECT_EQ(TextOf(scan.info.originalDateTime), "2022:01:02 03:04:05");
        EXPECT_EQ(scan.info.originalDateTimeFormat, fixture::tiff::Undefined);
        ASSERT_EQ(scan.info.originalDateTimeLength, 19U);
        // Reading 19 bytes at the recorded offset in the built file must give the date, so the
        // offset counts from the start of the file.
        const auto at = jpeg.Data().begin() + static_cast<long>(scan.info.originalDateTimeOffset);
        EXPECT_EQ(std::string(at, at + 19), "2022:01:02 03:04:05");
    }
}

// APP1 segments that are XMP, or too short for the EXIF header, are dropped from the table and
// leave the EXIF flag from the earlier segment set.
TEST(JpegSections, NonExifApplicationSegmentDoesNotChangeTheExifFlag) {
    JpegBuilder jpeg;
    jpeg.StartOfImage()
        .Exif(ExifWithDate("2011:09:26 16:15:09"))
        .Segment(0xE1, "http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>")
        .Segment(0xE1, "Ex") // too short to hold "Exif"
        .StartOfScan();
    ScanBytes scan(jpeg.Data());
    EXPECT_TRUE(scan.result);
    EXPECT_TRUE(scan.info.hasExif);
    EXPECT_THAT(scan.Markers(), ElementsAre(0xE1, 0xDA));
}

// CR LF becomes LF. A lone or trailing CR and other control bytes such as NUL and BEL become '?',
// while tab and bytes from 0x80 up are kept as they are. Text is cut to 998 bytes.
TEST(JpegSections, CommentTextRules) {
    struct Case {
        std::string payload;
        std::string stored;
    };
    const std::vector<Case> cases{
        {"line one\r\nline two", "line one\nline two"},
        {"lone\rreturn", "lone?return"},
        {std::string("nul\0bell\x07tab\t", 13), "nul?bell?tab\t"},
        {"caf\xC3\xA9 \xFF", "caf\xC3\xA9 \xFF"},
        {"ends with\r", "ends with?"},
        {std::string(1200, 'c'), std::string(998, 'c')},
    };
    for (const auto& c : cases) {
        JpegBuilder jpeg;
        jpeg.StartOfImage().Comment(c.payload).StartOfScan();
        ScanBytes scan(jpeg.Data());
        EXPECT_EQ(TextOf(scan.info.comments), c.stored) << c.payload;
    }
}

TEST(JpegSections, ExifSegmentClearsAnEarlierCommentAndALaterOneReplacesTheUserComment) {
    TiffDirectory exif;
    // An 8-byte character-code prefix followed by 9 bytes of text makes 17 bytes. Only the text
    // after the prefix reaches the comments.
    exif.Bytes(fixture::tag::UserComment, fixture::tiff::Undefined,
               std::string("ASCII\0\0\0from exif", 17));
    TiffDirectory first;
    first.SubDirectory(fixture::tag::ExifPointer, exif);
    const auto tiff = TiffBuilder().Build(first);

    // A comment read before an EXIF segment is cleared by that segment, even an EXIF segment with
    // an empty directory.
    JpegBuilder before;
    before.StartOfImage()
        .Comment("lost")
        .Segment(0xE1, fixture::ExifPayload(TiffBuilder().Build(TiffDirectory{})))
        .StartOfScan();
    ScanBytes lost(before.Data());
    EXPECT_TRUE(lost.info.hasExif);
    EXPECT_EQ(TextOf(lost.info.comments), "");

    JpegBuilder userComment;
    userComment.StartOfImage().Exif(tiff).StartOfScan();
    EXPECT_EQ(TextOf(ScanBytes(userComment.Data()).info.comments), "from exif");

    JpegBuilder after;
    after.StartOfImage().Exif(tiff).Comment("section wins").StartOfScan();
    EXPECT_EQ(TextOf(ScanBytes(after.Data()).info.comments), "section wins");
}

TEST(JpegSections, RetainedSectionsHoldTheirBytesWhereverTheFileReadThem) {
    // Sections inside the first read block, one across its end, one larger
    // than a block, and small ones after them: each retained section must hold
    // the file's bytes after the scan, and after the file is gone.
    fixture::CameraPicture picture;
    // A 6000-byte thumbnail makes the EXIF segment large.
    picture.thumbnailBytes = 6000;
    const std::vector<std::uint8_t> tiff =
        fixture::TiffBuilder(fixture::ByteOrder::Motorola).Build(fixture::CameraDirectory(picture));
    // The content cycles through 61 values from a seed, so a section copied from the wrong offset
    // or the wrong chunk fails to match.
    const auto filled = [](std::size_t size, char seed) {
        std::string text(size, '\0');
        for (std::size_t i = 0; i < size; ++i) {
            text[i] = static_cast<char>(seed + static_cast<char>(i % 61));
        }
        return text;
    };
    JpegBuilder jpeg;
    jpeg.StartOfImage()
        .Jfif()
        .Exif(tiff)
        .Segment(0xE2, filled(9000, 'a'))
        .Segment(0xE3, filled(40000, 'b'))
        .QuantisationTables()
        .Frame(3000, 4000)
        .HuffmanTables()
        .StartOfScan();
    const std::vector<std::uint8_t>& bytes = jpeg.Data();

    // Where each section stands in the file (its length bytes), APP0 left out
    // as the reader discards it.
    std::vector<std::size_t> starts;
    // Each step reads the two marker bytes and the big-endian length at at + 2, records where
    // those length bytes stand, and skips the marker plus the length-counted bytes. The walk stops
    // at the start of scan, which is recorded as the last section.
    for (std::size_t at = 2; at + 4 <= bytes.size();) {
        const std::uint8_t marker = bytes[at + 1];
        const std::size_t length = bytes[at + 2] * 256U + bytes[at + 3];
        if (marker != 0xE0) {
            starts.push_back(at + 2);
        }
        if (marker == 0xDA) {
            break;
        }
        at += 2 + length;
    }

    ScanBytes scan(bytes);
    ASSERT_TRUE(scan.result) << scan.LastError();
    EXPECT_EQ(TextOf(scan.info.cameraModel), "VX-100");
    ASSERT_EQ(static_cast<std::size_t>(scan.walker->SectionCount()), starts.size());
    for (int i = 0; i < scan.walker->SectionCount(); ++i) {
        const JpegSection& section = scan.walker->Section(i);
        const std::size_t start = starts[static_cast<std::size_t>(i)];
        // Each retained section must lie inside the file and match the file's bytes from its
        // length bytes onward, whichever read block those bytes came from.
        ASSERT_NE(section.data, nullptr) << i;
        ASSERT_LE(start + static_cast<std::size_t>(section.length), bytes.size()) << i;
        EXPECT_TRUE(std::equal(section.data, section.data + section.length,
                               bytes.begin() + static_cast<std::ptrdiff_t>(start)))
            << "section " << i << " (marker " << section.marker << ")";
    }
    // The thumbnail pointer must reach bytes ending in 0xD9, the end of the embedded JPEG.
    ASSERT_NE(scan.info.thumbnailData, nullptr);
    EXPECT_EQ(scan.info.thumbnailData[0], 0xFF);
    EXPECT_EQ(scan.info.thumbnailData[scan.info.thumbnailSize - 1], 0xD9);
}

// The shared camera fixture scans cleanly, and its thumbnail starts with FF D8 and ends with D9.
TEST(JpegSections, CameraFixtureScansLikeACamera) {
    ScanBytes scan(fixture::CameraJpeg());
    EXPECT_TRUE(scan.result);
    EXPECT_TRUE(scan.info.hasExif);
    EXPECT_EQ(TextOf(scan.info.cameraMaker), "Velmora Optics");
    EXPECT_EQ(scan.info.width, 4000);
    EXPECT_EQ(scan.info.height, 3000);
    ASSERT_NE(scan.info.thumbnailData, nullptr);
    EXPECT_EQ(scan.info.thumbnailData[0], 0xFF);
    EXPECT_EQ(scan.info.thumbnailData[1], 0xD8);
    EXPECT_EQ(scan.info.thumbnailData[scan.info.thumbnailSize - 1], 0xD9);
}

} // namespace
} // namespace velmora

namespace velmora {
namespace {

// Every prefix of a camera header and thousands of single-byte corruptions of
// it: the reader must stop cleanly on each (the address sanitizer watches the
// reads), and whatever it reports must be one of its own texts.
TEST(JpegSections, CutAndCorruptedHeadersAreReadSafely) {
    fixture::CameraPicture picture;
    // Short scan data and a small thumbnail keep the file small, which limits the number of
    // prefixes and corruptions to scan.
    picture.scanBytes = 16;
    picture.thumbnailBytes = 64;
    const auto camera = fixture::CameraJpeg(picture);
    // Every error text the reader may leave, the empty one included.
    const std::vector<std::string> texts{"",
                                         "invalid marker",
                                         "Premature end of file?",
                                         "Too many sections in jpg file",
                                         "Incorrect Exif header",
                                         "Invalid Exif alignment marker.",
                                         "Invalid Exif start (1)",
                                         "Suspicious offset of first IFD value",
                                         "Illegally sized directory",
                                         "Illegal format code in EXIF dir",
                                         "Illegal pointer offset value in EXIF.",
                                         "Illegal subdirectory link",
                                         "Undefined rotation value"};
    const auto check = [&texts](const std::vector<std::uint8_t>& bytes) {
        ScanBytes scan(bytes);
        EXPECT_THAT(texts, testing::Contains(scan.LastError()));
        EXPECT_LE(scan.walker->SectionCount(), SectionLimit);
        // The comment text is always shorter than its array, so it never fills the buffer to the
        // end.
        EXPECT_LT(TextOf(scan.info.comments).size(), scan.info.comments.size());
    };
    // Every seventh prefix length from 0 up to one byte short of the whole file.
    for (std::size_t length = 0; length < camera.size(); length += 7) {
        check(
            std::vector<std::uint8_t>(camera.begin(), camera.begin() + static_cast<long>(length)));
    }
    // A fixed-seed linear congruential generator gives the same corruptions on every run. Shifting
    // right by 8 drops the low bits, which repeat in short cycles.
    std::uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 1664525 + 1013904223;
        return state >> 8;
    };
    for (int i = 0; i < 3000; ++i) {
        auto bytes = camera;
        // One to three bytes are overwritten per copy. Indexes start at 2, so the start-of-image
        // bytes stay intact and the section scan is always reached.
        for (int flips = 1 + i % 3; flips > 0; --flips) {
            bytes[2 + next() % (bytes.size() - 2)] = static_cast<std::uint8_t>(next());
        }
        check(bytes);
    }
}

} // namespace
} // namespace velmora
