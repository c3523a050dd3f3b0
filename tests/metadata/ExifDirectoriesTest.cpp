// The EXIF directory decoder: header checks, directory walk, tag table and the
// guards against damaged or hostile blocks, in both byte orders.

#include "DecodeSegment.h"
#include "metadata/ExifInfo.h"
#include "support/PictureFiles.h"
#include "support/TiffBuilder.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <tuple>

namespace velmora {
namespace {

using fixture::ByteOrder;
using fixture::TiffBuilder;
using fixture::TiffDirectory;
namespace tag = fixture::tag;
namespace tiff = fixture::tiff;

// A fixture run once per byte order, so each TEST_P below decodes both little-endian ("II") and
// big-endian ("MM") blocks built from the same directory description.
class ExifDirectories : public testing::TestWithParam<ByteOrder> {
protected:
    // The block is built in the running instance's byte order; DecodeSegment then puts the
    // "Exif\0\0" prefix in front of it.
    std::vector<std::uint8_t> Block(const TiffDirectory& first) const {
        return TiffBuilder(GetParam()).Build(first);
    }
    // The first directory holds only the pointer to the EXIF directory, so any field the test
    // reads can only come from the EXIF directory passed in.
    static TiffDirectory WithExif(TiffDirectory exif) {
        TiffDirectory first;
        first.SubDirectory(tag::ExifPointer, std::move(exif));
        return first;
    }
};

// Every field of the record but the thumbnail's address, compared field by
// field: the record's padding bytes hold whatever the compiler left there.
auto FieldsOf(const ExifInfo& i) {
    // std::tie gives a tuple of references, so one EXPECT_EQ compares the two records member by
    // member with each member's operator==. thumbnailData is left out because it points into each
    // decoder's own payload, so its offset from the payload is compared separately.
    return std::tie(
        i.version, i.cameraMaker, i.cameraModel, i.originalDateTime, i.originalDateTimeOffset,
        i.originalDateTimeLength, i.originalDateTimeFormat, i.bodySerialNumber, i.originalSubSecond,
        i.originalTimeOffset, i.gpsDateStamp, i.gpsTimeStamp, i.hasGpsTimeStamp, i.height, i.width,
        i.orientation, i.isColor, i.process, i.flashUsed, i.focalLength, i.exposureTime,
        i.apertureNumber, i.distance, i.ccdWidth, i.exposureBias, i.whitebalance, i.meteringMode,
        i.exposureProgram, i.isoEquivalent, i.compressionLevel, i.focalPlaneXRes, i.focalPlaneYRes,
        i.focalPlaneUnits, i.xResolution, i.yResolution, i.resolutionUnit, i.brightness, i.comments,
        i.thumbnailSize, i.hasExif, i.kind, i.duration, i.previewOffset, i.previewLength);
}

// The name generator turns the instances' suffixes /0 and /1 into /Intel and /Motorola in test
// names and failure reports.
INSTANTIATE_TEST_SUITE_P(BothByteOrders, ExifDirectories,
                         testing::Values(ByteOrder::Intel, ByteOrder::Motorola),
                         [](const auto& parameter) {
                             // Only these two values are instantiated, so anything that is not
                             // Intel is Motorola.
                             return parameter.param == ByteOrder::Intel ? "Intel" : "Motorola";
                         });

// Builds a first directory, its EXIF sub-directory with an interoperability sub-directory, and a
// thumbnail directory chained as the next one. It then checks each decoded field. Numbers are
// stored as short, long, rational, signed rational, float and double, so each format's conversion
// is exercised.
TEST_P(ExifDirectories, DecodesEveryStoredTag) {
    TiffDirectory interoperability;
    interoperability.Ascii(tag::InteropIndex, "R98");
    TiffDirectory exif;
    // Worked values: 1/200 gives 0.005, 28/10 gives 2.8, -7/2 gives -3.5, and
    // CompressedBitsPerPixel 14/5 = 2.8 is expected as compressionLevel 2. LightSource lands in
    // whitebalance.
    exif.Rational(tag::ExposureTime, 1, 200)
        .Rational(tag::FNumber, 28, 10)
        .Short(tag::ExposureProgram, 2)
        .Short(tag::IsoSpeed, 400)
        .Bytes(tag::ExifVersion, tiff::Undefined, "0230")
        .Ascii(tag::DateTimeOriginal, "2011:09:26 16:15:09")
        .Rational(tag::CompressedBitsPerPixel, 14, 5)
        .SRational(tag::Brightness, -7, 2)
        .Double(tag::ExposureBias, -0.5)
        .Float(tag::SubjectDistance, 3.25F)
        .Short(tag::MeteringMode, 5)
        .Short(tag::LightSource, 3)
        .Short(tag::Flash, 0x19)
        .Float(tag::FocalLength, 5.8F)
        .Long(tag::PixelXDimension, 3000)
        .Short(tag::PixelYDimension, 2000)
        .SubDirectory(tag::InteropPointer, interoperability)
        .Rational(tag::FocalPlaneXResolution, 2000, 1)
        .Double(tag::FocalPlaneYResolution, 1500.0)
        .Short(tag::FocalPlaneResolutionUnit, 2);
    // The thumbnail directory gets resolutions and a unit that differ from the first directory's,
    // so the test can show which directory's values the record keeps.
    TiffDirectory thumbnail;
    thumbnail.Rational(tag::XResolution, 72, 1)
        .Rational(tag::YResolution, 96, 1)
        .Short(tag::ResolutionUnit, 3)
        .Thumbnail({0xFF, 0xD8, 1, 2, 3, 0xFF, 0xD9});
    TiffDirectory first;
    first.Ascii(tag::Make, "Velmora Optics")
        .Ascii(tag::Model, "VX-100")
        .Short(tag::Orientation, 6)
        .Rational(tag::XResolution, 300, 1)
        .Rational(tag::YResolution, 300, 1)
        .Short(tag::ResolutionUnit, 2)
        .SubDirectory(tag::ExifPointer, exif)
        .Next(thumbnail);

    // The first directory sits at the default offset, and the thumbnail is reached through the
    // next-directory link.
    DecodeSegment decoded(Block(first));
    const ExifInfo& info = decoded.info;
    ASSERT_TRUE(decoded.result) << decoded.lastError;
    // The reader takes its byte order from the block's mark, which must match the order the block
    // was built in.
    EXPECT_EQ(decoded.reader->IsBigEndian(), GetParam() == ByteOrder::Motorola);
    EXPECT_EQ(decoded.lastError, "");
    EXPECT_EQ(TextOf(info.cameraMaker), "Velmora Optics");
    EXPECT_EQ(TextOf(info.cameraModel), "VX-100");
    EXPECT_EQ(TextOf(info.version), "0230");
    EXPECT_EQ(TextOf(info.originalDateTime), "2011:09:26 16:15:09");
    EXPECT_EQ(info.orientation, 6);
    EXPECT_FLOAT_EQ(info.exposureTime, 0.005F);
    EXPECT_FLOAT_EQ(info.apertureNumber, 2.8F);
    EXPECT_EQ(info.exposureProgram, 2);
    EXPECT_EQ(info.isoEquivalent, 400);
    // 2.8 is expected as 2, and the TagTableRules cases give 5/1 as 5 and 4/5 as 0: the
    // bits-per-pixel value is cut down to a whole number.
    EXPECT_EQ(info.compressionLevel, 2);
    EXPECT_FLOAT_EQ(info.brightness, -3.5F);
    EXPECT_FLOAT_EQ(info.exposureBias, -0.5F);
    EXPECT_FLOAT_EQ(info.distance, 3.25F);
    EXPECT_EQ(info.meteringMode, 5);
    EXPECT_EQ(info.whitebalance, 3);
    // Flash 0x19 has bit 0 set, so the flash counts as used.
    EXPECT_EQ(info.flashUsed, 1);
    EXPECT_FLOAT_EQ(info.focalLength, 5.8F);
    // PixelXDimension 3000 (long) beats PixelYDimension 2000 (short): the larger of the two is
    // kept, whatever its format.
    EXPECT_EQ(decoded.reader->LargestImageDimension(), 3000);
    EXPECT_FLOAT_EQ(info.focalPlaneXRes, 2000);
    EXPECT_FLOAT_EQ(info.focalPlaneYRes, 1500);
    // ResolutionUnit 2 maps to 1, so these unit fields hold inches per unit (see UnitTable).
    EXPECT_FLOAT_EQ(info.focalPlaneUnits, 1);
    // Worked number: 1.5 is the largest dimension 3000 times focalPlaneUnits 1, divided by
    // FocalPlaneXResolution 2000.
    EXPECT_FLOAT_EQ(info.ccdWidth, 1.5F);
    // The thumbnail directory's own resolution leaves the picture's in place.
    EXPECT_FLOAT_EQ(info.xResolution, 300);
    EXPECT_FLOAT_EQ(info.yResolution, 300);
    // The first directory's unit 2 gives 1. The thumbnail's unit 3 would have given 1/2.54.
    EXPECT_FLOAT_EQ(info.resolutionUnit, 1);
    ASSERT_EQ(info.thumbnailSize, 7U);
    EXPECT_EQ(info.thumbnailData[0], 0xFF);
    EXPECT_EQ(info.thumbnailData[6], 0xD9);
    // The thumbnail pointer lies inside the caller's payload, past the 6-byte "Exif\0\0" prefix,
    // and its 7 bytes end within the allocation. The record refers to the segment rather than
    // owning a copy, so the payload must outlive it.
    EXPECT_GE(info.thumbnailData, decoded.payload.get() + 6);
    EXPECT_LE(info.thumbnailData + 7, decoded.payload.get() + decoded.size);
}

// The same directory tree is decoded in both orders. Offsets are compared relative to each payload
// because the two buffers lie at different addresses.
TEST_P(ExifDirectories, BothByteOrdersGiveTheSameRecord) {
    const auto other = GetParam() == ByteOrder::Intel ? ByteOrder::Motorola : ByteOrder::Intel;
    const auto first = fixture::CameraDirectory();
    DecodeSegment mine(Block(first));
    DecodeSegment theirs(TiffBuilder(other).Build(first));
    ASSERT_TRUE(mine.result);
    ASSERT_TRUE(theirs.result);
    const ExifInfo &a = mine.info, &b = theirs.info;
    EXPECT_EQ(a.thumbnailData - mine.payload.get(), b.thumbnailData - theirs.payload.get());
    EXPECT_EQ(FieldsOf(a), FieldsOf(b));
}

// Read16, Read32, Read32Signed and ReadNumber use the byte order of the last segment decoded, so a
// segment must be decoded first to set it.
TEST_P(ExifDirectories, ReadsNumbersOfEveryFormatInTheBlockOrder) {
    ExifInfo info{};
    ExifReader reader(info);
    // The reader learns the byte order from a segment's header.
    auto segment = fixture::ExifPayload(Block(TiffDirectory{}));
    // The length passed is the payload size plus 2, the same convention DecodeSegment uses.
    ASSERT_TRUE(reader.DecodeExifSegment(segment.data(), static_cast<int>(segment.size() + 2)));
    ASSERT_EQ(reader.IsBigEndian(), GetParam() == ByteOrder::Motorola);

    // Writes value as size bytes in the instance's byte order, giving input for the reader's
    // number functions.
    const auto bytes = [&](std::uint64_t value, std::size_t size) {
        std::vector<std::uint8_t> out;
        fixture::AppendNumber(out, value, size, GetParam());
        return out;
    };
    EXPECT_EQ(reader.Read16(bytes(0xBEEF, 2).data()), 0xBEEF);
    EXPECT_EQ(reader.Read32(bytes(0xDEADBEEF, 4).data()), 0xDEADBEEFU);
    // 0xFFFFFFFE read as a signed 32-bit number is -2 in two's complement.
    EXPECT_EQ(reader.Read32Signed(bytes(0xFFFFFFFE, 4).data()), -2);

    struct Case {
        int format;
        std::vector<std::uint8_t> value;
        double number;
    };
    // A rational's 8 bytes are the numerator, then the denominator, each 4 bytes in block order.
    auto pair = [&](std::uint32_t a, std::uint32_t b) {
        auto out = bytes(a, 4);
        const auto second = bytes(b, 4);
        out.insert(out.end(), second.begin(), second.end());
        return out;
    };
    // Format codes are TIFF's: 1 byte, 2 ASCII, 3 short, 4 long, 5 rational, 6 signed byte, 7
    // undefined, 8 signed short, 9 signed long, 10 signed rational, 11 float, 12 double. The
    // expectations show that 0 and 13, text, undefined bytes and any rational with a zero
    // denominator all read as 0.
    const std::vector<Case> cases{
        {0, {1, 2, 3, 4}, 0},
        {1, {200}, 200},
        {2, {'7', 0}, 0},
        {3, bytes(65535, 2), 65535},
        {4, bytes(4000000000U, 4), 4000000000.0},
        {5, pair(1, 200), 0.005},
        {5, pair(5, 0), 0},
        {6, {0xFE}, -2},
        {7, {9}, 0},
        {8, bytes(0xFFFF, 2), -1},
        {9, bytes(0x80000000U, 4), -2147483648.0},
        {10, pair(static_cast<std::uint32_t>(-1), 3), -1.0 / 3},
        {10, pair(7, 0), 0},
        {11, bytes(std::bit_cast<std::uint32_t>(0.1F), 4), double{0.1F}},
        {12, bytes(std::bit_cast<std::uint64_t>(-1.0e300), 8), -1.0e300},
        {13, {1, 2, 3, 4, 5, 6, 7, 8}, 0},
    };
    // Doubles are compared exactly. This holds because 1/200 is correctly rounded to the same
    // double as the literal 0.005, and the float case is compared as double{0.1F}, not 0.1.
    for (const auto& c : cases) {
        EXPECT_EQ(reader.ReadNumber(c.value.data(), c.format), c.number) << "format " << c.format;
    }
}

// Payload layout: bytes 0-3 "Exif", 4-5 zero, 6-7 the byte-order mark, 8-9 the magic 42, 10-13 the
// first directory's offset. Each case damages or cuts one of these parts and expects that part's
// error text.
TEST_P(ExifDirectories, RefusesBadHeadersWithTheirTexts) {
    const auto block = Block(TiffDirectory{});
    const auto decode = [](std::vector<std::uint8_t> payload) {
        ExifInfo info{};
        ExifReader reader(info);
        const bool result =
            reader.DecodeExifSegment(payload.data(), static_cast<int>(payload.size() + 2));
        // Mapping success to "ok" lets success and every error text be checked with one string
        // comparison.
        return result ? std::string("ok") : std::string(reader.LastError());
    };
    auto good = fixture::ExifPayload(block);
    EXPECT_EQ(decode(good), "ok");

    auto badName = good;
    // Index 4 is the first of the two zero bytes after "Exif", so "badName" in fact overwrites
    // that zero with 'x'.
    badName[4] = 'x';
    auto noZero = good;
    noZero[5] = 1;
    auto badMark = good;
    // Makes the two mark bytes differ ("IM" or "MI"), which is neither valid mark.
    badMark[7] = badMark[6] == 'I' ? 'M' : 'I';
    // Magic 43 instead of 42 must fail with the same text as a payload cut off inside the magic.
    auto badMagic = TiffBuilder(GetParam()).Magic(43).Build(TiffDirectory{});
    struct Case {
        std::vector<std::uint8_t> payload;
        const char* text;
    };
    // The hand-written payloads are always little-endian, whatever the instance's order. A header
    // cut short fails with the text of the part that is missing.
    const std::vector<Case> cases{
        {badName, "Incorrect Exif header"},
        {noZero, "Incorrect Exif header"},
        {{'E', 'x', 'i', 'f', 0}, "Incorrect Exif header"},
        {badMark, "Invalid Exif alignment marker."},
        {{'E', 'x', 'i', 'f', 0, 0, 'I'}, "Invalid Exif alignment marker."},
        {fixture::ExifPayload(badMagic), "Invalid Exif start (1)"},
        {{'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42}, "Invalid Exif start (1)"},
        {{'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0},
         "Suspicious offset of first IFD value"},
        {{'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0},
         "Suspicious offset of first IFD value"}, // no room for the entry count
        {{'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0},
         "Illegally sized directory"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decode(c.payload), c.text);
    }
}

// The first directory's offset comes from the header, so it may point anywhere in the block,
// including odd offsets such as 17.
TEST_P(ExifDirectories, FirstDirectoryMayLieAnywhereInTheBlock) {
    TiffDirectory exif;
    exif.Ascii(tag::DateTimeOriginal, "2011:09:26 16:15:09");
    const TiffDirectory first = WithExif(exif);
    // Cameras write 8; editors and raw converters put the directory behind
    // other data (300), some compact cameras far behind (6402).
    for (const std::uint32_t offset : {8U, 16U, 17U, 300U, 6402U}) {
        // Each offset has its own block; each must decode without any error text and yield the
        // EXIF date.
        DecodeSegment decoded(TiffBuilder(GetParam()).FirstDirectoryOffset(offset).Build(first));
        EXPECT_TRUE(decoded.result) << offset;
        EXPECT_EQ(decoded.lastError, "") << offset;
        EXPECT_EQ(TextOf(decoded.info.originalDateTime), "2011:09:26 16:15:09") << offset;
    }

    // Inside the header, past the block, or without room for the entry count.
    const auto block = Block(first);
    const auto size = static_cast<std::uint32_t>(block.size());
    // Offsets 0 and 7 fall inside the 8-byte header, size - 1 leaves one byte where the 2-byte
    // entry count needs two, and size and 0xFFFFFFFF lie past the end. The last also makes any
    // 32-bit sum with it wrap.
    for (const std::uint32_t offset : {0U, 7U, size - 1, size, 0xFFFFFFFFU}) {
        auto moved = block;
        // Bytes 4-7 of the TIFF block are the first directory's offset, written in the block's
        // order.
        fixture::PutNumber(moved, 4, offset, 4, GetParam());
        DecodeSegment decoded(moved);
        EXPECT_FALSE(decoded.result) << offset;
        EXPECT_EQ(decoded.lastError, "Suspicious offset of first IFD value") << offset;
        // A refused offset leaves the record empty: no field is read.
        EXPECT_EQ(TextOf(decoded.info.originalDateTime), "") << offset;
    }
}

// The thumbnail directory and its own EXIF sub-directory hold values that clash with the picture's
// (resolution, unit, ISO) and values the picture lacks (model, metering mode). The picture's
// values must win, and the gaps must be filled.
TEST_P(ExifDirectories, ThumbnailDirectoryOnlyFillsWhatThePictureLeftUnset) {
    TiffDirectory exif;
    exif.Ascii(tag::DateTimeOriginal, "2011:09:26 16:15:09").Short(tag::IsoSpeed, 100);
    TiffDirectory thumbnailExif;
    thumbnailExif.Short(tag::IsoSpeed, 3200).Short(tag::MeteringMode, 2);
    TiffDirectory thumbnail;
    thumbnail.Rational(tag::XResolution, 1, 1)
        .Rational(tag::YResolution, 1, 1)
        .Short(tag::ResolutionUnit, 2)
        .Ascii(tag::Model, "thumbnail model")
        .SubDirectory(tag::ExifPointer, thumbnailExif)
        .Thumbnail({0xFF, 0xD8, 0xFF, 0xD9});
    TiffDirectory first;
    first.Rational(tag::XResolution, 96, 1)
        .Rational(tag::YResolution, 96, 1)
        .Short(tag::ResolutionUnit, 3)
        .SubDirectory(tag::ExifPointer, exif)
        .Next(thumbnail);

    DecodeSegment decoded(Block(first));
    const ExifInfo& info = decoded.info;
    ASSERT_TRUE(decoded.result) << decoded.lastError;
    EXPECT_FLOAT_EQ(info.xResolution, 96);
    EXPECT_FLOAT_EQ(info.yResolution, 96);
    // The picture's unit 3 (centimetres) gives 1/2.54; the thumbnail's unit 2 would have given 1.
    EXPECT_FLOAT_EQ(info.resolutionUnit, static_cast<float>(1 / 2.54));
    EXPECT_EQ(info.isoEquivalent, 100);
    // What the picture's directories do not hold is taken from the thumbnail's.
    EXPECT_EQ(TextOf(info.cameraModel), "thumbnail model");
    // Metering mode 2 sits in the thumbnail's EXIF sub-directory, so sub-directories of the
    // thumbnail are followed too.
    EXPECT_EQ(info.meteringMode, 2);
    EXPECT_EQ(info.thumbnailSize, 4U);

    // Between the picture's own directories the last value decoded still wins.
    TiffDirectory repeated;
    // ISO is stored in both the first directory and its EXIF sub-directory. The expected 400 shows
    // that the picture's own directories overwrite one another, unlike the thumbnail, which only
    // fills gaps.
    repeated.Short(tag::IsoSpeed, 100)
        .SubDirectory(tag::ExifPointer, TiffDirectory{}.Short(tag::IsoSpeed, 400));
    EXPECT_EQ(DecodeSegment(Block(repeated)).info.isoEquivalent, 400);

    // A picture directory with hundreds of tags the record has no field for,
    // around the ones it keeps: the thumbnail's values still only fill gaps.
    TiffDirectory crowded;
    crowded.Short(tag::IsoSpeed, 100);
    // 300 unknown tags, with MeteringMode inserted after the 201st. The picture's ISO and metering
    // must still win over the thumbnail's, so the record of which fields the picture set must hold
    // after many entries it skips.
    for (std::uint16_t extra = 0xC000; extra < 0xC000 + 300; ++extra) {
        crowded.Short(extra, 1);
        if (extra == 0xC000 + 200) {
            crowded.Short(tag::MeteringMode, 5);
        }
    }
    TiffDirectory crowdedFirst;
    crowdedFirst.SubDirectory(tag::ExifPointer, crowded).Next(thumbnail);
    const DecodeSegment crowdedDecoded(Block(crowdedFirst));
    ASSERT_TRUE(crowdedDecoded.result) << crowdedDecoded.lastError;
    EXPECT_EQ(crowdedDecoded.info.isoEquivalent, 100);
    EXPECT_EQ(crowdedDecoded.info.meteringMode, 5);
    EXPECT_EQ(TextOf(crowdedDecoded.info.cameraModel), "thumbnail model");
}

// Each bad entry follows a good Make entry. The segment fails with that entry's text, yet Make,
// decoded before it, stays in the record.
TEST_P(ExifDirectories, DamagedFirstDirectoryFailsTheSegmentKeepingEarlierFields) {
    struct Case {
        const char* name;
        TiffDirectory first;
        const char* text;
    };
    std::vector<Case> cases;
    cases.push_back({"illegal format code", {}, "Illegal format code in EXIF dir"});
    // Format code 13 lies outside the 1-12 range the reader accepts.
    cases.back().first.Ascii(tag::Make, "Maker").Raw(tag::Model, 13, 1, 0);
    cases.push_back({"value outside the block", {}, "Illegal pointer offset value in EXIF."});
    cases.back().first.Ascii(tag::Make, "Maker").Raw(tag::Model, tiff::Ascii, 20, 0xFFF0);
    cases.push_back({"huge component count", {}, "Illegal pointer offset value in EXIF."});
    // 0xFFFFFFFF doubles would need far more bytes than any block holds, and this is reported like
    // a value stored outside the block.
    cases.back().first.Ascii(tag::Make, "Maker").Raw(tag::FNumber, tiff::Double, 0xFFFFFFFF, 8);
    cases.push_back({"sub-directory outside the block", {}, "Illegal subdirectory link"});
    cases.back().first.Ascii(tag::Make, "Maker").Long(tag::ExifPointer, 0x7FFF);
    cases.push_back({"next directory outside the block", {}, "Illegal subdirectory link"});
    // The next-directory link is checked like a sub-directory pointer and gives the same text.
    cases.back().first.Ascii(tag::Make, "Maker").NextOffset(0x10000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DecodeSegment decoded(Block(c.first));
        EXPECT_FALSE(decoded.result);
        EXPECT_EQ(decoded.lastError, c.text);
        EXPECT_EQ(TextOf(decoded.info.cameraMaker), "Maker");
    }

    // A count whose entries run past the block.
    auto block = Block(TiffDirectory{}.Ascii(tag::Make, "Maker"));
    // Byte 8 holds the entry count of a first directory at offset 8. 500 entries of 12 bytes each
    // run far past the block.
    fixture::PutNumber(block, 8, 500, 2, GetParam());
    DecodeSegment oversized(block);
    EXPECT_FALSE(oversized.result);
    EXPECT_EQ(oversized.lastError, "Illegally sized directory");
}

// The EXIF directory's link points outside the block. Only that directory's walk stops, and the
// error text is kept while the segment still succeeds.
TEST_P(ExifDirectories, DamagedSubDirectoryEndsOnlyItself) {
    TiffDirectory interoperabilityBad;
    interoperabilityBad.Raw(tag::InteropIndex, 200, 1, 0);
    TiffDirectory exif;
    exif.Ascii(tag::DateTimeOriginal, "2011:09:26 16:15:09")
        .Long(tag::InteropPointer, 0xFFFF) // outside: ends the EXIF directory here
        .Short(tag::IsoSpeed, 100);
    TiffDirectory first;
    first.SubDirectory(tag::ExifPointer, exif).Ascii(tag::Model, "after the link");
    DecodeSegment decoded(Block(first));
    EXPECT_TRUE(decoded.result);
    EXPECT_EQ(decoded.lastError, "Illegal subdirectory link");
    EXPECT_EQ(TextOf(decoded.info.originalDateTime), "2011:09:26 16:15:09");
    // ISO is written after the bad link, and the expected 0 shows the EXIF directory's walk stops
    // there.
    EXPECT_EQ(decoded.info.isoEquivalent, 0);
    // Model follows the EXIF pointer in the first directory, so the first directory's walk goes on
    // after its sub-directory failed.
    EXPECT_EQ(TextOf(decoded.info.cameraModel), "after the link");

    // A failing thumbnail directory leaves the first directory's result alone.
    TiffDirectory thumbnail;
    // Format code 99 in the thumbnail directory records an error text, but the result stays true.
    thumbnail.Raw(tag::XResolution, 99, 1, 0);
    TiffDirectory withThumbnail;
    withThumbnail.Ascii(tag::Make, "Maker").Next(thumbnail);
    DecodeSegment next(Block(withThumbnail));
    EXPECT_TRUE(next.result);
    EXPECT_EQ(next.lastError, "Illegal format code in EXIF dir");
}

// Each case fills one EXIF directory and checks the record. The failing name is shown through
// SCOPED_TRACE.
TEST_P(ExifDirectories, TagTableRules) {
    struct Case {
        const char* name;
        TiffDirectory exif;
        std::function<void(const ExifInfo&)> check;
    };
    std::vector<Case> cases;
    const auto add = [&cases](const char* name, std::function<void(TiffDirectory&)> fill,
                              std::function<void(const ExifInfo&)> check) {
        TiffDirectory exif;
        fill(exif);
        cases.push_back({name, std::move(exif), std::move(check)});
    };
    // ISO values below 50 are kept as stored, not changed.
    add(
        "ISO below 50 is shown as stored", [](auto& d) { d.Short(tag::IsoSpeed, 32); },
        [](const ExifInfo& i) { EXPECT_EQ(i.isoEquivalent, 32); });
    add(
        "flash did not fire, auto", [](auto& d) { d.Short(tag::Flash, 0x18); },
        [](const ExifInfo& i) { EXPECT_EQ(i.flashUsed, 0); });
    add(
        "flash fired, auto", [](auto& d) { d.Short(tag::Flash, 0x19); },
        [](const ExifInfo& i) { EXPECT_EQ(i.flashUsed, 1); });
    // 0x06 has bit 0 clear yet counts as fired, while 0x18 does not, so flashUsed is not bit 0
    // alone.
    add(
        "flash return bits alone", [](auto& d) { d.Short(tag::Flash, 0x06); },
        [](const ExifInfo& i) { EXPECT_EQ(i.flashUsed, 1); });
    // A 0/0 aperture reads as 0 rather than a NaN from dividing by zero.
    add(
        "FNumber 0/0", [](auto& d) { d.Rational(tag::FNumber, 0, 0); },
        [](const ExifInfo& i) { EXPECT_EQ(i.apertureNumber, 0.0F); });
    add(
        "compression 5/1", [](auto& d) { d.Rational(tag::CompressedBitsPerPixel, 5, 1); },
        [](const ExifInfo& i) { EXPECT_EQ(i.compressionLevel, 5); });
    add(
        "compression 4/5", [](auto& d) { d.Rational(tag::CompressedBitsPerPixel, 4, 5); },
        [](const ExifInfo& i) { EXPECT_EQ(i.compressionLevel, 0); });
    // Converting an out-of-range double to an integer is undefined in C++. These cases pin the
    // results: NaN gives 0, 1e300 clamps to the int32 maximum, and -1e300 becomes negative
    // infinity as a float.
    add(
        "compression NaN and huge doubles stay defined",
        [](auto& d) {
            d.Double(tag::CompressedBitsPerPixel, std::numeric_limits<double>::quiet_NaN())
                .Double(tag::MeteringMode, 1e300)
                .Double(tag::FocalLength, -1e300);
        },
        [](const ExifInfo& i) {
            EXPECT_EQ(i.compressionLevel, 0);
            EXPECT_EQ(i.meteringMode, std::numeric_limits<std::int32_t>::max());
            EXPECT_EQ(i.focalLength, -std::numeric_limits<float>::infinity());
        });
    // Without FocalPlaneXResolution the CCD width stays 0 rather than being divided by zero.
    add(
        "no FocalPlaneXResolution: no CCD width",
        [](auto& d) { d.Long(tag::PixelXDimension, 3000).Short(tag::FocalPlaneResolutionUnit, 2); },
        [](const ExifInfo& i) { EXPECT_EQ(i.ccdWidth, 0.0F); });
    // PixelYDimension 2000 is the larger dimension, so it is used. Worked: 2000 × (1/2.54) / 800 ≈
    // 0.984 inches.
    add(
        "CCD width in centimetres",
        [](auto& d) {
            d.Short(tag::PixelYDimension, 2000)
                .Long(tag::PixelXDimension, 1000)
                .Rational(tag::FocalPlaneXResolution, 800, 1)
                .Short(tag::FocalPlaneResolutionUnit, 3);
        },
        [](const ExifInfo& i) {
            EXPECT_FLOAT_EQ(i.ccdWidth, 2000.0F * static_cast<float>(1 / 2.54) / 800.0F);
        });
    // The value has no terminating zero, so reading stops at its declared count.
    add(
        "text without a zero byte stops at the value's end",
        [](auto& d) { d.Bytes(tag::DateTimeOriginal, tiff::Ascii, "2011:09:26"); },
        [](const ExifInfo& i) { EXPECT_EQ(TextOf(i.originalDateTime), "2011:09:26"); });
    // Only the first 19 characters are kept, the length of a date and time.
    add(
        "text longer than its field is cut",
        [](auto& d) { d.Ascii(tag::DateTimeOriginal, "2011:09:26 16:15:09 and more"); },
        [](const ExifInfo& i) { EXPECT_EQ(TextOf(i.originalDateTime), "2011:09:26 16:15:09"); });
    // With a count of 0 the four value bytes are not used, so 0x12345678 must not surface as a
    // number.
    add(
        "a value without components reads as 0",
        [](auto& d) { d.Raw(tag::FNumber, tiff::Rational, 0, 0x12345678); },
        [](const ExifInfo& i) { EXPECT_EQ(i.apertureNumber, 0.0F); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DecodeSegment decoded(Block(WithExif(c.exif)));
        EXPECT_TRUE(decoded.result) << decoded.lastError;
        c.check(decoded.info);
    }
}

TEST_P(ExifDirectories, OrientationOutsideOneToEightIsUndefined) {
    // Values 0 and 9 lie outside 1-8. Each must leave orientation at 0 with "Undefined rotation
    // value", while the following Make entry is still read and the segment succeeds.
    for (const int orientation : {0, 1, 8, 9}) {
        TiffDirectory first;
        first.Short(tag::Orientation, static_cast<std::uint16_t>(orientation))
            .Ascii(tag::Make, "after");
        DecodeSegment decoded(Block(first));
        const bool valid = orientation >= 1 && orientation <= 8;
        EXPECT_TRUE(decoded.result);
        EXPECT_EQ(decoded.info.orientation, valid ? orientation : 0);
        EXPECT_EQ(decoded.lastError, valid ? "" : "Undefined rotation value");
        EXPECT_EQ(TextOf(decoded.info.cameraMaker), "after");
    }
}

TEST_P(ExifDirectories, UnitTable) {
    // Each unit maps to inches per unit: 1 and 2 to 1, 3 (cm) to 1/2.54, 4 (mm) to 1/25.4, 5 to
    // 1/25400. Values 0 and 6 give 0. ResolutionUnit and FocalPlaneResolutionUnit share the table.
    const std::vector<std::pair<std::uint16_t, float>> units{
        {1, 1.0F},
        {2, 1.0F},
        {3, static_cast<float>(1 / 2.54)},
        {4, static_cast<float>(1 / 25.4)},
        {5, static_cast<float>(1 / 25400.0)},
        {6, 0.0F},
        {0, 0.0F},
    };
    for (const auto& [unit, inches] : units) {
        TiffDirectory exif;
        exif.Short(tag::FocalPlaneResolutionUnit, unit);
        TiffDirectory first = WithExif(exif);
        first.Short(tag::ResolutionUnit, unit);
        DecodeSegment decoded(Block(first));
        EXPECT_EQ(decoded.info.resolutionUnit, inches) << unit;
        EXPECT_EQ(decoded.info.focalPlaneUnits, inches) << unit;
    }
    // Pins the float value of 1/2.54, so a table computed another way would show up here.
    EXPECT_FLOAT_EQ(static_cast<float>(1 / 2.54), 0.39370078F);
}

TEST_P(ExifDirectories, UserCommentRule) {
    using namespace std::string_literals;
    // Expectations: "Holiday" starting at byte 8 is kept, with its trailing spaces dropped. Spaces
    // at bytes 8-10, or a space at byte 6, leave nothing. A text starting at byte 9 is still read.
    // Other codes are read as plain text to the first zero, so "UNICODE" keeps only its code. At
    // most 199 characters are kept.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"ASCII\0\0\0Holiday  "s, "Holiday"},
        {"ASCII\0\0\0   Holiday"s, ""},
        {"ASCII\0 \0\0\0Late start"s, ""},
        {"ASCII\0\0\0\0Fourth"s, "Fourth"},
        {"ASCII"s, ""},
        {"UNICODE\0H\0i\0"s, "UNICODE"},
        {"\0\0\0\0\0\0\0\0Undefined"s, ""},
        {"Plain text  "s, "Plain text"},
        {"    "s, ""},
        {"ASCII\0\0\0"s + std::string(300, 'w'), std::string(199, 'w')},
    };
    for (const auto& [value, stored] : cases) {
        TiffDirectory exif;
        exif.Bytes(tag::UserComment, tiff::Undefined, value);
        DecodeSegment decoded(Block(WithExif(exif)));
        EXPECT_TRUE(decoded.result);
        EXPECT_EQ(TextOf(decoded.info.comments), stored) << value;
    }
}

TEST_P(ExifDirectories, CyclesAndEndlessNestingAreStopped) {
    // Each block is built once with a placeholder, then a link is redirected
    // to a directory that is already being decoded.
    TiffDirectory exif;
    // Offset 8 is the first directory itself, so the interoperability link leads back into a
    // directory still being decoded.
    exif.Ascii(tag::DateTimeOriginal, "2011:09:26 16:15:09").Long(tag::InteropPointer, 8);
    TiffDirectory first = WithExif(exif);
    // The cycle ends with "Illegal subdirectory link", while the date read before it stays and the
    // segment still succeeds.
    first.NextOffset(8); // the first directory is its own thumbnail directory
    DecodeSegment cycle(Block(first));
    EXPECT_TRUE(cycle.result);
    EXPECT_EQ(cycle.lastError, "Illegal subdirectory link");
    EXPECT_EQ(TextOf(cycle.info.originalDateTime), "2011:09:26 16:15:09");

    // A chain of sub-directories deeper than any camera writes.
    TiffDirectory chain;
    chain.Short(tag::IsoSpeed, 999);
    // Depth 49 ends up outermost, as the first directory. Going inward, the n-th directory holds
    // metering mode 50 - n, and ISO 999 sits in the innermost one.
    for (int depth = 0; depth < 50; ++depth) {
        TiffDirectory outer;
        outer.Short(tag::MeteringMode, static_cast<std::uint16_t>(depth))
            .SubDirectory(tag::ExifPointer, chain);
        chain = outer;
    }
    DecodeSegment deep(Block(chain));
    EXPECT_TRUE(deep.result);
    EXPECT_EQ(deep.lastError, "Illegal subdirectory link");
    EXPECT_EQ(deep.info.isoEquivalent, 0);
    // The walk decodes DirectoryDepthLimit levels, so the last metering mode written is 50 -
    // DirectoryDepthLimit, and ISO 999 is never reached.
    EXPECT_EQ(deep.info.meteringMode,
              49 - ExifReader::DirectoryDepthLimit + 1); // deepest directory decoded

    // Many distinct directories: the walk ends after DirectoryLimit of them.
    TiffDirectory wide;
    // One first directory with 100 EXIF pointers, each to its own leaf. No leaf repeats, so the
    // cycle check never applies, only the count.
    for (int i = 0; i < 100; ++i) {
        TiffDirectory leaf;
        leaf.Short(tag::MeteringMode, static_cast<std::uint16_t>(i));
        wide.SubDirectory(tag::ExifPointer, leaf);
    }
    DecodeSegment many(Block(wide));
    EXPECT_TRUE(many.result);
    // The first directory counts as one, so leaf i is directory i + 2. The last leaf decoded
    // before DirectoryLimit is reached is DirectoryLimit - 2.
    EXPECT_EQ(many.info.meteringMode, ExifReader::DirectoryLimit - 2);
}

TEST_P(ExifDirectories, NextDirectoryOffsetBehindTheBlockEndCountsAsAbsent) {
    // Header 8 bytes, entry count 2 and one 12-byte entry: the resize drops the 4-byte
    // next-directory offset. A missing offset is read as no next directory and gives no error.
    auto block = Block(TiffDirectory{}.Short(tag::Orientation, 3));
    // Cut the block right after the last entry: the next-directory offset is missing.
    block.resize(8 + 2 + 12);
    DecodeSegment decoded(block);
    EXPECT_TRUE(decoded.result);
    EXPECT_EQ(decoded.lastError, "");
    EXPECT_EQ(decoded.info.orientation, 3);
}

TEST_P(ExifDirectories, ThumbnailMustLieInsideTheBlock) {
    TiffDirectory thumbnail;
    // The length runs far past the block, and in 32-bit arithmetic 20 + 0xFFFFFFF0 wraps to 4. The
    // thumbnail must still be dropped, leaving null and 0.
    thumbnail.Long(tag::ThumbnailOffset, 20).Long(tag::ThumbnailLength, 0xFFFFFFF0);
    TiffDirectory first;
    first.Next(thumbnail);
    DecodeSegment decoded(Block(first));
    EXPECT_TRUE(decoded.result);
    EXPECT_EQ(decoded.info.thumbnailData, nullptr);
    EXPECT_EQ(decoded.info.thumbnailSize, 0U);
}

// GPSTimeStamp as three rationals (numerator, denominator each).
TiffDirectory& GpsTime(TiffDirectory& directory, std::uint16_t format,
                       std::vector<std::uint32_t> numbers) {
    std::vector<TiffDirectory::Unit> units;
    for (const std::uint32_t number : numbers) {
        // Each number is written as a 4-byte unit, so three rationals take six units.
        units.push_back({number, 4});
    }
    // The count is in rationals, half the numbers given. "two parts" therefore declares 2
    // components where three are needed.
    return directory.Value(tag::GpsTimeStamp, format,
                           static_cast<std::uint32_t>(numbers.size() / 2), std::move(units));
}

TEST_P(ExifDirectories, ReadsTheGpsDateAndTimeOfTheGpsDirectory) {
    struct Case {
        const char* name;
        std::uint16_t format;
        std::vector<std::uint32_t> time; // numerator, denominator, ...
        bool read;
        double seconds;
    };
    // 10 h 15 min 3050/100 s gives 36000 + 900 + 30.5 = 36930.5 seconds. A zero denominator, hour
    // 24, minute 60, two parts or signed rationals reject the time. Each case leaves
    // hasGpsTimeStamp false and the seconds at 0.
    const Case cases[] = {
        {"fraction of a second", tiff::Rational, {10, 1, 15, 1, 3050, 100}, true, 36930.5},
        {"midnight", tiff::Rational, {0, 1, 0, 1, 0, 1}, true, 0},
        {"zero denominator", tiff::Rational, {10, 1, 15, 0, 30, 1}, false, 0},
        {"hour 24", tiff::Rational, {24, 1, 0, 1, 0, 1}, false, 0},
        {"minute 60", tiff::Rational, {10, 1, 60, 1, 0, 1}, false, 0},
        {"two parts", tiff::Rational, {10, 1, 15, 1}, false, 0},
        {"signed rationals", tiff::SRational, {10, 1, 15, 1, 30, 1}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TiffDirectory gps;
        gps.Bytes(0x0000, tiff::Byte, std::string("\x02\x03\x00\x00", 4)); // GPSVersionID
        GpsTime(gps, c.format, c.time);
        gps.Ascii(tag::GpsDateStamp, "2023:06:10");
        // Tag numbers of the GPS directory are its own: 0x0112 there is no
        // orientation, and a pointer there is not followed.
        gps.Short(tag::Orientation, 6).Long(tag::ExifPointer, 8);
        TiffDirectory exif;
        exif.Ascii(tag::DateTimeOriginal, "2023:06:10 12:15:30");
        TiffDirectory first;
        // The first directory's orientation 1 must survive the GPS directory's entry with the same
        // tag number.
        first.Short(tag::Orientation, 1)
            .SubDirectory(tag::ExifPointer, exif)
            .SubDirectory(tag::GpsPointer, gps);
        const DecodeSegment decoded(Block(first));
        ASSERT_TRUE(decoded.result) << decoded.lastError;
        EXPECT_EQ(decoded.info.orientation, 1);
        EXPECT_STREQ(decoded.info.originalDateTime.data(), "2023:06:10 12:15:30");
        EXPECT_STREQ(decoded.info.gpsDateStamp.data(), "2023:06:10");
        // The date stamp is read in every case, even where the time is refused, so the two are
        // kept apart.
        EXPECT_EQ(decoded.info.hasGpsTimeStamp, c.read);
        EXPECT_DOUBLE_EQ(decoded.info.gpsTimeStamp, c.seconds);
    }
}

// A GPS pointer outside the block is skipped without failing the segment. The thumbnail's valid
// GPS pointer is not followed either, so no GPS date or time reaches the record.
TEST_P(ExifDirectories, AGpsPointerOutsideTheBlockOrInTheThumbnailIsPassedOver) {
    TiffDirectory gps;
    GpsTime(gps, tiff::Rational, {10, 1, 15, 1, 30, 1});
    gps.Ascii(tag::GpsDateStamp, "2023:06:10");
    TiffDirectory thumbnail;
    thumbnail.Short(tag::Compression, 6).SubDirectory(tag::GpsPointer, gps);
    TiffDirectory first;
    first.Short(tag::Orientation, 1).Long(tag::GpsPointer, 0xFFFFFFF0).Next(thumbnail);
    const DecodeSegment decoded(Block(first));
    EXPECT_TRUE(decoded.result) << decoded.lastError;
    EXPECT_FALSE(decoded.info.hasGpsTimeStamp);
    EXPECT_STREQ(decoded.info.gpsDateStamp.data(), "");
}

} // namespace
} // namespace velmora
