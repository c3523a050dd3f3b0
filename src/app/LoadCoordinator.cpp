/*
 * Runs picture loads for the main window: StartRunWith bundles the pending list, the destination
 * and references to the coordinator's shared flags, events, timing and unread list into a
 * LoaderRun, and starts a worker thread on it. The loader reports back through window messages.
 * OnPicturesLoaded records how many of the job's rows are finished. A zero-interval single-shot
 * timer then calls ShowReportedRows, which hands those rows to the host in small steps within a
 * short time slice. OnLoadFinished runs Complete only once every reported row is shown. Complete
 * logs unread files and the summary, merges the batch into the loaded pictures and resets the
 * per-run state.
 */
#include "app/LoadCoordinator.h"

#include "app/LoadHost.h"
#include "app/WindowMessages.h"
#include "collection/LoaderThread.h"
#include "collection/PictureLoading.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <span>
#include <utility>

namespace velmora {

namespace {

// How long the rows shown in one turn of the event loop may take, and how
// many rows are shown between two looks at the clock.
constexpr std::chrono::milliseconds RowTimeSlice{8};
// For example, 200 reported rows go out as steps of 64, 64, 64 and 8, with the clock read after
// each step.
constexpr std::size_t RowsPerStep = 64;

} // namespace

// With interval 0 the single-shot timer fires on the next turn of the event loop, and each pass
// restarts it only while rows remain.
LoadCoordinator::LoadCoordinator(LoadHost& loadHost) : host(loadHost) {
    rowTimer.setSingleShot(true);
    rowTimer.setInterval(0);
    QObject::connect(&rowTimer, &QTimer::timeout, [this] { ShowReportedRows(); });
}

void LoadCoordinator::StartRun(LoadRequest request) {
    StartRunWith([](LoaderRun& run) { LoaderThread(run); }, std::move(request));
}

void LoadCoordinator::StartRunWith(LoaderBody body, LoadRequest request) {
    // A second request while a run is going changes nothing and is not queued.
    if (loaderRunning) {
        return;
    }
    PictureList& pendingList = host.Collection().Pending();
    host.ShowLoadStarting(static_cast<int>(pendingList.size()));
    loaderRunning = true;
    ++runsStarted;
    loadStopRequested = false; // here, not in the thread: a close may ask at once
    // The per-run state is reset before the thread starts, because the thread reaches these
    // members through references held by LoaderRun.
    unread.clear();
    job = LoaderJob{};
    job.pictures = &host.Collection().Pictures();
    job.knownOffsets = host.Collection().Offsets();
    job.folders = std::move(request.folders);
    job.files = std::move(request.files);
    job.dropped = std::move(request.dropped);
    reportedRows = 0;
    shownRows = 0;
    completionWaiting = false;
    // The run holds references into this coordinator and a pointer to `job`, so the thread must
    // end before the coordinator goes; loaderThread is declared last for that.
    loaderThread.Start(
        [run = LoaderRun{pendingList, host.DestinationPath().toStdU16String(), host.Messages(),
                         loaderRunning, loadStopRequested, loadStopEvent, loaderStoppedEvent,
                         elapsedSeconds, unread, &job},
         body = std::move(body)]() mutable { body(run); });
}

void LoadCoordinator::OnFoldersScanned() {
    host.ShowFolderScans(job);
}

void LoadCoordinator::OnPicturesLoaded(const WindowMessage& message) {
    // Negative counts become 0, counts past the job's rows are cut to their number, and max stops
    // a smaller, later report from lowering the total: with 100 rows, reports of 150 and then 80
    // both leave 100.
    const auto read = static_cast<std::size_t>(std::max<std::int64_t>(message.Count(), 0));
    reportedRows = std::max(reportedRows, std::min(read, job.pictureRows.size()));
    // An active timer already has a pass queued, and that pass reads the new reportedRows.
    if (shownRows < reportedRows && !rowTimer.isActive()) {
        rowTimer.start();
    }
}

void LoadCoordinator::ShowReportedRows() {
    // The reported rows are complete: the loader never writes them again, and
    // their entries never move.
    const int listed =
        static_cast<int>(host.Collection().Pictures().size() + job.pictureRows.size());
    const auto until = std::chrono::steady_clock::now() + RowTimeSlice;
    while (shownRows < reportedRows) {
        const std::size_t count = std::min(RowsPerStep, reportedRows - shownRows);
        host.AddPictureRows(std::span(job.pictureRows).subspan(shownRows, count), listed);
        shownRows += count;
        // The clock is read only after a whole step, so each pass shows at least one step and may
        // run past the slice by up to one step.
        if (std::chrono::steady_clock::now() >= until) {
            break;
        }
    }
    if (shownRows < reportedRows) {
        rowTimer.start();
    } else if (completionWaiting) {
        Complete();
    }
}

void LoadCoordinator::OnLoadFinished() {
    if (shownRows < reportedRows) {
        completionWaiting = true; // the rows first, as the log lines of their times
        return;
    }
    Complete();
}

void LoadCoordinator::Complete() {
    // The run's flags and stop event are cleared before the host is told, so the next run starts
    // from a clean state.
    completionWaiting = false;
    rowTimer.stop();
    loadStopRequested = false;
    loaderRunning = false;
    loadStopEvent.Reset();
    host.SetWaitCursor(false);
    PictureCollection& collection = host.Collection();
    PictureList& pendingList = collection.Pending();
    QString reasons;
    for (const UnreadEntry& picture : unread) {
        reasons += QStringLiteral("\r\n The file %1 could not be read (%2)")
                       .arg(QString::fromStdU16String(picture.entry->sourcePath),
                            QString::fromStdString(picture.reason));
    }
    unread.clear();
    if (!reasons.isEmpty()) {
        host.AppendLog(reasons);
    }
    // A run that loaded nothing gets no summary; the first line of an empty log ends with a
    // newline, and later summaries start with one.
    if (!pendingList.empty()) {
        const QString summary =
            QString::asprintf("Loaded %d files in %.03f seconds.",
                              static_cast<int>(pendingList.size()), elapsedSeconds);
        host.AppendLog(host.LogIsEmpty() ? summary + QStringLiteral("\r\n")
                                         : QStringLiteral("\r\n") + summary);
    }
    if (job.completion) {
        collection.Pictures().applyMerge(pendingList, *job.completion);
        host.ShowLoadCompleted(&job.places);
    } else {
        // A run stopped on request, or another thread body: no plan.
        CompleteLoad(collection.Pictures(), pendingList, collection.Offsets());
        host.ShowLoadCompleted();
    }
    // Dropping the job also drops its pointer into the collection's pictures.
    job = LoaderJob{};
    reportedRows = 0;
    shownRows = 0;
}

bool LoadCoordinator::RequestStopForClose() {
    if (!loaderRunning) {
        return false;
    }
    loadStopRequested = true;
    // The flag is what the loader checks before each picture, and the event is set as well for the
    // window's close wait.
    loadStopEvent.Set();
    return true;
}

void LoadCoordinator::ResetAfterCloseWait() {
    // Both events are reset so that neither a later close nor a later run sees a signal left over
    // from this one.
    loaderStoppedEvent.Reset();
    loadStopEvent.Reset();
}

void LoadCoordinator::StopAndJoin() {
    loadStopRequested = true; // a loader still running stops before its next picture
    // Join blocks until the thread returns, so a loader blocked in a cross-thread send can only
    // finish if such sends are already refused.
    loaderThread.Join();
}

} // namespace velmora
