#pragma once

// One export run: the copy steps every export takes, in their order. The run
// hands every picture to an ExportJob of the plan it is given (a plan made
// from the list in export order, which its owner put it in on its own thread),
// flushes the copies to the disk and counts them; the
// caller decides, through two callbacks, whether to go on before each picture
// and what to tell about each copy. The export worker answers with the
// window's pause protocol and sends the lines to the window; velmora-cli
// never pauses and prints the lines.
//
// Runs on the caller's thread (the export worker, or the command-line tool's
// main thread), and calls both callbacks there. The run only reads the list,
// which nobody changes while the run lives.

#include "collection/PictureList.h"
#include "export/ExportJob.h"
#include "export/ExportPlan.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velmora {

// The caller's answer before a picture: copy it, or stop the run. After
// Abort the run ends as a cancelled export; after Close the caller is going
// away and tells nobody about the rest.
enum class RunAnswer { Go, Abort, Close };

// How a run ended: every picture handed to the job, or the answer that stopped it.
enum class RunEnd { Finished, Aborted, Closed };

struct ExportCounts {
    long copied = 0;
    long failed = 0;
    // Copies that keep their recorded time although corrected times are written.
    long timeKept = 0;
    // Sidecars that could not be copied (their pictures count as copied).
    long failedSidecars = 0;
    // When the copies are verified (ExportRun::setVerifyCopies): copies read
    // back equal, copies that were not (counted in failed or failedSidecars
    // too), and folders whose manifest could not be written.
    long verified = 0;
    long differing = 0;
    long failedManifests = 0;
};

// One picture copied (or refused): the entry, its copy, the number of
// pictures handled so far (this one included) and the counts after it.
struct PictureReport {
    const PictureEntry& picture;
    const PictureCopy& copy;
    std::int64_t handled = 0;
    ExportCounts counts;
};

struct ExportRunResult {
    RunEnd end = RunEnd::Finished;
    // After the flush to the disk: copies of a folder that could not be
    // flushed count as failed.
    ExportCounts counts;
    // The status-log lines of the export's end (ExportJob::finish): each
    // folder whose copies could not be flushed, and with verified copies each
    // copy that did not read back as written and each manifest that could not
    // be written; for the caller to show before any summary.
    std::vector<std::u16string> endLines;
    // From the run's creation to the end of the flush.
    double elapsedSeconds = 0.0;
};

class ExportRun {
public:
    // Asked before each picture.
    using BeforePicture = std::function<RunAnswer()>;
    // Told after each picture.
    using AfterPicture = std::function<void(const PictureReport&)>;

    // Starts the run's clock. `pictureList` is in capture-time order
    // (PictureList::sort, by the thread that owns it, before its plan was
    // made); the run never reorders it.
    explicit ExportRun(const PictureList& pictureList);
    ExportRun(const ExportRun&) = delete;
    ExportRun& operator=(const ExportRun&) = delete;

    // Copies the pictures in the plan's order (export order, the files of a
    // shot one after another) as `plan` (a plan of the run's list) says, with `writeCorrectedTimes`
    // as ExportJob::setWriteCorrectedTimes. Before each picture asks `beforePicture` (an answer
    // other than Go ends the loop, that picture not copied) and after it tells `afterPicture`.
    // Then, also after Abort or Close, waits for the copies to reach the disk
    // (ExportJob::finish). Call it once.
    ExportRunResult copy(ExportPlan plan, bool writeCorrectedTimes,
                         const BeforePicture& beforePicture, const AfterPicture& afterPicture);

    // With `on`, the run's job verifies its copies and writes the manifests
    // (ExportJob::setVerifyCopies). Off by default; set it before copy().
    void setVerifyCopies(bool on) { verifyCopies = on; }

private:
    const PictureList& pictureList;
    std::chrono::steady_clock::time_point started;
    bool verifyCopies = false;
};

} // namespace velmora
