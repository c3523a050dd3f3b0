// The export run: the order of its steps, the callers' answers that stop it,
// and the counts it hands back.

#include "export/ExportRun.h"

#include "export/CopyPictureFile.h"
#include "metadata/CaptureTime.h"
#include "support/FileText.h"
#include "support/PictureFiles.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace velmora {
namespace {

namespace fs = std::filesystem;

class ExportRunTest : public ::testing::Test {
protected:
    // Three pictures appended out of time order (c, a, b), then one without EXIF.
    void SetUp() override {
        fs::create_directories(camera);
        fs::create_directories(out);
        const char* dates[] = {"2011:05:07 11:00:00", "2011:05:07 09:00:00", "2011:05:07 10:00:00"};
        const char* names[] = {"c.jpg", "a.jpg", "b.jpg"};
        for (int i = 0; i < 3; ++i) {
            Append(fixture::WritePicture(camera, names[i], dates[i]));
        }
        fixture::WriteBytes(camera / "plain.jpg", fixture::PlainJpeg());
        Append(camera / "plain.jpg");
    }

    void Append(const fs::path& path) {
        const CaptureTime time = ReadCaptureTime(path);
        PictureEntry entry{path.u16string(), time, (out / "").u16string()};
        entry.recordedTime = time;
        pictures.append(entry);
    }

    struct Reported {
        std::u16string source;
        std::u16string newPath;
        std::int64_t handled;
        ExportCounts counts;
    };

    // Runs an export of the list with prefix "p", answering `answers` in turn
    // before the pictures (Go once they are used up).
    ExportRunResult Run(std::vector<RunAnswer> answers = {}, bool writeTimes = false) {
        pictures.sort(); // the export order, as the list's owner puts it
        ExportRun run(pictures);
        std::size_t asked = 0;
        return run.copy(
            ExportPlan(pictures, u"p", 1, ExistingFiles::Replace), writeTimes,
            [&] { return asked < answers.size() ? answers[asked++] : RunAnswer::Go; },
            [&](const PictureReport& report) {
                reports.push_back({report.picture.sourcePath, report.copy.newPath, report.handled,
                                   report.counts});
            });
    }

    fixture::TemporaryFolder folder;
    const fs::path camera = folder / "camera";
    const fs::path out = folder / "out";
    PictureList pictures;
    std::vector<Reported> reports;
};

TEST_F(ExportRunTest, PlansAndCopiesInCaptureOrderAndReportsEachPictureWithTheCountsSoFar) {
    const ExportRunResult result = Run();

    EXPECT_EQ(result.end, RunEnd::Finished);
    const char* expected[][2] = {{"plain.jpg", "p000001.jpg"},
                                 {"a.jpg", "p000002.jpg"},
                                 {"b.jpg", "p000003.jpg"},
                                 {"c.jpg", "p000004.jpg"}};
    ASSERT_EQ(reports.size(), 4U);
    for (std::size_t i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].source, (camera / expected[i][0]).u16string());
        EXPECT_EQ(reports[i].newPath, (out / expected[i][1]).u16string());
        EXPECT_EQ(reports[i].handled, static_cast<std::int64_t>(i) + 1);
        EXPECT_EQ(reports[i].counts.copied, static_cast<long>(i) + 1);
        EXPECT_EQ(fixture::ReadFile(out / expected[i][1]),
                  fixture::ReadFile(camera / expected[i][0]));
    }
    EXPECT_EQ(result.counts.copied, 4);
    EXPECT_EQ(result.counts.failed, 0);
    EXPECT_TRUE(result.endLines.empty());
    EXPECT_GT(result.elapsedSeconds, 0.0);
}

// An answer other than Go ends the loop before that picture; what was copied
// is still flushed and counted.
TEST_F(ExportRunTest, AnAnswerToStopEndsTheRunBeforeThatPicture) {
    struct Case {
        RunAnswer answer;
        RunEnd end;
    };
    for (const Case c :
         {Case{RunAnswer::Abort, RunEnd::Aborted}, Case{RunAnswer::Close, RunEnd::Closed}}) {
        fs::remove_all(out);
        fs::create_directories(out);
        reports.clear();

        const ExportRunResult result = Run({RunAnswer::Go, RunAnswer::Go, c.answer});

        EXPECT_EQ(result.end, c.end);
        EXPECT_EQ(reports.size(), 2U);
        EXPECT_EQ(result.counts.copied, 2);
        EXPECT_TRUE(fs::exists(out / "p000002.jpg"));
        EXPECT_FALSE(fs::exists(out / "p000003.jpg"));
    }
}

// Failures and copies that keep their recorded time are counted as they
// happen: the picture without EXIF has no date text to take its corrected
// time, and a
// picture whose destination folder is a file cannot be copied at all.
TEST_F(ExportRunTest, CountsFailedCopiesAndCopiesThatKeepTheirRecordedTime) {
    const CaptureTime nine = ReadCaptureTime(camera / "a.jpg");
    for (PictureEntry& entry : pictures) {
        if (entry.sourcePath.ends_with(u"plain.jpg")) {
            // Recorded at 07:00, moved to 08:00 by its camera's offset.
            entry.recordedTime = nine - 7200;
            entry.captureTime = nine - 3600;
            entry.clockOffset = 3600;
        }
        if (entry.sourcePath.ends_with(u"c.jpg")) {
            entry.destinationPath = (folder / "not-a-folder" / "").u16string();
        }
    }
    fixture::WriteBytes(folder / "not-a-folder", fixture::PlainJpeg());

    const ExportRunResult result = Run({}, true);

    ASSERT_EQ(reports.size(), 4U);
    EXPECT_EQ(reports.front().counts.timeKept, 1);
    EXPECT_EQ(reports.back().counts.failed, 1);
    EXPECT_EQ(result.counts.copied, 3);
    EXPECT_EQ(result.counts.failed, 1);
    EXPECT_EQ(result.counts.timeKept, 1);
    EXPECT_EQ(result.counts.failedSidecars, 0);
}

// A sidecar that cannot be copied (a folder stands at its new name) counts as
// such; its picture counts as copied.
TEST_F(ExportRunTest, CountsSidecarsThatCannotBeCopied) {
    fixture::WriteFile(camera / "b.xmp", "<x:xmpmeta/>");
    fixture::WriteFile(camera / "a.xmp", "<x:xmpmeta/>");
    fs::create_directories(out / "p000003.xmp");

    const ExportRunResult result = Run();

    ASSERT_EQ(reports.size(), 4U);
    EXPECT_EQ(reports[1].counts.failedSidecars, 0);
    EXPECT_EQ(reports[2].counts.failedSidecars, 1);
    EXPECT_EQ(result.counts.copied, 4);
    EXPECT_EQ(result.counts.failed, 0);
    EXPECT_EQ(result.counts.failedSidecars, 1);
    EXPECT_EQ(fixture::ReadFile(out / "p000002.xmp"), "<x:xmpmeta/>");
}

} // namespace
} // namespace velmora
