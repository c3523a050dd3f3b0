#pragma once

// Velmora's main window: the picture lists, the three export settings, the
// status log, the progress bar and the total, the busy state, and the flags
// and events through which the loader and the export worker talk to it.
//
// The class is split over several files by topic:
//   CVelmoraDlg.cpp          start-up, commands, keys, busy state, closing
//   CVelmoraDlgMessages.cpp  the user messages (UM_*) and their handlers
//   CVelmoraDlgSettings.cpp  loading, checking and saving the settings
//   CVelmoraDlgFileList.cpp  loading pictures and the file list grid
//   CVelmoraDlgEditing.cpp   adjusting a capture time, deleting, clearing
//   MainDialogControls.*     the controls and their layout

#include "app/ContextMenu.h"
#include "app/MainDialogControls.h"
#include "app/SettingsStore.h"
#include "app/ThumbnailPreview.h"
#include "app/export/ExportCoordinator.h"
#include "app/export/ExportHost.h"
#include "collection/PictureList.h"
#include "export/ExportState.h"
#include "platform/AutoResetEvent.h"
#include "platform/MessageDispatcher.h"
#include "platform/WorkerThread.h"

#include <QDialog>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QKeyEvent;

namespace velmora {

class CPleaseWaitDlg;
class Prompter;

// The window is the export's host: ExportCoordinator runs the "Start Export"
// button, the start, stop and end of an export and the export's part of
// closing on the window's flags, events and thread.
class CVelmoraDlg final : public QDialog, private ExportHost {
public:
    // UI thread. Builds the window and runs its initialisation: settings
    // loaded, checked and saved as needed, grid set up, tooltips, events. The
    // window is not shown yet. `prompter` asks the user everything and must
    // outlive the window.
    explicit CVelmoraDlg(Prompter& prompter, QWidget* parent = nullptr);

    // UI thread. Refuses cross-thread sends, then ends the workers (the
    // closing protocol has asked them to stop; an export worker still waiting
    // after a close request ends without another word) and joins them.
    ~CVelmoraDlg() override;

    // Any thread: how workers and dialogs post and send the UM_* messages.
    MessageSink& Messages() override { return *dispatcher; }

    // ---- State shared with the worker threads (any thread) ----
    // Plain flags that only move between set and clear; see the workers for
    // who sets and clears each one.
    std::atomic<bool> loaderRunning{false};
    std::atomic<bool> loadStopRequested{false};
    std::atomic<bool> exportActive{false};
    std::atomic<bool> exportRunning{false};
    std::atomic<bool> exportPaused{false};
    // True on every supported system: marquee progress and the modern dialogs.
    const bool modernSystem = true;

    AutoResetEvent loadStopEvent;
    AutoResetEvent exportAbortEvent;
    AutoResetEvent exportContinueEvent;
    AutoResetEvent exportCloseEvent;
    AutoResetEvent loaderStoppedEvent;
    AutoResetEvent exportStoppedEvent;

    // The threads of a loader run and of an export. Their liveness tells the
    // closing wait that a worker ended without acknowledging a stop request.
    WorkerThread loaderThread;
    WorkerThread exportThread;

    // ---- UI thread only ----

    // The three settings (destination, prefix, start index; see SettingsStore).
    // LoadSettings is true when all three values were loaded.
    bool LoadSettings();
    void SaveSettings() override;
    void CheckSettings();

    // Data exchange between the values and the controls. TransferFromControls
    // is false when the start index field does not hold an integer: the user
    // is told "Enter an integer.", the field gets the focus, and the values
    // after it in the exchange order keep what they held.
    bool TransferFromControls();
    void TransferToControls();

    // Busy state: `enable` false disables the eight input controls and shows
    // the please-wait indicator (created once); true enables them and removes
    // the indicator.
    void EnableInputControls(bool enable) override;

    // The values.
    const QString& DestinationPath() const override { return destinationPath; }
    const QString& Prefix() const override { return prefix; }
    std::int32_t StartIndex() const override { return startIndex; }
    const QString& StatusLog() const { return statusLog; }

    // Appends `text` to the status log exactly as given (each text carries its
    // own "\r\n") and shows it.
    void AppendLog(const QString& text) override;

    // The export's main folder and date-folder plan, kept for the life of the
    // program (the window lives as long as the program).
    ExportState exportState;
    // True from the start of an export worker until the window has handled
    // its end (FinishExport), also after a confirmed cancel.
    bool ExportInProgress() const { return coordinator.ExportInProgress(); }

    const MainDialogControls& Controls() const { return controls; }
    CPleaseWaitDlg* PleaseWait() const { return pleaseWait.get(); }

    // The pictures: `pictureList` holds the loaded collection, `pendingList`
    // the batch of the running load.
    PictureList pictureList;
    PictureList pendingList;
    std::int32_t shownPictureCount = 0;
    double elapsedSeconds = 0.0;
    std::int32_t copiedCount = 0;
    std::int32_t failedCount = 0;

    // ---- The file list grid (UI thread only) ----

    // Sets the grid up empty (columns, headers, look) for the pictures of both
    // lists and starts a loader run over pendingList; outside a load that run
    // only completes at once.
    void SetUpGrid();
    // Appends the row of one loaded picture (its own copy of the entry).
    void AddPictureRow(const PictureEntry& entry);
    // Rebuilds every row from pictureList, numbered from 1 and striped.
    void RefillGrid();

