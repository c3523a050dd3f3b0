// Body serial numbers kept in maker notes, built in code in both byte orders
// as each maker lays its note out. exiftool reads the same serials from
// these files ([Canon] SerialNumber, [Nikon] SerialNumber, [FujiFilm]
// InternalSerialNumber, [Olympus] SerialNumber); the real RAW files of the
// container samples cover Panasonic and DNG.

#include "metadata/MakerNoteSerial.h"

#include "metadata/CaptureRecord.h"
#include "metadata/ExifTags.h"
#include "support/PictureFiles.h"
#include "support/TemporaryFolder.h"
#include "support/TiffBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

using fixture::ByteOrder;
using fixture::TiffBuilder;
using fixture::TiffDirectory;

std::string Text(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// The maker notes: each as the maker writes it.
std::string CanonNote(ByteOrder order, std::uint32_t serial, std::uint32_t format = 0xA0000000) {
    // A directory at the note's start; its values would count from the
    // TIFF block, and these fit in their entries.
    TiffDirectory note;
    note.Long(0x000C, serial).Long(0x0015, format);
    return Text(TiffBuilder(order).Build(note)).substr(8);
}

std::string NikonNote(ByteOrder order, std::string_view serial) {
    // "Nikon\0", version 2.10, then a TIFF block of its own.
    TiffDirectory note;
    note.Ascii(0x0001, "0210").Ascii(0x001D, serial);
    return std::string("Nikon\0\x02\x10\0\0", 10) + Text(TiffBuilder(order).Build(note));
}

std::string FujifilmNote(std::string_view serial) {
    // Always little-endian: "FUJIFILM", the directory's offset (12) from the
    // note's start, from which its values count too.
    TiffDirectory note;
    note.Ascii(0x0000, "0130").Ascii(0x0010, serial);
    std::string bytes = Text(TiffBuilder(ByteOrder::Intel).FirstDirectoryOffset(12).Build(note));
    bytes.replace(0, 12, std::string("FUJIFILM\x0C\0\0\0", 12));
    return bytes;
}

std::string OlympusNote(ByteOrder order, std::string_view serial) {
    // "OLYMPUS\0", the byte order, version 3; the directory at 12, values
    // and the Equipment directory (0x2010) counting from the note's start.
    TiffDirectory equipment;
    equipment.Ascii(0x0100, "OLYMPUS").Ascii(0x0101, serial);
    TiffDirectory note;
    note.SubDirectory(0x2010, equipment);
    std::string bytes = Text(TiffBuilder(order).FirstDirectoryOffset(12).Build(note));
    bytes.replace(0, 12,
                  std::string("OLYMPUS\0", 8) + (order == ByteOrder::Intel ? "II" : "MM") +
                      std::string("\x03\0", 2));
    return bytes;
}

TEST(MakerNoteSerial, BodiesKnownByTheSerialOfTheirMakerNotes) {
    struct Case {
        const char* name;
        const char* make;
        const char* model;
        std::string note;
        const char* camera;
    };
    for (const ByteOrder order : {ByteOrder::Intel, ByteOrder::Motorola}) {
        const Case cases[] = {
            {"Canon, ten digits", "Canon", "Canon EOS 5D Mark IV",
             CanonNote(order, 123456789, 0xA0000000), "Canon Canon EOS 5D Mark IV #0123456789"},
            {"Canon, whatever its serial number format says", "Canon", "Canon EOS 300D DIGITAL",
             CanonNote(order, 0x05600123, 0x90000000), "Canon Canon EOS 300D DIGITAL #0090177827"},
            {"Nikon", "NIKON CORPORATION", "NIKON Z 6", NikonNote(order, "6012345"),
             "NIKON CORPORATION NIKON Z 6 #6012345"},
            {"Fujifilm", "FUJIFILM", "X-T3", FujifilmNote("FFDT12345678901234567890"),
             "FUJIFILM X-T3 #FFDT12345678901234567890"},
            {"Olympus", "OLYMPUS CORPORATION", "E-M1MarkII", OlympusNote(order, "BHP123456"),
             "OLYMPUS CORPORATION E-M1MarkII #BHP123456"},
            {"Canon's layout under another make", "NIKON CORPORATION", "NIKON D4",
             CanonNote(order, 1), "NIKON CORPORATION NIKON D4"},
            {"cut off", "NIKON CORPORATION", "NIKON D4", NikonNote(order, "6012345").substr(0, 20),
             "NIKON CORPORATION NIKON D4"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (order == ByteOrder::Intel ? " II" : " MM"));
            fixture::CameraPicture picture;
            picture.byteOrder = order;
            picture.make = c.make;
            picture.model = c.model;
            picture.makerNote = c.note;
            fixture::TemporaryFolder folder;
            fixture::WriteBytes(folder / "a.jpg", fixture::CameraJpeg(picture));
            const std::u16string camera = ReadCaptureRecord(folder / "a.jpg").camera;
            EXPECT_EQ(std::string(camera.begin(), camera.end()), c.camera);
            // The EXIF BodySerialNumber comes first.
            picture.bodySerialNumber = "777";
            fixture::WriteBytes(folder / "b.jpg", fixture::CameraJpeg(picture));
            const std::u16string withSerial = ReadCaptureRecord(folder / "b.jpg").camera;
            EXPECT_EQ(std::string(withSerial.begin(), withSerial.end()),
                      std::string(c.make) + " " + c.model + " #777");
        }
    }
}

TEST(MakerNoteSerial, ReadsNothingOutsideTheBlock) {
    const std::string note = NikonNote(ByteOrder::Intel, "6012345");
    const std::vector<std::uint8_t> block(note.begin(), note.end());
    EXPECT_EQ(MakerNoteSerial("NIKON", block, 0, block.size(), false), "6012345");
    for (std::size_t cut = 0; cut < block.size(); ++cut) {
        const std::vector<std::uint8_t> part(block.begin(), block.begin() + static_cast<long>(cut));
        EXPECT_EQ(MakerNoteSerial("NIKON", part, 0, part.size(), false), "");
    }
    EXPECT_EQ(MakerNoteSerial("NIKON", block, 4, block.size(), false), "");
    EXPECT_EQ(MakerNoteSerial("Canon", block, block.size() - 1, 1, false), "");
}

} // namespace
} // namespace velmora
