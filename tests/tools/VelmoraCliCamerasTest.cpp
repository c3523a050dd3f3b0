// velmora-cli and cameras: the cameras table, --offset, --write-times.

#include "support/FileText.h"
#include "support/IsoFiles.h"
#include "support/PictureFiles.h"
#include "support/TemporaryFolder.h"
#include "support/TiffBuilder.h"
#include "support/ToolRun.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace velmora {
namespace {

namespace fs = std::filesystem;
using fixture::Quoted;
using fixture::ReadFile;
using fixture::ToolRun;
using testing::HasSubstr;

// VELMORA_CLI_PATH is a string literal joined into the single-quoted program word. `arguments`
// must already be quoted for the shell, and by default standard error is dropped, so only standard
// output is captured.
ToolRun VelmoraCli(const std::string& arguments, const std::string& streams = "2>/dev/null") {
    return fixture::RunTool("TZ=UTC '" VELMORA_CLI_PATH "' " + arguments + " " + streams);
}

// Splits text at its newlines; a final newline gives no empty last line, because std::getline
// stops there.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// "2023:06:10 10:00:00" plus `seconds`, in UTC (the tests run under TZ=UTC).
std::string ExifTime(long seconds) {
    // Counts from midnight of 2023-06-10 so the day can roll over. For example, seconds = 50400
    // gives total = 86400, which prints as 2023:06:11 00:00:00.
    const long total = 10 * 3600 + seconds;
    char text[64];
    std::snprintf(text, sizeof text, "2023:06:%02ld %02ld:%02ld:%02ld", 10 + total / 86400,
                  total / 3600 % 24, total / 60 % 60, total % 60);
    return text;
}

// A wedding seen by three cameras: A (right, most pictures), B (1 h 03 min
// 12 s fast, with a serial number, shooting from another zone setting), C
// (right). Every camera photographs some of the same key moments.
class CamerasTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(a);
        fs::create_directories(b);
        fs::create_directories(c);
        // Thirty moments in seconds after 10:00. A shoots bursts of 3 (90 pictures) and B bursts
        // of 2 at moment + BFast (60 pictures). C takes one picture, one second late, at the 20
        // moments whose index is not a multiple of 3.
        const long moments[] = {0,    130,  400,  555,  900,  1240, 1500, 1810, 2000, 2333,
                                2600, 2950, 3300, 3420, 3700, 4100, 4380, 4600, 5000, 5300,
                                5555, 5900, 6200, 6480, 6800, 7100, 7500, 7777, 8000, 8400};
        int index = 0;
        for (const long moment : moments) {
            Shoot(a, "A", "Alpha", "", "", moment, 3, index);
            // B's recorded times run BFast seconds ahead. Its pictures carry serial 99 and the
            // zone text +02:00, which the table shows in the zone column.
            Shoot(b, "B", "Beta", "99", "+02:00", moment + BFast, 2, index);
            if (index % 3 != 0) {
                Shoot(c, "C", "Gamma", "", "", moment + 1, 1, index);
            }
            ++index;
        }
    }

    void Shoot(const fs::path& place, const std::string& letter, std::string_view model,
               std::string_view serial, std::string_view zone, long time, int burst, int index) {
        for (int i = 0; i < burst; ++i) {
            fixture::CameraPicture picture;
            // The pictures of a burst are 2 s apart. Only the first keeps DateTime equal to its
            // capture time; the others carry a fixed later text.
            const std::string when = ExifTime(time + 2 * i);
            picture.dateTimeOriginal = when;
            picture.dateTimeDigitized = when;
            picture.dateTime = i == 0 ? std::string_view(when) : "2023:06:11 08:00:00";
            picture.make = "Velmora";
            picture.model = model;
            picture.bodySerialNumber = serial;
            picture.offsetTimeOriginal = zone;
            picture.scanBytes = 512;
            picture.thumbnailBytes = 256;
            // Bursts hold fewer than 10 pictures, so index * 10 + i never repeats within one
            // camera.
            picture.seed = static_cast<std::uint32_t>(index * 10 + i);
            char name[32];
            std::snprintf(name, sizeof name, "%s%03d_%d.jpg", letter.c_str(), index, i);
            fixture::WriteBytes(place / name, fixture::CameraJpeg(picture));
            // times maps each file to its true time, which is B's recorded time minus BFast, so
            // all three cameras share one timeline.
            times[(place / name).string()] = time + 2 * i - (letter == "B" ? BFast : 0);
        }
    }

    std::string Folders() const { return Quoted(a) + " " + Quoted(b) + " " + Quoted(c); }

    static constexpr long BFast = 3792; // 1 h 03 min 12 s
    fixture::TemporaryFolder folder;
    const fs::path a = folder / "a";
    const fs::path b = folder / "b";
    const fs::path c = folder / "c";
    const fs::path out = folder / "out";
    std::map<std::string, long> times; // path -> true time (seconds after 10:00)
};

