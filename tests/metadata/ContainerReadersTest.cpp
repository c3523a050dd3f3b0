// The container walkers over bytes built in code: HEIF Exif items in every
// iloc form, TIFF-based RAW files in both byte orders, CR3 metadata boxes,
// the kind told by contents, and damaged or hostile files.

#include "metadata/ExifInfo.h"
#include "metadata/FileKind.h"
#include "metadata/IsoBoxes.h"
#include "metadata/PictureHeader.h"
#include "support/IsoFiles.h"
#include "support/JpegBuilder.h"
#include "support/PictureFiles.h"
#include "support/TemporaryFolder.h"
#include "support/TiffBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace velmora {
namespace {

using fixture::ByteOrder;
using fixture::Bytes;
using fixture::TiffBuilder;
using fixture::TiffDirectory;
namespace tiff = fixture::tiff;

// Tests the header readers for container formats on files built byte by byte: HEIF with the Exif
// item in each iloc layout, TIFF-based RAW files with directories and previews spread over the
// file, CR3 metadata boxes, the file kind told from leading bytes, and damaged or hostile inputs.
// ReadBytes writes each file to a temporary folder, runs ReadPictureHeader on it and keeps a copy
// of the bytes, so RecordedBytes can check that the offset and length the record gives for
// DateTimeOriginal point at that very text. CameraTiff builds the camera block, with a date,
// sub-second and time offset, and ExpectCamera checks that all of them, and the maker and model
// CameraDirectory is expected to add, came back.
struct Read {
    ExifInfo info{};
    HeaderReading reading;
    Bytes file;
};

// The temporary folder lives only within this call, so every later check works from the record and
// the copied bytes, never from the file.
Read ReadBytes(const Bytes& bytes) {
    fixture::TemporaryFolder folder;
    fixture::WriteBytes(folder / "file", bytes);
    Read read;
    read.file = bytes;
    read.reading = ReadPictureHeader(folder / "file", read.info);
    return read;
}

// The bytes the record says its DateTimeOriginal came from.
std::string RecordedBytes(const Read& read) {
    // Offset and length count from the start of the whole file, not of the TIFF block; a range
    // past the end gives a marker text that no expected date equals, so the check fails with a
    // readable value.
    const ExifInfo& info = read.info;
    if (info.originalDateTimeOffset + info.originalDateTimeLength > read.file.size()) {
        return "<outside the file>";
    }
    return std::string(read.file.begin() + static_cast<long>(info.originalDateTimeOffset),
                       read.file.begin() + static_cast<long>(info.originalDateTimeOffset +
                                                             info.originalDateTimeLength));
}

const char* Name(ByteOrder order) {
    return order == ByteOrder::Intel ? "Intel" : "Motorola";
}

// A camera's TIFF block: IFD0 with Make and Model, the EXIF directory with
// DateTimeOriginal, SubSecTimeOriginal and OffsetTimeOriginal.
Bytes CameraTiff(ByteOrder order, std::string_view date = "2023:02:21 14:33:08") {
    fixture::CameraPicture picture;
    picture.byteOrder = order;
    picture.dateTimeOriginal = date;
    picture.subSecTimeOriginal = "302";
    picture.offsetTimeOriginal = "+03:00";
    return TiffBuilder(order).Build(fixture::CameraDirectory(picture));
}

// The last check ties the decoded date to its place: the same text must lie in the file at the
// recorded offset, not merely be present in the record.
void ExpectCamera(const Read& read, std::string_view date = "2023:02:21 14:33:08") {
    EXPECT_TRUE(read.info.hasExif) << read.reading.lastError;
    EXPECT_EQ(TextOf(read.info.originalDateTime), date);
    EXPECT_EQ(TextOf(read.info.cameraMaker), "Velmora Optics");
    EXPECT_EQ(TextOf(read.info.cameraModel), "VX-100");
    EXPECT_EQ(TextOf(read.info.originalSubSecond), "302");
    EXPECT_EQ(TextOf(read.info.originalTimeOffset), "+03:00");
    EXPECT_EQ(RecordedBytes(read), date);
}

// Every layout is tried in both byte orders. HeifFile reports where it put the TIFF block, and the
// date's offset must lie behind it, so offsets must be resolved to positions in the whole file
// whichever form the iloc takes. Length 0 means the item runs to the end of the file or of idat.
TEST(HeifReader, FindsTheExifItemInEveryIlocForm) {
    struct Case {
        const char* name;
        fixture::HeifLayout layout;
    };
    const Case cases[] = {
        {"version 0, 4-byte fields", {}},
        {"version 1, 8-byte offsets and lengths",
         {.ilocVersion = 1, .offsetSize = 8, .lengthSize = 8}},
        {"version 2, 32-bit item IDs", {.ilocVersion = 2, .infeVersion = 3}},
        {"base offset only", {.offsetSize = 0, .baseOffsetSize = 4}},
        {"8-byte base offset and offsets",
         {.ilocVersion = 1, .offsetSize = 8, .baseOffsetSize = 8}},
        {"length 0: to the end of the file", {.lengthSize = 0}},
        {"three extents", {.ilocVersion = 1, .extents = 3}},
        {"in idat", {.ilocVersion = 1, .inIdat = true}},
        {"in idat, length 0", {.ilocVersion = 1, .lengthSize = 0, .inIdat = true}},
        {"APP1 marker first: TIFF offset 10", {.app1Marker = true}},
    };
    for (const ByteOrder order : {ByteOrder::Intel, ByteOrder::Motorola}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + Name(order));
            std::uint64_t tiffOffset = 0;
            const Read read =
                ReadBytes(fixture::HeifFile(CameraTiff(order), c.layout, &tiffOffset));
            EXPECT_EQ(read.info.kind, FileKind::Heif);
            EXPECT_TRUE(read.reading.completed);
            ExpectCamera(read);
            EXPECT_GT(read.info.originalDateTimeOffset, tiffOffset);
        }
    }
}

