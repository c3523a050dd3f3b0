// The main window loading folders of 3,000 and 50,000 camera pictures beside
// velmora-cli list of the same folders, and the file list grid with 50,000
// rows: rebuild, header sort and memory.
//
// Runs offscreen with its own temporary home and settings, so it never
// touches the user's settings or pictures.

#include "app/CVelmoraDlg.h"
#include "platform/GridWidget.h"
#include "platform/Prompter.h"
#include "support/CameraPictures.h"
#include "support/PictureFiles.h"
#include "support/TemporaryFolder.h"

#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <malloc.h>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace velmora {
namespace {

// Answers the file dialog with a fixed list; every other prompt is dismissed.
class FixedPrompter final : public Prompter {
public:
    QStringList files;
    QString folder;

    MessageAnswer ShowMessage(QWidget*, const MessageBoxRequest& request) override {
        return DismissedAnswer(request.buttons);
    }
    int ShowChoice(QWidget*, const ChoiceRequest& request) override { return request.escapeButton; }
    QStringList ChooseFilesToOpen(QWidget*, const FileOpenRequest&) override { return files; }
    QString ChooseFolder(QWidget*, const FolderRequest&) override { return folder; }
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

// The processor time the calling thread has used, in milliseconds.
double ThreadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Runs `velmora-cli list FOLDER` with its output going to /dev/null; false
// when it failed.
bool RunCliList(const std::string& folder) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string tool = VELMORA_CLI_PATH;
    std::string command = "list";
    std::string argument = folder;
    char* argv[] = {tool.data(), command.data(), argument.data(), nullptr};
    pid_t child = 0;
    const bool spawned = posix_spawn(&child, tool.c_str(), &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return spawned && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// How a benchmark hands the folder's pictures to the window.
enum class Way { BrowseForFolder, AddFiles, DropFolder };

// Drops `folder` on the window's grid as a file manager does.
void DropOnWindow(CVelmoraDlg& window, const QString& folder) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(folder)});
    QWidget* target = window.Controls().grid->viewport();
    const QPointF at = target->rect().center();
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &drop);
}

// Loads a folder of `count` camera pictures through the window (the scan or
// the check of the chosen files, the loader's batches of rows, the
// completion), the way state.range(1) says, beside velmora-cli list of the
// same folder, run as a process after each load. Reports the ratio of the two
// (the goal: at most 1.5) and the longest stall of the window's event loop
// while it loads (the goal: at most 50 ms), with the processor time the UI
// thread used in its longest busy stretch between two ticks: on a loaded
// machine a stall also holds the time the thread waited for a processor.
void BM_LoadFolderThroughMainWindow(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    const auto way = static_cast<Way>(state.range(1));
    fixture::TemporaryFolder folder("velmora-bench-load");
    const std::filesystem::path pictures = folder / "pictures";
    bench::WriteCameraPictures(pictures, count, 1024);
    FixedPrompter prompter;
    prompter.folder = QString::fromStdString(pictures.string());
    if (way == Way::AddFiles) {
        for (const auto& file : std::filesystem::directory_iterator(pictures)) {
            prompter.files << QString::fromStdString(file.path().string());
        }
    }
    state.SetLabel(way == Way::BrowseForFolder ? "Browse for Folder"
                   : way == Way::AddFiles      ? "Add Files"
                                               : "dropped folder");

    double windowSeconds = 0;
    double cliSeconds = 0;
    qint64 longestStall = 0;
    double longestBusy = 0;
    for (auto _ : state) {
        CVelmoraDlg window(prompter);
        window.show();
        WaitForLoad(window);

        QElapsedTimer sinceTick;
        double cpuAtTick = 0;
        QTimer ticker;
        ticker.setInterval(5);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longestStall = std::max(longestStall, sinceTick.restart());
            const double cpu = ThreadCpuMilliseconds();
            longestBusy = std::max(longestBusy, cpu - cpuAtTick);
            cpuAtTick = cpu;
        });
        const auto start = std::chrono::steady_clock::now();
        switch (way) {
        case Way::BrowseForFolder:
            QTimer::singleShot(0, window.Controls().browseForFolder, &QPushButton::click);
            break;
        case Way::AddFiles:
            QTimer::singleShot(0, window.Controls().addFiles, &QPushButton::click);
            break;
        case Way::DropFolder:
            QTimer::singleShot(0, &window, [&] { DropOnWindow(window, prompter.folder); });
            break;
        }
        sinceTick.start();
        cpuAtTick = ThreadCpuMilliseconds();
        ticker.start();
        QCoreApplication::processEvents();
        WaitForLoad(window);
        ticker.stop();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        windowSeconds += elapsed.count();
        if (window.ShownPictureCount() != count) {
            state.SkipWithError("not every picture was shown");
        }

        const auto cliStart = std::chrono::steady_clock::now();
        if (!RunCliList(pictures.string())) {
            state.SkipWithError("velmora-cli list failed");
        }
        cliSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - cliStart).count();
    }
    state.counters["window_ms"] = windowSeconds * 1000.0 / static_cast<double>(state.iterations());
    state.counters["cli_list_ms"] = cliSeconds * 1000.0 / static_cast<double>(state.iterations());
    state.counters["window_to_cli"] = cliSeconds > 0 ? windowSeconds / cliSeconds : 0.0;
    state.counters["longest_event_loop_stall_ms"] = static_cast<double>(longestStall);
    state.counters["longest_event_loop_busy_cpu_ms"] = longestBusy;
}
BENCHMARK(BM_LoadFolderThroughMainWindow)
    ->ArgsProduct({{3000, 50000},
                   {static_cast<int>(Way::BrowseForFolder), static_cast<int>(Way::AddFiles),
                    static_cast<int>(Way::DropFolder)}})
    ->Iterations(3)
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