TEST_F(CamerasTest, ListsTheCamerasWithASuggestedOffset) {
    const ToolRun run = VelmoraCli("cameras " + Folders());
    ASSERT_EQ(run.status, 0);
    const auto lines = Lines(run.output);
    // A header line and one line per camera.
    ASSERT_EQ(lines.size(), 4u) << run.output;
    EXPECT_EQ(lines[0], "camera\tpictures\tfirst\tlast\tzone\toffset\tsuggested\tconfidence");
    // Alpha's last picture is 8400 + 2 * 2 = 8404 s after 10:00, that is 12:20:04. Its suggestion
    // field is empty and its confidence is 0.00.
    EXPECT_EQ(lines[1],
              "Velmora Alpha\t90\t2023-06-10 10:00:00\t2023-06-10 12:20:04\t\t+00:00:00\t\t0.00");
    // Beta lists its recorded clock. Its first time is 10:00 + 3792 s = 11:03:12, and its last is
    // 8402 + 3792 = 12194 s after 10:00 = 13:23:14.
    EXPECT_THAT(lines[2], testing::StartsWith("Velmora Beta #99\t60\t2023-06-10 11:03:12\t"
                                              "2023-06-10 13:23:14\t+02:00\t+00:00:00\t"));
    EXPECT_THAT(lines[3], testing::StartsWith("Velmora Gamma\t20\t"));
    // The suggestions lie within five seconds of the truth and inside their
    // uncertainty ("-01:03:12 +/- 4 s"), with a confidence.
    const auto suggested = [](const std::string& line, long truth) {
        // Splits the line into its 8 tab fields; field 6 is the suggested offset and field 7 is
        // the confidence.
        std::vector<std::string> fields;
        std::istringstream stream(line);
        for (std::string field; std::getline(stream, field, '\t');) {
            fields.push_back(field);
        }
        ASSERT_EQ(fields.size(), 8u) << line;
        const std::string& text = fields[6];
        ASSERT_THAT(text, testing::MatchesRegex("[+-][0-9][0-9]:[0-5][0-9]:[0-5][0-9] "
                                                "\\+/- [1-9][0-9]* s"))
            << line;
        // The fields sit at fixed positions in "-01:03:12 +/- 4 s": the sign at 0, the hours at 1,
        // the minutes at 4, the seconds at 7, and the uncertainty from 14, where stol stops at the
        // space.
        const long sign = text.starts_with("-") ? -1 : 1;
        const long seconds = std::stol(text.substr(1, 2)) * 3600 +
                             std::stol(text.substr(4, 2)) * 60 + std::stol(text.substr(7, 2));
        const long uncertainty = std::stol(text.substr(14));
        // The error must lie within both the stated uncertainty and 5 s. For example, a suggestion
        // of -3790 against the truth -3792 passes only if the uncertainty is at least 2.
        EXPECT_LE(std::labs(sign * seconds - truth), std::min(uncertainty, 5L)) << line;
        EXPECT_GT(std::stod(fields[7]), 0.0) << line;
        EXPECT_LE(std::stod(fields[7]), 1.0) << line;
    };
    // B runs fast, so the correction it needs is -BFast; C is already right, so its correction is
    // 0.
    suggested(lines[2], -BFast);
    suggested(lines[3], 0);

    // Applying exactly that correction moves B's times back onto A's clock: 10:00:00 first and
    // 12194 - 3792 = 8402 s, that is 12:20:02, last.
    const ToolRun shifted =
        VelmoraCli("cameras --offset 'Velmora Beta #99=-01:03:12' " + Folders());
    ASSERT_EQ(shifted.status, 0);
    const auto shiftedLines = Lines(shifted.output);
    ASSERT_EQ(shiftedLines.size(), 4u);
    EXPECT_THAT(shiftedLines[2],
                testing::StartsWith("Velmora Beta #99\t60\t2023-06-10 10:00:00\t2023-06-10 "
                                    "12:20:02\t+02:00\t-01:03:12\t"));
    // The suggestion is the camera's whole offset, whatever is applied now.
    suggested(shiftedLines[2], -BFast);
}

