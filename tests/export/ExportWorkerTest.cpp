// The export worker's side of the thread protocol: what it tells the window,
// and how it answers a pause with abort, continue or close.

#include "export/ExportWorker.h"

#include "export/ExportJob.h"
#include "export/ExportLog.h"
#include "metadata/CaptureTime.h"
#include "support/FileText.h"
#include "support/PictureFiles.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velmora {
namespace {

namespace fs = std::filesystem;

// What the worker reports, in the order it does.
enum class Report { Progress, AppendLog, ExportFinished };

// A window stand-in: records what the worker reports, copying each text
// inside its call, as the main window does.
class RecordingWindow final : public ExportReports {
public:
    struct Message {
        Report id;
        std::int64_t count = 0;
        std::u16string text;
    };

    std::function<void(const Message&)> onSend;
    std::mutex mutex;
    std::vector<Message> messages;

    std::vector<Report> Ids() {
        std::lock_guard lock(mutex);
        std::vector<Report> ids;
        for (const Message& message : messages) {
            ids.push_back(message.id);
        }
        return ids;
    }

    void AppendLog(std::u16string_view text) override {
        const Message copy{Report::AppendLog, 0, std::u16string(text)};
        Record(copy);
        if (onSend) {
            onSend(copy);
        }
    }
    void Progress(std::int64_t handled) override { Record({Report::Progress, handled, {}}); }
    void ExportFinished() override { Record({Report::ExportFinished, 0, {}}); }

private:
    void Record(const Message& message) {
        std::lock_guard lock(mutex);
        messages.push_back(message);
    }
};

class ExportWorkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path camera = folder / "camera";
        fs::create_directories(camera);
        const char* dates[] = {"2011:05:07 11:00:00", "2011:05:07 09:00:00", "2011:05:07 10:00:00"};
        char name[] = "a.jpg";
        for (const char* date : dates) {
            const fs::path path = fixture::WritePicture(camera, name, date);
            pictures.append(
                {path.u16string(), ReadCaptureTime(path), (folder / "out" / "").u16string()});
            ++name[0];
        }
        pictures.sort(); // in capture-time order, as the window keeps it
    }

    // Runs one export on its own thread, as the window does, and waits for
    // it. The list goes while the worker runs, as the window's may change:
    // the worker reads the copy its plan keeps.
    void RunExport() {
        const auto copy = std::make_shared<const PictureList>(pictures);
        const ExportTask task{
            exportSignals, window, windowGone, false,
            std::make_shared<const ExportPlan>(copy, u"image_", 1, ExistingFiles::Replace)};
        exportSignals.exportActive = true;
        std::thread worker([&] { ExportWorker(task); });
        pictures.clear();
        worker.join();
        pictures = *copy;
    }

    fixture::TemporaryFolder folder;
    PictureList pictures;
    ExportSignals exportSignals;
    RecordingWindow window;
    std::atomic<bool> windowGone{false};
};

TEST_F(ExportWorkerTest, CopiesInTimeOrderAndReportsEachPictureThenFinishes) {
    RunExport();

    EXPECT_EQ(window.Ids(),
              (std::vector<Report>{Report::Progress, Report::AppendLog, Report::Progress,
                                   Report::AppendLog, Report::Progress, Report::AppendLog,
                                   Report::ExportFinished}));
    EXPECT_EQ(window.messages[4].count, 3);
    EXPECT_NE(window.messages[1].text.find(u"b.jpg"), std::u16string::npos); // 09:00 first
    EXPECT_NE(window.messages[5].text.find(u"image_000003.jpg"), std::u16string::npos);
    EXPECT_EQ(exportSignals.copiedCount, 3);
    EXPECT_EQ(exportSignals.failedCount, 0);
    EXPECT_FALSE(exportSignals.exportRunning);
    EXPECT_GT(exportSignals.elapsedSeconds, 0.0);
}

