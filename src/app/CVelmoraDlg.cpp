#include "app/CVelmoraDlg.h"

#include "app/CAboutDlg.h"
#include "app/CExifInfoShowDlg.h"
#include "app/CPleaseWaitDlg.h"
#include "app/CenterOnMainWindow.h"
#include "app/PictureFileFilters.h"
#include "app/WindowSizeMemory.h"
#include "app/collection/CCamerasDlg.h"
#include "app/collection/CameraOffsetMemory.h"
#include "collection/NativePath.h"
#include "metadata/FileNameBytes.h"
#include "platform/ApplicationName.h"
#include "platform/EventHandOver.h"
#include "platform/FolderBrowseEdit.h"
#include "platform/GridWidget.h"
#include "platform/Prompter.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTextCursor>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <functional>

namespace velmora {

using namespace std::chrono_literals;

namespace {
const QString AboutEntryText = QStringLiteral("&About Velmora...");
} // namespace

CVelmoraDlg::CVelmoraDlg(Prompter& prompterToUse, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      prompter(prompterToUse), controls(*this),
      dispatcher(std::make_unique<MessageDispatcher>(
          [this](const WindowMessage& message) { return WindowProc(message); })),
      log(*controls.statusLog), settings(controls, prompter, *this, log, *dispatcher),
      loading(*this),
      coordinator(*this, *controls.startExport, *controls.progress, *controls.prefix) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(ApplicationName);
    // A worker's log line is copied as it is sent: the worker never waits
    // while the window paints, scrolls or handles anything else.
    dispatcher->CopyTextOfCrossThreadSends(UM_APPEND_LOG);
    InitDialog();
}

CVelmoraDlg::~CVelmoraDlg() {
    qApp->removeEventFilter(this);
    dispatcher->RefuseCrossThreadSends();
    loading.StopAndJoin();
    // An export worker still waiting after a close request ends now.
    coordinator.EndWorker();
}

void CVelmoraDlg::InitDialog() {
    // The About entry: where the system menu has no place for it, in the
    // window's context menu and on F1.
    aboutAction = new QAction(AboutEntryText, this);
    aboutAction->setShortcut(QKeySequence(Qt::Key_F1));
    aboutAction->setShortcutContext(Qt::WindowShortcut);
    addAction(aboutAction);
    connect(aboutAction, &QAction::triggered, this, &CVelmoraDlg::ShowAboutWindow);

    setWindowIcon(QApplication::windowIcon());

    if (!LoadSettings()) {
        SaveSettings();
    }
    CheckSettings();
    settings.LoadIncludeSubFolders();

    FillContextMenuTable();
    connect(controls.grid, &GridWidget::LeftClicked, this, &CVelmoraDlg::OnGridLeftClick);
    connect(controls.grid, &GridWidget::RightClicked, this, &CVelmoraDlg::OnGridRightClick);
    connect(controls.grid, &GridWidget::ContextMenuKeyPressed, this,
            &CVelmoraDlg::OnGridContextMenuKey);
    connect(controls.grid, &GridWidget::KeyHandled, this, &CVelmoraDlg::OnGridKeyHandled);
    SetUpGrid();
    // The grid shows the collection: each change of it is a redraw.
    connect(&collection, &PictureCollection::Changed, this, &CVelmoraDlg::RefillGrid);
    connect(&collection, &PictureCollection::Cleared, this, [this] {
        fileList.clear();
        SetUpGrid();
    });

    controls.destination->SetFolderChooser([this](const QString& current) {
        return prompter.ChooseFolder(this, {QString(), current});
    });

    connect(controls.addFiles, &QPushButton::clicked, this, &CVelmoraDlg::OnAddFiles);
    connect(controls.browseForFolder, &QPushButton::clicked, this, &CVelmoraDlg::OnBrowseForFolder);
    connect(controls.includeSubFolders, &QCheckBox::clicked, this,
            &CVelmoraDlg::OnIncludeSubFoldersClicked);
    connect(controls.startExport, &QPushButton::clicked, this, &CVelmoraDlg::OnStartExportButton);
    connect(controls.clear, &QPushButton::clicked, this, &CVelmoraDlg::ClearPictures);
    connect(controls.pictureInformation, &QPushButton::clicked, this,
            &CVelmoraDlg::OnPictureInformation);
    connect(controls.cameras, &QPushButton::clicked, this, &CVelmoraDlg::OnCameras);
    connect(controls.exit, &QPushButton::clicked, this, &CVelmoraDlg::OnExit);
    // The thumbnail follows the current row, however it moves.
    connect(controls.grid, &GridWidget::CurrentRowChanged, this,
            [this](int row) { OnGridLeftClick(row, 0); });
    SetUpShortcuts();
    // Files and folders dropped anywhere on the window are loaded.
    setAcceptDrops(true);
    // Sees the events of every control: Enter and Escape are taken away from
    // all of them, leaving a settings field saves it, and file drags go to
    // the window whichever control they are over.
    qApp->installEventFilter(this);

    UpdateStartExportState();
    TransferToControls();
    controls.addFiles->setFocus();
    WindowSizeMemory(settings.Store()).Restore(*this, MainWindowSizeName);
}

// ---- Commands ----

void CVelmoraDlg::SetUpShortcuts() {
    const auto add = [this](const QKeySequence& keys, const std::function<void()>& command) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, command);
    };
    // A button's keys do what a click does, when a click would; its tool tip
    // names them.
    const auto press = [&add](QPushButton* button, const QKeySequence& keys) {
        add(keys, [button] {
            if (button->isEnabled() && button->isVisible()) {
                button->click();
            }
        });
        button->setToolTip(button->toolTip() + QStringLiteral(" (") +
                           keys.toString(QKeySequence::NativeText) + QLatin1Char(')'));
    };
    press(controls.addFiles, QKeySequence(Qt::CTRL | Qt::Key_O));
    press(controls.browseForFolder, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    press(controls.startExport, QKeySequence(Qt::CTRL | Qt::Key_E));
    press(controls.cameras, QKeySequence(Qt::CTRL | Qt::Key_K));
    // The context menu's commands for the current row.
    const QKeySequence information(Qt::CTRL | Qt::Key_I);
    const QKeySequence adjust(Qt::CTRL | Qt::Key_T);
    const auto onCurrentRow = [this](void (CVelmoraDlg::*command)()) {
        return [this, command] {
            const QModelIndex current = controls.grid->currentIndex();
            if (!current.isValid()) {
                return;
            }
            contextRow = controls.grid->Model().GridRow(current);
            (this->*command)();
        };
    };
    add(information, onCurrentRow(&CVelmoraDlg::ShowContextPictureExif));
    add(adjust, onCurrentRow(&CVelmoraDlg::AdjustCaptureTime));
    controls.pictureInformation->setToolTip(
        controls.pictureInformation->toolTip() + QStringLiteral(" (") +
        information.toString(QKeySequence::NativeText) + QStringLiteral(": of the current row)"));
    controls.grid->setToolTip(controls.grid->toolTip() + QStringLiteral("; ") +
                              adjust.toString(QKeySequence::NativeText) +
                              QStringLiteral(" adjusts the current row's time"));
}

