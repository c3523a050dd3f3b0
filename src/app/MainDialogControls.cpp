#include "app/MainDialogControls.h"

#include "app/ThumbnailPreview.h"
#include "platform/AnchoredControls.h"
#include "platform/ControlIds.h"
#include "platform/DialogUnits.h"
#include "platform/FolderBrowseEdit.h"
#include "platform/GridWidget.h"
#include "platform/GroupFrame.h"
#include "platform/IntegerExchange.h"

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace velmora {

namespace {

// Places `control` at its template position, records its identifier and name.
template <class Control>
Control* Place(Control* control, int id, const char* name, int x, int y, int width, int height) {
    control->setGeometry(DialogRect(x, y, width, height));
    control->setObjectName(QString::fromLatin1(name));
    SetControlId(control, id);
    return control;
}

GroupFrame* GroupBox(QDialog& dialog, const QString& title, int id, const char* name, int x, int y,
                     int width, int height) {
    return Place(new GroupFrame(title, &dialog), id, name, x, y, width, height);
}

QLabel* StaticText(QDialog& dialog, const QString& text, const char* name, int x, int y, int width,
                   int height) {
    return Place(new QLabel(text, &dialog), -1, name, x, y, width, height);
}

QPushButton* Button(QDialog& dialog, const QString& text, int id, const char* name, int x, int y,
                    const QString& tooltip, int height = 19) {
    auto* button = Place(new QPushButton(text, &dialog), id, name, x, y, 83, height);
    // Enter must never press a button: no button is the dialog's default.
    button->setAutoDefault(false);
    button->setToolTip(tooltip);
    return button;
}

// How the controls follow the window when it grows beyond its starting size;
// the others keep their place at the top left. The grid and its group take
// the extra room; what stands right of them moves with their right edge, what
// stands below them moves with their bottom edge, and the bars that span the
// window widen with it. The thumbnail and the log below the grid are placed by
// GrowingBand.
struct Growth {
    const char* name;
    Follow horizontal;
    Follow vertical;
};
constexpr Growth ControlGrowth[] = {
    {"destinationGroup", Follow::Stretch, Follow::Stay},
    {"destination", Follow::Stretch, Follow::Stay},
    {"startIndexLabel", Follow::Move, Follow::Stay},
    {"startIndex", Follow::Move, Follow::Stay},
    {"commandGroup", Follow::Move, Follow::Stay},
    {"startExport", Follow::Move, Follow::Stay},
    {"clear", Follow::Move, Follow::Stay},
    {"pictureInformation", Follow::Move, Follow::Stay},
    {"cameras", Follow::Move, Follow::Stay},
    {"exit", Follow::Move, Follow::Stay},
    {"totalGroup", Follow::Move, Follow::Stay},
    {"total", Follow::Move, Follow::Stay},
    {"progress", Follow::Stretch, Follow::Move},
};

QWidget* Child(QDialog& dialog, const char* name) {
    return dialog.findChild<QWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

} // namespace

MainDialogControls::MainDialogControls(QDialog& dialog) {
    // The starting size is the smallest: below it the controls would overlap.
    const QSize startSize = DialogSize(MainDialogWidthUnits, MainDialogHeightUnits);
    dialog.setMinimumSize(startSize);
    dialog.resize(startSize);
    dialog.setFont(DialogFont());

    // Group boxes first, so that the controls inside them lie above them.
    GroupBox(dialog, QStringLiteral(" Source: "), -1, "sourceGroup", 6, 3, 114, 58);
    GroupBox(dialog, QStringLiteral(" Destination: "), -1, "destinationGroup", 135, 3, 329, 58);
    GroupBox(dialog, QStringLiteral("Initial Files List:"), -1, "filesGroup", 6, 61, 370, 158);
    GroupBox(dialog, QString(), -1, "commandGroup", 378, 61, 86, 130);
    GroupBox(dialog, QStringLiteral("Total pictures:"), -1, "totalGroup", 379, 188, 84, 29);
    GroupBox(dialog, QString(), -1, "logGroup", 6, 217, 370, 114);
    thumbnailFrame = GroupBox(dialog, QStringLiteral("Tumbnail"), IdcThumbnailFrame,
                              "thumbnailFrame", 378, 217, 87, 113);

    // The two Source buttons are lower than the template's so that the
    // sub-folder check box fits below them inside the group.
    addFiles = Button(dialog, QStringLiteral("Add Files..."), IdcAddFiles, "addFiles", 20, 13,
                      QStringLiteral("Add files - individual browse for file"), 15);
    browseForFolder =
        Button(dialog, QStringLiteral("Browse for Folder"), IdcBrowseForFolder, "browseForFolder",
               20, 31, QStringLiteral("Add files - browse for folder (non-recursive)"), 15);
    includeSubFolders = Place(new QCheckBox(QStringLiteral("Include sub-folders"), &dialog),
                              IdcIncludeSubFolders, "includeSubFolders", 20, 49, 83, 10);
    includeSubFolders->setToolTip(
        QStringLiteral("Browse for Folder reads the sub-folders of the chosen folder too"));

    StaticText(dialog, QStringLiteral("Prefix name:"), "prefixLabel", 146, 16, 42, 8);
    prefix = Place(new QLineEdit(&dialog), IdcPrefix, "prefix", 197, 13, 91, 16);
    prefix->setToolTip(QStringLiteral("New file name prefix"));

    StaticText(dialog, QStringLiteral("Start Index:"), "startIndexLabel", 346, 16, 41, 8);
    startIndex = Place(new QLineEdit(&dialog), IdcStartIndex, "startIndex", 391, 12, 60, 16);
    startIndex->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    AcceptTypedDigitsOnly(startIndex);
    startIndex->setToolTip(QStringLiteral("Started index"));

    StaticText(dialog, QStringLiteral("Path:"), "pathLabel", 147, 40, 18, 8);
    destination =
        Place(new FolderBrowseEdit(&dialog), IdcDestination, "destination", 197, 37, 254, 16);
    destination->setToolTip(QStringLiteral("Browse for export/destination folder"));

    grid = Place(new GridWidget(&dialog), IdcGrid, "grid", 9, 70, 364, 146);
    grid->setToolTip(QStringLiteral("Import files using Source region buttons"));
    // The Source File column takes the width the grid gains.
    grid->SetGrowingColumn(1, grid->width());

    startExport = Button(dialog, QStringLiteral("Start Export"), IdcStartExport, "startExport", 386,
                         72, QStringLiteral("Start data export"));
    clear = Button(dialog, QStringLiteral("Clear"), IdcClear, "clear", 386, 95,
                   QStringLiteral("Clear the list"));
    pictureInformation =
        Button(dialog, QStringLiteral("Picture Information"), IdcPictureInformation,
               "pictureInformation", 386, 119, QStringLiteral("External picture EXIF information"));
    cameras = Button(dialog, QStringLiteral("Cameras..."), IdcCameras, "cameras", 386, 141,
                     QStringLiteral("Put every camera of the event on one clock"));
    exit = Button(dialog, QStringLiteral("E&xit"), IdcExit, "exit", 386, 163,
                  QStringLiteral("Close application"));
    for (QPushButton* button : {startExport, clear, pictureInformation, cameras, exit}) {
        button->resize(DialogSize(73, 19));
    }

    total = Place(new QLineEdit(&dialog), IdcTotal, "total", 392, 198, 61, 15);
    total->setReadOnly(true);
    total->setAlignment(Qt::AlignCenter);

    statusLog = Place(new QPlainTextEdit(&dialog), IdcStatusLog, "statusLog", 8, 223, 366, 106);
    statusLog->setReadOnly(true);
    // Nobody can undo what the program logs: no undo history that grows with
    // every line.
    statusLog->setUndoRedoEnabled(false);
    statusLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    statusLog->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    statusLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    statusLog->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    progress = Place(new QProgressBar(&dialog), IdcProgress, "progress", 7, 332, 457, 14);
    progress->setTextVisible(false);
    // Opaque: the marquee's frames repaint the bar alone, not what lies beneath.
    progress->setAutoFillBackground(true);
    progress->setRange(0, 100);
    progress->setValue(0);

    // Keyboard order as in the template.
    QWidget::setTabOrder(addFiles, browseForFolder);
    QWidget::setTabOrder(browseForFolder, includeSubFolders);
    QWidget::setTabOrder(includeSubFolders, prefix);
    QWidget::setTabOrder(prefix, startIndex);
    QWidget::setTabOrder(startIndex, destination);
    QWidget::setTabOrder(destination, startExport);
    QWidget::setTabOrder(startExport, clear);
    QWidget::setTabOrder(clear, pictureInformation);
    QWidget::setTabOrder(pictureInformation, cameras);
    QWidget::setTabOrder(cameras, exit);

    auto* anchors = new AnchoredControls(dialog, startSize);
    for (const Growth& growth : ControlGrowth) {
        anchors->Anchor(Child(dialog, growth.name), growth.horizontal, growth.vertical);
    }
    // The band below the grid gets the height the thumbnail grows by
    // (ThumbnailPreview::Growth); its frame widens to the left into the log's
    // share of the width. The grid keeps the rest.
    const auto thumbnail = [startSize](QSize growth) {
        return ThumbnailPreview::Growth(startSize + growth);
    };
    for (const char* name : {"filesGroup", "grid"}) {
        anchors->Anchor(Child(dialog, name), [thumbnail](const QRect& start, QSize growth) {
            return start.adjusted(0, 0, growth.width(),
                                  growth.height() - thumbnail(growth).height());
        });
    }
    for (const char* name : {"logGroup", "statusLog"}) {
        anchors->Anchor(Child(dialog, name), [thumbnail](const QRect& start, QSize growth) {
            const QSize band = thumbnail(growth);
            return start.translated(0, growth.height() - band.height())
                .adjusted(0, 0, growth.width() - band.width(), band.height());
        });
    }
    anchors->Anchor(thumbnailFrame, [thumbnail](const QRect& start, QSize growth) {
        const QSize band = thumbnail(growth);
        return start.translated(growth.width() - band.width(), growth.height() - band.height())
            .adjusted(0, 0, band.width(), band.height());
    });
}

std::array<QWidget*, 9> MainDialogControls::InputControls() const {
    return {addFiles,    browseForFolder, includeSubFolders, prefix, startIndex, destination,
            startExport, clear,           pictureInformation};
}

} // namespace velmora