// Without an Exif item the kind is still HEIF, and the error names the missing item.
TEST(HeifReader, AFileWithoutExifItemIsNotAvailableWithAReason) {
    const Read read =
        ReadBytes(fixture::HeifFile(CameraTiff(ByteOrder::Intel), {.exifItem = false}));
    EXPECT_EQ(read.info.kind, FileKind::Heif);
    EXPECT_FALSE(read.info.hasExif);
    EXPECT_EQ(read.reading.lastError, "No Exif item in the file");
}

// A TIFF-based RAW file: the TIFF block with the directories, then a preview
// JPEG, the raw data and further directories far behind.
struct RawFile {
    Bytes bytes;
    // Where the larger embedded JPEG begins; the reader must report this one and not the small
    // thumbnail placed before it.
    std::uint64_t previewOffset = 0;
    std::uint64_t previewLength = 0;
};

// The TIFF block is padded with zeros to 16384 bytes; the small JPEG follows, named by IFD0's
// thumbnail tags, then the larger JPEG, named by tags 0x0111 and 0x0117 in the directory tag
// 0x014A points to, then filler. IFD0 also points far away for tag 0x02BC and for its next
// directory. When exifInIfd0 is false, the date is left empty.
RawFile BuildRaw(ByteOrder order, std::uint16_t magic, bool exifInIfd0 = true) {
    const Bytes preview = fixture::PlainJpeg(3000);
    const Bytes smallJpeg = fixture::PlainJpeg(100);
    // Room for the block is reserved first: the offsets point behind it.
    constexpr std::uint32_t dataStart = 16384;
    constexpr std::uint32_t far = 3 << 20; // 3 MiB: behind any window
    fixture::CameraPicture picture;
    picture.byteOrder = order;
    picture.subSecTimeOriginal = "302";
    picture.offsetTimeOriginal = "+03:00";
    picture.dateTimeOriginal = exifInIfd0 ? "2023:02:21 14:33:08" : "";
    TiffDirectory ifd0 = fixture::CameraDirectory(picture);
    TiffDirectory raw;
    raw.Short(tag::Compression, 6)
        .Long(0x0111, dataStart + static_cast<std::uint32_t>(smallJpeg.size()))
        .Long(0x0117, static_cast<std::uint32_t>(preview.size()));
    TiffDirectory ifd0WithRaw = ifd0;
    ifd0WithRaw
        .Raw(0x02BC, tiff::Undefined, 200000, far) // XMP far away
        .Raw(tag::ThumbnailOffset, tiff::Long, 1, dataStart)
        .Raw(tag::ThumbnailLength, tiff::Long, 1, static_cast<std::uint32_t>(smallJpeg.size()))
        .SubDirectory(0x014A, raw)
        .NextOffset(far + 8); // a next directory far behind
    Bytes bytes = TiffBuilder(order).Magic(magic).Build(ifd0WithRaw);
    // A block bigger than its room would be cut by the resize below and its offsets would point
    // into the wrong bytes, so that is reported as a failure.
    if (bytes.size() > dataStart) {
        ADD_FAILURE() << "the TIFF block outgrew its room";
    }
    bytes.resize(dataStart, 0);
    bytes.insert(bytes.end(), smallJpeg.begin(), smallJpeg.end());
    RawFile file;
    // Taken before the insert, so it is the larger JPEG's first byte.
    file.previewOffset = bytes.size();
    file.previewLength = preview.size();
    bytes.insert(bytes.end(), preview.begin(), preview.end());
    // The file now reaches past the far offsets, so they lie inside it; the test still expects
    // them to be passed over without an error.
    bytes.resize(far + 64, 0x5A); // the raw data
    file.bytes = std::move(bytes);
    return file;
}