void CVelmoraDlg::OnStartExportButton() {
    coordinator.OnExportButton();
}

void CVelmoraDlg::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    thumbnailPreview.Paint(painter, rect(), thumbnailShown, thumbnailFile);
    painter.end();
    QDialog::paintEvent(event);
}

void CVelmoraDlg::OnPictureInformation() {
    FileOpenRequest request;
    request.filter = PictureFileFilters(QStringLiteral("JPEG Image Files"));
    request.selectedFilter = AllSupportedFilesFilter();
    request.multipleFiles = false;
    // The selected picture's folder, with that picture chosen. The dialog
    // finds files by their text, which a name of bytes that are not UTF-8
    // does not lead back to: then it opens in the folder alone.
    const GridRange selected = controls.grid->GetSelectedCellRange();
    if (const PictureEntry* entry =
            selected.IsValid() ? fileList.entryAt(selected.minRow) : nullptr) {
        const auto foundByText = [](const std::u16string& text) {
            return std::none_of(text.begin(), text.end(), IsEscapedByte);
        };
        const std::u16string folder = TextOfFileSystemPath(entry->file.parent_path());
        request.startFolder = foundByText(entry->sourcePath)
                                  ? QString::fromStdU16String(entry->sourcePath)
                              : foundByText(folder) ? QString::fromStdU16String(folder)
                                                    : QString();
    }
    const QStringList chosen = prompter.ChooseFilesToOpen(nullptr, request);
    if (chosen.isEmpty()) {
        return;
    }
    ShowExifWindow(chosen.first(), {});
}

