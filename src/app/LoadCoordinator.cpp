#include "app/LoadCoordinator.h"

#include "app/LoadHost.h"
#include "collection/LoaderThread.h"
#include "collection/PictureLoading.h"
#include "threading/WindowMessages.h"

#include <algorithm>
#include <cstdint>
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
    ++runsStarted;
    loadStopRequested = false; // here, not in the thread: a close may ask at once
    unread.clear();
    nextRow = pendingList.begin();
    shownRows = 0;
    loaderThread.Start([run = LoaderRun{pendingList, host.DestinationPath().toStdU16String(),
                                        host.Messages(), loaderRunning, loadStopRequested,
                                        loadStopEvent, loaderStoppedEvent, elapsedSeconds, unread},
                        body = std::move(body)]() mutable { body(run); });
}

void LoadCoordinator::OnPicturesLoaded(const WindowMessage& message) {
    // The entries of the pending list themselves: the loader has filled them
    // and never writes them again, and entries never move.
    const PictureList& pendingList = host.PendingPictures();
    const auto read = static_cast<std::size_t>(std::max<std::int64_t>(message.Count(), 0));
    std::vector<const PictureEntry*> entries;
    for (; shownRows < read && nextRow != pendingList.end(); ++shownRows, ++nextRow) {
        entries.push_back(&*nextRow);
    }
    if (!entries.empty()) {
        host.AddPictureRows(entries);
    }
}

void LoadCoordinator::OnLoadFinished() {
    loadStopRequested = false;
    loaderRunning = false;
    loadStopEvent.Reset();
    host.SetWaitCursor(false);
    PictureList& pendingList = host.PendingPictures();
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
    if (!pendingList.empty()) {
        const QString summary =
            QString::asprintf("Loaded %d files in %.03f seconds.",
                              static_cast<int>(pendingList.size()), elapsedSeconds);
        host.AppendLog(host.LogIsEmpty() ? summary + QStringLiteral("\r\n")
                                         : QStringLiteral("\r\n") + summary);
    }
    CompleteLoad(host.Pictures(), pendingList, host.CameraClockOffsets());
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
