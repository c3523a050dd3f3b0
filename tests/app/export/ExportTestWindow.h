#pragma once

// A stand-in main window for the export's window tests: the controls the
// export uses (button 1012, prefix edit 1006, progress bar 1016, a status log),
// the window's message handling for the export's messages, and its closing
// wait. It records what the export asked of it.

#include "app/export/ExportCoordinator.h"
#include "app/export/ExportHost.h"
#include "export/ExportState.h"
#include "platform/MessageDispatcher.h"
#include "platform/WorkerThread.h"

#include <QWidget>

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace velmora::testing {

class ExportTestWindow final : public QWidget, public ExportHost {
public:
    explicit ExportTestWindow(Prompter& prompter);
    ~ExportTestWindow() override;

    PictureList pictureList;
    ExportState exportState;
    QString destinationPath;
    int startIndex = 1;
    QString statusLog;
    int saveSettingsCalls = 0;
    int reloadSettingsCalls = 0;
    int busyCalls = 0;
    bool closed = false;
    // Runs on the UI thread after each line appended through UM_APPEND_LOG,
    // while the worker waits for the send to return.
    std::function<void(int lineNumber)> onLogLine;

    // The flags, events, counts and thread a main window keeps for the export.
    std::atomic<bool> exportRunning{false};
    std::atomic<bool> exportActive{false};
    std::atomic<bool> exportPaused{false};
    AutoResetEvent exportAbortEvent;
    AutoResetEvent exportContinueEvent;
    AutoResetEvent exportCloseEvent;
    AutoResetEvent exportStoppedEvent;
    std::int32_t copiedCount = 0;
    std::int32_t failedCount = 0;
    double elapsedSeconds = 0.0;
    WorkerThread exportThread;

    ExportCoordinator& Export() { return coordinator; }
    QPushButton* ExportButton() const { return exportButton; }
    QLineEdit* PrefixEdit() const { return prefixEdit; }
    QProgressBar* Progress() const { return progressBar; }

    // Adds a picture to the list; its destination folder is `destination`.
    void AddPicture(const QString& sourcePath, CaptureTime time, const QString& destination);
    // Handles events until the running export has ended (false after 30 s).
    bool WaitForExportEnd();
    // The window's closing: asks the worker to stop and waits for it.
    void CloseWindow();

    // ExportHost
    QWidget* Window() override { return this; }
    Prompter& Prompts() override { return prompts; }
    MessageSink& Messages() override { return dispatcher; }
    PictureList& Pictures() override { return pictureList; }
    ExportState& ProgramExportState() override { return exportState; }
    int ShownPictureCount() override { return static_cast<int>(pictureList.size()); }
    QString DestinationPath() override { return destinationPath; }
    QString Prefix() override;
    int StartIndex() override { return startIndex; }
    void SaveSettings() override { ++saveSettingsCalls; }
    void ClearLoadStopRequest() override {}
    void EnableInputControls(bool enable) override;
    void AppendToStatusLog(const QString& text) override;

private:
    MessageResult HandleMessage(UserMessage message, MessageParam lParam);

    Prompter& prompts;
    QPushButton* exportButton;
    QLineEdit* prefixEdit;
    QProgressBar* progressBar;
    QPlainTextEdit* logView;
    int logLines = 0;
    MessageDispatcher dispatcher;
    ExportCoordinator coordinator;
};

} // namespace velmora::testing
