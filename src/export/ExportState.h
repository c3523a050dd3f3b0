#pragma once

// What the export remembers between wizard runs for the life of the program:
// the current main folder and the date-folder plan. The application creates
// exactly one and hands it to every wizard run; nothing else holds these
// values, so there is no hidden global.
//
// Not synchronised: the UI thread, or the plan thread while the UI thread
// waits for it.

#include "export/DateFolderPlan.h"
#include "export/ExportDestination.h"

namespace velmora {

struct ExportState {
    ExportState() = default;
    ExportState(const ExportState&) = delete;
    ExportState& operator=(const ExportState&) = delete;

    ExportDestination exportDestination;
    DateFolderPlan dateFolderPlan;
    // The wizard's choice for the next export: the copies of pictures whose
    // camera offset moved their time get the corrected time in their EXIF
    // date texts.
    bool writeCorrectedTimes = false;
    // The wizard's choice for the next export: every copy is read back once
    // on the disk and each folder gets its manifest.
    bool verifyCopies = false;
};

} // namespace velmora
