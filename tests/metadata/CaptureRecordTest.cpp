// The camera identity, sub-second and zone read with the capture time.

#include "metadata/CaptureRecord.h"

#include "metadata/ExifInfo.h"
#include "metadata/ExifPropertyList.h"
#include "support/PictureFiles.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace velmora {
namespace {

using fixture::CameraPicture;

// The capture record comes from the same pass that gives the capture time, so its time must equal
// ReadCaptureTime's.
TEST(CaptureRecordTest, ReadsCameraSubSecondAndZoneInTheCaptureTimePass) {
    fixture::TemporaryFolder folder;
    CameraPicture picture;
    picture.make = "Canon ";
    picture.model = "EOS R6";
    picture.bodySerialNumber = "012345678901";
    picture.subSecTimeOriginal = "47";
    picture.offsetTimeOriginal = "+02:00";
    const auto path = folder / "a.jpg";
    fixture::WriteBytes(path, fixture::CameraJpeg(picture));

    const CaptureRecord record = ReadCaptureRecord(path);
    EXPECT_EQ(record.time, ReadCaptureTime(path));
    EXPECT_GT(record.time, 0);
    // The trailing blank of "Canon " is trimmed, and the serial number is joined behind '#'.
    EXPECT_EQ(record.camera, u"Canon EOS R6 #012345678901");
    // "47" is a fraction of a second, 0.47 s, which is 470000 microseconds.
    EXPECT_EQ(record.subSecond, 470000);
    EXPECT_EQ(record.zone, u"+02:00");
}

TEST(CaptureRecordTest, MissingPartsLeaveTheirFieldsEmpty) {
    fixture::TemporaryFolder folder;
    CameraPicture picture;
    picture.model = "";
    const auto path = folder / "b.jpg";
    fixture::WriteBytes(path, fixture::CameraJpeg(picture));
    const CaptureRecord record = ReadCaptureRecord(path);
    // With an empty model, only the fixture's default make is left to name the camera.
    EXPECT_EQ(record.camera, u"Velmora Optics");
    EXPECT_EQ(record.subSecond, -1);
    EXPECT_EQ(record.zone, u"");

    fixture::WriteBytes(folder / "plain.jpg", fixture::PlainJpeg());
    const CaptureRecord plain = ReadCaptureRecord(folder / "plain.jpg");
    // A file without EXIF data gives time 0, an empty camera and -1 for the sub-second.
    EXPECT_EQ(plain.time, 0);
    EXPECT_EQ(plain.camera, u"");
    EXPECT_EQ(plain.subSecond, -1);
}

TEST(CaptureRecordTest, TheExifListingKeepsItsRows) {
    fixture::TemporaryFolder folder;
    CameraPicture picture;
    picture.bodySerialNumber = "77";
    picture.subSecTimeOriginal = "5";
    picture.offsetTimeOriginal = "-05:00";
    const auto withExtras = folder / "x.jpg";
    const auto without = folder / "y.jpg";
    fixture::WriteBytes(withExtras, fixture::CameraJpeg(picture));
    fixture::WriteBytes(without, fixture::CameraJpeg());
    const auto listing = [](const std::filesystem::path& path) {
        ExifPropertyList rows;
        BuildExifPropertyList(path, rows, [](std::u16string_view) {});
        std::vector<std::pair<std::u16string, std::u16string>> texts;
        for (const ExifProperty& row : rows) {
            texts.emplace_back(row.name, row.value);
        }
        return texts;
    };
    const auto rows = listing(withExtras);
    // The serial number, sub-second and zone add no rows: the listing has the same 29 rows with
    // and without them.
    EXPECT_EQ(rows.size(), 29u);
    EXPECT_EQ(rows, listing(without));
}

TEST(CaptureRecordTest, CameraIdentityJoinsThePartsThatArePresent) {
    EXPECT_EQ(CameraIdentity("NIKON CORPORATION", "NIKON D750", ""),
              u"NIKON CORPORATION NIKON D750");
    // Each part is trimmed, and empty parts are left out with their separators.
    EXPECT_EQ(CameraIdentity("  Sony ", "", " 42 "), u"Sony #42");
    EXPECT_EQ(CameraIdentity("", "", ""), u"");
    EXPECT_EQ(CameraIdentity("", "", "9"), u"#9");
}

TEST(CaptureRecordTest, ACamerasVideosFormAGroupOfTheirOwn) {
    EXPECT_EQ(CameraIdentity("NIKON", "NIKON Z 6", "", CameraFiles::Videos),
              u"NIKON NIKON Z 6 (videos)");
    EXPECT_EQ(CameraIdentity("Apple", "iPhone X", " 7 ", CameraFiles::Videos),
              u"Apple iPhone X #7 (videos)");
    // The video group keeps its suffix even when no part is known.
    EXPECT_EQ(CameraIdentity("", "", "", CameraFiles::Videos), u"(unknown camera) (videos)");

    // The record of a video names the group; a picture of the camera does not.
    ExifInfo info{};
    // `info{}` zeroes the arrays, so the copied names need no terminator of their own.
    info.hasExif = true;
    std::memcpy(info.cameraMaker.data(), "Apple", 5);
    std::memcpy(info.cameraModel.data(), "iPhone X", 8);
    info.kind = FileKind::Heif;
    EXPECT_EQ(CaptureRecordOf(info).camera, u"Apple iPhone X");
    info.kind = FileKind::Video;
    EXPECT_EQ(CaptureRecordOf(info).camera, u"Apple iPhone X (videos)");
}

TEST(CaptureRecordTest, SubSecondTexts) {
    // The digits are read as a decimal fraction: "5" is 0.5 s, which is 500000 µs, more than "49"
    // gives.
    EXPECT_EQ(ParseSubSecond("5"), 500000); // a decimal fraction: after "49"
    EXPECT_EQ(ParseSubSecond("49"), 490000);
    // Digits past the sixth are dropped, not rounded: "123456789" gives 123456.
    EXPECT_EQ(ParseSubSecond("123456789"), 123456); // past microseconds: cut
    EXPECT_EQ(ParseSubSecond("05"), 50000);
    EXPECT_EQ(ParseSubSecond("123"), 123000);
    EXPECT_EQ(ParseSubSecond("1234567"), 123456);
    EXPECT_EQ(ParseSubSecond(" 42 "), 420000);
    EXPECT_EQ(ParseSubSecond(""), -1);
    // Empty text, or any character that is not a digit after trimming, gives -1.
    EXPECT_EQ(ParseSubSecond("4a"), -1);
}

TEST(CaptureRecordTest, ZoneTexts) {
    EXPECT_EQ(ParseZoneOffset(u"+02:00"), 7200);
    // -(9 × 3600 + 30 × 60) = -34200 seconds.
    EXPECT_EQ(ParseZoneOffset(u"-09:30"), -34200);
    EXPECT_EQ(ParseZoneOffset(u"+00:00"), 0);
    EXPECT_FALSE(ParseZoneOffset(u"02:00"));
    EXPECT_FALSE(ParseZoneOffset(u"+2:00"));
    // The sign and a two-digit hour and minute are required, with the hour below 24 and the minute
    // below 60.
    EXPECT_FALSE(ParseZoneOffset(u"+24:00"));
    EXPECT_FALSE(ParseZoneOffset(u"+02:60"));
    EXPECT_FALSE(ParseZoneOffset(u"   :  "));
}

TEST(CaptureRecordTest, TheGpsTimeIsReadInTheSamePassInBothByteOrders) {
    fixture::TemporaryFolder folder;
    for (const auto order : {fixture::ByteOrder::Intel, fixture::ByteOrder::Motorola}) {
        CameraPicture picture;
        picture.byteOrder = order;
        picture.make = "Apple";
        picture.model = "iPhone 15";
        picture.gpsDateStamp = "2023:06:10";
        // 8 h, 15 min and 3075 hundredths of a second give 8 × 3600 + 15 × 60 + 30.75 = 29730.75
        // s.
        picture.gpsTimeStamp = {8, 15, 3075}; // 08:15:30.75 UTC
        const auto path = folder / "gps.jpg";
        fixture::WriteBytes(path, fixture::CameraJpeg(picture));
        const CaptureRecord record = ReadCaptureRecord(path);
        // Midnight of 2023-06-10 UTC is 1686355200000 ms; adding 29730750 ms gives this value.
        EXPECT_EQ(record.gpsTime, std::int64_t{1686384930750}); // date -u -d @1686384930
        EXPECT_TRUE(record.phone);
    }
    // Without GPS tags the time is empty, and the fixture's default camera is not a phone.
    fixture::WriteBytes(folder / "plain.jpg", fixture::CameraJpeg({}));
    const CaptureRecord plain = ReadCaptureRecord(folder / "plain.jpg");
    EXPECT_FALSE(plain.gpsTime);
    EXPECT_FALSE(plain.phone);
}

TEST(CaptureRecordTest, GpsDateStampsAndPhones) {
    struct Case {
        const char* date;
        double seconds;
        std::optional<std::int64_t> moment;
    };
    const Case cases[] = {
        {"2023:06:10", 29730.75, 1686384930750},
        {" 2024:02:29 ", 0, 1709164800000},  // a leap day, blanks around it
        {"2023:06:10", -2.5, 1686355197500}, // a clip's fix moved back over midnight
        {"2023:02:29", 0, std::nullopt},     // no leap year
        {"2023-06-10", 0, std::nullopt},
        {"2023:13:01", 0, std::nullopt},
        {"1969:12:31", 0, std::nullopt},
        {"2023:06:1", 0, std::nullopt},
        {"", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(GpsMoment(c.date, c.seconds), c.moment);
    }
    // A NaN second count gives no moment.
    EXPECT_FALSE(GpsMoment("2023:06:10", std::numeric_limits<double>::quiet_NaN()));
    EXPECT_TRUE(IsPhone("Apple", "iPhone 13 Pro"));
    EXPECT_TRUE(IsPhone("SAMSUNG ", "SM-G991B"));
    EXPECT_TRUE(IsPhone("Google", "Pixel 7"));
    // The make alone does not decide: an Apple model that is not a phone gives false.
    EXPECT_FALSE(IsPhone("Apple", "QuickTake 200"));
    EXPECT_FALSE(IsPhone("SONY", "ILCE-7M3"));
    EXPECT_FALSE(IsPhone("", ""));
}

} // namespace
} // namespace velmora
