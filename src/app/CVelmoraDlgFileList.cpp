// CVelmoraDlg: choosing pictures, the loader runs, and the file list grid.

#include "app/CVelmoraDlg.h"
#include "app/JpegFileFilters.h"
#include "collection/CameraOffsets.h"
#include "collection/FolderScan.h"
#include "collection/JpegFileName.h"
#include "collection/NativePath.h"
#include "collection/PendingBatch.h"
#include "collection/PictureLoading.h"
#include "metadata/CaptureTime.h"
#include "platform/GridWidget.h"
#include "platform/Prompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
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

constexpr int GridCellHeight = 18;

struct GridColumn {
    const char* header;
    int width;
};
constexpr GridColumn GridColumns[] = {{"No.", 40}, {"Source File", 365}, {"Creation Time", 120}};

const QColor OddRowBackground(202, 255, 202);
const QColor EvenRowBackground(251, 251, 251);
const QColor RebuiltRowText(14, 17, 52);
const QColor NotAvailableColour(254, 0, 0);

const QColor& RowBackground(int row) {
    return row % 2 != 0 ? OddRowBackground : EvenRowBackground;
}

int Count(const PictureList& list) {
    return static_cast<int>(list.size());
}

} // namespace

bool CVelmoraDlg::PictureFileExists(const QString& path) {
    const auto file = FileSystemPathOf(path.toStdU16String());
    std::error_code error;
    return file && std::filesystem::exists(*file, error);
}

// ---- Choosing pictures ----

namespace {

// The start of the line that says why a load added no picture.
const QString NothingAdded = QStringLiteral("\r\n No pictures were added: ");

QString NothingFromFolder(const QString& folder, SubFolders subFolders,
                          const FolderScanResult& scan) {
    const bool tree = subFolders == SubFolders::Include;
    if (scan.found == 0) {
        return NothingAdded + QStringLiteral("no JPEG files were found in the folder ") + folder +
               (tree ? QStringLiteral(" or its sub-folders") : QString());
    }
    return NothingAdded + QStringLiteral("the JPEG files in the folder ") + folder +
           (tree ? QStringLiteral(" and its sub-folders") : QString()) +
           QStringLiteral(" are all listed already");
}

} // namespace

void CVelmoraDlg::OnAddFiles() {
    if (IsBusy()) {
        return; // a cancelled export's worker may still read the list
    }
    FileOpenRequest request;
    request.filter = JpegFileFilters(QStringLiteral("JPEG Image files"));
    request.multipleFiles = true;
    const QStringList files = prompter.ChooseFilesToOpen(this, request);
    if (files.isEmpty()) {
        return;
    }
    SetWaitCursor(true);
    {
        PendingBatch batch(pictureList, pendingList);
        for (const QString& file : files) {
            batch.add(file.toStdU16String());
        }
    }
    if (pendingList.empty()) {
        AppendLog(NothingAdded + QStringLiteral("the chosen files are all listed already"));
        SetWaitCursor(false); // every file was known: no run restores the cursor
        return;
    }
    EnableInputControls(false);
    loading.StartRun();
}

void CVelmoraDlg::OnBrowseForFolder() {
    if (IsBusy()) {
        return;
    }
    const QString folder =
        prompter.ChooseFolder(this, {QStringLiteral("Select a Pictures Directory"), QString()});
    if (!folder.isEmpty()) {
        SetWaitCursor(true);
        EnableInputControls(false);
        const SubFolders subFolders =
            controls.includeSubFolders->isChecked() ? SubFolders::Include : SubFolders::Skip;
        PendingBatch batch(pictureList, pendingList);
        const FolderScanResult scan = ScanFolder(folder.toStdU16String(), batch, subFolders);
        LogFolderScanProblems(folder, scan);
        // An unreadable folder says why above.
        if (scan.added == 0 && !scan.error) {
            AppendLog(NothingFromFolder(folder, subFolders, scan));
        }
        loading.StartRun();
    }
    TransferToControls();
}

void CVelmoraDlg::OnIncludeSubFoldersClicked() {
    settings.SaveIncludeSubFolders();
    log.ShowNewText();
}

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

