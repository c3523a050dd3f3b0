// An export of 1,000 generated pictures of 4 MB each into date folders through
// the window side of an export (worker, messages, log, progress), on Qt's
// offscreen platform, against the system's cp copying the same files in the
// same run. Besides the throughput it reports the longest time the window's
// event loop went without handling an event (longest_stall_ms).

#include "app/export/ExportCoordinator.h"
#include "app/export/ExportHost.h"
#include "export/DateFolders.h"
#include "export/ExportState.h"
#include "metadata/CaptureTime.h"
#include "platform/ControlIds.h"
#include "platform/MessageDispatcher.h"
#include "platform/Prompter.h"
#include "support/PictureFiles.h"
#include "support/TemporaryFolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace velmora {
namespace {

namespace fs = std::filesystem;

constexpr int PictureCount = 1000;
constexpr std::size_t PictureBytes = 4 << 20;
constexpr int DayCount = 5;

// The source pictures, written once for all benchmarks of the run: camera
// JPEG files of 4 MB, taken over five days.
const fixture::TemporaryFolder& Sources() {
    static const fixture::TemporaryFolder folder("velmora-export-bench");
    static const bool written = [] {
        for (int i = 0; i < PictureCount; ++i) {
            const std::string date = "2011:05:0" + std::to_string(1 + i % DayCount) + " " +
                                     std::to_string(10 + i % 12) + ":00:00";
            fixture::CameraPicture picture;
            picture.dateTimeOriginal = date;
            picture.scanBytes = PictureBytes;
            picture.seed = static_cast<std::uint32_t>(i + 1);
            fixture::WriteBytes(folder / ("IMG_" + std::to_string(10000 + i) + ".JPG"),
                                fixture::CameraJpeg(picture));
        }
        return true;
    }();
    (void)written;
    return folder;
}

std::int64_t SourceBytes() {
    std::int64_t total = 0;
    for (const auto& item : fs::directory_iterator(Sources().Path())) {
        total += static_cast<std::int64_t>(item.file_size());
    }
    return total;
}

// Answers every box with its default; the benchmark shows none.
class SilentPrompter final : public Prompter {
public:
    MessageAnswer ShowMessage(QWidget*, const MessageBoxRequest& request) override {
        return ShownDefaultAnswer(request);
    }
    QStringList ChooseFilesToOpen(QWidget*, const FileOpenRequest&) override { return {}; }
    QString ChooseFolder(QWidget*, const FolderRequest&) override { return {}; }
};

// The export's part of a main window: its controls, log and messages.
class BenchWindow final : public QWidget, public ExportHost {
public:
    BenchWindow()
        : exportButton(new QPushButton(QStringLiteral("Start Export"), this)),
          progressBar(new QProgressBar(this)), logView(new QPlainTextEdit(this)),
          dispatcher([this](UserMessage message, MessageParam, MessageParam lParam) {
              return Handle(message, lParam);
          }),
          coordinator(*this,
                      {exportRunning, exportActive, exportPaused, exportAbortEvent,
                       exportContinueEvent, exportCloseEvent, exportStoppedEvent, copiedCount,
                       failedCount, elapsedSeconds},
                      exportThread) {
        SetControlId(exportButton, 1012);
        SetControlId(progressBar, 1016);
        logView->setReadOnly(true);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(exportButton);
        layout->addWidget(logView);
        layout->addWidget(progressBar);
        resize(700, 500);
    }
    ~BenchWindow() override {
        dispatcher.RefuseCrossThreadSends();
        coordinator.EndWorker();
    }

    PictureList pictureList;
    ExportState exportState;
    QString destination;
    std::atomic<bool> exportRunning{false};
    std::atomic<bool> exportActive{false};
    std::atomic<bool> exportPaused{false};
    AutoResetEvent exportAbortEvent;
    AutoResetEvent exportContinueEvent;
    AutoResetEvent exportCloseEvent;
    AutoResetEvent exportStoppedEvent;
    std::int32_t copiedCount = 0;
    std::int32_t failedCount = 0;
    double elapsedSeconds = 0.0;
    WorkerThread exportThread;

