#pragma once

// The main window's side of an export: the "Start Export" / "Stop Export"
// button, the start of an export and the stop request (UM_START_EXPORT), the
// end of an export (UM_EXPORT_FINISHED) and the export's part of closing. It
// owns the flags, events and thread it shares with the export worker.
//
// States: idle, copying, asking (the cancel question is open), aborting (Yes
// was answered, the worker has not ended yet) and closing (the window waits
// for the worker's acknowledgement).
//
// UI thread only, unless a member says otherwise.

#include "app/WindowMessages.h"
#include "export/ExportPlan.h"
#include "export/ExportSignals.h"
#include "threading/WorkerThread.h"

#include <QProgressBar>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QPushButton;

namespace velmora {

class ExportHost;

class ExportCoordinator {
public:
    // `host` outlives the coordinator; `startExport` (button 1012),
    // `progress` (the window's progress bar) and `prefixEdit` (focused when
    // the prefix is refused) are the widgets it drives, the window's own,
    // which outlive it too.
    ExportCoordinator(ExportHost& host, QPushButton& startExport, QProgressBar& progress,
                      QWidget& prefixEdit);
    // Ends a worker that is still there and waits for it (EndWorker).
    ~ExportCoordinator();
    ExportCoordinator(const ExportCoordinator&) = delete;
    ExportCoordinator& operator=(const ExportCoordinator&) = delete;

    // Button 1012: a stop request while the worker runs, otherwise the export
    // wizard. After a confirmed cancel the button stays disabled until the
    // cancelled worker has ended.
    void OnExportButton();

    // UM_START_EXPORT. Checks the list, the destination and the prefix, saves
    // the settings, then starts a worker or, while an export is active, asks
    // whether to cancel it. Before a worker starts, the export is planned;
    // when copies would replace existing files, the user chooses once between
    // "Replace", "Continue numbering" (after the highest index of the copies
    // in each folder) and "Cancel" (no export), and the worker gets the plan
    // of that answer. While a cancelled worker is still finishing its
    // picture, the start is made again (checks included) right after its
    // FinishExport. 1 when it started (or put off) a worker or dealt with a
    // stop request, 0 when it refused or the user cancelled.
    MessageResult StartExport();

    // UM_EXPORT_FINISHED: writes the finished summary of an export that was not
    // cancelled and returns the window to idle; when copies failed, a box then
    // says how many and why (the first few with their reasons). Returns 0.
    MessageResult FinishExport();

    // UM_PROGRESS while an export runs: the bar shows `handled` of the
    // pictures as soon as the messages already queued are handled. The
    // worker's log line comes right after the progress; the bar's repaint (a
    // few times per hundred pictures) comes after that line, while the worker
    // copies on. Counts that arrive before the bar shows the last one are
    // shown together.
    void ShowProgress(std::int64_t handled);

    // True from the start of a worker until FinishExport has run for it.
    bool ExportInProgress() const { return finishPending; }
    // Any thread. An export was started and is neither finished nor cancelled.
    bool IsActive() const { return exportSignals.exportActive; }
    // The counts of the last export that ended; read after its
    // UM_EXPORT_FINISHED.
    std::int32_t CopiedCount() const { return exportSignals.copiedCount; }
    std::int32_t FailedCount() const { return exportSignals.failedCount; }

    // What a worker runs: the export of a task, or a stand-in that tests and
    // benchmarks hand to StartWorkerWith. It gets the signals it shares with
    // this coordinator.
    using WorkerBody = std::function<void(ExportSignals& signals)>;
    // Starts a worker that runs `body` instead of an export, with everything
    // the window does around a worker's start (button, controls, progress);
    // FinishExport ends it as it ends an export.
    void StartWorkerWith(WorkerBody body);

    // Closing, step 1: while an export is active, pauses the worker and asks it
    // to stop; true when it did (the window then waits for
    // StopAcknowledgement() or WorkerEnded()).
    bool RequestStopForClose();
    // Any thread. Set by the worker when it has stopped on a close request.
    AutoResetEvent& StopAcknowledgement() { return exportSignals.exportStoppedEvent; }
    // Any thread. True once the worker has returned (or none was started).
    bool WorkerEnded() const { return !worker.IsAlive(); }
    // Closing, after the wait ended by the worker's acknowledgement.
    void ResetAfterCloseWait();

    // When the window is going: a worker that still waits (after a close
    // request) ends without another word to the window, and is joined. The
    // window must have stopped answering cross-thread sends first.
    void EndWorker();

private:
    // The plan of the export about to start, after the question about
    // existing files when there are any; none when the user cancelled.
    std::shared_ptr<const ExportPlan> PlanStart();
    void StartWorker(std::shared_ptr<const ExportPlan> plan);
    // The window's side of a worker's start, then `body` on the worker thread.
    void LaunchWorker(std::function<void()> body);
    void AskToCancel();
    void ShowFailures();
    // True after a confirmed cancel until FinishExport has run for the worker.
    bool CancelledWorkerFinishing() const;
    // Shows the count ShowProgress left, if any (an export's start and end
    // drop it).
    void ApplyProgress();

    ExportHost& host;
    std::atomic<bool> windowGone{false};
    bool finishPending = false;
    // A start that came while a cancelled worker was finishing.
    bool startDeferred = false;
    QPushButton& exportButton;
    QProgressBar& progressBar;
    QWidget& prefixField;
    std::optional<std::int64_t> pendingProgress;
    // Shared with the export worker (any thread; ExportSignals says who
    // writes what).
    ExportSignals exportSignals;
    // Last: ended and joined first when the coordinator goes.
    WorkerThread worker;
};

} // namespace velmora
