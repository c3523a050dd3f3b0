#pragma once

// The main window's loading of pictures: loader runs over the pending batch,
// the pictures they report (UM_PICTURE_LOADED), their end
// (UM_LOAD_FINISHED) and the loader's part of closing. It owns the flags,
// events and thread the loader shares with the window.
//
// UI thread only, unless a member says otherwise.

#include "threading/AutoResetEvent.h"
#include "threading/WorkerThread.h"

#include <atomic>

namespace velmora {

class LoadHost;
struct WindowMessage;

class LoadCoordinator {
public:
    explicit LoadCoordinator(LoadHost& host);
    LoadCoordinator(const LoadCoordinator&) = delete;
    LoadCoordinator& operator=(const LoadCoordinator&) = delete;

    // Starts a loader run over the pending batch, unless one runs already: a
    // running loader's completion takes whatever is pending then, and a
    // second thread over the same list would race with it.
    void StartRun();

    // UM_PICTURE_LOADED: the window shows its copy of the reported picture.
    void OnPictureLoaded(const WindowMessage& message);
    // UM_LOAD_FINISHED: logs the summary of a run that loaded pictures,
    // merges the batch into the loaded pictures and returns the window to
    // idle.
    void OnLoadFinished();

    // Any thread. True from the start of a run until its completion.
    bool IsRunning() const { return loaderRunning; }

    // Closing: asks a running loader to stop; true when it did (the window
    // then waits for loaderStoppedEvent or the thread's end).
    bool RequestStopForClose();
    // Closing, after the wait ended by the loader's acknowledgement.
    void ResetAfterCloseWait();

    // ---- Shared with the loader thread (any thread) ----
    std::atomic<bool> loaderRunning{false};
    std::atomic<bool> loadStopRequested{false};
    AutoResetEvent loadStopEvent;
    AutoResetEvent loaderStoppedEvent;
    // Written by the loader before it posts UM_LOAD_FINISHED.
    double elapsedSeconds = 0.0;
    // Last: joined first when the coordinator goes, while the rest is there.
    WorkerThread loaderThread;

private:
    LoadHost& host;
};

} // namespace velmora