// Magic 42 and 0x4F52 must both be read as TiffRaw with the same values, and the preview must be
// the JPEG in the raw sub-directory, not IFD0's thumbnail.
TEST(TiffRawReader, ReadsTheDirectoriesAndFindsTheLargestPreviewInBothByteOrders) {
    for (const ByteOrder order : {ByteOrder::Intel, ByteOrder::Motorola}) {
        for (const std::uint16_t magic : {std::uint16_t{42}, std::uint16_t{0x4F52}}) {
            SCOPED_TRACE(std::string(Name(order)) + (magic == 42 ? ", TIFF" : ", ORF"));
            const RawFile raw = BuildRaw(order, magic);
            const Read read = ReadBytes(raw.bytes);
            EXPECT_EQ(read.info.kind, FileKind::TiffRaw);
            ExpectCamera(read);
            EXPECT_EQ(read.reading.lastError, "")
                << "values and directories behind the window are left out quietly";
            EXPECT_EQ(read.info.previewOffset, raw.previewOffset);
            EXPECT_EQ(read.info.previewLength, raw.previewLength);
        }
    }
}

// The first directory starts 200000 bytes into the file, and must still be found through the
// offset in the header.
TEST(TiffRawReader, ReadsDirectoriesThatLieBehindTheFirstBlock) {
    for (const ByteOrder order : {ByteOrder::Intel, ByteOrder::Motorola}) {
        SCOPED_TRACE(Name(order));
        const Read read = ReadBytes(TiffBuilder(order).FirstDirectoryOffset(200000).Build(
            fixture::CameraDirectory({.dateTimeOriginal = "2023:02:21 14:33:08",
                                      .byteOrder = order,
                                      .subSecTimeOriginal = "302",
                                      .offsetTimeOriginal = "+03:00"})));
        ExpectCamera(read);
    }
}

// The file's magic is 0x55, and IFD0 holds only maker, model and tag 0x2E, an undefined value that
// is a whole JPEG at 4096. The date must come from that JPEG's EXIF with its offset counted in the
// outer file, and the same JPEG is reported as the preview.
TEST(TiffRawReader, TakesAPanasonicFilesTimeFromItsEmbeddedJpeg) {
    for (const ByteOrder order : {ByteOrder::Intel, ByteOrder::Motorola}) {
        SCOPED_TRACE(Name(order));
        // IFD0 names the camera; the full EXIF block is in the JPEG (tag 0x2E).
        fixture::CameraPicture inJpeg;
        inJpeg.dateTimeOriginal = "2008:08:06 15:21:56";
        inJpeg.byteOrder = order;
        const Bytes jpeg = fixture::CameraJpeg(inJpeg);
        constexpr std::uint32_t jpegAt = 4096;
        TiffDirectory ifd0;
        ifd0.Ascii(tag::Make, "Panasonic")
            .Ascii(tag::Model, "DMC-LX3")
            .Raw(0x002E, tiff::Undefined, static_cast<std::uint32_t>(jpeg.size()), jpegAt);
        Bytes bytes = TiffBuilder(order).Magic(0x55).Build(ifd0);
        bytes.resize(jpegAt, 0);
        bytes.insert(bytes.end(), jpeg.begin(), jpeg.end());
        const Read read = ReadBytes(bytes);
        EXPECT_EQ(read.info.kind, FileKind::TiffRaw);
        EXPECT_TRUE(read.info.hasExif);
        EXPECT_EQ(TextOf(read.info.originalDateTime), "2008:08:06 15:21:56");
        EXPECT_EQ(RecordedBytes(read), "2008:08:06 15:21:56");
        EXPECT_EQ(read.info.previewOffset, jpegAt);
        EXPECT_EQ(read.info.previewLength, jpeg.size());
    }
}