void CVelmoraDlg::ShowContextPictureExif() {
    // A right click does not select: the entry needs a selected row, but shows
    // the picture of the row that was right-clicked.
    const GridRange selected = controls.grid->GetSelectedCellRange();
    if (!selected.IsValid() || fileList.entryAt(selected.minRow) == nullptr) {
        MessageBoxRequest box;
        box.text = QStringLiteral("No item was selected. Please select a current list file.");
        box.icon = MessageIcon::Warning;
        prompter.ShowMessage(this, box);
        return;
    }
    const PictureEntry* entry = fileList.entryAt(contextRow);
    if (entry == nullptr || !PictureFileExists(*entry)) {
        MessageBoxRequest box;
        box.text = QStringLiteral(
            "Sorry, the selected file doesn't exists. Please select a other file from list.");
        box.icon = MessageIcon::Warning;
        prompter.ShowMessage(this, box);
        return;
    }
    ShowExifWindow(QString::fromStdU16String(entry->sourcePath), entry->file);
}

void CVelmoraDlg::ShowExifWindow(const QString& path, std::filesystem::path file) {
    CExifInfoShowDlg window(prompter, this);
    window.picturePath = path;
    window.pictureFile = std::move(file);
    const WindowSizeMemory sizes(settings.Store());
    sizes.Restore(window, ExifWindowSizeName);
    window.exec();
    sizes.Remember(window, ExifWindowSizeName);
}

void CVelmoraDlg::OnCameras() {
    if (IsBusy()) {
        return;
    }
    if (collection.Pictures().empty()) {
        MessageBoxRequest box;
        box.text = QStringLiteral("There are no pictures yet. Load the pictures of the event "
                                  "first: their cameras are read from them.");
        box.icon = MessageIcon::Information;
        prompter.ShowMessage(this, box);
        return;
    }
    const CameraOffsetMemory memory(settings.Store());
    CCamerasDlg window(collection, memory.Recall(), prompter, this, memory.RecallChoices());
    const WindowSizeMemory sizes(settings.Store());
    sizes.Restore(window, CamerasWindowSizeName);
    const int result = window.exec();
    sizes.Remember(window, CamerasWindowSizeName);
    if (result != QDialog::Accepted) {
        return;
    }
    CameraOffsets offsets = window.Offsets();
    if (!memory.Remember(offsets) || !memory.RememberChoices(window.Choices())) {
        AppendLog(QStringLiteral("\r\nThe camera offsets could not be remembered in the "
                                 "settings"));
    }
    collection.Replace(std::move(window.Result()), std::move(offsets)); // the grid redraws
    for (const QString& line : window.LogLines()) {
        AppendLog(line);
    }
}

void CVelmoraDlg::ShowAboutWindow() {
    CAboutDlg about(this);
    about.exec();
}

void CVelmoraDlg::OnExit() {
    // Exactly like the caption's close button: a close request, queued.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void CVelmoraDlg::ResetProgress() {
    controls.progress->setRange(0, std::max<int>(1, static_cast<int>(collection.Pending().size())));
    controls.progress->setValue(0);
    controls.progress->hide();
    controls.progress->show();
}

void CVelmoraDlg::UpdateStartExportState() {
    controls.startExport->setEnabled(!collection.Pictures().empty() ||
                                     !collection.Pending().empty());
}

// ---- Busy state ----

void CVelmoraDlg::EnableInputControls(bool enable) {
    for (QWidget* control : controls.InputControls()) {
        control->setEnabled(enable);
    }
    controls.cameras->setEnabled(enable);
    if (!enable) {
        if (!pleaseWait) {
            pleaseWait = std::make_unique<CPleaseWaitDlg>(this);
            pleaseWait->show();
            CenterOnMainWindow(*pleaseWait, this);
        }
    } else if (pleaseWait) {
        pleaseWait->close();
        pleaseWait.reset();
    }
}

// ---- Settings and the status log ----

