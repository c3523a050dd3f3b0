// The UM_* messages posted and sent to the main window.

#include "MainWindowTestBase.h"
#include "app/CPleaseWaitDlg.h"
#include "collection/LoaderThread.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>

#include <atomic>
#include <chrono>
#include <functional>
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
    void SendFromWorker(const std::function<void(MessageSink&)>& send) {
        std::atomic<bool> done{false};
        std::thread worker([&] {
            send(window->Messages());
            done = true;
        });
        while (!done) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        worker.join();
    }

    // The log control's text once it has caught up with the log's text.
    QString ShownLog() {
        QDeadlineTimer deadline(std::chrono::seconds(10));
        while (window->Log().DisplayBehind() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return window->Controls().statusLog->toPlainText();
    }

    std::unique_ptr<CVelmoraDlg> window;
};

TEST_F(UserMessagesTest, AppendLogAddsTheSendersTextUnchanged) {
    SendFromWorker([](MessageSink& sink) { sink.AppendLog(u"\r\nfirst line"); });
    window->Messages().AppendLog(u" and more\r\nsecond");
    SendFromWorker([](MessageSink& sink) { sink.AppendLog(u""); });

    EXPECT_EQ(window->StatusLog(), "\r\nfirst line and more\r\nsecond");
    EXPECT_EQ(ShownLog(), "\nfirst line and more\nsecond");
}

TEST_F(UserMessagesTest, TheLogShowsLineBreaksSplitOverTwoTexts) {
    window->AppendLog("one\r");
    EXPECT_EQ(ShownLog(), "one");
    window->AppendLog("\ntwo\r\n");
    window->AppendLog("three");
    EXPECT_EQ(ShownLog(), "one\ntwo\nthree");
}

// Texts that come in a burst take no time of the control each: the first one
// shows at once, the rest together on the catch-up timer, and in the end the
// control shows exactly the text. Clear empties both at once.
TEST_F(UserMessagesTest, TheLogControlCatchesUpWithABurstOfTexts) {
    QString expected;
    window->AppendLog("\r\nfirst");
    expected += "\nfirst";
    for (int i = 0; i < 500; ++i) {
        window->AppendLog(QStringLiteral("\r\nline %1\r").arg(i));
        window->AppendLog("\n");
        expected += QStringLiteral("\nline %1\n").arg(i);
    }
    EXPECT_EQ(window->Controls().statusLog->toPlainText(), "\nfirst");
    EXPECT_TRUE(window->Log().DisplayBehind());

    EXPECT_EQ(ShownLog(), expected);
    EXPECT_FALSE(window->Log().DisplayBehind());
    EXPECT_EQ(window->StatusLog().size(), expected.size() + 1001);

    window->AppendLog("\r\nlate");
    window->Log().Clear();
    EXPECT_EQ(window->Controls().statusLog->toPlainText(), QString());
    window->AppendLog("after");
    EXPECT_EQ(ShownLog(), "after");
}

TEST_F(UserMessagesTest, PostedProgressAndTotalChangeTheirControls) {
    window->Messages().Progress(1);
    window->Messages().UpdateTotal(7);
    EXPECT_EQ(window->Controls().total->text(), "0") << "posted messages wait for the loop";
    ProcessEvents();
    EXPECT_EQ(window->Controls().progress->value(), 1);
    EXPECT_EQ(window->Controls().total->text(), "7");

    window->Messages().UpdateTotal(0x1'0000'0003LL); // only 32 bits count
    ProcessEvents();
    EXPECT_EQ(window->Controls().total->text(), "3");
}

TEST_F(UserMessagesTest, LoadFinishedLeavesTheBusyStateAndShowsTheCount) {
    // Twelve pictures shown (without files), then a run that ends.
    for (int i = 0; i < 12; ++i) {
        window->Pictures().append({u"/nowhere/" + std::u16string(1, char16_t(u'a' + i)), 0, {}});
    }
    window->RefillGrid();
    WaitForLoad(*window);
    window->Controls().total->setText(QStringLiteral("0"));
    window->EnableInputControls(false);
    // A run whose thread is done, with a stop request still open.
    std::atomic<AutoResetEvent*> stopEvent{nullptr};
    window->Loading().StartRunWith([&](LoaderRun& run) { stopEvent = &run.loadStopEvent; });
    ASSERT_TRUE(window->Loading().RequestStopForClose());
    while (!window->Loading().ThreadEnded()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    window->Messages().LoadFinished();
    ProcessEvents();

    EXPECT_FALSE(window->Loading().IsRunning());
    EXPECT_FALSE(window->Loading().StopRequested());
    EXPECT_FALSE(stopEvent.load()->IsSet());
    EXPECT_EQ(window->PleaseWait(), nullptr);
    EXPECT_TRUE(window->Controls().addFiles->isEnabled());
    EXPECT_EQ(window->Controls().total->text(), "12");
}

TEST_F(UserMessagesTest, ReloadSettingsReportsWhetherAllThreeWereLoaded) {
    // Start-up stored an empty destination: the load is incomplete.
    MessageResult loaded = -1;
    SendFromWorker([&](MessageSink& sink) { loaded = sink.ReloadSettings(); });
    EXPECT_EQ(loaded, 0);

    const QString destination = MakeFolder("out") + QDir::separator();
    Store("DestinationPath", destination);
    Store("PicturePrefix", "Trip_");
    Store("StartIndex", 11);
    SendFromWorker([&](MessageSink& sink) { loaded = sink.ReloadSettings(); });
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(window->Controls().destination->text(), destination);
    EXPECT_EQ(window->Controls().prefix->text(), "Trip_");
    EXPECT_EQ(window->Controls().startIndex->text(), "11");
}

TEST_F(UserMessagesTest, AnExportEndWithoutAnExportWritesNoSummary) {
    window->Messages().ExportFinished();
    ProcessEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->StatusLog(), QString());
    // Still nothing to export.
    EXPECT_FALSE(window->Controls().startExport->isEnabled());
}

} // namespace
} // namespace velmora::testing
