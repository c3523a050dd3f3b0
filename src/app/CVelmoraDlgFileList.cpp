// CVelmoraDlg: choosing pictures, the loader runs, and the file list grid.

#include "app/CVelmoraDlg.h"
#include "app/PictureFileFilters.h"
#include "collection/CameraOffsets.h"
#include "collection/FolderScan.h"
#include "collection/NativePath.h"
#include "collection/PictureFileName.h"
#include "collection/PictureLoading.h"
#include "filesystem/FileSystem.h"
#include "metadata/CaptureTime.h"
#include "platform/GridWidget.h"
#include "platform/Prompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QProgressBar>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unordered_map>

namespace velmora {

namespace {

// Narrows a list's size to int, the type the grid's row counts use.
int Count(const PictureList& list) {
    return static_cast<int>(list.size());
}

} // namespace

// Checks the file on disk, not whether the entry is still in a list.
bool CVelmoraDlg::PictureFileExists(const PictureEntry& entry) {
    return PathExists(entry.file);
}

// ---- Choosing pictures ----

namespace {

// The start of the line that says why a load added no picture.
const QString NothingAdded = QStringLiteral("\r\n No pictures were added: ");

// A scan that found nothing gets one wording; one that found pictures but added none means every
// one it found was already listed. With sub-folders included, the folder name is followed by " or
// its sub-folders" or " and its sub-folders" to match.
QString NothingFromFolder(const QString& folder, SubFolders subFolders,
                          const FolderScanResult& scan) {
    const bool tree = subFolders == SubFolders::Include;
    if (scan.found == 0) {
        return NothingAdded + QStringLiteral("no pictures or videos were found in the folder ") +
               folder + (tree ? QStringLiteral(" or its sub-folders") : QString());
    }
    return NothingAdded + QStringLiteral("the pictures and videos in the folder ") + folder +
           (tree ? QStringLiteral(" and its sub-folders") : QString()) +
           QStringLiteral(" are all listed already");
}

} // namespace

// Hands every chosen path to the loader unchecked. A cancelled dialog, or one that returns no
// file, starts no load.
void CVelmoraDlg::OnAddFiles() {
    if (IsBusy()) {
        return; // a cancelled export's worker may still read the list
    }
    FileOpenRequest request;
    request.filter = PictureFileFilters(QStringLiteral("JPEG Image files"));
    // The dialog opens on the filter of all supported files, whatever filter the list names first.
    request.selectedFilter = AllSupportedFilesFilter();
    request.multipleFiles = true;
    const QStringList files = prompter.ChooseFilesToOpen(this, request);
    if (files.isEmpty()) {
        return;
    }
    LoadRequest load;
    load.files.reserve(static_cast<std::size_t>(files.size()));
    for (const QString& file : files) {
        load.files.push_back(file.toStdU16String());
    }
    // The loader checks them against the list, so that a choice of thousands
    // never holds up the window.
    StartLoad(LoadOrigin::Chosen, std::move(load));
}

// An empty folder string means the dialog was cancelled, and nothing is loaded.
void CVelmoraDlg::OnBrowseForFolder() {
    if (IsBusy()) {
        return;
    }
    const QString folder =
        prompter.ChooseFolder(this, {QStringLiteral("Select a Pictures Directory"), QString()});
    if (!folder.isEmpty()) {
        // The check box is read once, as the folder is chosen; a later click does not change a
        // load already started.
        const SubFolders subFolders =
            controls.includeSubFolders->isChecked() ? SubFolders::Include : SubFolders::Skip;
        // The loader scans the folder, so that a large tree never holds up
        // the window; ShowFolderScans logs what it could not read.
        LoadRequest load;
        load.folders.push_back({folder.toStdU16String(), subFolders, {}});
        StartLoad(LoadOrigin::Browsed, std::move(load));
    }
}

// The origin is stored before the run starts, so that the reports of this run (ShowFolderScans)
// pick their wording from it. The wait cursor and the disabled controls stay until the load
// completes; ShowLoadCompleted turns the controls back on.
void CVelmoraDlg::StartLoad(LoadOrigin origin, LoadRequest request) {
    loadOrigin = origin;
    SetWaitCursor(true);
    EnableInputControls(false);
    loading.StartRun(std::move(request));
}

void CVelmoraDlg::ShowFolderScans(const LoaderJob& job) {
    const bool dropped = loadOrigin == LoadOrigin::Dropped;
    // Starts true only when the drop held nothing but folders, and stays true only while every
    // folder's own scan failed. Example: a drop of one unreadable folder and no files leaves it
    // true, so no "found nothing" line repeats the error already logged.
    bool allFoldersFailed = job.droppedNonFolders == 0;
    for (const FolderToLoad& folder : job.folders) {
        const QString path = QString::fromStdU16String(folder.path);
        LogFolderScanProblems(path, folder.scan);
        allFoldersFailed = allFoldersFailed && folder.scan.error;
        // An unreadable folder says why above; a drop says it in one line.
        if (!dropped && folder.scan.added == 0 && !folder.scan.error) {
            AppendLog(NothingFromFolder(path, folder.subFolders, folder.scan));
        }
    }
    // Once anything was added, no summary line is written.
    if (job.added > 0) {
        return;
    }
    // The loader was offered files and added none, so every one was already listed. A browsed
    // folder gets no summary here, because its own line above covers it.
    if (loadOrigin == LoadOrigin::Chosen && job.offered > 0) {
        AppendLog(NothingAdded + QStringLiteral("the chosen files are all listed already"));
    } else if (dropped && job.offered > 0) {
        AppendLog(NothingAdded + QStringLiteral("the dropped pictures are all listed already"));
    } else if (dropped && !allFoldersFailed) {
        AppendLog(NothingAdded +
                  QStringLiteral("no pictures or videos were found in what was dropped"));
    }
}

// The choice is saved at each click, not when the window closes.
void CVelmoraDlg::OnIncludeSubFoldersClicked() {
    settings.SaveIncludeSubFolders();
    log.ShowNewText();
}

// One template serves both the folder's own failure and each unreadable sub-folder, with the text
// of the error code in brackets.
void CVelmoraDlg::LogFolderScanProblems(const QString& folder, const FolderScanResult& scan) {
    const QString unreadable = QStringLiteral("\r\n The folder %1 could not be read (%2)");
    if (scan.error) {
        AppendLog(unreadable.arg(folder, QString::fromStdString(scan.error.message())));
    }
    for (const UnreadableFolder& sub : scan.unreadableFolders) {
        AppendLog(unreadable.arg(QString::fromStdU16String(sub.path),
                                 QString::fromStdString(sub.error.message())));
    }
}

// ---- Dropped files and folders ----

namespace {

// True when at least one URL names a local file. Null data, or data with no URLs, gives false.
bool HoldsLocalFiles(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) {
        return false;
    }
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

} // namespace

// Handles drag enter and move as well as the drop itself. True means the window dealt with the
// event, even when it refused it; false leaves an event with no local file to others. A copy is
// preferred, then a link; a drag offering neither, or any drag while busy, is refused.
bool CVelmoraDlg::HandleFileDrag(QDropEvent& event) {
    if (!HoldsLocalFiles(event.mimeData())) {
        return false;
    }
    // A move would let the source delete the pictures once we have them.
    const Qt::DropActions offered = event.possibleActions();
    const Qt::DropAction action = offered.testFlag(Qt::CopyAction)   ? Qt::CopyAction
                                  : offered.testFlag(Qt::LinkAction) ? Qt::LinkAction
                                                                     : Qt::IgnoreAction;
    if (IsBusy() || action == Qt::IgnoreAction) {
        event.ignore();
        return true;
    }
    event.setDropAction(action);
    event.accept();
    // Drag enter and move events are only accepted; only the drop starts a load.
    if (event.type() == QEvent::Drop) {
        OnPicturesDropped(*event.mimeData());
    }
    return true;
}

// Only local URLs are kept, each cleaned and given native separators. HandleFileDrag calls this
// only for data that holds at least one local file, so the request is never empty here.
void CVelmoraDlg::OnPicturesDropped(const QMimeData& dropped) {
    LoadRequest load;
    for (const QUrl& url : dropped.urls()) {
        if (url.isLocalFile()) {
            load.dropped.push_back(
                QDir::toNativeSeparators(QDir::cleanPath(url.toLocalFile())).toStdU16String());
        }
    }
    // The loader tells folders from files and scans them.
    StartLoad(LoadOrigin::Dropped, std::move(load));
}

// ---- Loader runs ----

void CVelmoraDlg::SetWaitCursor(bool wait) {
    // The state is tracked because Qt stacks override cursors: a second set without a restore
    // would need two restores to bring the normal cursor back.
    if (wait == waitCursorShown) {
        return;
    }
    waitCursorShown = wait;
    if (wait) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

// ---- The grid ----

void CVelmoraDlg::SetUpGrid() {
    // Makes room for the listed pictures and those of a running load together.
    fileList.setUp(Count(collection.Pictures()) + Count(collection.Pending()));
    SettleGrid();
}

// The collection is ordered first so that ShowLoadCompleted, given no places, ranks the rows by
// the new order.
void CVelmoraDlg::SettleGrid() {
    collection.Order();
    ShowLoadCompleted();
}

namespace {

QString NoCaptureTimeLine(const std::u16string& sourcePath) {
    return QStringLiteral("\r\n %1 file contains no create date time data (EXIF info)")
        .arg(QString::fromStdU16String(sourcePath));
}

} // namespace

// Redrawing is off for the whole batch. The lines for pictures without a capture time are
// collected and logged in one append, not one per picture. The total shown is then passed on
// through the dispatcher.
void CVelmoraDlg::AddPictureRows(std::span<const LoadedPicture> pictures, int listed) {
    QString withoutTime;
    controls.grid->SetRedraw(false);
    for (const LoadedPicture& picture : pictures) {
        if (!fileList.addRow(*picture.entry, picture.shownTime, listed)) {
            withoutTime += NoCaptureTimeLine(picture.entry->sourcePath);
        }
    }
    controls.grid->SetRedraw(true);
    if (!withoutTime.isEmpty()) {
        AppendLog(withoutTime);
    }
    dispatcher->UpdateTotal(fileList.shownCount());
}

void CVelmoraDlg::RefillGrid() {
    // The controls' values are saved and read before the rows are rebuilt, and written back after,
    // so the rebuild does not lose them.
    SaveSettings();
    TransferFromControls();
    fileList.clear();
    fileList.setUp(Count(collection.Pictures()) + Count(collection.Pending()));
    // Only the collection is walked; a running load's pending pictures get rows only when the
    // loader hands them in.
    for (const PictureEntry* entry : fileList.refill(collection.Pictures())) {
        AppendLog(NoCaptureTimeLine(entry->sourcePath));
    }
    controls.progress->setRange(0, fileList.shownCount());
    controls.progress->setValue(0);
    controls.progress->hide();
    controls.progress->show();
    // Row 0 is the header, which OpenGridContextMenu never records, so no row number from before
    // the rebuild survives.
    contextRow = 0;
    TransferToControls();
    SettleGrid();
}

void CVelmoraDlg::RankGridRows() {
    fileList.rankRows(collection.Pictures());
}

// ---- Mouse and keys ----

void CVelmoraDlg::OnGridLeftClick(int row, int /*column*/) {
    // Row 0 is the header.
    if (row == 0) {
        return; // a header click: the grid sorts by that column itself
    }
    // entryAt gives null for a row whose entry has left both lists, so a click on such a row does
    // nothing.
    if (const PictureEntry* entry = fileList.entryAt(row)) {
        ChooseThumbnail(*entry);
    }
}

void CVelmoraDlg::ChooseThumbnail(const PictureEntry& entry) {
    // An entry with no source path leaves the current thumbnail as it is.
    if (entry.sourcePath.empty()) {
        return;
    }
    thumbnailShown = true;
    thumbnailPath = QString::fromStdU16String(entry.sourcePath);
    thumbnailFile = entry.file;
    update(); // the thumbnail paints over the window's own background
}

// The table is a map ordered by command number, so the menu shows the entries in number order, and
// the separators 101 and 103 fall between entries only where their numbers place them.
void CVelmoraDlg::FillContextMenuTable() {
    const auto item = [](std::int32_t command, const char* text) {
        return MenuEntry{command, QString::fromLatin1(text), true, false, false};
    };
    const auto separator = [](std::int32_t command) {
        return MenuEntry{command, QString(), true, false, true};
    };
    contextMenuTable = {
        {DeleteCommand, item(DeleteCommand, "Delete")},
        {101, separator(101)},
        {ExifCommand, item(ExifCommand, "Picture Information (EXIF)")},
        {103, separator(103)},
        {AdjustCommand, item(AdjustCommand, "Picture Creation Time Adjustment")},
    };
}

void CVelmoraDlg::OnGridRightClick(int row, int /*column*/) {
    OpenGridContextMenu(row, QCursor::pos());
}

void CVelmoraDlg::OnGridContextMenuKey(int row, int /*column*/, QPoint globalPosition) {
    OpenGridContextMenu(row, globalPosition);
}

void CVelmoraDlg::OpenGridContextMenu(int row, QPoint globalPosition) {
    // Row 0 is the header and negative rows are not rows; neither opens a menu.
    if (row <= 0) {
        return;
    }
    // The row is recorded even when the checks below stop the menu from opening.
    contextRow = row;
    const PictureEntry* entry = fileList.entryAt(row);
    if (entry == nullptr || !PictureFileExists(*entry)) {
        return;
    }
    // The file's own time, not the one in the collection, which may be adjusted.
    const bool available = IsCaptureTimeAvailable(ReadCaptureTime(entry->file));
    // Delete and adjustment need an idle window; the EXIF view and adjustment need a capture time
    // that can be read from the file.
    const bool idle = !IsBusy();
    contextMenuTable[DeleteCommand].enabled = idle;
    contextMenuTable[ExifCommand].enabled = available;
    contextMenuTable[AdjustCommand].enabled = available && idle;
    // The row stands out while its menu is open; the commands then act on the
    // selection from before, which a right click leaves alone.
    controls.grid->BeginRowHighlight(row);
    const std::int32_t command = showContextMenu(contextMenuTable, globalPosition, controls.grid);
    controls.grid->EndRowHighlight();
    // ShowContextMenu returns 0 when the menu is dismissed, so no command runs then.
    if (command > 0) {
        RunContextCommand(command);
    }
}

// Separator numbers, and any other number, fall through to default and do nothing.
void CVelmoraDlg::RunContextCommand(std::int32_t command) {
    switch (command) {
    case DeleteCommand:
        DeleteSelectedPictures();
        break;
    case ExifCommand:
        ShowContextPictureExif();
        break;
    case AdjustCommand:
        AdjustCaptureTime();
        break;
    default:
        break;
    }
}

void CVelmoraDlg::OnGridKeyDown(const QKeyEvent& key) {
    // Only the Delete key acts; every other key is left to the grid.
    if (key.key() == Qt::Key_Delete) {
        DeleteSelectedPictures();
    }
}

void CVelmoraDlg::OnGridKeyHandled(int key) {
    // After the grid moves the selection with Up or Down, the thumbnail follows the top selected
    // row.
    if (key != Qt::Key_Up && key != Qt::Key_Down) {
        return;
    }
    if (const PictureEntry* entry = fileList.firstSelectedEntry()) {
        ChooseThumbnail(*entry);
    }
}

} // namespace velmora