bool CVelmoraDlg::LoadSettings() {
    const bool loaded = settings.Load();
    TransferToControls();
    return loaded;
}

void CVelmoraDlg::SaveSettings() {
    settings.Save();
    TransferToControls();
}

void CVelmoraDlg::CheckSettings() {
    settings.Check();
    TransferToControls();
}

bool CVelmoraDlg::TransferFromControls() {
    // The status log is read-only: statusLog is always what it shows.
    return settings.TransferFromControls();
}

void CVelmoraDlg::TransferToControls() {
    // The status log follows its text by itself (StatusLog).
    settings.TransferToControls();
}

void CVelmoraDlg::AppendLog(const QString& text) {
    log.Append(text);
}

bool CVelmoraDlg::IsBusy() const {
    return loading.IsRunning() || coordinator.IsActive() || ExportInProgress();
}

// ---- Keys, context menu, closing ----

bool CVelmoraDlg::eventFilter(QObject* watched, QEvent* event) {
    // The application's filter: it sees the events that workers post first.
    EventTakenOver(event);
    const QEvent::Type type = event->type();
    if (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget != nullptr && widget->window() == this &&
            HandleFileDrag(*static_cast<QDropEvent*>(event))) {
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enterOrEscape =
            key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
        if (enterOrEscape && widget != nullptr && widget->window() == this) {
            return true;
        }
        if (watched == controls.grid) {
            OnGridKeyDown(*static_cast<QKeyEvent*>(event));
        }
    }
    if (event->type() == QEvent::FocusOut && !closing && isVisible()) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason) {
            settings.OnFieldLeft(watched);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CVelmoraDlg::contextMenuEvent(QContextMenuEvent* event) {
    // The grid takes every context-menu event over it, so this is the
    // window's background or a control without a menu of its own.
    const ContextMenuTable aboutMenu = {
        {AboutCommand, MenuEntry{AboutCommand, AboutEntryText, true, false, false}}};
    if (showContextMenu(aboutMenu, event->globalPos(), this) == AboutCommand) {
        ShowAboutWindow();
    }
}

void CVelmoraDlg::closeEvent(QCloseEvent* event) {
    closing = true;
    WindowSizeMemory(settings.Store()).Remember(*this, MainWindowSizeName);
    // Both workers are asked to stop first, so that a worker released from a
    // refused send below stops before its next picture.
    const bool exportAsked = coordinator.RequestStopForClose();
    const bool loaderAsked = loading.RequestStopForClose();
    if (exportAsked || loaderAsked) {
        // The workers may be about to send us something while we wait for
        // them: refuse those sends instead of deadlocking.
        dispatcher->RefuseCrossThreadSends();
        WaitForStoppedWorkers(loaderAsked, exportAsked);
    }
    QDialog::closeEvent(event);
}

void CVelmoraDlg::OpenHandedFiles(const QStringList& paths) {
    if (isMinimized()) {
        showNormal();
    }
    raise();
    activateWindow();
    if (paths.isEmpty()) {
        return;
    }
    const QWidget* modal = QApplication::activeModalWidget();
    if (IsBusy() || (modal != nullptr && modal != this)) {
        QTimer::singleShot(250ms, this, [this, paths] { OpenHandedFiles(paths); });
        return;
    }
    QList<QUrl> urls;
    for (const QString& path : paths) {
        urls << QUrl::fromLocalFile(path);
    }
    QMimeData handed;
    handed.setUrls(urls);
    OnPicturesDropped(handed);
}

void CVelmoraDlg::WaitForStoppedWorkers(bool loaderAsked, bool exportAsked) {
    const auto askedWorkersEnded = [&] {
        return (!loaderAsked || loading.ThreadEnded()) &&
               (!exportAsked || coordinator.WorkerEnded());
    };
    for (;;) {
        switch (AutoResetEvent::WaitForAny(
            {&loading.StopAcknowledgement(), &coordinator.StopAcknowledgement()}, 10ms)) {
        case 0:
            loading.ResetAfterCloseWait();
            return;
        case 1:
            coordinator.ResetAfterCloseWait();
            return;
        default:
            if (askedWorkersEnded()) {
                coordinator.ResetAfterCloseWait();
                return;
            }
        }
    }
}

} // namespace velmora
