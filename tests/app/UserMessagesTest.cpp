// The UM_* messages posted and sent to the main window.

#include "MainWindowTestBase.h"
#include "app/CPleaseWaitDlg.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>

#include <string>
#include <thread>

namespace velmora::testing {
namespace {

class UserMessagesTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        window = OpenMainWindow();
    }

    // Sends from another thread, as a worker does, while this thread runs the
    // window's events.
    MessageResult SendFromWorker(UserMessage message, MessageParam lParam) {
        MessageResult result = -1;
        std::atomic<bool> done{false};
        std::thread worker([&] {
            result = window->Messages().Send(message, 0, lParam);
            done = true;
        });
        while (!done) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        worker.join();
        return result;
    }

    std::unique_ptr<CVelmoraDlg> window;
};

TEST_F(UserMessagesTest, AppendLogAddsTheSendersTextUnchanged) {
    const std::u16string first = u"\r\nfirst line";
    EXPECT_EQ(SendFromWorker(UM_APPEND_LOG, reinterpret_cast<MessageParam>(&first)), 0);
    const std::u16string second = u" and more\r\nsecond";
    EXPECT_EQ(window->Messages().Send(UM_APPEND_LOG, 0, reinterpret_cast<MessageParam>(&second)),
              0);
    EXPECT_EQ(SendFromWorker(UM_APPEND_LOG, 0), 0);

    EXPECT_EQ(window->StatusLog(), "\r\nfirst line and more\r\nsecond");
    EXPECT_EQ(window->Controls().statusLog->toPlainText(), "\nfirst line and more\nsecond");
}

TEST_F(UserMessagesTest, TheLogShowsLineBreaksSplitOverTwoTexts) {
    window->AppendLog("one\r");
    EXPECT_EQ(window->Controls().statusLog->toPlainText(), "one");
    window->AppendLog("\ntwo\r\n");
    window->AppendLog("three");
    EXPECT_EQ(window->Controls().statusLog->toPlainText(), "one\ntwo\nthree");
}

TEST_F(UserMessagesTest, PostedProgressAndTotalChangeTheirControls) {
    window->Messages().Post(UM_PROGRESS, 0, 1);
    window->Messages().Post(UM_UPDATE_TOTAL, 0, 7);
    EXPECT_EQ(window->Controls().total->text(), "0") << "posted messages wait for the loop";
    ProcessEvents();
    EXPECT_EQ(window->Controls().progress->value(), 1);
    EXPECT_EQ(window->Controls().total->text(), "7");

    window->Messages().Post(UM_UPDATE_TOTAL, 0, 0x1'0000'0003LL); // only 32 bits count
    ProcessEvents();
    EXPECT_EQ(window->Controls().total->text(), "3");
}

TEST_F(UserMessagesTest, LoadFinishedLeavesTheBusyStateAndShowsTheCount) {
    window->EnableInputControls(false);
    window->loaderRunning = true;
    window->loadStopRequested = true;
    window->loadStopEvent.Set();
    window->shownPictureCount = 12;

    window->Messages().Post(UM_LOAD_FINISHED, 0, 0);
    ProcessEvents();

    EXPECT_FALSE(window->loaderRunning);
    EXPECT_FALSE(window->loadStopRequested);
    EXPECT_FALSE(window->loadStopEvent.IsSet());
    EXPECT_EQ(window->PleaseWait(), nullptr);
    EXPECT_TRUE(window->Controls().addFiles->isEnabled());
    EXPECT_EQ(window->Controls().total->text(), "12");
}

TEST_F(UserMessagesTest, ReloadSettingsReportsWhetherAllThreeWereLoaded) {
    // Start-up stored an empty destination: the load is incomplete.
    EXPECT_EQ(SendFromWorker(UM_RELOAD_SETTINGS, 0), 0);

    const QString destination = MakeFolder("out") + QDir::separator();
    Store("DestinationPath", destination);
    Store("PicturePrefix", "Trip_");
    Store("StartIndex", 11);
    EXPECT_EQ(SendFromWorker(UM_RELOAD_SETTINGS, 0), 1);
    EXPECT_EQ(window->Controls().destination->text(), destination);
    EXPECT_EQ(window->Controls().prefix->text(), "Trip_");
    EXPECT_EQ(window->Controls().startIndex->text(), "11");
}

TEST_F(UserMessagesTest, AnExportEndWithoutAnExportWritesNoSummary) {
    window->Messages().Post(UM_EXPORT_FINISHED, 0, 0);
    ProcessEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->StatusLog(), QString());
    // Still nothing to export.
    EXPECT_FALSE(window->Controls().startExport->isEnabled());
}

} // namespace
} // namespace velmora::testing
