#pragma once

// How velmora-cli builds its collection: the paths of the command line loaded
// as the window loads them, and the camera offsets of the command line.
//
// The main thread of velmora-cli.

#include "collection/CameraOffsets.h"
#include "collection/PictureList.h"
#include "tools/CliArguments.h"

#include <optional>
#include <string>

namespace velmora::cli {

struct LoadProblem {
    std::string message;
    // ExitUsage for a path that names nothing, ExitUnreadable for a folder
    // that cannot be read.
    int status = 0;
};

// Loads every path of `arguments` into `pictureList`, each picture's copy
// going to the --to folder (empty without one): a folder with ScanFolder
// (its tree with --recursive), a file as one picture, every picture once
// (PendingBatch), the headers read by PictureReads while the scan goes on and the load completed
// with CompleteLoad (PictureLoading.h), as the window loads. A problem for the user when a
// path names nothing or a folder cannot be read. A picture that cannot be read
// (a FIFO, a device, a file without read permission) is loaded without a
// capture time, as the window loads it, and a sub-folder that cannot be read
// is left out; the reason goes to the standard error stream and `unreadable`
// is set.
std::optional<LoadProblem> LoadPictures(const Arguments& arguments, PictureList& pictureList,
                                        bool& unreadable);

// The offsets of the command line by camera identity, applied to the
// collection (which is re-sorted) and stored in `offsets`; a camera whose
// offset moves pictures out of range is reported on the standard error
// stream. A text for the user when a named camera is not among the pictures.
// Without offsets the collection stays as loaded.
std::optional<std::string> ApplyOffsets(const Arguments& arguments, PictureList& pictureList,
                                        CameraOffsets& offsets);

} // namespace velmora::cli