// IFD0 and the EXIF directory are built as two separate TIFF blocks, and both must end up in one
// record. The preview must begin with the JPEG start marker 0xFF 0xD8.
TEST(Cr3Reader, DecodesCmt1AndCmt2IntoOneRecordAndTakesThePreview) {
    for (const ByteOrder order : {ByteOrder::Intel, ByteOrder::Motorola}) {
        SCOPED_TRACE(Name(order));
        TiffDirectory ifd0;
        ifd0.Ascii(tag::Make, "Canon").Ascii(tag::Model, "Canon EOS R6");
        TiffDirectory exif;
        exif.Ascii(tag::DateTimeOriginal, "2025:09:06 20:24:47")
            .Ascii(tag::SubSecTimeOriginal, "72")
            .Ascii(tag::OffsetTimeOriginal, "-08:00");
        const Bytes file =
            fixture::Cr3File(TiffBuilder(order).Build(ifd0), TiffBuilder(order).Build(exif), 5000);
        const Read read = ReadBytes(file);
        EXPECT_EQ(read.info.kind, FileKind::Cr3);
        EXPECT_TRUE(read.info.hasExif);
        EXPECT_EQ(TextOf(read.info.cameraMaker), "Canon");
        EXPECT_EQ(TextOf(read.info.cameraModel), "Canon EOS R6");
        EXPECT_EQ(TextOf(read.info.originalDateTime), "2025:09:06 20:24:47");
        EXPECT_EQ(TextOf(read.info.originalTimeOffset), "-08:00");
        EXPECT_EQ(RecordedBytes(read), "2025:09:06 20:24:47");
        ASSERT_EQ(read.info.previewLength, 5000U); // PRVW, not the smaller THMB
        EXPECT_EQ(file[read.info.previewOffset], 0xFF);
        EXPECT_EQ(file[read.info.previewOffset + 1], 0xD8);
    }
}

// The kind comes from bytes alone: an ftyp box is told apart by its major and compatible brands, a
// bare moov box means video, a text prefix marks RAF, and a byte-order mark with one of several
// magic values marks TiffRaw; empty input, a GIF header and an unknown magic are Unknown.
TEST(FileKind, IsToldByContentsNotByName) {
    const auto kind = [](const Bytes& bytes) { return DetectFileKind(bytes.data(), bytes.size()); };
    const auto ftyp = [](std::string_view major, std::string_view compatible) {
        // The ftyp payload is the major brand, four zero bytes, then the compatible brands.
        return fixture::Box("ftyp", fixture::Concat({fixture::TextBytes(major), Bytes(4, 0),
                                                     fixture::TextBytes(compatible)}));
    };
    EXPECT_EQ(kind(fixture::PlainJpeg()), FileKind::Jpeg);
    EXPECT_EQ(kind(ftyp("heic", "mif1heic")), FileKind::Heif);
    EXPECT_EQ(kind(ftyp("mif1", "heicmiaf")), FileKind::Heif);
    EXPECT_EQ(kind(ftyp("avif", "mif1")), FileKind::Heif);
    EXPECT_EQ(kind(ftyp("crx ", "isom")), FileKind::Cr3);
    EXPECT_EQ(kind(ftyp("qt  ", "qt  ")), FileKind::Video);
    EXPECT_EQ(kind(ftyp("XAVC", "iso6")), FileKind::Video);
    EXPECT_EQ(kind(ftyp("3gp4", "isom")), FileKind::Video);
    EXPECT_EQ(kind(fixture::Box("moov", Bytes(8, 0))), FileKind::Video);
    EXPECT_EQ(kind(fixture::TextBytes("FUJIFILMCCD-RAW 0201")), FileKind::Raf);
    // Four bytes are copied from each literal, so the '\0' inside some of them is part of the
    // magic.
    for (const char* magic : {"II*\0", "MM\0*", "IIRO", "IIRS", "MMOR", "IIU\0"}) {
        EXPECT_EQ(kind(Bytes(magic, magic + 4)), FileKind::TiffRaw) << magic;
    }
    EXPECT_EQ(kind({}), FileKind::Unknown);
    EXPECT_EQ(kind(fixture::TextBytes("GIF89a")), FileKind::Unknown);
    EXPECT_EQ(kind(fixture::TextBytes("II+\0")), FileKind::Unknown);
    EXPECT_EQ(FileKindName(FileKind::Cr3), "CR3");
    EXPECT_EQ(FileKindName(FileKind::Unknown), "Unknown");
}

