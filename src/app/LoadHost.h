#pragma once

// What a loader run needs of the main window. The main window implements it;
// LoadCoordinator holds the loading part of the window's behaviour.
//
// UI thread only.

#include "collection/CameraOffsets.h"
#include "collection/PictureList.h"

#include <QString>

#include <vector>

namespace velmora {

class MessageSink;

class LoadHost {
public:
    virtual ~LoadHost() = default;

    // The window's own message queue: the loader reports through it.
    virtual MessageSink& Messages() = 0;
    // The loaded pictures and the batch of the running load.
    virtual PictureList& Pictures() = 0;
    virtual PictureList& PendingPictures() = 0;
    // The destination folder as the window holds it.
    virtual const QString& DestinationPath() const = 0;
    // The camera offsets in force: a load's completion puts the new pictures
    // of these cameras under them.
    virtual const CameraOffsets& CameraClockOffsets() const = 0;

    // Pictures the loader has read (entries of the pending list, which stay
    // where they are), in list order: their rows in the grid.
    virtual void AddPictureRows(const std::vector<const PictureEntry*>& entries) = 0;
    // The status log.
    virtual void AppendLog(const QString& text) = 0;
    virtual bool LogIsEmpty() const = 0;
    // The wait cursor on or off.
    virtual void SetWaitCursor(bool wait) = 0;
    // The progress bar at the start of a run over `count` pictures.
    virtual void ShowLoadStarting(int count) = 0;
    // A run has been merged into the loaded pictures: the window returns to
    // its idle state.
    virtual void ShowLoadCompleted() = 0;
};

} // namespace velmora
