// A video's creation time, read as the program reads capture times: a UTC
// time is the local wall clock at that moment, a time with its zone is the
// wall clock in that zone. These tests run under several time zones.

#include "metadata/CaptureRecord.h"
#include "metadata/CaptureTime.h"
#include "metadata/ExifInfo.h"
#include "metadata/PictureHeader.h"
#include "metadata/VideoReader.h"
#include "support/IsoFiles.h"
#include "support/PictureFiles.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

namespace velmora {
namespace {

const std::filesystem::path Samples = VELMORA_FORMAT_SAMPLES;

// Seconds since 1970 of a UTC time text "YYYY:MM:DD HH:MM:SS", by the C library.
std::time_t UtcSeconds(const std::string& utc) {
    std::tm fields{};
    std::sscanf(utc.c_str(), "%d:%d:%d %d:%d:%d", &fields.tm_year, &fields.tm_mon, &fields.tm_mday,
                &fields.tm_hour, &fields.tm_min, &fields.tm_sec);
    fields.tm_year -= 1900;
    fields.tm_mon -= 1;
#ifdef _WIN32
    return _mkgmtime(&fields);
#else
    return timegm(&fields);
#endif
}

// The local wall clock (same form) at the UTC time `utc`: by the C library;
// on Windows, whose C library does not follow the zone rules of a TZ value,
// by the conversion that is checked against the system's own there.
std::string LocalWallClock(const std::string& utc) {
    const std::time_t moment = UtcSeconds(utc);
    std::tm local{};
#ifdef _WIN32
    BreakDownCaptureTime(moment, local);
#else
    localtime_r(&moment, &local);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y:%m:%d %H:%M:%S", &local);
    return text;
}

// Seconds since 1904 of a UTC time text.
std::uint64_t Since1904(const std::string& utc) {
    return static_cast<std::uint64_t>(UtcSeconds(utc)) + Seconds1904To1970;
}

struct Read {
    ExifInfo info{};
    HeaderReading reading;
};

Read ReadVideo(const fixture::Bytes& bytes) {
    fixture::TemporaryFolder folder;
    fixture::WriteBytes(folder / "clip.mp4", bytes);
    Read read;
    read.reading = ReadPictureHeader(folder / "clip.mp4", read.info);
    return read;
}

TEST(VideoCreationTime, RealVideosReadAsExiftoolReadsThem) {
    struct Sample {
        const char* file;
        std::string dateTimeOriginal; // exiftool: Keys CreationDate, else CreateDate (UTC)
        const char* zone;
        const char16_t* camera;
        double duration;
        int width, height;
    };
    const Sample samples[] = {
        {"meta.mov", "2019:02:12 15:27:12", "+08:00", u"Apple iPhone X (videos)", 0.5, 720, 1280},
        {"sony-a7-xavc.MP4", LocalWallClock("2026:04:26 09:25:15"), "",
         u"SONY (videos)" /* its XAVC brand */, 1.44, 1920, 1080},
        {"QuickTime.mov", LocalWallClock("2005:08:11 14:03:54"), "", u"(unknown camera) (videos)",
         4.96666666666667, 320, 240},
        // AVCHD: exiftool's DateTimeOriginal, the camcorder's wall clock, and its Make.
        {"M2TS.mts", "2008:12:31 23:16:24", "", u"Canon (videos)", 0, 0, 0},
    };
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.file);
        ExifInfo info{};
        const HeaderReading reading = ReadPictureHeader(Samples / sample.file, info);
        EXPECT_EQ(info.kind, FileKind::Video);
        EXPECT_TRUE(reading.completed) << reading.lastError;
        EXPECT_TRUE(info.hasExif);
        EXPECT_EQ(TextOf(info.originalDateTime), sample.dateTimeOriginal);
        EXPECT_EQ(TextOf(info.originalTimeOffset), sample.zone);
        EXPECT_EQ(CaptureRecordOf(info).camera, sample.camera);
        EXPECT_NEAR(info.duration, sample.duration, 0.005);
        EXPECT_EQ(info.width, sample.width);
        EXPECT_EQ(info.height, sample.height);
    }
    // The capture time of a UTC time is that moment.
    ExifInfo sony{};
    ReadPictureHeader(Samples / "sony-a7-xavc.MP4", sony);
    EXPECT_EQ(CaptureTimeOf(sony),
              static_cast<CaptureTime>(Since1904("2026:04:26 09:25:15") - Seconds1904To1970));
}

