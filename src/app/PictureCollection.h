#pragma once

// The picture collection the main window works on: the loaded pictures, the
// batch of a running load and the camera clock offsets in force. Its views
// (the file list grid, the Cameras window, the export wizard) read it, and
// every edit made through it tells them with Changed, once: a view redraws
// from it then. No change starts a loader run.
//
// UI thread only. While a loader run lasts it reads the pictures and owns
// the pending batch (LoaderJob); an export copies by a plan that keeps a copy
// of the pictures (ExportPlan), never the pictures themselves.

#include "collection/CameraOffsets.h"
#include "collection/PictureList.h"
#include "metadata/CaptureTime.h"

#include <QObject>

#include <cstddef>
#include <string>
#include <unordered_set>

namespace velmora {

class PictureCollection final : public QObject {
    Q_OBJECT

public:
    PictureList& Pictures() { return pictures; }
    const PictureList& Pictures() const { return pictures; }
    // The batch of the running load, merged into the pictures at its end.
    PictureList& Pending() { return pending; }
    const PictureList& Pending() const { return pending; }
    // The offsets in force, by camera; pictures loaded later from these
    // cameras are shifted too.
    const CameraOffsets& Offsets() const { return offsets; }

    // The pictures in capture-time order (PictureList::sort). Tells no
    // view: the grid's rows stay as they are.
    void Order() { pictures.sort(); }

    // `entry` (one of the pictures) gets `time` as its capture time
    // (ReplaceCaptureTime).
    void SetCaptureTime(PictureEntry& entry, CaptureTime time);
    // Removes every picture whose source path is one of `sourcePaths`;
    // returns how many.
    std::size_t Remove(const std::unordered_set<std::u16string>& sourcePaths);
    // The Cameras window's result: the pictures with their times under the
    // new offsets, and those offsets.
    void Replace(PictureList newPictures, CameraOffsets newOffsets);
    // No pictures and no offsets. Tells the views with Cleared, not Changed.
    void Clear();

Q_SIGNALS:
    // The pictures changed through one of the edits above.
    void Changed();
    // Everything went (Clear).
    void Cleared();

private:
    PictureList pictures;
    PictureList pending;
    CameraOffsets offsets;
};

} // namespace velmora
