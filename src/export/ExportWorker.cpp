#include "export/ExportWorker.h"

#include "export/CopyPictureFile.h"
#include "export/ExportJob.h"
#include "export/ExportLog.h"
#include "export/ExportSignals.h"
#include "threading/ThreadAffinity.h"

#include <chrono>
#include <string>
#include <vector>

namespace velmora {

namespace {

enum class PauseOutcome { Continue, Abort, Close };

// Waits for the window's answer to a pause. A close request is acknowledged at
// once; the worker then copies nothing more and waits for the window to go.
PauseOutcome AwaitAnswer(const ExportTask& task) {
    ExportSignals& exportSignals = task.exportSignals;
    bool closing = false;
    for (;;) {
        const int answer = AutoResetEvent::WaitForAny({&exportSignals.exportAbortEvent,
                                                       &exportSignals.exportContinueEvent,
                                                       &exportSignals.exportCloseEvent},
                                                      AutoResetEvent::Infinite);
        if (answer == 2) {
            closing = true;
            exportSignals.exportStoppedEvent.Set();
        }
        if (closing && task.windowGone.load()) {
            return PauseOutcome::Close;
        }
        if (closing) {
            continue; // no picture is copied after a close request
        }
        if (answer == 0) {
            return PauseOutcome::Abort;
        }
        if (answer == 1) {
            exportSignals.exportPaused = false;
            return PauseOutcome::Continue;
        }
    }
}

} // namespace

int ExportWorker(const ExportTask& task) {
    using Clock = std::chrono::steady_clock;
    ExportSignals& exportSignals = task.exportSignals;

    exportSignals.exportRunning = true;
    exportSignals.copiedCount = 0;
    exportSignals.failedCount = 0;
    exportSignals.timeKeptCount = 0;
    exportSignals.firstFailures.clear();
    bool aborted = false;
    bool closed = false;

    RestrictToFirstProcessor();
    const Clock::time_point start = Clock::now();

    task.pictureList.sort();
    ExportJob job(task.pictureList, task.plan
                                        ? *task.plan
                                        : ExportPlan(task.pictureList, task.prefix, task.startIndex,
                                                     ExistingFiles::Replace));
    job.setWriteCorrectedTimes(task.writeCorrectedTimes);
    std::int64_t handled = 0;
    for (const PictureEntry& picture : task.pictureList) {
        if (exportSignals.exportPaused) {
            const PauseOutcome outcome = AwaitAnswer(task);
            aborted = outcome == PauseOutcome::Abort;
            closed = outcome == PauseOutcome::Close;
            if (aborted || closed) {
                break;
            }
        }
        const PictureCopy copy = job.copyPicture(picture);
        exportSignals.copiedCount = static_cast<std::int32_t>(job.copiedCount());
        exportSignals.failedCount = static_cast<std::int32_t>(job.failedCount());
        exportSignals.timeKeptCount = static_cast<std::int32_t>(job.timeKeptCount());
        if (copy.result != CopyResult::Success &&
            exportSignals.firstFailures.size() < ExportSignals::KeptFailureCount) {
            exportSignals.firstFailures.push_back(
                {picture.sourcePath, copy.newPath, CopyFailureText(copy.result, copy.reason)});
        }
        ++handled;
        if (!exportSignals.exportPaused) {
            task.window.Progress(handled);
        }
        if (!exportSignals.exportPaused) {
            task.window.AppendLog(copy.logLine);
        }
    }

    // The new names reach the disk before the export says it is done.
    const std::vector<std::u16string> unsynced = job.finish();
    exportSignals.copiedCount = static_cast<std::int32_t>(job.copiedCount());
    exportSignals.failedCount = static_cast<std::int32_t>(job.failedCount());
    if (!closed) {
        for (const std::u16string& line : unsynced) {
            task.window.AppendLog(line);
        }
    }
    exportSignals.elapsedSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    exportSignals.exportRunning = false;
    if (closed) {
        return 0;
    }
    if (aborted) {
        const std::u16string summary = AbortSummaryText(
            exportSignals.copiedCount, exportSignals.failedCount,
            static_cast<int>(task.pictureList.size()), exportSignals.elapsedSeconds);
        task.window.AppendLog(summary);
    }
    task.window.ExportFinished();
    return 0;
}

} // namespace velmora