TEST_F(CamerasTest, BadOffsetsAndUnknownCamerasExitWithTwo) {
    // -1:3:12 has one-digit fields where two are needed, so the line is refused with status 2;
    // "2>&1" puts the message into the captured output.
    ToolRun run = VelmoraCli("list --offset 'Velmora Beta #99=-1:3:12' " + Folders(), "2>&1");
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.output, HasSubstr("bad offset"));
    // A value without "=" names no camera and is refused the same way.
    run = VelmoraCli("list --offset 'nothing' " + Folders(), "2>&1");
    EXPECT_EQ(run.status, 2);
    // A camera found in none of the folders is refused too; the message names it and also lists
    // the known cameras, Beta's full name among them.
    run = VelmoraCli("cameras --offset 'Velmora Delta=+00:00:05' " + Folders(), "2>&1");
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.output, HasSubstr("unknown camera \"Velmora Delta\""));
    EXPECT_THAT(run.output, HasSubstr("\"Velmora Beta #99\""));
    // An export naming an unknown camera is refused before anything is written, so out is never
    // made.
    run = VelmoraCli("export --to " + Quoted(out) + " --offset 'X=+00:00:01' " + Folders(), "2>&1");
    EXPECT_EQ(run.status, 2);
    EXPECT_FALSE(fs::exists(out));
    // --write-times belongs to export alone, so list refuses it.
    run = VelmoraCli("list --write-times " + Folders(), "2>&1");
    EXPECT_EQ(run.status, 2);
}

// True when `exiftool -ver`, run through system, exits with 0; this decides whether the optional
// cross-check runs.
bool HaveExiftool() {
    return std::system("exiftool -ver >/dev/null 2>&1") == 0;
}

TEST_F(CamerasTest, ExportsInTrueOrderWithCorrectedTimes) {
    // Keeps the bytes of every source, so the check can show later that the export left them
    // unchanged.
    std::map<std::string, std::string> sources;
    for (const auto& [path, time] : times) {
        sources[path] = ReadFile(path);
    }
    const ToolRun run =
        VelmoraCli("export --to " + Quoted(out) +
                   " --offset 'Velmora Beta #99=-01:03:12' --write-times " + Folders());
    ASSERT_EQ(run.status, 0) << run.output;
    // The copies in name order are in true time order.
    std::vector<std::pair<std::string, std::string>> copies; // copy, source
    // In "#copy  [ok] SOURCE   -->   COPY", the source runs from byte 12, after the 12-character
    // prefix, up to the arrow, and the copy follows the 9-character arrow.
    for (const std::string& line : Lines(run.output)) {
        const auto arrow = line.find("   -->   ");
        if (line.starts_with("#copy  [ok] ") && arrow != std::string::npos) {
            copies.emplace_back(line.substr(arrow + 9), line.substr(12, arrow - 12));
        }
    }
    ASSERT_EQ(copies.size(), times.size());
    long previous = -1;
    // Copies are numbered from image_000000 in the order they are logged, so each copy's true time
    // must not fall below the one before it. -1 starts below every true time.
    for (std::size_t i = 0; i < copies.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "image_%06zu.jpg", i);
        EXPECT_EQ(copies[i].first, (out / name).string());
        const long time = times.at(copies[i].second);
        EXPECT_GE(time, previous) << copies[i].second;
        previous = time;
    }
    // Sources unchanged; only B's copies differ, in the date texts only.
    for (const auto& [copy, source] : copies) {
        EXPECT_EQ(ReadFile(source), sources.at(source));
        const std::string copied = ReadFile(copy);
        // Only B has an offset, so the copies of A and C must equal their sources byte for byte.
        if (!source.starts_with(b.string())) {
            EXPECT_EQ(copied, sources.at(source)) << source;
            continue;
        }
        ASSERT_EQ(copied.size(), sources.at(source).size());
        // `recorded` is the text B's camera wrote (true time + BFast); replacing each occurrence
        // of it with the true time gives the expected copy, and the date texts keep the same
        // width.
        const std::string recorded = ExifTime(times.at(source) + BFast);
        // The copy of a picture whose DateTime held another text keeps it.
        const std::string corrected = ExifTime(times.at(source));
        std::string expected = sources.at(source);
        int replaced = 0;
        for (auto at = expected.find(recorded); at != std::string::npos;
             at = expected.find(recorded, at + 1)) {
            expected.replace(at, recorded.size(), corrected);
            ++replaced;
        }
        EXPECT_GE(replaced, 2); // DateTimeOriginal, DateTimeDigitized (and DateTime when the same)
        EXPECT_EQ(copied, expected) << source;
    }
    if (!HaveExiftool()) {
        GTEST_SKIP() << "exiftool is not installed: the independent check is skipped";
    }
    // One exiftool run over all copies: name, DateTimeOriginal, CreateDate
    // (DateTimeDigitized) and ModifyDate (DateTime) per line.
    const ToolRun read = fixture::RunTool("exiftool -q -T -d '%Y:%m:%d %H:%M:%S' -FileName "
                                          "-DateTimeOriginal -CreateDate -ModifyDate " +
                                          Quoted(out));
    // -T prints one tab-separated line per file, with the tags in the order asked for; -d gives
    // the dates in ExifTime's format.
    ASSERT_EQ(read.status, 0);
    std::map<std::string, std::string> readTimes;
    for (const std::string& line : Lines(read.output)) {
        // The file name is the first field; the three dates after it are kept as one string.
        const auto tab = line.find('\t');
        readTimes[line.substr(0, tab)] = line.substr(tab + 1);
    }
    ASSERT_EQ(readTimes.size(), copies.size());
    for (const auto& [copy, source] : copies) {
        const std::string expected = ExifTime(times.at(source));
        const std::string fields = readTimes.at(fs::path(copy).filename().string());
        // DateTimeOriginal and CreateDate must both hold the true time for every copy, B's
        // included.
        EXPECT_THAT(fields, testing::StartsWith(expected + "\t" + expected + "\t")) << copy;
        const bool firstOfBurst = source.ends_with("_0.jpg");
        // ModifyDate equals the true time only for the first picture of a burst; the others
        // carried the fixed later DateTime text, which never matched the replaced text.
        EXPECT_EQ(fields.ends_with("\t" + expected), firstOfBurst) << copy << " " << fields;
    }
}

} // namespace
} // namespace velmora

