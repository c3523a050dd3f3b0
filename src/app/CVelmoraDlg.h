#pragma once

// Velmora's main window: its controls, the picture lists and the file list
// grid, the busy state, and the routing of commands and messages to the
// parts that do the work:
//   SettingsController  the three settings and their fields
//   StatusLog           the status log and its display
//   LoadCoordinator     loader runs, with the loader's flags, events, thread
//   ExportCoordinator   exports, with the export worker's flags, events, thread
//
// The class is split over several files by topic:
//   CVelmoraDlg.cpp          start-up, commands, keys, busy state, closing
//   CVelmoraDlgMessages.cpp  the user messages (UM_*) and their routes
//   CVelmoraDlgFileList.cpp  choosing pictures and the file list grid
//   CVelmoraDlgEditing.cpp   adjusting a capture time, deleting, clearing
//   MainDialogControls.*     the controls and their layout

#include "app/ContextMenu.h"
#include "app/FileListController.h"
#include "app/LoadCoordinator.h"
#include "app/LoadHost.h"
#include "app/MainDialogControls.h"
#include "app/MessageDispatcher.h"
#include "app/PictureCollection.h"
#include "app/SettingsController.h"
#include "app/StatusLog.h"
#include "app/ThumbnailPreview.h"
#include "app/export/ExportCoordinator.h"
#include "app/export/ExportHost.h"
#include "collection/CameraOffsets.h"
#include "collection/PictureList.h"
#include "export/ExportState.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

class QAction;
class QDropEvent;
class QKeyEvent;
class QMimeData;

namespace velmora {

class CPleaseWaitDlg;
class Prompter;
struct FolderScanResult;

// The window is the host of the loading and of the export: the coordinators
// work on its lists and controls through LoadHost and ExportHost.
class CVelmoraDlg final : public QDialog, private LoadHost, private ExportHost {
public:
    // UI thread. Builds the window and runs its initialisation: settings
    // loaded, checked and saved as needed, grid set up, tooltips, events, and
    // the size the window was left at (WindowSizeMemory). The window is not
    // shown yet. `prompter` asks the user everything and must
    // outlive the window.
    explicit CVelmoraDlg(Prompter& prompter, QWidget* parent = nullptr);

    // UI thread. Refuses cross-thread sends, then ends the workers (the
    // closing protocol has asked them to stop; an export worker still waiting
    // after a close request ends without another word) and joins them.
    ~CVelmoraDlg() override;

    // Any thread: how workers and dialogs post and send the UM_* messages.
    MessageSink& Messages() override { return *dispatcher; }
    // The queue behind Messages(), for tests that choose how a worker's
    // texts are delivered.
    MessageDispatcher& Dispatcher() { return *dispatcher; }

    // The parts that do the work, for the window's own dialogs and for tests.
    LoadCoordinator& Loading() { return loading; }
    ExportCoordinator& Exporting() { return coordinator; }
    SettingsController& Settings() { return settings; }

    // ---- UI thread only ----

    // The three settings (destination, prefix, start index; see
    // SettingsController). LoadSettings is true when all three were loaded.
    bool LoadSettings();
    void SaveSettings() override;
    void CheckSettings();

    // Data exchange between the values and the controls: the three settings
    // fields, and the status log shown up to date. TransferFromControls is
    // false when the start index field does not hold an integer (see
    // SettingsController).
    bool TransferFromControls();
    void TransferToControls();

    // Busy state: `enable` false disables the nine input controls and shows
    // the please-wait indicator (created once); true enables them and removes
    // the indicator.
    void EnableInputControls(bool enable) override;
    // True while a loader run or an export walks the lists: the commands that
    // change the collection are refused then. A cancelled export counts until its
    // worker has ended.
    bool IsBusy() const;

    // Files and folders handed to Velmora from outside (its command line, a
    // later start of the program): the window comes to the front and loads
    // them as if they were dropped on it. While a load or an export runs, or
    // one of the window's dialogs is open, they wait until it is done.
    void OpenHandedFiles(const QStringList& paths);

    // The values.
    const QString& DestinationPath() const override { return settings.DestinationPath(); }
    const QString& Prefix() const override { return settings.Prefix(); }
    std::int32_t StartIndex() const override { return settings.StartIndex(); }
    const QString& StatusLog() const { return log.Text(); }
    // The status log with its control, which follows the text on a short timer.
    velmora::StatusLog& Log() { return log; }

