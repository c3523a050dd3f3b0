#pragma once

// The export worker: copies every picture of the collection, in capture-time
// order and under its new name, one after another, and reports each one to
// the main window.

#include "export/ExportPlan.h"
#include "export/ExportReports.h"
#include "export/ExportSignals.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace velmora {

// What one export works on. The signals and the window outlive the worker.
struct ExportTask {
    ExportSignals& exportSignals;
    ExportReports& window;
    // Set by the window when it is being destroyed: a worker that stopped on a
    // close request then ends without another word to the window.
    std::atomic<bool>& windowGone;
    // The copies of pictures whose effective time differs from their recorded
    // one get the effective time in their EXIF date texts.
    bool writeCorrectedTimes = false;
    // The plan the export copies by, made before the start from a list in
    // capture-time order that the plan keeps (the window's answer about
    // existing files decides its kind): the worker reads that list, never the
    // window's own. Never null.
    std::shared_ptr<const ExportPlan> plan;
    // Every copy is read back once on the disk, and each folder gets its
    // manifest (ExportJob::setVerifyCopies).
    bool verifyCopies = false;
};

// The thread routine of one export (export worker thread). It
// - sets exportRunning, zeroes the counts, pins itself to the first processor
//   and times itself with the steady clock;
// - runs the copies as an ExportRun of the task's plan (made on the UI thread
//   from a copy of the list in capture-time order, which the worker only
//   reads): hands
//   every picture to an ExportJob, which copies it to its new path;
// - before each picture, while exportPaused is set, waits for the window's
//   answer: abort ends the loop, continue goes on with that same picture,
//   close is acknowledged with exportStoppedEvent and ends all copying;
// - after each picture reports Progress (pictures handled so far) and
//   AppendLog of the picture's log line, both only while not paused;
//   keeps the first failed copies in firstFailures;
// - after the last copy flushes the new names to the disk (ExportJob::finish)
//   and sends the line of any folder whose flush failed; with verifyCopies,
//   then the lines of copies that did not read back as written and of
//   manifests not written, and stores the verified counts;
// - at the end stores elapsedSeconds, clears exportRunning, sends the abort
//   summary after an abort and reports ExportFinished. After a close request
//   it sends and posts nothing more.
// Returns 0.
int ExportWorker(const ExportTask& task);

} // namespace velmora