namespace velmora {
namespace {

// A phone's HEIC pictures and its videos, which are a camera of their own.
TEST(CliVideoGroups, APhonesVideosAreACameraOfTheirOwn) {
    // Two HEIC pictures and one video, all from the same make and model; the table lists the video
    // as its own camera, named with "(videos)" added.
    fixture::TemporaryFolder folder;
    fixture::CameraPicture picture;
    picture.dateTimeOriginal = "2023:06:10 10:00:00";
    picture.make = "Apple";
    picture.model = "iPhone X";
    fixture::WriteBytes(folder / "IMG_0001.HEIC", fixture::HeifFile(fixture::TiffBuilder().Build(
                                                      fixture::CameraDirectory(picture))));
    // Recorded 10:05 UTC (the tool runs under TZ=UTC); an offset for the
    // videos alone moves it behind the second picture.
    fixture::WriteBytes(folder / "IMG_0002.MOV",
                        fixture::VideoFile({.moovAtEnd = true,
                                            .creation = 2082844800ULL + 1686391500ULL,
                                            .make = "Apple",
                                            .model = "iPhone X"}));
    picture.dateTimeOriginal = "2023:06:10 10:30:00";
    fixture::WriteBytes(folder / "IMG_0003.HEIC", fixture::HeifFile(fixture::TiffBuilder().Build(
                                                      fixture::CameraDirectory(picture))));
    // An XMP sidecar sits beside the second picture, yet the table counts 2 pictures for the
    // phone.
    fixture::WriteBytes(folder / "IMG_0003.HEIC.xmp", fixture::TextBytes("<x:xmpmeta/>"));

    const ToolRun cameras = VelmoraCli("cameras " + Quoted(folder.Path()));
    ASSERT_EQ(cameras.status, 0) << cameras.output;
    const auto lines = Lines(cameras.output);
    ASSERT_EQ(lines.size(), 3u) << cameras.output;
    EXPECT_THAT(lines[1], testing::StartsWith("Apple iPhone X\t2\t2023-06-10 10:00:00\t"));
    EXPECT_THAT(lines[2], testing::StartsWith("Apple iPhone X (videos)\t1\t2023-06-10 10:05:00\t"));

    // +01:00:00 on the videos alone moves the 10:05 video to 11:05, after the 10:30 picture, so it
    // is listed last while the pictures keep their times.
    const ToolRun list =
        VelmoraCli("list --offset 'Apple iPhone X (videos)=+01:00:00' " + Quoted(folder.Path()));
    ASSERT_EQ(list.status, 0) << list.output;
    const auto listed = Lines(list.output);
    ASSERT_EQ(listed.size(), 3u) << list.output;
    EXPECT_THAT(listed[0], HasSubstr("2023-06-10 10:00:00\t"));
    EXPECT_THAT(listed[1], HasSubstr("2023-06-10 10:30:00\t"));
    EXPECT_THAT(listed[2], HasSubstr("2023-06-10 11:05:00\t" + (folder / "IMG_0002.MOV").string()));
}

} // namespace
} // namespace velmora
