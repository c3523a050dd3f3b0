/*
 * Thread routine of one export, built on ExportRun. It resets the shared counts and failures, then
 * runs the plan's copies with two callbacks. The before callback waits in AwaitAnswer only while
 * exportPaused is set. The after callback stores counts, keeps the first failures and reports to
 * the window unless paused. After the run it stores the final counts. A closed run ends silently;
 * otherwise it sends the end lines, an abort summary if aborted, and ExportFinished.
 */
#include "export/ExportWorker.h"

#include "export/CopyPictureFile.h"
#include "export/ExportJob.h"
#include "export/ExportLog.h"
#include "export/ExportRun.h"
#include "export/ExportSignals.h"
#include "threading/ThreadAffinity.h"

#include <string>
#include <vector>

namespace velmora {

namespace {

// Waits for the window's answer to a pause. A close request is acknowledged at
// once; the worker then copies nothing more and waits for the window to go.
RunAnswer AwaitAnswer(const ExportTask& task) {
    ExportSignals& exportSignals = task.exportSignals;
    bool closing = false;
    for (;;) {
        // The answer is the position in this list: 0 abort, 1 continue, 2 close.
        const int answer = AutoResetEvent::WaitForAny({&exportSignals.exportAbortEvent,
                                                       &exportSignals.exportContinueEvent,
                                                       &exportSignals.exportCloseEvent},
                                                      AutoResetEvent::Infinite);
        if (answer == 2) {
            closing = true;
            // Every close signal is acknowledged, even a repeated one.
            exportSignals.exportStoppedEvent.Set();
        }
        // Once closing, abort and continue are ignored and only windowGone ends the wait, checked
        // after each wake.
        if (closing && task.windowGone.load()) {
            return RunAnswer::Close;
        }
        if (closing) {
            continue; // no picture is copied after a close request
        }
        if (answer == 0) {
            return RunAnswer::Abort;
        }
        if (answer == 1) {
            // Clearing the pause here lets the following pictures pass without waiting.
            exportSignals.exportPaused = false;
            return RunAnswer::Go;
        }
    }
}

void StoreCounts(ExportSignals& exportSignals, const ExportCounts& counts) {
    // Narrows the run's long counts to the shared 32-bit fields; the verified counts are stored
    // only at the end.
    exportSignals.copiedCount = static_cast<std::int32_t>(counts.copied);
    exportSignals.failedCount = static_cast<std::int32_t>(counts.failed);
    exportSignals.timeKeptCount = static_cast<std::int32_t>(counts.timeKept);
    exportSignals.failedSidecarCount = static_cast<std::int32_t>(counts.failedSidecars);
}

} // namespace

int ExportWorker(const ExportTask& task) {
    ExportSignals& exportSignals = task.exportSignals;

    exportSignals.exportRunning = true;
    // An empty ExportCounts zeroes the four counts.
    StoreCounts(exportSignals, {});
    exportSignals.firstFailures.clear();

    RestrictToFirstProcessor();
    const ExportPlan& plan = *task.plan;
    ExportRun run(plan.pictures());
    run.setVerifyCopies(task.verifyCopies);
    // Kept false during the run and set from the task only once the final counts are stored.
    exportSignals.copiesVerified = false;
    const auto beforePicture = [&task] {
        return task.exportSignals.exportPaused ? AwaitAnswer(task) : RunAnswer::Go;
    };
    const auto afterPicture = [&task, &exportSignals](const PictureReport& report) {
        StoreCounts(exportSignals, report.counts);
        const PictureCopy& copy = report.copy;
        if (copy.result != CopyResult::Success &&
            exportSignals.firstFailures.size() < ExportSignals::KeptFailureCount) {
            exportSignals.firstFailures.push_back({report.picture.sourcePath, copy.newPath,
                                                   CopyFailureText(copy.result, copy.reason)});
        }
        if (!exportSignals.exportPaused) {
            task.window.Progress(report.handled);
        }
        // The pause is checked again, so a pause set after Progress also holds back the log line.
        if (!exportSignals.exportPaused) {
            task.window.AppendLog(copy.logLine);
        }
    };
    // copy takes the plan by value, so the shared plan is copied here.
    const ExportRunResult result =
        run.copy(plan, task.writeCorrectedTimes, beforePicture, afterPicture);

    StoreCounts(exportSignals, result.counts);
    exportSignals.elapsedSeconds = result.elapsedSeconds;
    exportSignals.copiesVerified = task.verifyCopies;
    exportSignals.verifiedCount = static_cast<std::int32_t>(result.counts.verified);
    exportSignals.differingCount = static_cast<std::int32_t>(result.counts.differing);
    // Closed: exportRunning is cleared, but neither end lines nor ExportFinished are sent.
    if (result.end == RunEnd::Closed) {
        exportSignals.exportRunning = false;
        return 0;
    }
    for (const std::u16string& line : result.endLines) {
        task.window.AppendLog(line);
    }
    exportSignals.exportRunning = false;
    if (result.end == RunEnd::Aborted) {
        // Uses the stored 32-bit counts, with the plan's list size as the total.
        const std::u16string summary = AbortSummaryText(
            exportSignals.copiedCount, exportSignals.failedCount,
            static_cast<int>(plan.pictures().size()), exportSignals.elapsedSeconds);
        task.window.AppendLog(summary);
        if (exportSignals.failedSidecarCount > 0) {
            task.window.AppendLog(SidecarFailureSummaryText(exportSignals.failedSidecarCount));
        }
    }
    task.window.ExportFinished();
    return 0;
}

} // namespace velmora
