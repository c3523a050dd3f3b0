// Closing the main window, also while a worker runs.

#include "MainWindowTestBase.h"
#include "collection/LoaderThread.h"
#include "export/ExportSignals.h"
#include "platform/GridWidget.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>

#include <string>
#include <thread>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velmora::testing {
namespace {

using namespace std::chrono_literals;

class ClosingTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        window = OpenMainWindow();
    }

    // Runs the window's events until `count` log texts from the worker arrived.
    void WaitForLogTexts(int count) {
        QElapsedTimer timer;
        timer.start();
        while (window->StatusLog().count('.') < count && timer.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        ASSERT_GE(window->StatusLog().count('.'), count);
    }

    // Waits until the loader thread has returned (it acknowledges a stop
    // just before).
    void WaitForThreadEnd() {
        QElapsedTimer timer;
        timer.start();
        while (!window->Loading().ThreadEnded() && timer.elapsed() < 5000) {
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_TRUE(window->Loading().ThreadEnded());
    }

    // Closes the window and returns how long the close took.
    std::chrono::milliseconds Close() {
        const auto start = std::chrono::steady_clock::now();
        window->close();
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
    }

    std::unique_ptr<CVelmoraDlg> window;
};

// A loader that reports pictures through sent messages (to `window`) and
// stops when asked, as the real one does.
void FakeLoader(LoaderRun& run, MessageSink& window, std::atomic<int>& picturesAfterStop) {
    for (;;) {
        if (run.loadStopRequested) {
            run.loadStopEvent.Wait(0ms);
            run.loaderStoppedEvent.Set();
            return;
        }
        window.AppendLog(u".");
        if (run.loadStopRequested) {
            ++picturesAfterStop; // a send that raced with the close request
        }
        std::this_thread::sleep_for(1ms);
    }
}

TEST_F(ClosingTest, ClosingStopsARunningLoaderWhichAcknowledges) {
    std::atomic<int> picturesAfterStop{0};
    std::atomic<AutoResetEvent*> stopEvent{nullptr};
    window->Loading().StartRunWith([&](LoaderRun& run) {
        stopEvent = &run.loadStopEvent;
        FakeLoader(run, window->Messages(), picturesAfterStop);
    });
    WaitForLogTexts(3);

    EXPECT_LT(Close(), 2000ms);

    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->Loading().StopRequested());
    EXPECT_FALSE(window->Loading().StopAcknowledgement().IsSet()) << "reset after the wait";
    EXPECT_FALSE(stopEvent.load()->IsSet());
    WaitForThreadEnd();
    EXPECT_LE(picturesAfterStop, 1);
}

// An export worker that copies until paused, then waits for the window's
// decision and acknowledges a close request, as the real one does.
void FakeExportWorker(ExportSignals& signals) {
    while (!signals.exportPaused) {
        std::this_thread::sleep_for(1ms);
    }
    const int which = AutoResetEvent::WaitForAny(
        {&signals.exportAbortEvent, &signals.exportContinueEvent, &signals.exportCloseEvent},
        AutoResetEvent::Infinite);
    if (which == 2) {
        signals.exportStoppedEvent.Set();
    }
}

TEST_F(ClosingTest, ClosingStopsARunningExportWhichAcknowledges) {
    std::atomic<ExportSignals*> shared{nullptr};
    window->Exporting().StartWorkerWith([&](ExportSignals& signals) {
        shared = &signals;
        FakeExportWorker(signals);
    });

    EXPECT_LT(Close(), 2000ms);

    EXPECT_FALSE(window->isVisible());
    ASSERT_NE(shared.load(), nullptr);
    EXPECT_TRUE(shared.load()->exportPaused);
    EXPECT_FALSE(window->Exporting().StopAcknowledgement().IsSet());
    EXPECT_FALSE(shared.load()->exportCloseEvent.IsSet());
}

TEST_F(ClosingTest, ClosingEndsWhenTheWorkerFinishedWithoutAcknowledging) {
    // The loader finished its last picture just before the close request; its
    // completion message has not been handled yet, so the run still counts.
    window->Loading().StartRunWith([](LoaderRun&) {});
    WaitForThreadEnd();
    ASSERT_TRUE(window->Loading().IsRunning());

    EXPECT_LT(Close(), 1000ms);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(ClosingTest, ClosingEndsWhenTheWorkerEndsLaterWithoutAcknowledging) {
    window->Exporting().StartWorkerWith([](ExportSignals& signals) {
        // Never looks at the events: ends on its own a little later.
        while (!signals.exportPaused) {
            std::this_thread::sleep_for(1ms);
        }
        std::this_thread::sleep_for(50ms);
    });

    const auto took = Close();
    EXPECT_GE(took, 40ms);
    EXPECT_LT(took, 2000ms);
    EXPECT_FALSE(window->isVisible());
}

#ifndef _WIN32
// Windows has no FIFOs in its file systems.
TEST_F(ClosingTest, AFifoAmongTheChosenFilesHangsNeitherTheLoadNorTheClose) {
    const QString fifo = WorkFolder() + QStringLiteral("/pipe.jpg");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    // Should anything wait for a writer, it gets one after ten seconds, so
    // the test fails on the times below instead of hanging.
    std::atomic<bool> done{false};
    std::thread unblocker([&] {
        for (int i = 0; i < 1000 && !done; ++i) {
            std::this_thread::sleep_for(10ms);
        }
        const int writer = ::open(fifo.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) {
            ::close(writer);
        }
    });

    const auto start = std::chrono::steady_clock::now();
    AddFiles(*window, {Picture("a.jpg", "2011:09:26 16:15:09"), fifo});
    const auto loaded = std::chrono::steady_clock::now() - start;
    EXPECT_LT(loaded, 5s);
    EXPECT_EQ(window->Controls().grid->GetItemText(2, 1), fifo);
    EXPECT_EQ(window->Controls().grid->GetItemText(2, 2), "Not Available");
    EXPECT_TRUE(window->StatusLog().contains(fifo));

    EXPECT_LT(Close(), 2000ms);
    EXPECT_FALSE(window->isVisible());
    done = true;
    unblocker.join();
}

#endif

TEST_F(ClosingTest, ExitPostsACloseLikeTheCaptionButton) {
    QTest::mouseClick(window->Controls().exit, Qt::LeftButton);
    EXPECT_TRUE(window->isVisible()) << "the close request is queued";
    ProcessEvents();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Rejected);
}

} // namespace
} // namespace velmora::testing
