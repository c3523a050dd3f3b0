// Real HEIF and RAW files of phones and cameras (samples/, see its
// PROVENANCE.md): each reads as exiftool reads it.

#include "metadata/CaptureRecord.h"
#include "metadata/ExifInfo.h"
#include "metadata/PictureHeader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace velmora {
namespace {

const std::filesystem::path Samples = VELMORA_FORMAT_SAMPLES;

std::string FileBytes(const std::filesystem::path& path, std::uint64_t offset, std::uint64_t size) {
    std::ifstream stream(path, std::ios::binary);
    stream.seekg(static_cast<std::streamoff>(offset));
    std::string bytes(size, '\0');
    stream.read(bytes.data(), static_cast<std::streamsize>(size));
    return stream ? bytes : std::string("<outside the file>");
}

TEST(ContainerSamples, PhotosReadAsExiftoolReadsThem) {
    struct Sample {
        const char* file;
        FileKind kind;
        const char* dateTimeOriginal;
        const char* camera; // the camera identity of Make and Model
        std::int32_t subSecond;
        const char16_t* zone;
        std::uint64_t previewOffset;
        std::uint32_t previewLength;
        std::int32_t width;
        std::int32_t height;
    };
    // exiftool: DateTimeOriginal, Make, Model (and the serial: [ExifIFD] SerialNumber, else
    // [IFD0] CameraSerialNumber, else the maker note's [Canon] SerialNumber, [Nikon]
    // SerialNumber, [Panasonic] / [FujiFilm] InternalSerialNumber as -v3 shows its bytes),
    // SubSecTimeOriginal,
    // OffsetTimeOriginal, the offset and length of PreviewImage / JpgFromRaw; the picture's
    // size: HEIC [File] ImageWidth, RAW [ExifIFD] ExifImageWidth, else the full-resolution
    // [SubIFD*] ImageWidth, else (RW2) the [IFD0] sensor borders' difference.
    const Sample samples[] = {
        {"pug.heic", FileKind::Heif, "2023:02:21 14:33:08", "Apple iPhone 13 Pro", 302000,
         u"+03:00", 0, 0, 4032, 3024},
        {"xiaomi.heic", FileKind::Heif, "2023:04:27 19:44:18", "Xiaomi M2012K11AG", 732000, u"", 0,
         0, 2592, 1944},
        {"CanonRaw.cr2", FileKind::TiffRaw, "2005:08:03 18:59:18",
         "Canon Canon EOS 350D DIGITAL #0123456789", -1, u"", 0, 0, 3456, 2304},
        {"DNG.dng", FileKind::TiffRaw, "2005:08:03 18:59:18",
         "Canon Canon EOS 350D DIGITAL #012345678", -1, u"", 0, 0, 3516, 2328},
        {"Nikon.nef", FileKind::TiffRaw, "2004:06:09 16:02:35",
         "NIKON CORPORATION NIKON D70 #12345678", 0, u"", 0, 0, 3040, 2014},
        {"Panasonic.rw2", FileKind::TiffRaw, "2008:08:06 15:21:56",
         "Panasonic DMC-LX3 #F350807010058", -1, u"", 1536, 10785, 3648, 2736},
        {"CanonRaw.cr3", FileKind::Cr3, "2018:02:21 12:08:56", "Canon Canon EOS M50 #613040000565",
         210000, u"+00:00", 0, 0, 6000, 4000},
        {"canon-r6.cr3", FileKind::Cr3, "2025:09:06 20:24:47", "Canon Canon EOS R6 #072021007989",
         720000, u"-08:00", 99008, 237320, 5472, 3648},
        {"FujiFilm.raf", FileKind::Raf, "2007:05:22 13:58:30",
         "FUJIFILM FinePix S5Pro #FPX20582698 592D313134360702198C0020100A84", -1, u"", 148, 12167,
         1440, 960},
    };
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.file);
        ExifInfo info{};
        const HeaderReading reading = ReadPictureHeader(Samples / sample.file, info);
        EXPECT_EQ(info.kind, sample.kind);
        EXPECT_TRUE(reading.completed) << reading.lastError;
        EXPECT_TRUE(info.hasExif);
        EXPECT_EQ(TextOf(info.originalDateTime), sample.dateTimeOriginal);
        EXPECT_EQ(FileBytes(Samples / sample.file, info.originalDateTimeOffset,
                            info.originalDateTimeLength),
                  sample.dateTimeOriginal)
            << "the recorded place of DateTimeOriginal";
        const CaptureRecord record = CaptureRecordOf(info);
        const std::string camera(sample.camera);
        EXPECT_EQ(record.camera, std::u16string(camera.begin(), camera.end()));
        EXPECT_EQ(record.subSecond, sample.subSecond);
        EXPECT_EQ(record.zone, sample.zone);
        EXPECT_EQ(info.previewOffset, sample.previewOffset);
        EXPECT_EQ(info.previewLength, sample.previewLength);
        EXPECT_EQ(info.width, sample.width);
        EXPECT_EQ(info.height, sample.height);
    }
}

TEST(ContainerSamples, FilesWithoutExifAreNotAvailableWithAReason) {
    struct Sample {
        const char* file;
        FileKind kind;
        const char* reason;
    };
    const Sample samples[] = {
        {"QuickTime.heic", FileKind::Heif, "No Exif item in the file"},
        {"truncated.heic", FileKind::Heif, "No Exif item in the file"},
        {"empty.heic", FileKind::Unknown, "The file is empty"},
    };
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.file);
        ExifInfo info{};
        const HeaderReading reading = ReadPictureHeader(Samples / sample.file, info);
        EXPECT_TRUE(reading.opened);
        EXPECT_EQ(info.kind, sample.kind);
        EXPECT_FALSE(info.hasExif);
        EXPECT_EQ(reading.lastError, sample.reason);
    }
}

TEST(ContainerSamples, GpsTimesReadAsExiftoolReadsThem) {
    struct Sample {
        const char* file;
        std::optional<std::int64_t> gpsTime; // milliseconds since 1970 UTC
    };
    // exiftool: [Composite] GPSDateTime (of [GPS] GPSDateStamp and GPSTimeStamp; a CR3's
    // in CMT4), and for the GoPro clip `-ee` [Track4] GPSDateTime of its first sample
    // (2019:11:18 23:45:14.000, while its CreateDate says 15:45:32).
    const Sample samples[] = {
        {"xiaomi.heic", 1682613825000},       // 2023:04:27 16:43:45Z
        {"canon-r6.cr3", 1757215157000},      // 2025:09:07 03:19:17Z
        {"gopro-max-gps.mp4", 1574120714000}, // 2019:11:18 23:45:14.000Z
        {"pug.heic", std::nullopt},           // no GPS directory
        {"gopro-max.mp4", std::nullopt},      // its samples were emptied
        {"gopro-hero5-karma.mp4", std::nullopt},
        {"Nikon.nef", std::nullopt},
    };
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.file);
        ExifInfo info{};
        const HeaderReading reading = ReadPictureHeader(Samples / sample.file, info);
        EXPECT_TRUE(reading.completed) << reading.lastError;
        EXPECT_EQ(CaptureRecordOf(info).gpsTime, sample.gpsTime);
    }
    ExifInfo clip{};
    ReadPictureHeader(Samples / "gopro-max-gps.mp4", clip);
    EXPECT_EQ(TextOf(clip.originalDateTime).substr(0, 10), "2019:11:18");
    EXPECT_EQ(CaptureRecordOf(clip).camera, u"GoPro GoPro Max #C3353424500199 (videos)");
}

} // namespace
} // namespace velmora