bool HoldsLocalFiles(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) {
        return false;
    }
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

} // namespace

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
    if (event.type() == QEvent::Drop) {
        OnPicturesDropped(*event.mimeData());
    }
    return true;
}

void CVelmoraDlg::OnPicturesDropped(const QMimeData& dropped) {
    SetWaitCursor(true);
    bool allFoldersFailed = true;
    std::size_t offered = 0;
    {
        PendingBatch batch(pictureList, pendingList);
        for (const QUrl& url : dropped.urls()) {
            if (!url.isLocalFile()) {
                continue;
            }
            const QString path = QDir::toNativeSeparators(QDir::cleanPath(url.toLocalFile()));
            if (QFileInfo(path).isDir()) {
                const FolderScanResult scan =
                    ScanFolder(path.toStdU16String(), batch, SubFolders::Include);
                LogFolderScanProblems(path, scan);
                allFoldersFailed = allFoldersFailed && scan.error;
            } else if (IsJpegFileName(path.toStdU16String())) {
                allFoldersFailed = false;
                batch.add(path.toStdU16String());
            } else {
                allFoldersFailed = false;
            }
        }
        offered = batch.offeredCount();
    }
    if (pendingList.empty()) {
        if (offered > 0) {
            AppendLog(NothingAdded + QStringLiteral("the dropped pictures are all listed already"));
        } else if (!allFoldersFailed) {
            AppendLog(NothingAdded +
                      QStringLiteral("no JPEG files were found in what was dropped"));
        }
        SetWaitCursor(false);
        return;
    }
    EnableInputControls(false);
    loading.StartRun();
}

// ---- Loader runs ----

void CVelmoraDlg::SetWaitCursor(bool wait) {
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
    GridWidget& grid = *controls.grid;
    grid.SetColumnCount(3);
    grid.SetRowCount(0);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(1);
    grid.SetListMode(true);
    grid.SetEditable(false);
    grid.SetHeaderSort(true);
    grid.SetColumnComparison(0, GridComparison::Number);
    grid.SetColumnComparison(2, GridComparison::TextThenRowKey);
    grid.SetSingleColSelection(true);
    grid.SetHandleTabKey(true);
    grid.SetDefaultCellHeight(GridCellHeight);
    for (int column = 0; column < 3; ++column) {
        grid.SetColumnWidth(column, GridColumns[column].width);
        grid.SetItemText(0, column, QString::fromLatin1(GridColumns[column].header));
    }
    grid.SetRowCount(1 + Count(pictureList) + Count(pendingList));
    loading.StartRun();
}

namespace {

// Column 2 of `row`: the capture time, or "Not Available" in red. False when
// the time is not available; the caller logs that.
bool ShowCaptureTime(GridWidget& grid, int row, CaptureTime time) {
    if (IsCaptureTimeAvailable(time)) {
        grid.SetItemText(row, 2, QString::fromStdU16String(FormatCaptureTime(time)));
        return true;
    }
    grid.SetItemFgColour(row, 2, NotAvailableColour);
    grid.SetItemText(row, 2,
                     QString::fromUtf16(NotAvailableText.data(),
                                        static_cast<qsizetype>(NotAvailableText.size())));
    return false;
}

QString NoCaptureTimeLine(const std::u16string& sourcePath) {
    return QStringLiteral("\r\n %1 file contains no create date time data (EXIF info)")
        .arg(QString::fromStdU16String(sourcePath));
}

} // namespace

void CVelmoraDlg::AddPictureRow(const PictureEntry& entry) {
    GridWidget& grid = *controls.grid;
    if (shownPictureCount < Count(pictureList) + Count(pendingList)) {
        ++shownPictureCount;
    }
    const int row = shownPictureCount;
    grid.SetRowCount(row + 1);
    grid.SetItemBkColour(row, 1, RowBackground(row));
    grid.SetItemBkColour(row, 2, RowBackground(row));
    grid.SetItemText(row, 0, QString::number(row));
    grid.SetItemText(row, 1, QString::fromStdU16String(entry.sourcePath));
    grid.SetRowOrderKey(row, row); // until the load completes: see RankGridRows
    // A camera whose clock offset is in force shows its pictures shifted.
    const auto offset = cameraOffsets.find(entry.camera);
    const CaptureTime shown =
        offset != cameraOffsets.end() ? EffectiveTime(entry, offset->second) : entry.captureTime;
    if (!ShowCaptureTime(grid, row, shown)) {
        AppendLog(NoCaptureTimeLine(entry.sourcePath));
    }
    grid.Refresh();
    dispatcher->UpdateTotal(shownPictureCount);
    TransferToControls();
}

