#pragma once

// The main window's loading of pictures: loader runs over the pending batch,
// the batches of pictures they report read (UM_PICTURES_LOADED), their end
// (UM_LOAD_FINISHED) and the loader's part of closing. It owns the flags,
// events and thread the loader shares with the window.
//
// UI thread only, unless a member says otherwise.

#include "collection/LoaderThread.h"
#include "collection/PictureLoading.h"
#include "threading/AutoResetEvent.h"
#include "threading/WorkerThread.h"

#include <QTimer>

#include <atomic>
#include <cstddef>
#include <functional>
#include <vector>

namespace velmora {

class LoadHost;
struct WindowMessage;

class LoadCoordinator {
public:
    explicit LoadCoordinator(LoadHost& host);
    LoadCoordinator(const LoadCoordinator&) = delete;
    LoadCoordinator& operator=(const LoadCoordinator&) = delete;

    // What a loader thread runs: LoaderThread, or a stand-in that tests and
    // benchmarks hand to StartRunWith. It gets the run with the coordinator's
    // shared flags and events.
    using LoaderBody = std::function<void(LoaderRun& run)>;

    // Starts a loader run over the pending batch and what `request` asks for,
    // which the loader finds first, unless a run is going already:
    // a running loader's completion takes whatever is pending then, and a
    // second thread over the same list would race with it. From here until
    // the completion the window leaves the pending list to the loader.
    void StartRun(LoadRequest request = {});
    // The same with another thread body in place of LoaderThread.
    void StartRunWith(LoaderBody body, LoadRequest request = {});

    // UM_FOLDERS_SCANNED: the window says what the scans could not read or
    // what the run did not add.
    void OnFoldersScanned();
    // UM_PICTURES_LOADED: the window shows the rows of the pictures read
    // since the last report, a few hundred at a time with the event loop
    // running in between, so that a large load never holds it up.
    void OnPicturesLoaded(const WindowMessage& message);
    // UM_LOAD_FINISHED: once every reported row is shown, logs why each
    // unreadable picture was not read and the summary of a run that loaded
    // pictures, merges the batch into the loaded pictures (by the loader's
    // plan when it made one) and returns the window to idle.
    void OnLoadFinished();

    // Any thread. True from the start of a run until its completion.
    bool IsRunning() const { return loaderRunning; }
    // The loader runs started so far.
    std::size_t RunsStarted() const { return runsStarted; }
    // Any thread. True while a stop request is open (from
    // RequestStopForClose until the next run starts or completes).
    bool StopRequested() const { return loadStopRequested; }

    // Withdraws a stop request (an export's start does, as the loader's next
    // run would).
    void ClearStopRequest() { loadStopRequested = false; }

    // Closing: asks a running loader to stop; true when it did. The window
    // then waits for StopAcknowledgement() or ThreadEnded().
    bool RequestStopForClose();
    // Any thread. Set by the loader when it has stopped on request.
    AutoResetEvent& StopAcknowledgement() { return loaderStoppedEvent; }
    // Any thread. True once the loader thread has returned (or none ran).
    bool ThreadEnded() const { return !loaderThread.IsAlive(); }
    // Closing, after the wait ended by the loader's acknowledgement.
    void ResetAfterCloseWait();
    // When the window is going: a loader still running stops before its
    // next picture and is joined. The window must have stopped answering
    // cross-thread sends first.
    void StopAndJoin();

private:
    // Shows reported rows for a few milliseconds, then again on the next turn
    // of the event loop until all are shown; then a completion waiting for
    // them.
    void ShowReportedRows();
    void Complete();

    LoadHost& host;
    // Shared with the loader thread (any thread); LoaderRun says who writes what.
    std::atomic<bool> loaderRunning{false};
    std::atomic<bool> loadStopRequested{false};
    AutoResetEvent loadStopEvent;
    AutoResetEvent loaderStoppedEvent;
    // Written by the loader before it posts UM_LOAD_FINISHED.
    double elapsedSeconds = 0.0;
    std::vector<UnreadEntry> unread;
    // The running load's folders, rows and completion (LoaderJob says who
    // writes what when).
    LoaderJob job;
    // Of the job's rows: those the loader has reported, and those shown.
    std::size_t reportedRows = 0;
    std::size_t shownRows = 0;
    // UM_LOAD_FINISHED came while reported rows were still to be shown.
    bool completionWaiting = false;
    QTimer rowTimer;
    std::size_t runsStarted = 0;
    // Last: joined first when the coordinator goes, while the rest is there.
    WorkerThread loaderThread;
};

} // namespace velmora