TEST(VideoCreationTime, MovieHeaderTimesInEveryForm) {
    const std::string utc = "2021:07:04 18:30:00";
    const std::uint64_t since1904 = Since1904(utc);
    struct Case {
        const char* name;
        fixture::VideoLayout layout;
        std::string expected; // empty: "Not Available"
    };
    const Case cases[] = {
        {"version 0", {.creation = since1904}, LocalWallClock(utc)},
        {"version 1", {.mvhdVersion = 1, .creation = since1904}, LocalWallClock(utc)},
        {"moov behind mdat", {.moovAtEnd = true, .creation = since1904}, LocalWallClock(utc)},
        {"moov behind a 64-bit mdat",
         {.moovAtEnd = true, .largeMdat = true, .creation = since1904},
         LocalWallClock(utc)},
        {"1970-based", {.creation = since1904 - Seconds1904To1970}, LocalWallClock(utc)},
        {"no time", {.creation = 0}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Read read = ReadVideo(fixture::VideoFile(c.layout));
        EXPECT_EQ(read.info.kind, FileKind::Video);
        EXPECT_EQ(TextOf(read.info.originalDateTime), c.expected);
        EXPECT_EQ(read.info.hasExif, !c.expected.empty());
        EXPECT_EQ(read.info.width, 1920);
        EXPECT_EQ(read.info.height, 1080);
        EXPECT_DOUBLE_EQ(read.info.duration, 3.0);
        if (c.expected.empty()) {
            EXPECT_EQ(read.reading.lastError, "No creation time in the file");
        } else {
            EXPECT_EQ(read.info.originalDateTimeLength, c.layout.mvhdVersion == 1 ? 8U : 4U);
        }
    }
}

TEST(VideoCreationTime, AKeysTextWithItsZoneIsPreferred) {
    struct Case {
        const char* text;
        std::string expected;
        const char* zone;
    };
    const Case cases[] = {
        {"2019-02-12T15:27:12+0800", "2019:02:12 15:27:12", "+08:00"},
        {"2019-02-12T15:27:12-03:30", "2019:02:12 15:27:12", "-03:30"},
        {"2019-02-12T15:27:12.250+01", "2019:02:12 15:27:12", "+01:00"},
        {"2019-02-12T15:27:12Z", LocalWallClock("2019:02:12 15:27:12"), ""},
        {"2019-02-12T15:27:12", "2019:02:12 15:27:12", ""},
        // Not a date text: mvhd's time is taken.
        {"yesterday", LocalWallClock("2021:07:04 18:30:00"), ""},
        {"2019-02-12T15:27:12+08:00 and more", LocalWallClock("2021:07:04 18:30:00"), ""},
    };
    for (const bool inUdta : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.text) + (inUdta ? " (udta)" : ""));
            const fixture::Bytes bytes =
                fixture::VideoFile({.brand = "qt  ",
                                    .moovAtEnd = true,
                                    .creation = Since1904("2021:07:04 18:30:00"),
                                    .creationDate = c.text,
                                    .make = "Apple",
                                    .model = "iPhone X",
                                    .metaInUdta = inUdta});
            const Read read = ReadVideo(bytes);
            EXPECT_EQ(TextOf(read.info.originalDateTime), c.expected);
            EXPECT_EQ(TextOf(read.info.originalTimeOffset), c.zone);
            EXPECT_EQ(TextOf(read.info.cameraMaker), "Apple");
            EXPECT_EQ(TextOf(read.info.cameraModel), "iPhone X");
            if (read.info.originalDateTimeFormat == 2) {
                const std::string recorded(
                    bytes.begin() + static_cast<long>(read.info.originalDateTimeOffset),
                    bytes.begin() + static_cast<long>(read.info.originalDateTimeOffset + 19));
                EXPECT_EQ(recorded, std::string(c.text).substr(0, 19));
            }
        }
    }
}

