// The export worker's side of the thread protocol: what it tells the window,
// and how it answers a pause with abort, continue or close.

#include "export/ExportWorker.h"

#include "export/ExportLog.h"
#include "metadata/CaptureTime.h"
#include "support/PictureFiles.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velmora {
namespace {

namespace fs = std::filesystem;

// A window stand-in: records what the worker sends and posts, copying each
// text inside its send, as the main window does.
class RecordingWindow final : public MessageSink {
public:
    struct Message {
        UserMessage id;
        std::int64_t count = 0;
        std::u16string text;
    };

    std::function<void(const Message&)> onSend;
    std::mutex mutex;
    std::vector<Message> messages;

    std::vector<UserMessage> Ids() {
        std::lock_guard lock(mutex);
        std::vector<UserMessage> ids;
        for (const Message& message : messages) {
            ids.push_back(message.id);
        }
        return ids;
    }

protected:
    void Post(const WindowMessage& message) override {
        std::lock_guard lock(mutex);
        messages.push_back({message.id, message.Count(), {}});
    }

    MessageResult Send(const WindowMessage& message) override {
        const Message copy{message.id, message.Count(), std::u16string(message.Text())};
        {
            std::lock_guard lock(mutex);
            messages.push_back(copy);
        }
        if (onSend) {
            onSend(copy);
        }
        return 0;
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
            pictures.append({path.u16string(), ReadCaptureTime(path.u16string()),
                             (folder / "out" / "").u16string()});
            ++name[0];
        }
    }

    // Runs one export on its own thread, as the window does, and waits for it.
    void RunExport() {
        const ExportTask task{pictures, u"image_", 1, exportSignals, window, windowGone, false, nullptr};
        exportSignals.exportActive = true;
        std::thread worker([&] { ExportWorker(task); });
        worker.join();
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
              (std::vector<UserMessage>{UM_PROGRESS, UM_APPEND_LOG, UM_PROGRESS, UM_APPEND_LOG,
                                        UM_PROGRESS, UM_APPEND_LOG, UM_EXPORT_FINISHED}));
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
        std::vector<UserMessage> ids;
        bool stoppedAcknowledged;
    };
    const std::vector<UserMessage> all = {UM_PROGRESS,       UM_APPEND_LOG, UM_PROGRESS,
                                          UM_APPEND_LOG,     UM_PROGRESS,   UM_APPEND_LOG,
                                          UM_EXPORT_FINISHED};
    const Case cases[] = {
        {"continue", &ExportSignals::exportContinueEvent, false, 3, all, false},
        {"abort",
         &ExportSignals::exportAbortEvent,
         false,
         1,
         {UM_PROGRESS, UM_APPEND_LOG, UM_APPEND_LOG, UM_EXPORT_FINISHED},
         false},
        {"close", &ExportSignals::exportCloseEvent, true, 1, {UM_PROGRESS, UM_APPEND_LOG}, true},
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

} // namespace
} // namespace velmora
