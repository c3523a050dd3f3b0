// The camera of a video, from the places the kinds of camera name it: the
// videos of a camera form a group named after its still pictures plus
// " (videos)". Expected names are exiftool's readings of the same atoms
// (`exiftool -a -G1 -s`, `-ee`) in these files and in the real clips.

#include "metadata/CaptureRecord.h"
#include "metadata/ExifInfo.h"
#include "metadata/NonRealTimeMeta.h"
#include "metadata/PictureHeader.h"
#include "support/IsoFiles.h"
#include "support/PictureFiles.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace velmora {
namespace {

const std::filesystem::path Samples = VELMORA_FORMAT_SAMPLES;

std::string Utf8(const std::u16string& text) {
    return std::string(text.begin(), text.end()); // the names here are ASCII
}

std::string CameraOfFile(const std::filesystem::path& path) {
    return Utf8(ReadCaptureRecord(path).camera);
}

std::string CameraOfVideo(const fixture::VideoLayout& layout) {
    fixture::TemporaryFolder folder;
    fixture::WriteBytes(folder / "clip.mp4", fixture::VideoFile(layout));
    return CameraOfFile(folder / "clip.mp4");
}

TEST(VideoCamera, NamedWhereTheKindOfCameraNamesIt) {
    const std::string sonyXml = fixture::NonRealTimeMetaXml("Sony", "ILCE-7M3", "3312345");
    struct Case {
        const char* name;
        fixture::VideoLayout layout;
        const char* camera;
    };
    const Case cases[] = {
        {"QuickTime udta text atoms (exiftool: [UserData] Make, Model)",
         {.userData = fixture::Concat({fixture::UserDataText("\xA9mak", "PENTAX"),
                                       fixture::UserDataText("\xA9mod", "PENTAX K-3")})},
         "PENTAX PENTAX K-3 (videos)"},
        {"Android's Keys (exiftool: [Keys] AndroidManufacturer, AndroidModel)",
         {.androidMake = "Xiaomi", .androidModel = "Mi 10"},
         "Xiaomi Mi 10 (videos)"},
        {"Apple's Keys before Android's",
         {.make = "Apple", .model = "iPhone X", .androidMake = "Xiaomi", .androidModel = "Mi 10"},
         "Apple iPhone X (videos)"},
        {"GoPro's firmware alone (exiftool: [UserData] FirmwareVersion)",
         {.userData = fixture::Box("FIRM", fixture::TextBytes("HD7.01.01.90.00"))},
         "GoPro HERO7 Black (videos)"},
        {"GoPro's metadata (exiftool -ee: [GoPro] Model, CameraSerialNumber)",
         {.userData = fixture::Concat({fixture::Box("FIRM", fixture::TextBytes("H19.03.01.30.00")),
                                       fixture::GoProMetadata("GoPro Max", "C3353424500199")})},
         "GoPro GoPro Max #C3353424500199 (videos)"},
        {"Sony's NonRealTimeMeta beside moov (exiftool: [XML] DeviceManufacturer, "
         "DeviceModelName, DeviceSerialNo)",
         {.besideMoov = fixture::XmlMeta(sonyXml)},
         "SONY ILCE-7M3 #3312345 (videos)"},
        {"Sony's XAVC brand alone (exiftool: [QuickTime] MajorBrand \"Sony XAVC\")",
         {.brand = "XAVC"},
         "SONY (videos)"},
        {"nothing", {}, "(unknown camera) (videos)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixture::VideoLayout layout = c.layout;
        layout.creation = 3700000000;
        EXPECT_EQ(CameraOfVideo(layout), c.camera);
        layout.moovAtEnd = true;
        EXPECT_EQ(CameraOfVideo(layout), c.camera);
    }
}

TEST(VideoCamera, RealGoProClips) {
    // exiftool: [UserData] FirmwareVersion HD5.02.02.00.00 (a HERO5 Black, no
    // model or serial of its own); -ee [GoPro] Model "GoPro Max",
    // CameraSerialNumber C3353424500199.
    EXPECT_EQ(CameraOfFile(Samples / "gopro-hero5-karma.mp4"), "GoPro HERO5 Black (videos)");
    EXPECT_EQ(CameraOfFile(Samples / "gopro-max.mp4"), "GoPro GoPro Max #C3353424500199 (videos)");
    // exiftool: [QuickTime] MajorBrand "Sony XAVC"; no make or model inside.
    EXPECT_EQ(CameraOfFile(Samples / "sony-a7-xavc.MP4"), "SONY (videos)");
}

TEST(VideoCamera, SonyClipXmlBesideTheClip) {
    fixture::TemporaryFolder folder;
    fixture::VideoLayout layout;
    layout.creation = 3700000000;
    fixture::WriteBytes(folder / "C0001.MP4", fixture::VideoFile(layout));
    const std::string xml = fixture::NonRealTimeMetaXml("Sony", "ILCE-7M3", "3312345");
    fixture::WriteBytes(folder / "C0001M01.XML",
                        std::span(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size()));
    EXPECT_EQ(ClipXmlOf(folder / "C0001.MP4"), folder / "C0001M01.XML");
    EXPECT_EQ(CameraOfFile(folder / "C0001.MP4"), "SONY ILCE-7M3 #3312345 (videos)");
    // The clip's own naming comes first; another clip has no XML.
    layout.make = "Sony";
    layout.model = "ILCE-7SM3";
    fixture::WriteBytes(folder / "C0001.MP4", fixture::VideoFile(layout));
    EXPECT_EQ(CameraOfFile(folder / "C0001.MP4"), "SONY ILCE-7SM3 (videos)");
    EXPECT_TRUE(ClipXmlOf(folder / "C0002.MP4").empty());
    // A clip that names only its maker by its brand takes the XML's names.
    layout = {};
    layout.creation = 3700000000;
    layout.brand = "XAVC";
    fixture::WriteBytes(folder / "C0001.MP4", fixture::VideoFile(layout));
    EXPECT_EQ(CameraOfFile(folder / "C0001.MP4"), "SONY ILCE-7M3 #3312345 (videos)");
}

TEST(VideoCamera, DeviceElementOfTheXml) {
    struct Case {
        std::string xml;
        const char* manufacturer;
        const char* model;
        const char* serial;
    };
    const Case cases[] = {
        {fixture::NonRealTimeMetaXml("Sony", "ILCE-7M3", "3312345"), "Sony", "ILCE-7M3", "3312345"},
        {"<DeviceInfo x='1'/><Device\n serialNo='9' modelName = 'PXW-Z90'/>", "", "PXW-Z90", "9"},
        {"<Device manufacturer=\"Sony\" modelName=\"cut off", "Sony", "", ""},
        {"<Devices/>", "", "", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        const ClipDevice device = DeviceOfNonRealTimeMeta(c.xml);
        EXPECT_EQ(device.manufacturer, c.manufacturer);
        EXPECT_EQ(device.modelName, c.model);
        EXPECT_EQ(device.serialNo, c.serial);
    }
}

} // namespace
} // namespace velmora