    // Appends `text` to the status log exactly as given (each text carries its
    // own "\r\n") and shows it.
    void AppendLog(const QString& text) override;

    // The export's main folder and date-folder plan, kept for the life of the
    // program (the window lives as long as the program).
    ExportState& ProgramExportState() override { return exportState; }
    // True from the start of an export worker until the window has handled
    // its end (FinishExport), also after a confirmed cancel.
    bool ExportInProgress() const { return coordinator.ExportInProgress(); }

    const MainDialogControls& Controls() const { return controls; }
    CPleaseWaitDlg* PleaseWait() const { return pleaseWait.get(); }

    // The picture collection, which the grid, the Cameras window and the
    // export wizard show: the loaded pictures, the batch of the running load
    // and the offsets in force. Nothing changes it while a loader run walks
    // it.
    PictureCollection& Collection() override { return collection; }
    PictureList& Pictures() { return collection.Pictures(); }
    PictureList& PendingPictures() { return collection.Pending(); }
    // The number in the "Total pictures:" box.
    int ShownPictureCount() override { return fileList.shownCount(); }

    // ---- The file list grid (UI thread only) ----

    // Sets the grid up empty (columns, headers, look) for the pictures of both
    // lists, then settles it as a load's completion does: the collection in
    // capture-time order, the rows ranked, the window idle. Starts no loader
    // run; outside a load.
    void SetUpGrid();
    // Rebuilds every row from the collection's pictures, numbered from 1 and striped; logs
    // each picture without a usable time; then settles the grid (SetUpGrid).
    // A redraw: starts no loader run, and changes no entry but the order of
    // the collection.
    void RefillGrid();
    // Gives each row its picture's place in the collection as its order key, so
    // that a header sort on the time column puts pictures of one shown time
    // in the list's (and the export's) order. Rows of no listed picture go last.
    void RankGridRows();

    // Data row of the last right click on a data row; 0 when none.
    std::int32_t ContextRow() const { return contextRow; }
    // The picture chosen for the thumbnail.
    bool ThumbnailShown() const { return thumbnailShown; }
    const QString& ThumbnailPath() const { return thumbnailPath; }
    const std::filesystem::path& ThumbnailFile() const { return thumbnailFile; }

    // How the context menus (the grid's, and the window's About menu) are
    // shown and answered; tests replace it.
    using MenuPresenter = std::function<std::int32_t(const ContextMenuTable&, QPoint, QWidget*)>;
    void SetMenuPresenter(MenuPresenter presenter) { showContextMenu = std::move(presenter); }

    // The grid's context-menu commands.
    static constexpr std::int32_t DeleteCommand = 100;
    static constexpr std::int32_t ExifCommand = 102;
    static constexpr std::int32_t AdjustCommand = 104;
    // The offsets in force, by camera.
    const CameraOffsets& CameraClockOffsets() const { return collection.Offsets(); }