    ExportCoordinator& Export() { return coordinator; }

    QWidget* Window() override { return this; }
    Prompter& Prompts() override { return prompter; }
    MessageSink& Messages() override { return dispatcher; }
    PictureList& Pictures() override { return pictureList; }
    ExportState& ProgramExportState() override { return exportState; }
    int ShownPictureCount() override { return static_cast<int>(pictureList.size()); }
    QString DestinationPath() override { return destination; }
    QString Prefix() override { return QStringLiteral("image_"); }
    int StartIndex() override { return 1; }
    void SaveSettings() override {}
    void ClearLoadStopRequest() override {}
    void EnableInputControls(bool enable) override { exportButton->setEnabled(enable); }
    void AppendToStatusLog(const QString& text) override { logView->appendPlainText(text); }

private:
    MessageResult Handle(UserMessage message, MessageParam lParam) {
        switch (message) {
        case UM_APPEND_LOG:
            if (lParam != 0) {
                AppendToStatusLog(
                    QString::fromStdU16String(*reinterpret_cast<const std::u16string*>(lParam)));
            }
            return 0;
        case UM_PROGRESS:
            coordinator.ShowProgress(lParam);
            return 1;
        case UM_EXPORT_FINISHED:
            return coordinator.FinishExport();
        case UM_START_EXPORT:
            return coordinator.StartExport();
        default:
            return 0;
        }
    }

    SilentPrompter prompter;
    QPushButton* exportButton;
    QProgressBar* progressBar;
    QPlainTextEdit* logView;
    MessageDispatcher dispatcher;
    ExportCoordinator coordinator;
};

void BM_ExportIntoDateFolders(benchmark::State& state) {
    const fixture::TemporaryFolder& sources = Sources();
    BenchWindow window;
    window.show();
    for (const auto& item : fs::directory_iterator(sources.Path())) {
        const std::u16string path = item.path().u16string();
        window.pictureList.append({path, ReadCaptureTime(path), u""});
    }

    // The longest gap between two ticks of a 1 ms timer while the export runs.
    qint64 longestStall = 0;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { longestStall = std::max(longestStall, sinceTick.restart()); });

    for (auto _ : state) {
        state.PauseTiming();
        auto target = std::make_unique<fixture::TemporaryFolder>("velmora-export-bench-out");
        const QString mainFolder = QString::fromStdU16String((target->Path() / "").u16string());
        window.destination = mainFolder;
        for (PictureEntry& entry : window.pictureList) {
            entry.destinationPath = mainFolder.toStdU16String();
        }
        // What the wizard's Next does.
        PlanDateFolders(window.pictureList, mainFolder.toStdU16String(), window.exportState);
        state.ResumeTiming();

        sinceTick.start();
        ticker.start();
        window.Messages().Send(UM_START_EXPORT, 0, 0);
        while (window.Export().ExportInProgress()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        ticker.stop();

        state.PauseTiming();
        if (window.failedCount != 0 || window.copiedCount != PictureCount) {
            state.SkipWithError("some copies failed");
        }
        target.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * SourceBytes());
    state.counters["longest_stall_ms"] = static_cast<double>(longestStall);
}
BENCHMARK(BM_ExportIntoDateFolders)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_SystemCp(benchmark::State& state) {
    const fixture::TemporaryFolder& sources = Sources();
    for (auto _ : state) {
        state.PauseTiming();
        auto target = std::make_unique<fixture::TemporaryFolder>("velmora-export-bench-cp");
        const std::string command =
            "cp '" + sources.Path().string() + "'/* '" + target->Path().string() + "'";
        state.ResumeTiming();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("cp failed");
        }
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * SourceBytes());
}
BENCHMARK(BM_SystemCp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
} // namespace velmora

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
