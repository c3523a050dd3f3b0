#pragma once

// What a loader run needs of the main window. The main window implements it;
// LoadCoordinator holds the loading part of the window's behaviour.
//
// UI thread only.

#include "app/PictureCollection.h"
#include "collection/LoaderThread.h"

#include <QString>

#include <span>
#include <vector>

namespace velmora {

class MessageSink;

class LoadHost {
public:
    virtual ~LoadHost() = default;

    // The window's own message queue: the loader reports through it.
    virtual MessageSink& Messages() = 0;
    // The pictures, the batch of the running load and the offsets in force
    // (a load's completion puts the new pictures of these cameras under them).
    virtual PictureCollection& Collection() = 0;
    // The destination folder as the window holds it.
    virtual const QString& DestinationPath() const = 0;

    // The running load's files, folders and dropped paths are looked at
    // (`job` holds what was found): what each scan could not read, or why
    // nothing was added, goes to the log.
    virtual void ShowFolderScans(const LoaderJob& job) = 0;
    // Pictures the loader has read (entries of the pending list, which stay
    // where they are), in list order, each with the time its row shows: their
    // rows in the grid, which never outnumber `listed`.
    virtual void AddPictureRows(std::span<const LoadedPicture> pictures, int listed) = 0;
    // The status log.
    virtual void AppendLog(const QString& text) = 0;
    virtual bool LogIsEmpty() const = 0;
    // The wait cursor on or off.
    virtual void SetWaitCursor(bool wait) = 0;
    // The progress bar at the start of a run over `count` pictures.
    virtual void ShowLoadStarting(int count) = 0;
    // A run has been merged into the loaded pictures: the window returns to
    // its idle state. `places`, when given, holds each loaded picture's place
    // in the list (worked out by the loader), so the rows are ranked without
    // walking the list.
    virtual void ShowLoadCompleted(const PicturePlaces* places = nullptr) = 0;
};

} // namespace velmora