    // True while a loader run or an export walks the lists: the commands that
    // change pictureList are refused then. A cancelled export counts until its
    // worker has ended.
    bool IsBusy() const { return loaderRunning || exportActive || ExportInProgress(); }

    // Data row of the last right click on a data row; 0 when none.
    std::int32_t contextRow = 0;
    // The picture chosen for the thumbnail.
    bool thumbnailShown = false;
    QString thumbnailPath;
    // The grid's context menu (commands 100 to 104).
    ContextMenuTable contextMenuTable;
    // How the context menus (the grid's, and the window's About menu) are
    // shown and answered; tests replace it.
    std::function<std::int32_t(const ContextMenuTable&, QPoint, QWidget*)> showContextMenu =
        ShowContextMenu;

    // The grid's context-menu commands.
    static constexpr std::int32_t DeleteCommand = 100;
    static constexpr std::int32_t ExifCommand = 102;
    static constexpr std::int32_t AdjustCommand = 104;
    // The window's own menu, outside the grid: the About entry.
    static constexpr std::int32_t AboutCommand = 16;

protected:
    // Draws the thumbnail preview of the chosen picture, or its placeholder.
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Initialisation steps, in order.
    void InitDialog();

    // The message map of the UM_* messages.
    MessageResult WindowProc(UserMessage message, MessageParam wParam, MessageParam lParam);
    MessageResult OnAppendLog(MessageParam lParam);
    MessageResult OnProgress(MessageParam lParam);
    MessageResult OnPictureLoaded(MessageParam lParam);
    MessageResult OnLoadFinished();
    MessageResult OnExportFinished();
    MessageResult OnStartExport();
    MessageResult OnReloadSettings();
    MessageResult OnUpdateTotal(MessageParam lParam);

    // Commands.
    void OnAddFiles();
    void OnBrowseForFolder();
    void OnStartExportButton();
    // Button 1018: asks for a JPEG file and shows its EXIF window.
    void OnPictureInformation();
    // Runs the EXIF information window of `path` modally.
    void ShowExifWindow(const QString& path);
    void OnExit();
    void ShowAboutWindow();

    // Saving each setting when the user leaves its field.
    void OnPrefixLeft();
    void OnStartIndexLeft();
    void OnDestinationLeft();

    // Loading: a loader run over pendingList, the wait cursor while it lasts.
    void StartLoaderRun();
    void SetWaitCursor(bool wait);

    // The grid's notifications and keys.
    void FillContextMenuTable();
    void OnGridLeftClick(int row, int column);
    void OnGridRightClick(int row, int column);
    void OnGridContextMenuKey(int row, int column, QPoint globalPosition);
    // The grid's menu for data row `row` at `globalPosition`, after the
    // right-click steps: contextRow, the file check, the entries' states.
    void OpenGridContextMenu(int row, QPoint globalPosition);
    void RunContextCommand(std::int32_t command);
    void OnGridKeyDown(const QKeyEvent& key);
    void OnGridKeyHandled(int key);
    void ChooseThumbnail(const QString& path);

    // The operations behind the context-menu commands, the Delete key and
    // "Clear". Deleting, adjusting and clearing are refused while busy.
    void DeleteSelectedPictures();
    void ShowContextPictureExif();
    void AdjustCaptureTime();
    void ClearPictures();

    // Progress bar moments.
    void ResetProgress();

    // "Start Export" is enabled exactly when there are pictures.
    void UpdateStartExportState();

    // Appends through UM_APPEND_LOG sent to the window itself.
    void SendLog(const QString& text);

    // Shows the part of statusLog that the log control does not show yet.
    void ShowNewLogText();

    // The closing wait: until a stopped worker acknowledges, or every worker
    // asked to stop has ended.
    void WaitForStoppedWorkers(bool loaderAsked, bool exportAsked);

    // ExportHost: the rest of what the export needs of the window.
    QWidget* Window() override { return this; }
    Prompter& Prompts() override { return prompter; }
    PictureList& Pictures() override { return pictureList; }
    ExportState& ProgramExportState() override { return exportState; }
    int ShownPictureCount() override { return shownPictureCount; }
    void ClearLoadStopRequest() override { loadStopRequested = false; }

    Prompter& prompter;
    ThumbnailPreview thumbnailPreview;
    SettingsStore settingsStore;
    MainDialogControls controls;
    std::unique_ptr<MessageDispatcher> dispatcher;
    std::unique_ptr<CPleaseWaitDlg> pleaseWait;
    QAction* aboutAction = nullptr;

    QString destinationPath;
    QString prefix = QStringLiteral("image_");
    std::int32_t startIndex = 1;
    QString statusLog;
    // How much of statusLog the log control shows.
    qsizetype shownLogLength = 0;

    // Set while a field-leaving save runs: the focus moves it causes (message
    // boxes, the focus sent back to a wrong field) start no second save.
    bool savingField = false;
    bool closing = false;
    bool waitCursorShown = false;

    // Last: it works on the flags, events, thread and dispatcher above, and
    // goes before them.
    ExportCoordinator coordinator;
};

} // namespace velmora