void CVelmoraDlg::RefillGrid() {
    GridWidget& grid = *controls.grid;
    SaveSettings();
    TransferFromControls();
    grid.DeleteAllItems();
    SetUpGrid();

    grid.SetRedraw(false);
    grid.SetRowCount(1 + Count(pictureList));
    for (int row = 1; row <= Count(pictureList); ++row) {
        for (int column : {1, 2}) {
            grid.SetItemBkColour(row, column, RowBackground(row));
            grid.SetItemFgColour(row, column, RebuiltRowText);
        }
    }
    int row = 1;
    for (PictureEntry& entry : pictureList) {
        grid.SetRowOrderKey(row, row);
        grid.SetItemText(row, 0, QString::number(row));
        grid.SetItemText(row, 1, QString::fromStdU16String(entry.sourcePath));
        if (!ShowCaptureTime(grid, row, entry.captureTime)) {
            entry.captureTime = 0;
            AppendLog(NoCaptureTimeLine(entry.sourcePath));
        }
        ++row;
    }
    grid.SetRedraw(true);

    shownPictureCount = Count(pictureList);
    controls.progress->setRange(0, shownPictureCount);
    controls.progress->setValue(0);
    controls.progress->hide();
    controls.progress->show();
    contextRow = 0;
    grid.Refresh();
    TransferToControls();
}

void CVelmoraDlg::RankGridRows() {
    GridWidget& grid = *controls.grid;
    std::unordered_map<std::u16string, std::int64_t> place;
    place.reserve(pictureList.size());
    std::int64_t next = 0;
    for (const PictureEntry& entry : pictureList) {
        place.try_emplace(entry.sourcePath, next++);
    }
    for (int row = grid.GetFixedRowCount(); row < grid.GetRowCount(); ++row) {
        const auto found = place.find(grid.GetItemText(row, 1).toStdU16String());
        grid.SetRowOrderKey(row, found != place.end() ? found->second : next + row);
    }
}

// ---- Mouse and keys ----

void CVelmoraDlg::OnGridLeftClick(int row, int /*column*/) {
    if (row == 0) {
        return; // a header click: the grid sorts by that column itself
    }
    ChooseThumbnail(controls.grid->GetItemText(row, 1));
}

void CVelmoraDlg::ChooseThumbnail(const QString& path) {
    if (path.isEmpty()) {
        return;
    }
    thumbnailShown = true;
    thumbnailPath = path;
    update(); // the thumbnail paints over the window's own background
}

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
    if (row <= 0) {
        return;
    }
    contextRow = row;
    const QString path = controls.grid->GetItemText(row, 1);
    if (path.isEmpty() || !PictureFileExists(path)) {
        return;
    }
    // The file's own time, not the one in pictureList, which may be adjusted.
    const bool available = IsCaptureTimeAvailable(ReadCaptureTime(path.toStdU16String()));
    const bool idle = !IsBusy();
    contextMenuTable[DeleteCommand].enabled = idle;
    contextMenuTable[ExifCommand].enabled = available;
    contextMenuTable[AdjustCommand].enabled = available && idle;
    const std::int32_t command = showContextMenu(contextMenuTable, globalPosition, controls.grid);
    if (command > 0) {
        RunContextCommand(command);
    }
}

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
    if (key.key() == Qt::Key_Delete) {
        DeleteSelectedPictures();
    }
}

void CVelmoraDlg::OnGridKeyHandled(int key) {
    if (key != Qt::Key_Up && key != Qt::Key_Down) {
        return;
    }
    const GridRange selected = controls.grid->GetSelectedCellRange();
    if (selected.IsValid() && controls.grid->IsCellSelected(selected.minRow, 1)) {
        ChooseThumbnail(controls.grid->GetItemText(selected.minRow, 1));
    }
}

} // namespace velmora
