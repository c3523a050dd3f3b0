/*
 * Runs the main window's side of an export: the button, the start checks and the plan, the worker
 * thread, the cancel question, progress, the finish, and the close handshake. A start goes
 * StartExport, then PlanStart, then StartWorker or StartWorkerWith, then LaunchWorker; the
 * worker's finish message leads to FinishExport, which joins the thread and returns the window to
 * idle. The exportSignals flags and events are shared with the worker. finishPending and
 * exportActive together tell a running export (both true) from a cancelled one still finishing
 * (only finishPending). A start that arrives in that gap is held in startDeferred and posted again
 * from FinishExport.
 */
#include "app/export/ExportCoordinator.h"

#include "app/PathText.h"
#include "app/ResourceIds.h"
#include "app/export/CExportDlg.h"
#include "app/export/ExportHost.h"
#include "export/ExportLog.h"
#include "export/ExportNaming.h"
#include "export/ExportState.h"
#include "export/ExportWorker.h"
#include "export/FolderWriteCheck.h"
#include "platform/Prompter.h"
#include "threading/WorkerThread.h"

#include <QProgressBar>
#include <QPushButton>

#include <limits>
#include <utility>

namespace velmora {

namespace {

const QString StartExportText = QStringLiteral("Start Export");
const QString StopExportText = QStringLiteral("Stop Export");

// The existing files the replace question names, and its three buttons.
constexpr std::size_t ShownExistingCount = 5;
// Indices into the button list that PlanStart gives ShowChoice, in the same order: Replace,
// Continue numbering, Cancel.
constexpr int ReplaceAnswer = 0;
constexpr int ContinueAnswer = 1;
constexpr int CancelAnswer = 2;

} // namespace

ExportCoordinator::ExportCoordinator(ExportHost& exportHost, QPushButton& startExport,
                                     QProgressBar& progress, QWidget& prefixEdit)
    : host(exportHost), exportButton(startExport), progressBar(progress), prefixField(prefixEdit) {}

// Ends and joins the worker here so that no thread is still running while the signals and flags it
// uses are destroyed.
ExportCoordinator::~ExportCoordinator() {
    EndWorker();
}

void ExportCoordinator::EndWorker() {
    // Only a live worker gets the close request; windowGone tells it not to report to the window
    // any more.
    if (worker.IsAlive()) {
        windowGone = true;
        exportSignals.exportPaused = true;
        exportSignals.exportCloseEvent.Set();
    }
    worker.Join();
}

void ExportCoordinator::OnExportButton() {
    // While a worker runs, the click becomes a stop request: it goes through the window's own
    // queue to StartExport, where the active export leads to AskToCancel.
    if (exportSignals.exportRunning) {
        host.Messages().StartExport();
        return;
    }
    if (CancelledWorkerFinishing()) {
        return; // the wizard must not change the list under it
    }
    // The modal wizard gets the window's current destination, naming and collection; DoModal
    // returns only when it closes.
    CExportDlg dialog(host.DestinationPath(), &host.Messages(), host.Prompts(),
                      host.ProgramExportState(), host.Window());
    dialog.SetCollection(&host.Collection());
    dialog.SetNaming(host.Prefix(), host.StartIndex());
    dialog.DoModal();
}

MessageResult ExportCoordinator::StartExport() {
    // Returns 1 without any checks; FinishExport posts the start again, so the checks run then
    // against the state at that time.
    if (CancelledWorkerFinishing()) {
        // Never two workers: the start is made again, with all its checks,
        // once FinishExport has run for the cancelled one.
        startDeferred = true;
        return 1;
    }
    Prompter& prompts = host.Prompts();
    // The empty-list and destination checks apply only while the worker is not paused; the prefix
    // check below always runs.
    if (!exportSignals.exportPaused) {
        if (host.Collection().Pictures().empty()) {
            prompts.ShowMessage(host.Window(),
                                {QStringLiteral("You have no files selected. Please, browse for "
                                                "source files and try again."),
                                 MessageButtons::Ok, MessageIcon::Information, std::nullopt});
            return 0;
        }
        if (!PathExists(host.DestinationPath())) {
            const MessageAnswer answer = prompts.ShowMessage(
                host.Window(),
                {QStringLiteral("Destination folder path does not exists. If it's possible, the "
                                "new path will be created. Do you wish to continue?"),
                 MessageButtons::YesNo, MessageIcon::Error, MessageAnswer::Yes});
            // Any answer but Yes, including closing the box, refuses the start.
            if (answer != MessageAnswer::Yes) {
                return 0;
            }
        }
    }

    const std::u16string prefix = host.Prefix().toStdU16String();
    int invalidCount = 0;
    std::u16string invalidList;
    // CheckPrefix fills invalidCount and invalidList, which the warning text then names; focus
    // moves to the prefix edit so that it can be corrected.
    if (!CheckPrefix(prefix, invalidCount, invalidList)) {
        const std::u16string text =
            PrefixProblemText(prefix, invalidCount, invalidList, PrefixTextForm::Box);
        prompts.ShowMessage(host.Window(), {QString::fromStdU16String(text), MessageButtons::Ok,
                                            MessageIcon::Warning, std::nullopt});
        prefixField.setFocus();
        return 0;
    }

    host.SaveSettings();

    // An inactive export is planned and started; an active one means this message was a stop
    // request, so the user is asked whether to cancel.
    if (!exportSignals.exportActive) {
        std::shared_ptr<const ExportPlan> plan = PlanStart();
        if (!plan) {
            return 0;
        }
        StartWorker(std::move(plan));
    } else {
        AskToCancel();
    }
    return 1;
}

std::shared_ptr<const ExportPlan> ExportCoordinator::PlanStart() {
    // The export order, once, here on the UI thread; the plan keeps a copy
    // of the ordered collection, which is all the worker reads.
    host.Collection().Order();
    // The worker reads this snapshot of the ordered list, so later changes to the window's list do
    // not reach a running export.
    const auto pictures = std::make_shared<const PictureList>(host.Collection().Pictures());
    const std::u16string prefix = host.Prefix().toStdU16String();
    // Planned with Replace first, only to find existing files; that plan is kept when nothing
    // would be replaced or the user picks Replace.
    auto plan = std::make_shared<const ExportPlan>(pictures, prefix, host.StartIndex(),
                                                   ExistingFiles::Replace);
    // A folder that takes no file is named before anything is copied.
    if (const auto unwritable = UnwritableFolders(*plan); !unwritable.empty()) {
        std::u16string text = UnwritableFoldersHeading(unwritable.size()) + u"\n";
        for (const UnwritableFolder& folder : unwritable) {
            text += u'\n';
            text += UnwritableFolderLine(folder);
        }
        host.Prompts().ShowMessage(host.Window(),
                                   {QString::fromStdU16String(text), MessageButtons::Ok,
                                    MessageIcon::Error, std::nullopt});
        return nullptr;
    }
    if (plan->existingCount() == 0) {
        return plan;
    }
    QString text = plan->existingCount() == 1
                       ? QStringLiteral("1 file in the destination would be replaced by a copy:")
                       : QStringLiteral("%1 files in the destination would be replaced by copies:")
                             .arg(plan->existingCount());
    text += QStringLiteral("\n");
    // At most ShownExistingCount paths are listed; with 8 existing files, 5 are shown and the line
    // below adds "... and 3 more".
    for (const std::u16string& path : plan->existingPaths(ShownExistingCount)) {
        text += QStringLiteral("\n") + QString::fromStdU16String(path);
    }
    if (plan->existingCount() > ShownExistingCount) {
        text += QStringLiteral("\n... and %1 more").arg(plan->existingCount() - ShownExistingCount);
    }
    text +=
        QStringLiteral("\n\nReplace them, or continue the numbering after the existing copies?");
    const int answer = host.Prompts().ShowChoice(
        host.Window(), {text,
                        {QStringLiteral("Replace"), QStringLiteral("Continue numbering"),
                         QStringLiteral("Cancel")},
                        MessageIcon::Question,
                        ContinueAnswer,
                        CancelAnswer});
    if (answer == ReplaceAnswer) {
        return plan;
    }
    if (answer == ContinueAnswer) {
        // A second plan from the same snapshot and prefix, this time numbering after the existing
        // copies.
        return std::make_shared<const ExportPlan>(pictures, prefix, host.StartIndex(),
                                                  ExistingFiles::ContinueNumbering);
    }
    // Cancel, or any other answer, gives no plan, and StartExport returns 0.
    return nullptr;
}

void ExportCoordinator::StartWorker(std::shared_ptr<const ExportPlan> plan) {
    // The plan holds the prefix and start index as saved just now; the
    // worker never reads the controls or the window's list.
    const ExportTask task{exportSignals,   host.Messages(),
                          windowGone,      host.ProgramExportState().writeCorrectedTimes,
                          std::move(plan), host.ProgramExportState().verifyCopies};
    // The task is captured by value in the lambda, which runs on the worker thread.
    LaunchWorker([task] { ExportWorker(task); });
}

void ExportCoordinator::StartWorkerWith(WorkerBody body) {
    // Captures this, so the coordinator must outlive the thread; the destructor's join ensures
    // that.
    LaunchWorker([this, body = std::move(body)] { body(exportSignals); });
}

void ExportCoordinator::LaunchWorker(std::function<void()> body) {
    // exportActive is set first, so that a StartExport arriving from here on is treated as a stop
    // request.
    exportSignals.exportActive = true;
    host.ClearLoadStopRequest();
    // Drops a count left over from the previous export, so its value is never shown on this one's
    // bar.
    pendingProgress.reset();
    const auto count = host.Collection().Pictures().size();
    // The count is clamped to the int range of QProgressBar; for example, 3,000,000,000 pictures
    // give a maximum of 2,147,483,647.
    progressBar.setRange(0, static_cast<int>(std::min<std::size_t>(
                                count, static_cast<std::size_t>(std::numeric_limits<int>::max()))));
    progressBar.setValue(0);
    exportSignals.exportPaused = false;
    // Answers given to an earlier export must not decide this one.
    exportSignals.ResetEvents();

    exportButton.setText(StopExportText);
    host.EnableInputControls(false);
    exportButton.setEnabled(true); // it stops the export now

    // Set before the thread starts, so CancelledWorkerFinishing and ExportInProgress cover the
    // whole life of the worker.
    finishPending = true;
    // Set before the thread runs, so that the button already asks to stop.
    exportSignals.exportRunning = true;
    worker.Start(std::move(body));
}

void ExportCoordinator::AskToCancel() {
    // The pause flag is set before the modal question so that the worker is paused while the
    // question is open.
    exportSignals.exportPaused = true;
    const MessageAnswer answer = host.Prompts().ShowMessage(
        host.Window(), {QStringLiteral("Are you sure you want to cancel copy process?"),
                        MessageButtons::YesNo, MessageIcon::Question, MessageAnswer::Yes});
    // The question runs a nested event loop, and FinishExport may run inside it and clear
    // finishPending; resuming or aborting after that would act on an export that has already
    // ended.
    if (!finishPending) {
        // The worker finished its last picture while the question was open
        // and the export has ended; there is nothing left to stop or resume.
        exportSignals.exportPaused = false;
        return;
    }
    if (answer == MessageAnswer::Yes) {
        exportSignals.exportRunning = false;
        // exportActive false while finishPending stays true puts the coordinator in the aborting
        // state: no new start, and FinishExport will skip the summary.
        exportSignals.exportActive = false;
        exportButton.setText(StartExportText);
        exportSignals.exportAbortEvent.Set();
        host.EnableInputControls(true);
        // The worker may still be finishing its picture: the button opens the
        // wizard again only once FinishExport has run.
        exportButton.setEnabled(false);
    } else {
        // No restores the running state and wakes the paused worker through the continue event.
        exportSignals.exportRunning = true;
        exportSignals.exportPaused = false;
        exportSignals.exportActive = true;
        exportSignals.exportContinueEvent.Set();
    }
}

MessageResult ExportCoordinator::FinishExport() {
    exportSignals.exportPaused = false;
    // Clears an acknowledgement left over from a close request so that a later close wait does not
    // return early.
    exportSignals.exportStoppedEvent.Reset();
    // The worker posts UM_EXPORT_FINISHED as its last act.
    worker.Join();
    // Still true only if no cancel was confirmed; a cancelled export writes no finished summary.
    if (exportSignals.exportActive) {
        for (const std::u16string& line :
             FinishedSummaryLines(exportSignals.copiedCount, exportSignals.failedCount,
                                  host.ShownPictureCount(), exportSignals.timeKeptCount,
                                  exportSignals.failedSidecarCount, exportSignals.elapsedSeconds)) {
            host.AppendLog(QString::fromStdU16String(line));
        }
        if (exportSignals.copiesVerified) {
            host.AppendLog(QString::fromStdU16String(
                VerifiedSummaryText(exportSignals.verifiedCount, exportSignals.differingCount)));
        }
    }
    exportSignals.exportActive = false;
    finishPending = false;

    pendingProgress.reset();
    progressBar.setValue(progressBar.minimum());
    progressBar.hide();
    progressBar.show();
    exportButton.setText(StartExportText);
    host.EnableInputControls(true);
    // Failures are reported after a cancelled export too, using whatever counts the worker
    // reached.
    if (exportSignals.failedCount > 0 || exportSignals.failedSidecarCount > 0) {
        ShowFailures();
    }
    // The deferred start is posted, not called, so it runs with all its checks once this handler
    // has returned.
    if (startDeferred) {
        startDeferred = false;
        host.Messages().PostStartExport();
    }
    return 0;
}

void ExportCoordinator::ShowFailures() {
    const std::int32_t failed = exportSignals.failedCount;
    QString text;
    if (failed > 0) {
        text = failed == 1 ? QStringLiteral("1 picture was not copied:")
                           : QStringLiteral("%1 pictures were not copied:").arg(failed);
        text += QStringLiteral("\n");
        // Only the failures the worker kept in firstFailures are listed; with 12 failed and 5
        // kept, the text ends "... and 7 more".
        for (const FailedCopy& failure : exportSignals.firstFailures) {
            text += QStringLiteral("\n%1 -> %2\n    %3")
                        .arg(QString::fromStdU16String(failure.source),
                             QString::fromStdU16String(failure.newPath),
                             QString::fromStdU16String(failure.reason));
        }
        const auto shown = static_cast<std::int32_t>(exportSignals.firstFailures.size());
        if (failed > shown) {
            text += QStringLiteral("\n\n... and %1 more; the status log lists every one.")
                        .arg(failed - shown);
        }
    }
    if (const std::int32_t sidecars = exportSignals.failedSidecarCount; sidecars > 0) {
        // A blank line separates the sidecar note from the picture failures when both are present.
        if (!text.isEmpty()) {
            text += QStringLiteral("\n\n");
        }
        text += sidecars == 1
                    ? QStringLiteral("1 sidecar file was not copied; the status log lists it.")
                    : QStringLiteral("%1 sidecar files were not copied; the status log lists "
                                     "them.")
                          .arg(sidecars);
    }
    host.Prompts().ShowMessage(host.Window(),
                               {text, MessageButtons::Ok, MessageIcon::Warning, std::nullopt});
}

void ExportCoordinator::ShowProgress(std::int64_t handled) {
    // Counts are merged: only the first count since the last ApplyProgress queues a call, and
    // later ones just overwrite the value. So 10, 11 and 12 arriving before it runs show only 12.
    const bool applyQueued = pendingProgress.has_value();
    pendingProgress = handled;
    if (!applyQueued) {
        // Queued on the window, so the bar is updated after the messages that were already
        // waiting.
        QMetaObject::invokeMethod(
            host.Window(), [this] { ApplyProgress(); }, Qt::QueuedConnection);
    }
}

void ExportCoordinator::ApplyProgress() {
    // Empty after LaunchWorker or FinishExport reset it, so a call queued before that shows
    // nothing.
    if (!pendingProgress) {
        return;
    }
    const std::int64_t handled = *pendingProgress;
    pendingProgress.reset();
    // Clamped to the bar's maximum, which itself is at most the int maximum, so the cast cannot
    // overflow.
    progressBar.setValue(static_cast<int>(std::min<std::int64_t>(handled, progressBar.maximum())));
}

bool ExportCoordinator::RequestStopForClose() {
    // With no active export, the window can close without waiting for the worker.
    if (!exportSignals.exportActive) {
        return false;
    }
    exportSignals.exportPaused = true;
    exportSignals.exportCloseEvent.Set();
    return true;
}

void ExportCoordinator::ResetAfterCloseWait() {
    // Both events are cleared so that a later export or close wait does not see this close's
    // signals.
    exportSignals.exportStoppedEvent.Reset();
    exportSignals.exportCloseEvent.Reset();
}

bool ExportCoordinator::CancelledWorkerFinishing() const {
    // True only between a confirmed Yes in AskToCancel and the FinishExport of that worker.
    return finishPending && !exportSignals.exportActive;
}

} // namespace velmora
