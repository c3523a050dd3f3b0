/*
 * Builds a widget that takes the main window's part for export tests: a prefix edit, an export
 * button, a log view and a progress bar stacked vertically. It also holds a MessageDispatcher that
 * routes the export's user messages to HandleMessage, and an ExportCoordinator bound to the
 * window's export flags, events, counts and worker thread. The button's clicks go to the
 * coordinator. The worker's messages come back through the dispatcher to the coordinator or the
 * log. Closing and destruction both refuse cross-thread sends before they wait for or end the
 * worker.
 */
#include "ExportTestWindow.h"

#include "platform/ControlIds.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>

namespace velmora::testing {

ExportTestWindow::ExportTestWindow(Prompter& prompter)
    : prompts(prompter), exportButton(new QPushButton(QStringLiteral("Start Export"), this)),
      prefixEdit(new QLineEdit(QStringLiteral("image_"), this)),
      progressBar(new QProgressBar(this)), logView(new QPlainTextEdit(this)),
      dispatcher([this](UserMessage message, MessageParam, MessageParam lParam) {
          // Only the message and lParam reach the handler; the middle parameter is dropped.
          return HandleMessage(message, lParam);
      }),
      coordinator(*this,
                  {exportRunning, exportActive, exportPaused, exportAbortEvent, exportContinueEvent,
                   exportCloseEvent, exportStoppedEvent, copiedCount, failedCount, elapsedSeconds},
                  exportThread) {
    // The ids let code that looks controls up by id reach these widgets.
    SetControlId(exportButton, 1012);
    SetControlId(prefixEdit, 1006);
    SetControlId(progressBar, 1016);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prefixEdit);
    layout->addWidget(exportButton);
    layout->addWidget(logView);
    layout->addWidget(progressBar);
    QObject::connect(exportButton, &QPushButton::clicked, this,
                     [this] { coordinator.OnExportButton(); });
}

ExportTestWindow::~ExportTestWindow() {
    // Sends are refused before the worker is ended, so a worker blocked in a send to this window
    // is let go instead of waiting on it.
    dispatcher.RefuseCrossThreadSends();
    coordinator.EndWorker();
}

QString ExportTestWindow::Prefix() {
    return prefixEdit->text();
}

void ExportTestWindow::AddPicture(const QString& sourcePath, CaptureTime time,
                                  const QString& destination) {
    pictureList.append({sourcePath.toStdU16String(), time, destination.toStdU16String()});
}

bool ExportTestWindow::WaitForExportEnd() {
    QDeadlineTimer deadline(std::chrono::seconds(30));
    // Handles events in 10 ms slices, so the worker's sent and posted messages are served while
    // the export runs; gives up after 30 s.
    while (coordinator.ExportInProgress() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // One last pass handles whatever was posted as the export ended, before the result is read.
    QCoreApplication::processEvents();
    return !coordinator.ExportInProgress();
}

void ExportTestWindow::CloseWindow() {
    // Pause first, then release a worker that may be sending: it then stops
    // before its next picture.
    const bool stopRequested = coordinator.RequestStopForClose();
    dispatcher.RefuseCrossThreadSends();
    if (stopRequested) {
        // Polls the stopped event every 10 ms; a negative result is a timeout, and a worker that
        // ended without setting the event also ends the wait.
        while (AutoResetEvent::WaitForAny({&coordinator.ExportStoppedEvent()},
                                          std::chrono::milliseconds(10)) < 0) {
            if (coordinator.WorkerEnded()) {
                break;
            }
        }
        coordinator.ResetAfterCloseWait();
    }
    closed = true;
    hide();
}

void ExportTestWindow::EnableInputControls(bool enable) {
    // Counts every call, whether it enables or disables.
    ++busyCalls;
    exportButton->setEnabled(enable);
    prefixEdit->setEnabled(enable);
}

void ExportTestWindow::AppendToStatusLog(const QString& text) {
    // statusLog keeps the texts joined exactly, while appendPlainText starts a new paragraph for
    // each call.
    statusLog += text;
    logView->appendPlainText(text);
}

MessageResult ExportTestWindow::HandleMessage(UserMessage message, MessageParam lParam) {
    switch (message) {
    case UM_APPEND_LOG:
        // lParam holds the address of a std::u16string; a zero lParam appends nothing and counts
        // no line.
        if (lParam != 0) {
            AppendToStatusLog(
                QString::fromStdU16String(*reinterpret_cast<const std::u16string*>(lParam)));
            // logLines is numbered from 1 and counts only texts that were appended.
            if (onLogLine) {
                onLogLine(++logLines);
            }
        }
        return 0;
    case UM_PROGRESS:
        coordinator.ShowProgress(lParam);
        return 1;
    case UM_EXPORT_FINISHED:
        return coordinator.FinishExport();
    case UM_START_EXPORT:
        return coordinator.StartExport();
    case UM_RELOAD_SETTINGS:
        // Settings are not reloaded here; the call is only counted and reported as done with 1.
        ++reloadSettingsCalls;
        return 1;
    default:
        return 0;
    }
}

} // namespace velmora::testing