    // The window's own menu, outside the grid: the About entry.
    static constexpr std::int32_t AboutCommand = 16;

protected:
    // Draws the thumbnail preview of the chosen picture, or its placeholder.
    void paintEvent(QPaintEvent* event) override;
    // Remembers the window's size, then stops the workers (see the destructor).
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True when a file stands where `entry` was loaded from (its native
    // path, so also a name that is not UTF-8).
    static bool PictureFileExists(const PictureEntry& entry);

    // Initialisation steps, in order.
    void InitDialog();

    // The message map of the UM_* messages.
    MessageResult WindowProc(const WindowMessage& message);
    MessageResult OnAppendLog(const WindowMessage& message);
    MessageResult OnProgress(const WindowMessage& message);
    MessageResult OnExportFinished();
    MessageResult OnUpdateTotal(const WindowMessage& message);

    // Commands.
    void OnAddFiles();
    void OnBrowseForFolder();
    void OnIncludeSubFoldersClicked();

    // Files and folders dragged onto the window (any of its controls). A drag
    // of local files is taken as a copy (or a link), never as a move, and
    // only while the window is idle: otherwise it is refused, and the
    // platform shows the no-drop cursor. False for a drag that holds no local
    // file: the control under it handles that as usual.
    bool HandleFileDrag(QDropEvent& event);
    // Loads what was dropped, as one batch: pictures and videos
    // (IsPictureFileName) as they are, folders with their sub-folders;
    // anything else is left out. The loader looks at the paths.
    void OnPicturesDropped(const QMimeData& dropped);
    // Where the pictures of a load come from: what the log says when it adds
    // nothing depends on it.
    enum class LoadOrigin { Chosen, Browsed, Dropped };
    // Busy state and a loader run over `request`.
    void StartLoad(LoadOrigin origin, LoadRequest request);
    // Logs why a scan of `folder` could not read all of it: the folder
    // itself and its unreadable sub-folders.
    void LogFolderScanProblems(const QString& folder, const FolderScanResult& scan);

    void OnStartExportButton();
    // Button 1018: asks for a JPEG file and shows its EXIF window.
    void OnPictureInformation();
    // Runs the EXIF information window of the picture shown as `path` and
    // read from `file` (from `path` when empty) modally, at the size it was
    // left at.
    void ShowExifWindow(const QString& path, std::filesystem::path file);
    // "Cameras...": the Cameras window over the loaded pictures, at the size
    // it was left at; what it applies replaces the collection's times,
    // rebuilds the grid and is logged, and the offsets are remembered.
    void OnCameras();
    void OnExit();
    void ShowAboutWindow();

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
    // Ctrl+O, Ctrl+Shift+O, Ctrl+E and Ctrl+K press their buttons; Ctrl+I and
    // Ctrl+T run the context menu's information and time adjustment for the
    // current row.
    void SetUpShortcuts();
    void OnGridKeyHandled(int key);
    void ChooseThumbnail(const PictureEntry& entry);
    // Back to the placeholder: no picture is chosen.
    void ForgetThumbnail();

    // The operations behind the context-menu commands, the Delete key and
    // "Clear". Deleting, adjusting and clearing are refused while busy.
    void DeleteSelectedPictures();
    void ShowContextPictureExif();
    void AdjustCaptureTime();
    void ClearPictures();

    // Progress bar moments.
    void ResetProgress();
    // Puts the collection in capture-time order and the window in its idle
    // state after a change of the grid outside a load.
    void SettleGrid();

    // "Start Export" is enabled exactly when there are pictures.
    void UpdateStartExportState();

    // The closing wait: until a stopped worker acknowledges, or every worker
    // asked to stop has ended.
    void WaitForStoppedWorkers(bool loaderAsked, bool exportAsked);

    // LoadHost: the rest of what a loader run needs of the window.
    void ShowFolderScans(const LoaderJob& job) override;
    // Appends the rows of loaded pictures, which the rows point at, with one
    // redraw of the grid and one log text.
    void AddPictureRows(std::span<const LoadedPicture> pictures, int listed) override;
    bool LogIsEmpty() const override { return log.IsEmpty(); }
    void SetWaitCursor(bool wait) override;
    void ShowLoadStarting(int count) override;
    void ShowLoadCompleted(const PicturePlaces* places = nullptr) override;

    // ExportHost: the rest of what the export needs of the window.
    QWidget* Window() override { return this; }
    Prompter& Prompts() override { return prompter; }
    void ClearLoadStopRequest() override { loading.ClearStopRequest(); }

    Prompter& prompter;
    ThumbnailPreview thumbnailPreview{[this] { update(); }};
    MainDialogControls controls;
    std::unique_ptr<MessageDispatcher> dispatcher;
    std::unique_ptr<CPleaseWaitDlg> pleaseWait;
    QAction* aboutAction = nullptr;
    velmora::StatusLog log;
    SettingsController settings;

    // The pictures, observed by the grid (RefillGrid on each change).
    PictureCollection collection;
    // The grid and which picture each row shows.
    FileListController fileList{*controls.grid, collection.Pictures()};

    std::int32_t contextRow = 0;
    bool thumbnailShown = false;
    QString thumbnailPath;
    std::filesystem::path thumbnailFile;
    // The grid's context menu (commands 100 to 104).
    ContextMenuTable contextMenuTable;
    MenuPresenter showContextMenu = ShowContextMenu;

    bool closing = false;
    bool waitCursorShown = false;
    LoadOrigin loadOrigin = LoadOrigin::Chosen;

    ExportState exportState;
    // Last: they work on the lists, the dispatcher and the controls above,
    // and their workers are joined before those go.
    LoadCoordinator loading;
    ExportCoordinator coordinator;
};

} // namespace velmora
