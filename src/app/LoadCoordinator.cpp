#include "app/LoadCoordinator.h"

#include "app/LoadHost.h"
#include "collection/CameraBodies.h"
#include "collection/LoaderThread.h"
#include "collection/PictureLoading.h"
#include "threading/WindowMessages.h"

#include <utility>

namespace velmora {

LoadCoordinator::LoadCoordinator(LoadHost& loadHost) : host(loadHost) {}

void LoadCoordinator::StartRun() {
    StartRunWith([](LoaderRun& run) { LoaderThread(run); });
}

void LoadCoordinator::StartRunWith(LoaderBody body) {
    if (loaderRunning) {
        return;
    }
    PictureList& pendingList = host.PendingPictures();
    host.ShowLoadStarting(static_cast<int>(pendingList.size()));
    loaderRunning = true;
    loadStopRequested = false; // here, not in the thread: a close may ask at once
    loaderThread.Start([run = LoaderRun{pendingList, host.DestinationPath().toStdU16String(),
                                        host.Messages(), loaderRunning, loadStopRequested,
                                        loadStopEvent, loaderStoppedEvent, elapsedSeconds},
                        body = std::move(body)]() mutable { body(run); });
}

void LoadCoordinator::OnPictureLoaded(const WindowMessage& message) {
    // The entry of the pending list itself: the loader has filled it and
    // waits; it never writes it again, and entries never move.
    if (const PictureEntry* reported = message.Picture(); reported != nullptr) {
        host.AddPictureRow(*reported);
    }
}

void LoadCoordinator::OnLoadFinished() {
    loadStopRequested = false;
    loaderRunning = false;
    loadStopEvent.Reset();
    host.SetWaitCursor(false);
    PictureList& pendingList = host.PendingPictures();
    if (!pendingList.empty()) {
        const QString summary =
            QString::asprintf("Loaded %d files in %.03f seconds.",
                              static_cast<int>(pendingList.size()), elapsedSeconds);
        host.AppendLog(host.LogIsEmpty() ? summary + QStringLiteral("\r\n")
                                         : QStringLiteral("\r\n") + summary);
    }
    JoinCameraBodies(host.Pictures(), pendingList);
    host.PrepareLoadedBatch(pendingList);
    CompleteLoad(host.Pictures(), pendingList);
    host.ShowLoadCompleted();
}

bool LoadCoordinator::RequestStopForClose() {
    if (!loaderRunning) {
        return false;
    }
    loadStopRequested = true;
    loadStopEvent.Set();
    return true;
}

void LoadCoordinator::ResetAfterCloseWait() {
    loaderStoppedEvent.Reset();
    loadStopEvent.Reset();
}

void LoadCoordinator::StopAndJoin() {
    loadStopRequested = true; // a loader still running stops before its next picture
    loaderThread.Join();
}

} // namespace velmora