// The window pauses the worker while it shows the first line (the cancel
// question), then answers with one of its three events.
TEST_F(ExportWorkerTest, APausedWorkerFollowsTheWindowsAnswer) {
    struct Case {
        const char* answer;
        AutoResetEvent ExportSignals::*event;
        bool windowGoes;
        int copied;
        std::vector<Report> ids;
        bool stoppedAcknowledged;
    };
    const std::vector<Report> all = {Report::Progress,      Report::AppendLog, Report::Progress,
                                     Report::AppendLog,     Report::Progress,  Report::AppendLog,
                                     Report::ExportFinished};
    const Case cases[] = {
        {"continue", &ExportSignals::exportContinueEvent, false, 3, all, false},
        {"abort",
         &ExportSignals::exportAbortEvent,
         false,
         1,
         {Report::Progress, Report::AppendLog, Report::AppendLog, Report::ExportFinished},
         false},
        {"close",
         &ExportSignals::exportCloseEvent,
         true,
         1,
         {Report::Progress, Report::AppendLog},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        window.messages.clear();
        exportSignals.ResetEvents();
        exportSignals.exportPaused = false;
        fs::remove_all(folder / "out");
        windowGone = c.windowGoes;
        bool asked = false;
        window.onSend = [&](const RecordingWindow::Message&) {
            if (!asked) {
                asked = true;
                exportSignals.exportPaused = true;
                (exportSignals.*c.event).Set();
            }
        };

        RunExport();

        EXPECT_EQ(window.Ids(), c.ids);
        EXPECT_EQ(exportSignals.copiedCount, c.copied);
        EXPECT_EQ(exportSignals.exportStoppedEvent.IsSet(), c.stoppedAcknowledged);
        EXPECT_FALSE(exportSignals.exportRunning);
        if (c.event == &ExportSignals::exportAbortEvent) {
            EXPECT_EQ(window.messages.at(2).text,
                      AbortSummaryText(1, 0, 3, exportSignals.elapsedSeconds));
        }
    }
}

// The window's export and another one (velmora-cli's) into the same folder at
// the same time: each copy reported as made holds its own picture, and no
// copy of one replaces a copy of the other.
TEST_F(ExportWorkerTest, AnotherExportIntoTheSameFolderLosesNothing) {
    constexpr int Pictures = 120;
    const std::u16string out = (folder / "out" / "").u16string();
    PictureList others;
    for (PictureList* list : {&pictures, &others}) {
        const fs::path camera = folder / (list == &pictures ? "window" : "cli");
        fs::create_directories(camera);
        for (int i = 0; i < Pictures; ++i) {
            char date[32];
            std::snprintf(date, sizeof date, "2011:05:08 10:%02d:%02d", i / 60, i % 60);
            const fs::path path = fixture::WritePicture(camera, std::to_string(i) + ".jpg", date);
            list->append({path.u16string(), ReadCaptureTime(path), out});
        }
    }
    pictures.sort();
    others.sort();
    // Both plan before either copies, so both plans see every name free.
    const auto windowPlan =
        std::make_shared<const ExportPlan>(pictures, u"image_", 0, ExistingFiles::Replace);
    ExportJob cli(others, ExportPlan(others, u"image_", 0, ExistingFiles::Replace));
    std::vector<PictureCopy> cliCopies;
    std::thread cliThread([&] {
        for (const PictureEntry& picture : others) {
            cliCopies.push_back(cli.copyPicture(picture));
        }
        cli.finish();
    });
    const ExportTask task{exportSignals, window, windowGone, false, windowPlan};
    exportSignals.exportActive = true;
    std::thread worker([&] { ExportWorker(task); });
    worker.join();
    cliThread.join();

    std::vector<std::u16string> lines;
    for (const RecordingWindow::Message& message : window.messages) {
        if (message.id == Report::AppendLog) {
            lines.push_back(message.text);
        }
    }
    for (const PictureCopy& copy : cliCopies) {
        lines.push_back(copy.logLine);
    }
    std::size_t made = 0;
    for (const std::u16string& line : lines) {
        const std::size_t arrow = line.find(u"   -->   ");
        if (line.starts_with(u"\r\n#copy  [ok] ")) {
            ++made;
            const std::size_t start = std::u16string_view(u"\r\n#copy  [ok] ").size();
            const fs::path source(line.substr(start, arrow - start));
            const fs::path copy(line.substr(arrow + 9));
            EXPECT_TRUE(fixture::ReadFile(copy) == fixture::ReadFile(source)) << copy;
        }
    }
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& item : fs::directory_iterator(folder / "out")) {
        ++files;
    }
    EXPECT_EQ(files, made);
    EXPECT_EQ(made, static_cast<std::size_t>(exportSignals.copiedCount + cli.copiedCount()));
    EXPECT_EQ(exportSignals.failedCount + cli.failedCount() + static_cast<long>(made),
              static_cast<long>(pictures.size() + others.size()));
    EXPECT_GE(made, std::size_t{Pictures});
}

} // namespace
} // namespace velmora
