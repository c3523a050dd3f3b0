/*
 * Shows two lists of pictures side by side and turns the pair the user picks into a clock offset:
 * one camera's pictures listed by recorded time, the reference camera's by capture time. The
 * constructor builds each list in the order of the vector it is handed, so a list row is an index
 * into the matching vector. Every change of either current row refreshes both thumbnails, the
 * offset line and whether OK is enabled. OpenAt can set both rows before exec, and ChosenOffset is
 * read after the dialog is accepted.
 */
#include "app/collection/CSameMomentDlg.h"

#include "app/ThumbnailImages.h"
#include "collection/CameraOffsets.h"
#include "metadata/CaptureTime.h"

#include <QBuffer>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace velmora {

namespace {

// Previews are scaled into this box with their aspect ratio kept: a 4000x3000 picture becomes
// 240x180, and a 3000x4000 picture becomes 135x180.
constexpr QSize ThumbnailSize(240, 180);

QString ItemText(CaptureTime time, const std::u16string& path) {
    // Time first, then the file name alone; the full path is left to the tool tip.
    return QStringLiteral("%1   %2").arg(QString::fromStdU16String(FormatCaptureTime(time)),
                                         QFileInfo(QString::fromStdU16String(path)).fileName());
}

QListWidget* MakeList(const std::vector<const PictureEntry*>& pictures, bool recorded,
                      QWidget* parent) {
    auto* list = new QListWidget(parent);
    for (const PictureEntry* picture : pictures) {
        // `recorded` picks the time shown; it must match the member ChosenOffset subtracts on that
        // side, so the camera side is recorded time and the reference side capture time.
        const CaptureTime time = recorded ? picture->recordedTime : picture->captureTime;
        auto* item = new QListWidgetItem(ItemText(time, picture->sourcePath), list);
        item->setToolTip(QString::fromStdU16String(picture->sourcePath));
    }
    list->setMinimumWidth(ThumbnailSize.width() + 60);
    return list;
}

QLabel* MakeThumbnail(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFixedSize(ThumbnailSize);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::StyledPanel);
    return label;
}

} // namespace

CSameMomentDlg::CSameMomentDlg(const QString& cameraName, std::vector<const PictureEntry*> camera,
                               const QString& referenceName,
                               std::vector<const PictureEntry*> reference, QWidget* parent)
    : QDialog(parent), cameraPictures(std::move(camera)), referencePictures(std::move(reference)) {
    setWindowTitle(QStringLiteral("Same Moment, Two Cameras"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Pick a picture of each camera that shows the same moment. The "
                                  "difference of their times becomes the camera's clock offset."),
                   this));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(cameraName, this), 0, 0);
    grid->addWidget(new QLabel(referenceName + QStringLiteral(" (reference)"), this), 0, 1);
    cameraList = MakeList(cameraPictures, true, this);
    referenceList = MakeList(referencePictures, false, this);
    grid->addWidget(cameraList, 1, 0);
    grid->addWidget(referenceList, 1, 1);
    cameraThumbnail = MakeThumbnail(this);
    referenceThumbnail = MakeThumbnail(this);
    grid->addWidget(cameraThumbnail, 2, 0, Qt::AlignCenter);
    grid->addWidget(referenceThumbnail, 2, 1, Qt::AlignCenter);
    layout->addLayout(grid);

    offsetLine = new QLabel(this);
    layout->addWidget(offsetLine);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    // OK is enabled only with a row picked on each side, so an accepted dialog normally yields an
    // offset.
    const auto changed = [this, ok] {
        ShowThumbnail(cameraList, cameraThumbnail, cameraPictures);
        ShowThumbnail(referenceList, referenceThumbnail, referencePictures);
        const auto offset = ChosenOffset();
        ok->setEnabled(offset.has_value());
        offsetLine->setText(offset ? QStringLiteral("Clock offset: %1")
                                         .arg(QString::fromStdString(FormatClockOffset(*offset)))
                                   : QStringLiteral("Pick one picture on each side."));
    };
    connect(cameraList, &QListWidget::currentRowChanged, this, changed);
    connect(referenceList, &QListWidget::currentRowChanged, this, changed);
    // Run once so that the thumbnails, the offset line and OK match the rows as the dialog opens.
    changed();
}

void CSameMomentDlg::OpenAt(int cameraRow, int referenceRow) {
    for (const auto& [list, row] :
         {std::pair{cameraList, cameraRow}, std::pair{referenceList, referenceRow}}) {
        // setCurrentRow emits currentRowChanged, which refreshes the previews and the offset.
        // item() is null for a row outside the list, so nothing is scrolled then.
        list->setCurrentRow(row);
        if (QListWidgetItem* item = list->item(row)) {
            list->scrollToItem(item, QAbstractItemView::PositionAtCenter);
        }
    }
}

std::optional<std::int64_t> CSameMomentDlg::ChosenOffset() const {
    const int cameraRow = cameraList->currentRow();
    const int referenceRow = referenceList->currentRow();
    if (cameraRow < 0 || referenceRow < 0) {
        return std::nullopt;
    }
    // Reference capture time minus camera recorded time, so a camera whose clock ran 2 h 17 min 36
    // s ahead yields a negative offset, shown as -02:17:36.
    return referencePictures.at(static_cast<std::size_t>(referenceRow))->captureTime -
           cameraPictures.at(static_cast<std::size_t>(cameraRow))->recordedTime;
}

void CSameMomentDlg::ShowThumbnail(QListWidget* list, QLabel* label,
                                   const std::vector<const PictureEntry*>& pictures) {
    const int row = list->currentRow();
    // Cleared first, so with no current row, or with a failed read, no preview of an earlier
    // picture is left in the label.
    label->clear();
    if (row < 0) {
        return;
    }
    // Only a regular file is read (a FIFO among the pictures must not block),
    // by the path it was loaded from.
    QByteArray bytes =
        ReadWholeFile(pictures.at(static_cast<std::size_t>(row))->file, PictureByteLimit);
    // The bytes are decoded from memory through a buffer, not from the path.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize full = reader.size();
    if (full.isValid()) {
        // The scaled size is set before read() so that a large picture is decoded at thumbnail
        // size; when the header gives no valid size, the image is read unscaled.
        reader.setScaledSize(full.scaled(ThumbnailSize, Qt::KeepAspectRatio));
    }
    const QImage image = reader.read();
    // Bytes the reader cannot decode show the text "No preview" instead of an image.
    if (image.isNull()) {
        label->setText(QStringLiteral("No preview"));
        return;
    }
    label->setPixmap(QPixmap::fromImage(image));
}

} // namespace velmora
