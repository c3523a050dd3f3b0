// An export of generated pictures into date folders through the real main
// window, in two sizes: 1,000 pictures of 4 MB and 3,000 of 0.7 MB (where
// the window's work per picture weighs more than the bytes copied), (loaded with "Add Files...",
// started with UM_START_EXPORT as the wizard's Finish starts it, worker, log, progress and
// summary), on Qt's offscreen platform, against the system's cp copying the
// same files in the same run onto the same file system, followed by sync: the
// export says it has finished only once its copies are on the disk, so cp's
// copies are timed until they are too.
//
// Every iteration copies twice, cp and the export, each from a clean start
// (an untimed copy of the same size made and removed, dirty pages written out,
// sources in the page cache): export_first 0 runs cp first, 1 the export
// first. Reported: the export's and cp's throughput over all iterations, the
// median of the iterations' ratios of the two (export_to_cp: each ratio
// compares two copies made seconds apart, so a machine whose speed drifts
// moves it less than the ratio of the totals), and the longest time the
// window's event loop went without handling an event during the export
// (longest_stall_ms).
//
// Runs with its own temporary home and settings, so it never touches the
// user's settings or pictures.

#include "app/CVelmoraDlg.h"
#include "export/DateFolders.h"
#include "platform/FolderBrowseEdit.h"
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
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace velmora {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int DayCount = 5;

// One set of source pictures: how many, and the size of each in KiB.
struct PictureSet {
    int count = 0;
    std::size_t kibibytes = 0;
};

// The source pictures of `set`, written once for the run: camera JPEG files
// taken over five days.
const fs::path& Sources(PictureSet set) {
    static std::map<std::pair<int, std::size_t>, std::unique_ptr<fixture::TemporaryFolder>> folders;
    auto& folder = folders[{set.count, set.kibibytes}];
    if (!folder) {
        folder = std::make_unique<fixture::TemporaryFolder>("velmora-export-bench");
        for (int i = 0; i < set.count; ++i) {
            const std::string date = "2011:05:0" + std::to_string(1 + i % DayCount) + " " +
                                     std::to_string(10 + i % 12) + ":00:00";
            fixture::CameraPicture picture;
            picture.dateTimeOriginal = date;
            picture.scanBytes = set.kibibytes << 10;
            picture.seed = static_cast<std::uint32_t>(i + 1);
            fixture::WriteBytes(folder->Path() / ("IMG_" + std::to_string(10000 + i) + ".JPG"),
                                fixture::CameraJpeg(picture));
        }
    }
    return folder->Path();
}

double SourceBytes(const fs::path& sources) {
    double total = 0;
    for (const auto& item : fs::directory_iterator(sources)) {
        total += static_cast<double>(item.file_size());
    }
    return total;
}

// Answers the file dialog with the source pictures; every box with its default.
class BenchPrompter final : public Prompter {
public:
    explicit BenchPrompter(fs::path folder) : sources(std::move(folder)) {}

    MessageAnswer ShowMessage(QWidget*, const MessageBoxRequest& request) override {
        return ShownDefaultAnswer(request);
    }
    int ShowChoice(QWidget*, const ChoiceRequest& request) override {
        return request.defaultButton;
    }
    QStringList ChooseFilesToOpen(QWidget*, const FileOpenRequest&) override {
        QStringList files;
        for (const auto& item : fs::directory_iterator(sources)) {
            files << QString::fromStdU16String(item.path().u16string());
        }
        return files;
    }
    QString ChooseFolder(QWidget*, const FolderRequest&) override { return {}; }

private:
    fs::path sources;
};

void RunEvents(const std::function<bool()>& busy) {
    while (busy()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    QCoreApplication::processEvents();
}

// The export of every loaded picture into date folders under `target`; its
// duration in seconds. `longestStall` keeps the longest gap between two ticks
// of a 1 ms timer while the export runs.
double ExportInto(CVelmoraDlg& window, const fs::path& target, qint64& longestStall) {
    const QString mainFolder = QString::fromStdU16String((target / "").u16string());
    window.Controls().destination->setText(mainFolder);
    window.TransferFromControls();
    // What the wizard's Next does.
    for (PictureEntry& entry : window.Pictures()) {
        entry.destinationPath = mainFolder.toStdU16String();
    }
    PlanDateFolders(window.Pictures(), mainFolder.toStdU16String(), window.ProgramExportState());

    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { longestStall = std::max(longestStall, sinceTick.restart()); });
    const auto start = Clock::now();
    sinceTick.start();
    ticker.start();
    window.Messages().StartExport();
    RunEvents([&] { return window.ExportInProgress(); });
    ticker.stop();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Copies with cp, and waits for the disk afterwards when `thenSync` is set.
double CpInto(const fs::path& sources, const fs::path& target, bool thenSync = false) {
    const std::string command =
        "cp '" + sources.string() + "'/* '" + target.string() + "'" + (thenSync ? " && sync" : "");
    const auto start = Clock::now();
    const int status = std::system(command.c_str());
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return status == 0 ? seconds : -1;
}

void BM_ExportAgainstCp(benchmark::State& state) {
    const PictureSet set{static_cast<int>(state.range(0)),
                         static_cast<std::size_t>(state.range(1))};
    const bool cpFirst = state.range(2) == 0;
    const fs::path& sources = Sources(set);
    const double bytes = SourceBytes(sources);
    BenchPrompter prompter(sources);
    CVelmoraDlg window(prompter);
    window.show();
    RunEvents([&] { return window.Loading().IsRunning(); });
    window.Controls().addFiles->click();
    RunEvents([&] { return window.Loading().IsRunning(); });
    if (window.Pictures().size() != static_cast<std::size_t>(set.count)) {
        state.SkipWithError("not every picture was loaded");
        return;
    }

    double exportSeconds = 0;
    double cpSeconds = 0;
    std::vector<double> pairRatios;
    qint64 longestStall = 0;
    for (auto _ : state) {
        double exportTime = 0;
        double cpTime = 0;
        for (const bool cpTurn : {cpFirst, !cpFirst}) {
            // Both copies start from the same state of memory: an untimed copy
            // of the same size is made and removed just before. Without it
            // the first copy of a pair ran up to twice as slow as the second,
            // on a virtual machine that hands freed memory back to its host.
            {
                const fixture::TemporaryFolder scratch("velmora-export-bench-prime");
                if (CpInto(sources, scratch.Path()) < 0) {
                    state.SkipWithError("cp failed");
                    return;
                }
            }
            auto target = std::make_unique<fixture::TemporaryFolder>("velmora-export-bench-out");
            ::sync(); // the other copies' dirty pages are written out first
            if (cpTurn) {
                cpTime = CpInto(sources, target->Path(), true);
            } else {
                exportTime = ExportInto(window, target->Path(), longestStall);
            }
        }
        if (cpTime < 0) {
            state.SkipWithError("cp failed");
            break;
        }
        if (window.Exporting().FailedCount() != 0 ||
            window.Exporting().CopiedCount() != set.count) {
            state.SkipWithError("some copies failed");
            break;
        }
        state.SetIterationTime(exportTime);
        exportSeconds += exportTime;
        cpSeconds += cpTime;
        pairRatios.push_back(cpTime / exportTime);
    }
    if (pairRatios.empty()) {
        return;
    }
    const double iterations = static_cast<double>(state.iterations());
    const double exportRate = bytes * iterations / exportSeconds / 1e6;
    const double cpRate = bytes * iterations / cpSeconds / 1e6;
    state.counters["export_MBps"] = exportRate;
    state.counters["cp_MBps"] = cpRate;
    std::sort(pairRatios.begin(), pairRatios.end());
    const std::size_t middle = pairRatios.size() / 2;
    state.counters["export_to_cp"] = pairRatios.size() % 2 == 1
                                         ? pairRatios[middle]
                                         : (pairRatios[middle - 1] + pairRatios[middle]) / 2;
    state.counters["longest_stall_ms"] = static_cast<double>(longestStall);
}
BENCHMARK(BM_ExportAgainstCp)
    ->ArgNames({"pictures", "KiB", "export_first"})
    ->Args({1000, 4096, 0})
    ->Args({1000, 4096, 1})
    ->Args({3000, 717, 0})
    ->Args({3000, 717, 1})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velmora