// An AVCHD stream of 192-byte packets whose MDPM message lies at `at`.
fixture::Bytes TransportStream(std::size_t at, const fixture::Bytes& message) {
    fixture::Bytes stream(300 * 1024, 0xFF);
    for (std::size_t packet = 0; packet + 192 <= stream.size(); packet += 192) {
        stream[packet + 4] = 0x47;
    }
    const fixture::Bytes mark = {0x17, 0xEE, 0x8C, 0x60, 0xF8, 0x4D, 0x11, 0xD9, 0x8C, 0xD6,
                                 0x08, 0x00, 0x20, 0x0C, 0x9A, 0x66, 'M',  'D',  'P',  'M'};
    const fixture::Bytes whole = fixture::Concat({mark, message});
    std::copy(whole.begin(), whole.end(), stream.begin() + static_cast<long>(at));
    return stream;
}

TEST(VideoCreationTime, AvchdRecordingTimesWhereverTheyLie) {
    // Count 3; 0x18: zone, 20, 08, 12; 0x19: 31 23:16:24; a third entry.
    const fixture::Bytes message = {3,    0x18, 0x02, 0x20, 0x08, 0x12, 0x19, 0x31,
                                    0x23, 0x16, 0x24, 0x70, 0xCA, 0xF4, 0xFF, 0xFF};
    for (const std::size_t at : {std::size_t{1000}, std::size_t{65536 - 12}, std::size_t{200000}}) {
        SCOPED_TRACE(at);
        const Read read = ReadVideo(TransportStream(at, message));
        EXPECT_EQ(read.info.kind, FileKind::Video);
        EXPECT_TRUE(read.info.hasExif);
        EXPECT_EQ(TextOf(read.info.originalDateTime), "2008:12:31 23:16:24");
        EXPECT_EQ(read.info.originalDateTimeOffset, at + 20 + 1);
        EXPECT_EQ(read.info.originalDateTimeLength, 10U);
    }
    // The camcorder's maker code (0x1011 is Canon, as exiftool names the
    // sample M2TS.mts's code).
    const fixture::Bytes withMaker = fixture::Concat(
        {{4}, {message.begin() + 1, message.end()}, {0xE0, 0x10, 0x11, 0x30, 0x00}});
    EXPECT_EQ(TextOf(ReadVideo(TransportStream(1000, withMaker)).info.cameraMaker), "Canon");
    // A digit that is no BCD digit, a missing time entry: no date.
    fixture::Bytes badDigit = message;
    badDigit[9] = 0x6A;
    fixture::Bytes noTime = message;
    noTime[6] = 0x55;
    for (const fixture::Bytes& bad : {badDigit, noTime}) {
        const Read read = ReadVideo(TransportStream(1000, bad));
        EXPECT_FALSE(read.info.hasExif);
        EXPECT_EQ(read.reading.lastError, "No recording time in the file");
    }
}

// H.264 puts an emulation prevention byte (3) behind two zero bytes that a
// byte of 0 to 3 follows; it is no part of the MDPM message.
TEST(VideoCreationTime, AvchdEmulationPreventionBytesAreNoPartOfTheMessage) {
    struct Case {
        const char* name;
        fixture::Bytes stream; // what follows the mark
        const char* expected;
        bool onePlace; // the date and time entries lie together in the file
    };
    const Case cases[] = {
        // 0x70: 00 00 01 02 is written 00 00 03 01 02; the entries behind it
        // stay in step only without the 3.
        {"before the date",
         {3, 0x70, 0x00, 0x00, 0x03, 0x01, 0x02, 0x18, 0x02, 0x20, 0x19, 0x04, 0x19, 0x26, 0x10,
          0x45, 0x07},
         "2019:04:26 10:45:07",
         true},
        // 00:00:00 is written 00 00 03 00: the time has no single place.
        {"inside the time",
         {2, 0x18, 0x02, 0x20, 0x21, 0x03, 0x19, 0x28, 0x00, 0x00, 0x03, 0x00},
         "2021:03:28 00:00:00",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Read read = ReadVideo(TransportStream(1000, c.stream));
        EXPECT_TRUE(read.info.hasExif);
        EXPECT_EQ(TextOf(read.info.originalDateTime), c.expected);
        EXPECT_EQ(read.info.originalDateTimeLength, c.onePlace ? 10U : 0U);
    }
}

} // namespace
} // namespace velmora