// Damaged and hostile files: each is "Not Available" with a reason, and none
// crashes, hangs or asks for much memory.
// Padding that an editor left in place (thousands of `free` and `skip` boxes
// in front of the metadata) is jumped over, not counted against the boxes a
// walk looks at; padding without end is still bounded.
TEST(ContainerReaders, JumpOverPaddingBoxes) {
    // Padding goes right after the ftyp box, whose size is read big-endian from the first four
    // bytes; the boxes alternate between free and skip and carry no payload.
    const auto padded = [](const Bytes& file, std::size_t boxes) {
        // Behind the file type box, whose size is its first four bytes.
        const std::size_t ftyp = std::size_t{file[0]} << 24 | std::size_t{file[1]} << 16 |
                                 std::size_t{file[2]} << 8 | file[3];
        Bytes padding;
        for (std::size_t i = 0; i < boxes; ++i) {
            const Bytes box = fixture::Box(i % 2 == 0 ? "free" : "skip", {});
            padding.insert(padding.end(), box.begin(), box.end());
        }
        Bytes bytes(file.begin(), file.begin() + static_cast<long>(ftyp));
        bytes.insert(bytes.end(), padding.begin(), padding.end());
        bytes.insert(bytes.end(), file.begin() + static_cast<long>(ftyp), file.end());
        return bytes;
    };
    // 5000 padding boxes before the meta box must not stop the HEIF reader from finding the Exif
    // item.
    const Bytes heif = padded(
        fixture::HeifFile(CameraTiff(ByteOrder::Intel), {.ilocVersion = 1, .inIdat = true}), 5000);
    ExpectCamera(ReadBytes(heif));

    // The date text of the video carries a +01:00 offset, and the recorded date keeps its
    // wall-clock part unchanged, 02:30:00.
    const Read video = ReadBytes(padded(
        fixture::VideoFile({.creation = 3700000000, .creationDate = "2021-03-28T02:30:00+01:00"}),
        5000));
    EXPECT_TRUE(video.info.hasExif) << video.reading.lastError;
    EXPECT_EQ(TextOf(video.info.originalDateTime), "2021:03:28 02:30:00");

    // One box past PaddingBoxLimit is enough to end the walk with its own error, so padding cannot
    // keep a reader going forever.
    const Read endless = ReadBytes(padded(heif, std::size_t{PaddingBoxLimit} + 1));
    EXPECT_FALSE(endless.info.hasExif);
    EXPECT_EQ(endless.reading.lastError, "Too many boxes");
}

