#include "app/collection/CCamerasDlg.h"

#include "app/collection/CSameMomentDlg.h"
#include "metadata/CaptureTime.h"
#include "platform/Prompter.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

namespace velmora {

namespace {

const QColor RememberedBackground(255, 248, 200);
// The window opens tall enough for this many cameras; more scroll.
constexpr int ShownCameraRows = 20;

QString Text(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

QString OffsetText(std::int64_t offset) {
    return QString::fromStdString(FormatClockOffset(offset));
}

QString CameraName(const std::u16string& camera) {
    return Text(camera.empty() ? std::u16string(UnknownCameraName) : camera);
}

// "-02:17:36 +/- 8 s" from activity, "+01:00:00 (zones)" from the zones alone.
QString SuggestionText(const CameraSuggestion& suggestion) {
    switch (suggestion.source) {
    case SuggestionSource::Activity:
        return QString::fromStdString(FormatSuggestedOffset(suggestion));
    case SuggestionSource::Zone:
        return QStringLiteral("%1 (zones)").arg(OffsetText(suggestion.offset));
    case SuggestionSource::None:
        break;
    }
    return QStringLiteral("none");
}

// The first picture at or after `time` of `pictures` (in the order of `timeOf`).
int RowAt(const std::vector<const PictureEntry*>& pictures, CaptureTime time,
          CaptureTime PictureEntry::*timeOf) {
    const auto found = std::lower_bound(
        pictures.begin(), pictures.end(), time,
        [&](const PictureEntry* picture, CaptureTime t) { return picture->*timeOf < t; });
    return found == pictures.end() ? -1 : static_cast<int>(found - pictures.begin());
}

QTableWidgetItem* ReadOnlyItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

CCamerasDlg::CCamerasDlg(const PictureList& pictures, const CameraOffsets& applied,
                         const CameraOffsets& rememberedOffsets, Prompter& prompts, QWidget* parent)
    : QDialog(parent), working(pictures), offsets(applied), remembered(rememberedOffsets),
      prompter(prompts) {
    setWindowTitle(QStringLiteral("Cameras"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("Put every camera on one clock: give a camera whose clock was wrong the "
                       "offset that corrects it (+HH:MM:SS or -HH:MM:SS), then Apply."),
        this));

    table = new QTableWidget(0, ColumnCount, this);
    table->setHorizontalHeaderLabels({QStringLiteral("Camera"), QStringLiteral("Pictures"),
                                      QStringLiteral("First"), QStringLiteral("Last"),
                                      QStringLiteral("Zone"), QStringLiteral("Offset"),
                                      QStringLiteral("Suggested"), QStringLiteral("Confidence")});
    table->verticalHeader()->hide();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setMinimumSize(820, 220);
    layout->addWidget(table);

    note = new QLabel(this);
    note->setWordWrap(true);
    layout->addWidget(note);

    auto* actions = new QHBoxLayout;
    const auto addAction = [&](const QString& text, const QString& tip, auto action) {
        auto* button = new QPushButton(text, this);
        button->setToolTip(tip);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, action);
        actions->addWidget(button);
    };
    addAction(QStringLiteral("Suggest"),
              QStringLiteral("Suggest each camera's offset from the moments all cameras captured"),
              [this] { SuggestOffsets(); });
    addAction(
        QStringLiteral("Use Suggestion"),
        QStringLiteral("Take the selected camera's suggested offset (without a selection, "
                       "every suggestion shown)"),
        [this] { UseSuggestion(table->selectionModel()->hasSelection() ? SelectedRow() : -1); });
    addAction(QStringLiteral("Set from Two Pictures..."),
              QStringLiteral("Pick a picture of the selected camera and one of the reference "
                             "camera that show the same moment"),
              [this] { SetFromTwoPictures(SelectedRow()); });
    addAction(QStringLiteral("Use as Reference"),
              QStringLiteral("The other cameras are put on the selected camera's clock"),
              [this] { MarkReference(SelectedRow()); });
    addAction(QStringLiteral("Split by Folder"),
              QStringLiteral("Two bodies of one model without serial numbers: tell them apart "
                             "by the folders their pictures come from"),
              [this] { SplitByFolder(SelectedRow()); });
    actions->addStretch();
    layout->addLayout(actions);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Apply | QDialogButtonBox::Cancel, this);
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
            &CCamerasDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Offsets in force, and remembered ones for cameras that have none.
    for (const CameraGroup& group : GroupCameras(working, offsets)) {
        const auto kept = remembered.find(group.camera);
        const bool offered = group.offset == 0 && kept != remembered.end() && kept->second != 0;
        offsetTexts[group.camera] = OffsetText(offered ? kept->second : group.offset);
    }
    FillRows();
    FitToTable();
}

void CCamerasDlg::FitToTable() {
    table->ensurePolished();
    const QHeaderView& header = *table->horizontalHeader();
    const QAbstractItemView& view = *table; // where the width of a column's cells is public
    int width = 2 * table->frameWidth();
    for (int column = 0; column < ColumnCount; ++column) {
        int columnWidth = std::max(view.sizeHintForColumn(column), header.sectionSizeHint(column));
        if (column == ColumnCount - 1) {
            // Stretched, the last column is never narrower than the header's default.
            columnWidth = std::max(columnWidth, header.defaultSectionSize());
        }
        width += columnWidth;
    }
    width += table->verticalScrollBar()->sizeHint().width();
    const int rows = std::min(table->rowCount(), ShownCameraRows);
    const int height = 2 * table->frameWidth() + header.sizeHint().height() +
                       rows * table->verticalHeader()->defaultSectionSize();
    // The window's size follows from the table's for as long as it takes to
    // set it; afterwards the table may shrink to its usual least size again.
    const QSize least = table->minimumSize();
    table->setMinimumSize(least.expandedTo(QSize(width, height)));
    resize(sizeHint());
    table->setMinimumSize(least);
}

std::u16string CCamerasDlg::CameraOfRow(int row) const {
    return row >= 0 && row < static_cast<int>(groups.size())
               ? groups[static_cast<std::size_t>(row)].camera
               : std::u16string();
}

int CCamerasDlg::ReferenceRow() const {
    for (std::size_t row = 0; row < groups.size(); ++row) {
        if (groups[row].camera == reference) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

int CCamerasDlg::SelectedRow() const {
    const QList<QTableWidgetItem*> selected = table->selectedItems();
    return selected.isEmpty() ? table->currentRow() : selected.first()->row();
}

void CCamerasDlg::KeepTypedOffsets() {
    for (int row = 0; row < table->rowCount(); ++row) {
        if (const QTableWidgetItem* cell = table->item(row, OffsetColumn)) {
            offsetTexts[CameraOfRow(row)] = cell->text();
        }
    }
}

void CCamerasDlg::FillRows() {
    // What the user typed survives the new rows.
    KeepTypedOffsets();
    groups = GroupCameras(working, offsets);
    if (std::none_of(groups.begin(), groups.end(),
                     [&](const CameraGroup& g) { return g.camera == reference; })) {
        reference = ReferenceCamera(groups);
    }

    table->setRowCount(static_cast<int>(groups.size()));
    bool anyRemembered = false;
    for (std::size_t index = 0; index < groups.size(); ++index) {
        const CameraGroup& group = groups[index];
        const int row = static_cast<int>(index);
        const bool timed = group.timedPictures > 0;
        table->setItem(row, CameraColumn, ReadOnlyItem(CameraName(group.camera)));
        table->setItem(row, PicturesColumn, ReadOnlyItem(QString::number(group.pictures)));
        table->setItem(row, FirstColumn,
                       ReadOnlyItem(timed ? Text(FormatCaptureTime(group.first)) : QString()));
        table->setItem(row, LastColumn,
                       ReadOnlyItem(timed ? Text(FormatCaptureTime(group.last)) : QString()));
        table->setItem(row, ZoneColumn, ReadOnlyItem(Text(group.zone)));

        const auto typed = offsetTexts.find(group.camera);
        auto* offset = new QTableWidgetItem(typed != offsetTexts.end() ? typed->second
                                                                       : OffsetText(group.offset));
        const auto kept = remembered.find(group.camera);
        if (group.offset == 0 && kept != remembered.end() &&
            ParseClockOffset(offset->text().toStdU16String()) == kept->second) {
            offset->setBackground(RememberedBackground);
            offset->setToolTip(QStringLiteral("Remembered from an earlier event"));
            anyRemembered = true;
        }
        table->setItem(row, OffsetColumn, offset);

        QString suggested;
        QString confidence;
        if (group.camera == reference) {
            suggested = QStringLiteral("reference");
        } else if (const auto found = suggestions.find(group.camera); found != suggestions.end()) {
            suggested = SuggestionText(found->second);
            if (found->second.source != SuggestionSource::None) {
                confidence = QString::number(found->second.confidence, 'f', 2);
            }
        }
        table->setItem(row, SuggestedColumn, ReadOnlyItem(suggested));
        table->setItem(row, ConfidenceColumn, ReadOnlyItem(confidence));
    }
    // Every column as wide as its cells but the last, which the header
    // stretches to the table's edge.
    for (int column = 0; column < ColumnCount - 1; ++column) {
        table->resizeColumnToContents(column);
    }
    note->setText(anyRemembered
                      ? QStringLiteral("Offsets remembered from earlier events are filled in "
                                       "(highlighted); they take effect only when you apply them.")
                      : QString());
}

void CCamerasDlg::SuggestOffsets() {
    suggestions.clear();
    FillRows();
    note->setText(QStringLiteral("Suggesting offsets from the cameras' activity..."));
    suggestionRun.start(working, reference, [this](std::vector<CameraSuggestion> result) {
        for (CameraSuggestion& suggestion : result) {
            suggestions.emplace(suggestion.camera, std::move(suggestion));
        }
        FillRows();
        const auto none = std::count_if(suggestions.begin(), suggestions.end(), [](const auto& s) {
            return s.second.source == SuggestionSource::None;
        });
        if (none > 0) {
            note->setText(QStringLiteral("No offset is suggested for %1 camera(s): they share too "
                                         "little activity with the reference camera.")
                              .arg(none));
        } else if (!suggestions.empty()) {
            note->setText(QStringLiteral("The true offset lies within the +/- of a suggestion 19 "
                                         "times in 20."));
        }
    });
}

void CCamerasDlg::UseSuggestion(int row) {
    const auto usable = [&](int r) {
        const auto found = suggestions.find(CameraOfRow(r));
        return found != suggestions.end() && found->second.source != SuggestionSource::None
                   ? &found->second
                   : nullptr;
    };
    if (row >= 0) {
        if (const CameraSuggestion* suggestion = usable(row)) {
            SetOffsetText(row, OffsetText(suggestion->offset));
            return;
        }
    } else {
        // Without a selection, every suggestion shown is taken.
        bool used = false;
        for (int r = 0; r < table->rowCount(); ++r) {
            if (const CameraSuggestion* suggestion = usable(r)) {
                SetOffsetText(r, OffsetText(suggestion->offset));
                used = true;
            }
        }
        if (used) {
            return;
        }
    }
    MessageBoxRequest box;
    box.text =
        suggestions.empty()
            ? QStringLiteral("There is no suggestion to use yet: click Suggest first.")
        : row >= 0
            ? QStringLiteral("There is no suggestion for %1.").arg(CameraName(CameraOfRow(row)))
            : QStringLiteral("There is no suggestion to use.");
    box.icon = MessageIcon::Information;
    prompter.ShowMessage(this, box);
}

void CCamerasDlg::MarkReference(int row) {
    if (row < 0 || row >= static_cast<int>(groups.size())) {
        return;
    }
    suggestionRun.cancel();
    reference = CameraOfRow(row);
    suggestions.clear();
    FillRows();
}

void CCamerasDlg::SplitByFolder(int row) {
    if (row < 0 || row >= static_cast<int>(groups.size())) {
        return;
    }
    KeepTypedOffsets();
    suggestionRun.cancel();
    const std::u16string camera = CameraOfRow(row);
    const std::vector<std::u16string> parts = SplitCameraByFolder(working, camera);
    if (parts.empty()) {
        MessageBoxRequest box;
        box.text = QStringLiteral("All pictures of %1 come from one folder: there is nothing to "
                                  "split.")
                       .arg(CameraName(camera));
        box.icon = MessageIcon::Information;
        prompter.ShowMessage(this, box);
        return;
    }
    const auto typed = offsetTexts.find(camera);
    for (const std::u16string& part : parts) {
        if (typed != offsetTexts.end()) {
            offsetTexts[part] = typed->second;
        }
        if (const auto applied = offsets.find(camera); applied != offsets.end()) {
            offsets[part] = applied->second;
        }
    }
    offsets.erase(camera);
    if (reference == camera) {
        reference.clear();
    }
    suggestions.clear();
    table->setRowCount(0); // the typed texts are kept by camera above
    FillRows();
}

void CCamerasDlg::SetFromTwoPictures(int row) {
    const int referenceRow = ReferenceRow();
    if (row < 0 || row >= static_cast<int>(groups.size()) || referenceRow < 0) {
        return;
    }
    if (row == referenceRow) {
        MessageBoxRequest box;
        box.text = QStringLiteral("Select a camera other than the reference camera.");
        box.icon = MessageIcon::Information;
        prompter.ShowMessage(this, box);
        return;
    }
    const std::u16string camera = CameraOfRow(row);
    std::vector<const PictureEntry*> cameraPictures;
    std::vector<const PictureEntry*> referencePictures;
    for (const PictureEntry& entry : working) {
        if (entry.camera == camera && IsShiftable(entry)) {
            cameraPictures.push_back(&entry);
        } else if (entry.camera == reference && IsCaptureTimeAvailable(entry.captureTime)) {
            referencePictures.push_back(&entry);
        }
    }
    std::stable_sort(cameraPictures.begin(), cameraPictures.end(),
                     [](const PictureEntry* a, const PictureEntry* b) {
                         return a->recordedTime < b->recordedTime;
                     });
    std::stable_sort(referencePictures.begin(), referencePictures.end(),
                     [](const PictureEntry* a, const PictureEntry* b) {
                         return a->captureTime < b->captureTime;
                     });
    // With a suggestion, both lists open at its best-matching pair of bursts.
    int cameraStart = -1;
    int referenceStart = -1;
    if (const auto found = suggestions.find(camera);
        found != suggestions.end() && found->second.source == SuggestionSource::Activity) {
        cameraStart = RowAt(cameraPictures, found->second.cameraBurst, &PictureEntry::recordedTime);
        referenceStart =
            RowAt(referencePictures, found->second.referenceBurst, &PictureEntry::captureTime);
    }
    CSameMomentDlg pick(CameraName(camera), std::move(cameraPictures), CameraName(reference),
                        std::move(referencePictures), this);
    if (cameraStart >= 0 && referenceStart >= 0) {
        pick.OpenAt(cameraStart, referenceStart);
    }
    if (pick.exec() == QDialog::Accepted) {
        if (const auto offset = pick.ChosenOffset()) {
            SetOffsetText(row, OffsetText(*offset));
        }
    }
}

void CCamerasDlg::SetOffsetText(int row, const QString& text) {
    if (QTableWidgetItem* cell = table->item(row, OffsetColumn)) {
        cell->setText(text);
        cell->setBackground(QBrush());
        cell->setToolTip(QString());
    }
}

int CCamerasDlg::ReadOffsetCells(CameraOffsets& read) const {
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* cell = table->item(row, OffsetColumn);
        const QString text = cell != nullptr ? cell->text().trimmed() : QString();
        // The sign is asked for: "25:00:00" is no offset here.
        const bool signedText = text.startsWith(u'+') || text.startsWith(u'-');
        const auto offset = signedText ? ParseClockOffset(text.toStdU16String()) : std::nullopt;
        if (!offset) {
            return row;
        }
        read[CameraOfRow(row)] = *offset;
    }
    return -1;
}

void CCamerasDlg::accept() {
    CameraOffsets read;
    const int bad = ReadOffsetCells(read);
    if (bad >= 0) {
        MessageBoxRequest box;
        box.text = QStringLiteral("The offset of %1 is not a clock offset. Write it as +HH:MM:SS "
                                  "or -HH:MM:SS, for example -01:03:12.")
                       .arg(CameraName(CameraOfRow(bad)));
        box.icon = MessageIcon::Warning;
        prompter.ShowMessage(this, box);
        table->setCurrentCell(bad, OffsetColumn);
        return;
    }
    suggestionRun.cancel();
    ApplyCameraOffsets(working, read);
    for (const CameraGroup& group : GroupCameras(working, read)) {
        const auto before = offsets.find(group.camera);
        const std::int64_t previous = before != offsets.end() ? before->second : 0;
        if (group.offset != previous) {
            QString line = QStringLiteral("\r\nCamera %1: clock offset %2 applied to %3 pictures")
                               .arg(CameraName(group.camera), OffsetText(group.offset))
                               .arg(group.pictures);
            if (group.outOfRange > 0) {
                line += QStringLiteral(" (%1)").arg(
                    QString::fromStdU16String(OutOfRangeText(group.outOfRange)));
            }
            logLines << line;
        }
    }
    offsets = std::move(read);
    QDialog::accept();
}

} // namespace velmora
