/*
 * Builds the EXIF tree and JPEG file of a camera-like picture and writes them to disk.
 * CameraDirectory assembles nested TiffDirectory values: first directory, EXIF, interoperability,
 * optional GPS and thumbnail directory. CameraJpeg serialises that tree with TiffBuilder in the
 * picture's byte order and places it in the APP1 segment of a JpegBuilder file. WritePicture
 * passes CameraJpeg's result to WriteBytes.
 */
#include "support/PictureFiles.h"

#include "support/JpegBuilder.h"
#include "support/TiffBuilder.h"

#include <fstream>
#include <stdexcept>
#include <string>

namespace velmora::fixture {

TiffDirectory CameraDirectory(const CameraPicture& picture) {
    TiffDirectory interoperability;
    interoperability.Ascii(tag::InteropIndex, "R98");

    TiffDirectory exif;
    // ExposureTime is 1/200 and FNumber 28/10 = 2.8.
    exif.Rational(tag::ExposureTime, 1, 200)
        .Rational(tag::FNumber, 28, 10)
        .Short(tag::ExposureProgram, 2)
        .Short(tag::IsoSpeed, 200)
        .Bytes(tag::ExifVersion, tiff::Undefined, "0230");
    if (!picture.dateTimeOriginal.empty()) {
        exif.Ascii(tag::DateTimeOriginal, picture.dateTimeOriginal);
    }
    if (!picture.dateTimeDigitized.empty()) {
        exif.Ascii(tag::DateTimeDigitized, picture.dateTimeDigitized);
    }
    if (!picture.offsetTimeOriginal.empty()) {
        exif.Ascii(tag::OffsetTimeOriginal, picture.offsetTimeOriginal);
    }
    if (!picture.subSecTimeOriginal.empty()) {
        exif.Ascii(tag::SubSecTimeOriginal, picture.subSecTimeOriginal);
    }
    if (!picture.bodySerialNumber.empty()) {
        exif.Ascii(tag::BodySerialNumber, picture.bodySerialNumber);
    }
    if (!picture.makerNote.empty()) {
        exif.Bytes(tag::MakerNote, 7, picture.makerNote);
    }
    // UserComment is built with an explicit length of 8 because its prefix holds zero bytes, where
    // a plain char pointer would stop at the first one. FocalLength 5800/1000 is 5.8, and the
    // pixel dimensions match the 4000 × 3000 frame that CameraJpeg writes.
    exif.Rational(tag::CompressedBitsPerPixel, 5, 1)
        .SRational(tag::ExposureBias, -1, 3)
        .Short(tag::MeteringMode, 5)
        .Short(tag::LightSource, 0)
        .Short(tag::Flash, 0x10)
        .Rational(tag::FocalLength, 5800, 1000)
        .Bytes(tag::MakerNote, tiff::Undefined, std::string(600, 'M'))
        .Bytes(tag::UserComment, tiff::Undefined, std::string("ASCII\0\0\0", 8) + "Holiday")
        .Long(tag::PixelXDimension, 4000)
        .Long(tag::PixelYDimension, 3000)
        .SubDirectory(tag::InteropPointer, interoperability)
        .Rational(tag::FocalPlaneXResolution, 4000000, 225)
        .Rational(tag::FocalPlaneYResolution, 3000000, 169)
        .Short(tag::FocalPlaneResolutionUnit, 2);

    // A 160 × 120 thumbnail; seed + 1 keeps its scan bytes apart from the main scan, which uses
    // `seed`.
    JpegBuilder thumbnail;
    thumbnail.StartOfImage()
        .QuantisationTables()
        .Frame(120, 160)
        .HuffmanTables()
        .StartOfScan(picture.thumbnailBytes, picture.seed + 1)
        .EndOfImage();
    TiffDirectory thumbnailDirectory;
    thumbnailDirectory.Short(tag::Compression, 6)
        .Rational(tag::XResolution, 72, 1)
        .Rational(tag::YResolution, 72, 1)
        .Short(tag::ResolutionUnit, 2)
        .Thumbnail(thumbnail.Data());

    TiffDirectory first;
    if (!picture.make.empty()) {
        first.Ascii(tag::Make, picture.make);
    }
    if (!picture.model.empty()) {
        first.Ascii(tag::Model, picture.model);
    }
    first.Short(tag::Orientation, 1)
        .Rational(tag::XResolution, 300, 1)
        .Rational(tag::YResolution, 300, 1)
        .Short(tag::ResolutionUnit, 2);
    if (!picture.dateTime.empty()) {
        first.Ascii(tag::DateTime, picture.dateTime);
    }
    first.SubDirectory(tag::ExifPointer, exif);
    if (!picture.gpsDateStamp.empty()) {
        // Each part becomes a pair of 4-byte numbers: hours/1, minutes/1, hundredths/100, so {12,
        // 30, 4550} means 12:30:45.5. The time is written whenever the date is set, even if all
        // three parts are zero.
        const auto [hours, minutes, hundredths] = picture.gpsTimeStamp;
        TiffDirectory gps;
        gps.Bytes(0x0000, tiff::Byte, std::string("\x02\x03\x00\x00", 4)) // GPSVersionID
            .Value(tag::GpsTimeStamp, tiff::Rational, 3,
                   {{hours, 4}, {1, 4}, {minutes, 4}, {1, 4}, {hundredths, 4}, {100, 4}})
            .Ascii(tag::GpsDateStamp, picture.gpsDateStamp);
        first.SubDirectory(tag::GpsPointer, gps);
    }
    // The thumbnail directory becomes the directory after the first one.
    first.Next(thumbnailDirectory);
    return first;
}

std::vector<std::uint8_t> CameraJpeg(const CameraPicture& picture) {
    JpegBuilder jpeg;
    // The whole TIFF block goes into one APP1 segment, so a thumbnailBytes large enough to push it
    // past 65533 bytes throws std::length_error. Frame takes height first: 3000 high, 4000 wide.
    jpeg.StartOfImage()
        .Jfif()
        .Exif(TiffBuilder(picture.byteOrder).Build(CameraDirectory(picture)))
        .QuantisationTables()
        .Frame(3000, 4000)
        .HuffmanTables()
        .StartOfScan(picture.scanBytes, picture.seed)
        .EndOfImage();
    return jpeg.Data();
}

std::vector<std::uint8_t> PlainJpeg(std::size_t scanBytes) {
    JpegBuilder jpeg;
    // Uses the default seed, so equal scanBytes give equal files.
    jpeg.StartOfImage()
        .Jfif()
        .QuantisationTables()
        .Frame(480, 640)
        .HuffmanTables()
        .StartOfScan(scanBytes)
        .EndOfImage();
    return jpeg.Data();
}

void WriteBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // Closing before the check catches a failure in the final flush. A failed open is also caught,
    // because the write on that stream sets its fail state.
    file.close();
    if (!file) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

std::filesystem::path WritePicture(const std::filesystem::path& folder, std::string_view name,
                                   std::string_view dateTimeOriginal, ByteOrder byteOrder) {
    // Every other field keeps its CameraPicture default.
    const auto path = folder / name;
    CameraPicture picture;
    picture.dateTimeOriginal = dateTimeOriginal;
    picture.byteOrder = byteOrder;
    WriteBytes(path, CameraJpeg(picture));
    return path;
}

} // namespace velmora::fixture