// Each case must keep its kind, give no date and leave an error; hasExif and completed are also
// checked to be false for every kind but TiffRaw.
TEST(ContainerReaders, DamagedAndHostileFilesAreNotAvailableWithAReason) {
    const Bytes heif = fixture::HeifFile(CameraTiff(ByteOrder::Intel));
    // The bytes are taken by value, so each cut works on its own copy.
    const auto cut = [](Bytes bytes, std::size_t size) {
        bytes.resize(size);
        return bytes;
    };
    // A box that claims more than the file has.
    const Bytes hugeMeta =
        fixture::Concat({fixture::Box("ftyp", fixture::TextBytes("heic\0\0\0\0mif1")),
                         Bytes{0x7F, 0xFF, 0xFF, 0xFF, 'm', 'e', 't', 'a', 0, 0, 0, 0}});
    // Boxes of size 8 with nothing inside, over and over: bounded by the count.
    Bytes endlessBoxes = fixture::Box("ftyp", fixture::TextBytes("heic\0\0\0\0mif1"));
    // The type abcd is not padding, so each of these 6000 boxes counts against the boxes a walk
    // looks at.
    for (int i = 0; i < 6000; ++i) {
        const Bytes empty = fixture::Box("abcd", {});
        endlessBoxes.insert(endlessBoxes.end(), empty.begin(), empty.end());
    }
    // A TIFF directory that is its own next directory, and a SubIFD loop.
    TiffDirectory loop;
    // The next directory and the SubIFD both point at offset 8, where the directory itself begins
    // right after the 8-byte header.
    loop.Ascii(tag::Make, "Loop").NextOffset(8).Raw(0x014A, tiff::Long, 1, 8);
    const Bytes tiffLoop = TiffBuilder(ByteOrder::Intel).Build(loop);
    // An iloc whose fields are all 0 bytes wide, for 100,000 items of 65,535
    // extents each: passed over without looking at every extent.
    Bytes iloc = {0, 0, 0xFF, 0xFF};
    for (int i = 0; i < 100000; ++i) {
        // Each item has ID 1, data reference 0 and 65,535 extents, none of which takes a byte.
        iloc.insert(iloc.end(), {0, 1, 0, 0, 0xFF, 0xFF});
    }
    // The infe payload gives an item ID and protection index, then the type Exif and an empty
    // name, so the reader goes looking for that item in the wide iloc.
    Bytes infe = {0, 2, 0, 0};
    infe.insert(infe.end(), {'E', 'x', 'i', 'f', 0});
    const Bytes wideIloc = fixture::Concat(
        {fixture::Box("ftyp", fixture::TextBytes("heic\0\0\0\0mif1")),
         fixture::FullBox(
             "meta", 0, 0,
             fixture::Concat(
                 {fixture::FullBox(
                      "iinf", 0, 0,
                      fixture::Concat({Bytes{0, 1}, fixture::FullBox("infe", 2, 0, infe)})),
                  fixture::FullBox("iloc", 0, 0, iloc)}))});
    // A RAF whose JPEG lies past the end.
    Bytes raf = fixture::TextBytes("FUJIFILMCCD-RAW 0201FF392201FinePix");
    // The header is padded with zeros to 100 bytes, far less than the position set next.
    raf.resize(100, 0);
    raf[84] = 0x7F;
    // A video whose moov is cut off.
    const Bytes video = fixture::VideoFile({.moovAtEnd = true, .creation = 3700000000});

    struct Case {
        const char* name;
        Bytes bytes;
        FileKind kind;
    };
    const Case cases[] = {
        {"HEIF cut in its meta box", cut(heif, 200), FileKind::Heif},
        {"HEIF cut before its Exif item", cut(heif, heif.size() - 100), FileKind::Heif},
        {"HEIF with a meta box past the end", hugeMeta, FileKind::Heif},
        {"endless empty boxes", endlessBoxes, FileKind::Heif},
        {"only a file type box", cut(heif, 24), FileKind::Heif},
        {"HEIF with endless empty extents", wideIloc, FileKind::Heif},
        {"TIFF directory loop", tiffLoop, FileKind::TiffRaw},
        {"TIFF header only", cut(tiffLoop, 8), FileKind::TiffRaw},
        {"RAF with its JPEG past the end", raf, FileKind::Raf},
        {"video cut in moov", cut(video, video.size() - 50), FileKind::Video},
        {"video cut before moov", cut(video, 2000), FileKind::Video},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Read read = ReadBytes(c.bytes);
        EXPECT_EQ(read.info.kind, c.kind);
        if (c.kind != FileKind::TiffRaw) {
            EXPECT_FALSE(read.info.hasExif);
            EXPECT_FALSE(read.reading.completed);
        }
        // A date is ruled out for every case, including the TIFF ones, where hasExif is not
        // checked.
        EXPECT_EQ(TextOf(read.info.originalDateTime), "") << "a date from a damaged file";
        EXPECT_NE(read.reading.lastError, "") << "no reason given";
    }
}

} // namespace
} // namespace velmora
