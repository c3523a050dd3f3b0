// The main window loading 5,000 generated pictures, and the file list grid
// with 50,000 rows: rebuild, header sort and memory.
//
// Runs offscreen with its own temporary home and settings, so it never
// touches the user's settings or pictures.

#include "app/CVelmoraDlg.h"
#include "collection/LoaderThread.h"
#include "platform/GridWidget.h"
#include "platform/Prompter.h"
#include "support/PictureFiles.h"
#include "support/TemporaryFolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <string>

namespace velmora {
namespace {

// Answers the file dialog with a fixed list; every other prompt is dismissed.
class FixedPrompter final : public Prompter {
public:
    QStringList files;

    MessageAnswer ShowMessage(QWidget*, const MessageBoxRequest& request) override {
        return DismissedAnswer(request.buttons);
    }
    int ShowChoice(QWidget*, const ChoiceRequest& request) override { return request.escapeButton; }
    QStringList ChooseFilesToOpen(QWidget*, const FileOpenRequest&) override { return files; }
    QString ChooseFolder(QWidget*, const FolderRequest&) override { return {}; }
};

// The bytes this process holds on its heap (glibc). Unlike the resident
// size it does not hide allocations that reuse memory freed earlier.
double HeapBytesInUse() {
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<double>(heap.uordblks + heap.hblkhd);
}

// Runs the window's events until its loader run has completed, sleeping
// while none arrive (a polling loop would take a core from the loader).
void WaitForLoad(CVelmoraDlg& window) {
    while (window.Loading().IsRunning()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    QCoreApplication::processEvents();
}

// Loads `count` pictures through "Add Files..." and reports the time beyond
// the loader's pause per picture and the longest stall of the event loop.
void BM_LoadThroughMainWindow(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    fixture::TemporaryFolder folder("velmora-bench-load");
    FixedPrompter prompter;
    for (int i = 0; i < count; ++i) {
        const std::string date = "2011:09:26 " + std::to_string(10 + i / 3600 % 10) + ":" +
                                 std::to_string(10 + i / 60 % 50) + ":" +
                                 std::to_string(10 + i % 50);
        prompter.files << QString::fromStdU16String(
            fixture::WritePicture(folder.Path(), "IMG_" + std::to_string(i) + ".jpg", date)
                .u16string());
    }
    double beyondPause = 0;
    qint64 longestStall = 0;
    for (auto _ : state) {
        CVelmoraDlg window(prompter);
        window.show();
        WaitForLoad(window);

        QElapsedTimer sinceTick;
        QTimer ticker;
        ticker.setInterval(10);
        QObject::connect(&ticker, &QTimer::timeout,
                         [&] { longestStall = std::max(longestStall, sinceTick.restart()); });
        const auto start = std::chrono::steady_clock::now();
        QTimer::singleShot(0, window.Controls().addFiles, &QPushButton::click);
        sinceTick.start();
        ticker.start();
        QCoreApplication::processEvents();
        WaitForLoad(window);
        ticker.stop();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        beyondPause = (elapsed.count() -
                       count * std::chrono::duration<double>(LoaderPausePerPicture).count()) /
                      count;
        if (window.ShownPictureCount() != count) {
            state.SkipWithError("not every picture was shown");
        }
    }
    state.counters["ms_beyond_pause_per_picture"] = beyondPause * 1000.0;
    state.counters["longest_event_loop_stall_ms"] = static_cast<double>(longestStall);
}
BENCHMARK(BM_LoadThroughMainWindow)
    ->Arg(5000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A window whose pictureList holds `count` pictures without files.
std::unique_ptr<CVelmoraDlg> WindowWithPictures(FixedPrompter& prompter, int count) {
    auto window = std::make_unique<CVelmoraDlg>(prompter);
    window->show();
    WaitForLoad(*window);
    const CaptureTime first = ParseExifDateTime(u"2011:09:26 16:15:09");
    for (int i = 0; i < count; ++i) {
        const std::u16string path =
            u"/home/user/Pictures/Event 2011/camera-" + std::u16string(1, u'a' + i % 3) + u"/IMG_" +
            QString::number(100000 + (i * 7919) % count).toStdU16String() + u".jpg";
        window->Pictures().append({path, i % 97 == 0 ? 0 : first + i * 2, u""});
    }
    return window;
}

void BM_RefillGrid(benchmark::State& state) {
    FixedPrompter prompter;
    constexpr double MB = 1024.0 * 1024.0;
    const double atStart = HeapBytesInUse();
    auto window = WindowWithPictures(prompter, static_cast<int>(state.range(0)));
    const double withList = HeapBytesInUse();
    for (auto _ : state) {
        window->RefillGrid();
        state.PauseTiming();
        WaitForLoad(*window);
        state.ResumeTiming();
    }
    const double withRows = HeapBytesInUse();
    state.counters["heap_MB_grid_rows"] = (withRows - withList) / MB;
    state.counters["heap_MB_window_list_and_rows"] = (withRows - atStart) / MB;
}
BENCHMARK(BM_RefillGrid)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_HeaderSort(benchmark::State& state) {
    FixedPrompter prompter;
    auto window = WindowWithPictures(prompter, static_cast<int>(state.range(0)));
    window->RefillGrid();
    WaitForLoad(*window);
    GridWidget& grid = *window->Controls().grid;
    int column = 0;
    for (auto _ : state) {
        column = (column + 1) % 3; // each click a fresh sort of another column
        grid.ClickHeader(column);
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HeaderSort)->Arg(50000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velmora
