/*
 * Runs the Cameras window. The constructor builds a table with one row per camera group of a
 * CameraOffsetEditor, plus a reference line, a note and action buttons, then fills the table and
 * sizes the window. Each action changes the editor and then redraws the rows through FillRows,
 * which raises `filling` so that its own cell writes are not sent back to the editor as user
 * edits. Offsets reach the editor only through the itemChanged handler, whether the user typed
 * them or SetOffsetText wrote them. Suggest runs in a SuggestionRun whose callback stores its
 * result in the editor and refills; marking a reference, splitting and Apply cancel that run
 * first.
 */
#include "app/collection/CCamerasDlg.h"

#include "app/collection/CSameMomentDlg.h"
#include "metadata/CaptureTime.h"
#include "platform/Prompter.h"

#include <QDialogButtonBox>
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

// Background of an Offset cell that holds a remembered offset the editor offers, not one in force;
// SetOffsetText clears it once the cell is overwritten.
const QColor RememberedBackground(255, 248, 200);
// The window opens tall enough for this many cameras; more scroll.
constexpr int ShownCameraRows = 20;

QString Text(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

QString OffsetText(std::int64_t offset) {
    return QString::fromStdString(FormatClockOffset(offset));
}

// An empty camera name is shown as UnknownCameraName, so a camera without a name still gets a
// readable row and message text.
QString CameraName(const std::u16string& camera) {
    return Text(camera.empty() ? std::u16string(UnknownCameraName) : camera);
}

// "-02:17:36 +/- 8 s" from activity, "+01:00:00 (zones)" from the zones alone,
// "-00:00:03 (GPS, 41 pictures)" measured against GPS times.
QString SuggestionText(const CameraSuggestion& suggestion) {
    // Activity and GPS suggestions use the editor's own formatting, which carries the +/- or the
    // picture count. A zone-only suggestion gets its offset with a fixed tag. None, or any source
    // the switch does not list, falls through to "none".
    switch (suggestion.source) {
    case SuggestionSource::Activity:
    case SuggestionSource::Gps:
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
    // Binary search, so `pictures` must already be sorted ascending by the member `timeOf` names,
    // as SetFromTwoPictures sorts them. With times 10, 20, 30, a time of 25 gives row 2. A time of
    // 31 gives -1, because every picture is earlier.
    const auto found = std::lower_bound(
        pictures.begin(), pictures.end(), time,
        [&](const PictureEntry* picture, CaptureTime t) { return picture->*timeOf < t; });
    return found == pictures.end() ? -1 : static_cast<int>(found - pictures.begin());
}

QTableWidgetItem* ReadOnlyItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    // Every column but Offset is built here, so the table's edit triggers open no editor on those
    // cells.
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

// The editor is built from the collection's pictures and offsets and the remembered ones and
// choices; from then on the rows are drawn only from it. `prompts` is held by reference.
CCamerasDlg::CCamerasDlg(const PictureCollection& collection,
                         const CameraOffsets& rememberedOffsets, Prompter& prompts, QWidget* parent,
                         const CameraChoices& rememberedChoices)
    : QDialog(parent),
      editor(collection.Pictures(), collection.Offsets(), rememberedOffsets, rememberedChoices),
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
    // Any key press starts editing, so the user can type over a selected Offset cell without
    // double-clicking first.
    table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setMinimumSize(820, 220);
    layout->addWidget(table);

    referenceLine = new QLabel(this);
    layout->addWidget(referenceLine);

    note = new QLabel(this);
    note->setWordWrap(true);
    layout->addWidget(note);

    auto* actions = new QHBoxLayout;
    const auto addAction = [&](const QString& text, const QString& tip, auto action) {
        auto* button = new QPushButton(text, this);
        button->setToolTip(tip);
        // Not auto-default, so giving one of these buttons the focus does not make it the button
        // that Enter presses.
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
    // Apply is connected straight to accept: a button with the Apply role makes the button box
    // emit clicked, not accepted.
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
            &CCamerasDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // What the user types in an Offset cell goes to the editor.
    connect(table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // Cells written by FillRows are skipped. Any other change to the Offset column goes to the
        // editor under the camera of that row, so row indexes must follow the editor's group
        // order.
        if (!filling && item->column() == OffsetColumn) {
            editor.setOffsetText(CameraOfRow(item->row()), item->text().toStdU16String());
        }
    });
    // FillRows runs before FitToTable, because FitToTable measures the filled cells and counts the
    // rows.
    FillRows();
    FitToTable(Fit::Open);
}

void CCamerasDlg::FitToTable(Fit fit) {
    // Polished first so that the style's fonts and margins are in place before any size hint is
    // read.
    table->ensurePolished();
    const QHeaderView& header = *table->horizontalHeader();
    const QAbstractItemView& view = *table; // where the width of a column's cells is public
    int width = 2 * table->frameWidth();
    for (int column = 0; column < ColumnCount; ++column) {
        // Each column needs the wider of its widest cell and its header label.
        int columnWidth = std::max(view.sizeHintForColumn(column), header.sectionSizeHint(column));
        if (column == ColumnCount - 1) {
            // Stretched, the last column is never narrower than the header's default.
            columnWidth = std::max(columnWidth, header.defaultSectionSize());
        }
        width += columnWidth;
    }
    // Room is kept for a vertical scroll bar even when none shows, so that with more rows than
    // fit, the bar does not cover the last column.
    width += table->verticalScrollBar()->sizeHint().width();
    // At most ShownCameraRows rows count toward the height. With 35 cameras the table opens 20
    // rows high and the rest scroll. With 3 cameras the table's own least size of 820 by 220 still
    // holds, because the size is only ever expanded.
    const int rows = std::min(table->rowCount(), ShownCameraRows);
    const int height = 2 * table->frameWidth() + header.sizeHint().height() +
                       rows * table->verticalHeader()->defaultSectionSize();
    // The window's size follows from the table's for as long as it takes to
    // set it; afterwards the table may shrink to its usual least size again.
    const QSize least = table->minimumSize();
    table->setMinimumSize(least.expandedTo(QSize(width, height)));
    // Open takes the hint as it stands. Grow only enlarges, each side on its own: a window 900
    // wide with a hint of 950 becomes 950 wide, and with a hint of 850 it stays 900, so a size the
    // user chose is kept.
    resize(fit == Fit::Open ? sizeHint() : size().expandedTo(sizeHint()));
    table->setMinimumSize(least);
}

// Gives an empty name for a row outside the groups, such as -1. That is also the name of an
// unnamed camera, which is why MarkReference, SplitByFolder and SetFromTwoPictures check the row
// range first.
std::u16string CCamerasDlg::CameraOfRow(int row) const {
    const std::vector<CameraGroup>& groups = editor.groups();
    return row >= 0 && row < static_cast<int>(groups.size())
               ? groups[static_cast<std::size_t>(row)].camera
               : std::u16string();
}

// Linear search by name; -1 when no group has that camera, for instance when the editor has no
// reference.
int CCamerasDlg::RowOf(const std::u16string& camera) const {
    const std::vector<CameraGroup>& groups = editor.groups();
    for (std::size_t row = 0; row < groups.size(); ++row) {
        if (groups[row].camera == camera) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

int CCamerasDlg::ReferenceRow() const {
    return RowOf(editor.reference());
}

int CCamerasDlg::SelectedRow() const {
    const QList<QTableWidgetItem*> selected = table->selectedItems();
    // A selected cell's row wins. With no selection, the current row is used, which is -1 when the
    // table has no current cell.
    return selected.isEmpty() ? table->currentRow() : selected.first()->row();
}

void CCamerasDlg::FillRows() {
    // Raised for the whole fill so that the itemChanged handler ignores these writes; it is
    // lowered only at the end.
    filling = true;
    const std::vector<CameraGroup>& groups = editor.groups();
    // Each cell of each row is replaced by setItem; the row count changes only when the editor
    // holds a different number of groups.
    table->setRowCount(static_cast<int>(groups.size()));
    bool anyRemembered = false;
    for (std::size_t index = 0; index < groups.size(); ++index) {
        const CameraGroup& group = groups[index];
        const int row = static_cast<int>(index);
        // A camera with no timed picture shows empty First and Last cells instead of a formatted
        // unset time.
        const bool timed = group.timedPictures > 0;
        table->setItem(row, CameraColumn, ReadOnlyItem(CameraName(group.camera)));
        table->setItem(row, PicturesColumn, ReadOnlyItem(QString::number(group.pictures)));
        table->setItem(row, FirstColumn,
                       ReadOnlyItem(timed ? Text(FormatCaptureTime(group.first)) : QString()));
        table->setItem(row, LastColumn,
                       ReadOnlyItem(timed ? Text(FormatCaptureTime(group.last)) : QString()));
        table->setItem(row, ZoneColumn, ReadOnlyItem(Text(group.zone)));

        // The only editable cell: its text is whatever the editor holds for this camera, typed,
        // taken or remembered.
        auto* offset = new QTableWidgetItem(Text(editor.offsetText(group.camera)));
        if (editor.offersRemembered(group.camera)) {
            offset->setBackground(RememberedBackground);
            offset->setToolTip(QStringLiteral("Remembered from an earlier event"));
            anyRemembered = true;
        }
        table->setItem(row, OffsetColumn, offset);

        QString suggested;
        QString confidence;
        // The reference camera shows "reference" and no confidence, even if the editor holds a
        // suggestion for it. A camera with no suggestion leaves both cells empty.
        if (group.camera == editor.reference()) {
            suggested = QStringLiteral("reference");
        } else if (const CameraSuggestion* found = editor.suggestion(group.camera)) {
            suggested = SuggestionText(*found);
            // A None suggestion still reads "none" in Suggested but gets no confidence figure.
            if (found->source != SuggestionSource::None) {
                confidence = QString::number(found->confidence, 'f', 2);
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
    QStringList notes;
    if (anyRemembered) {
        notes << QStringLiteral("Offsets remembered from earlier events are filled in "
                                "(highlighted); they take effect only when you apply them.");
    }
    if (!editor.offeredSplits().empty()) {
        QStringList names;
        for (const std::u16string& camera : editor.offeredSplits()) {
            names << CameraName(camera);
        }
        notes << QStringLiteral("Split by folder as at an earlier event: %1.")
                     .arg(names.join(QStringLiteral(", ")));
    }
    // The note is rebuilt on every fill, so a message set before a later FillRows is replaced by
    // the standing notes.
    note->setText(notes.join(QLatin1Char(' ')));
    referenceLine->setText(Text(ReferenceReasonText(editor.referenceReason())));
    filling = false;
}

void CCamerasDlg::SuggestOffsets() {
    // Old suggestions are dropped and the rows redrawn before the run starts, so no earlier
    // suggestion stays shown while it works.
    editor.dropSuggestions();
    FillRows();
    // Set after FillRows, which would otherwise overwrite it with the standing notes.
    note->setText(QStringLiteral("Suggesting offsets from the cameras' activity..."));
    suggestionRun.start(
        editor.pictures(), editor.reference(), [this](std::vector<CameraSuggestion> result) {
            // Counted before the result is moved into the editor. For example, 5 results of which
            // 2 have source None give the message for 2 cameras. An empty result sets no message
            // and leaves FillRows' note.
            const auto none =
                std::count_if(result.begin(), result.end(), [](const CameraSuggestion& s) {
                    return s.source == SuggestionSource::None;
                });
            const bool any = !result.empty();
            editor.setSuggestions(std::move(result));
            FillRows();
            FitToTable(Fit::Grow); // the suggestions' texts shown whole
            if (none > 0) {
                note->setText(QStringLiteral("No offset is suggested for %1 camera(s): they "
                                             "share too little activity with the reference "
                                             "camera.")
                                  .arg(none));
            } else if (any) {
                note->setText(QStringLiteral("The true offset lies within the +/- of a "
                                             "suggestion 19 times in 20."));
            }
        });
}

void CCamerasDlg::UseSuggestion(int row) {
    // The editor takes it; the cell shows it as a typed text.
    const auto take = [&](int r) {
        const std::u16string camera = CameraOfRow(r);
        // False when the editor has no suggestion to take for that camera; the cell is then left
        // as it is.
        if (!editor.useSuggestion(camera)) {
            return false;
        }
        // Written through the cell, so the itemChanged handler hands the same text back to the
        // editor and the remembered highlight is cleared.
        SetOffsetText(r, Text(editor.offsetText(camera)));
        return true;
    };
    if (row >= 0) {
        if (take(row)) {
            return;
        }
    } else {
        // Without a selection, every suggestion shown is taken.
        bool used = false;
        for (int r = 0; r < table->rowCount(); ++r) {
            // take(r) is evaluated first so that no row is skipped once one has succeeded; `||
            // used` keeps any earlier success.
            used = take(r) || used;
        }
        if (used) {
            return;
        }
    }
    MessageBoxRequest box;
    // "No suggestions at all" takes precedence over a missing one for the chosen row; with row -1
    // the last, general text is shown.
    box.text =
        !editor.hasSuggestions()
            ? QStringLiteral("There is no suggestion to use yet: click Suggest first.")
        : row >= 0
            ? QStringLiteral("There is no suggestion for %1.").arg(CameraName(CameraOfRow(row)))
            : QStringLiteral("There is no suggestion to use.");
    box.icon = MessageIcon::Information;
    prompter.ShowMessage(this, box);
}

void CCamerasDlg::MarkReference(int row) {
    // A row of -1 or past the groups does nothing, so that no camera name is taken from an empty
    // one.
    if (row < 0 || row >= static_cast<int>(editor.groups().size())) {
        return;
    }
    // Cancelled before the reference changes, so no result measured against the old reference
    // lands in the editor.
    suggestionRun.cancel();
    editor.markReference(CameraOfRow(row));
    FillRows();
}

void CCamerasDlg::SplitByFolder(int row) {
    if (row < 0 || row >= static_cast<int>(editor.groups().size())) {
        return;
    }
    suggestionRun.cancel();
    const std::u16string camera = CameraOfRow(row);
    if (!editor.splitByFolder(camera)) {
        MessageBoxRequest box;
        box.text = QStringLiteral("All pictures of %1 come from one folder: there is nothing to "
                                  "split.")
                       .arg(CameraName(camera));
        box.icon = MessageIcon::Information;
        prompter.ShowMessage(this, box);
        return;
    }
    // Emptied first so that the fill builds every row from nothing instead of over the cells the
    // rows held before the split.
    table->setRowCount(0);
    FillRows();
}

void CCamerasDlg::SetFromTwoPictures(int row) {
    // Without a reference row there is no second list to pick from, so the action returns
    // silently.
    const int referenceRow = ReferenceRow();
    if (row < 0 || row >= static_cast<int>(editor.groups().size()) || referenceRow < 0) {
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
    const std::u16string& reference = editor.reference();
    std::vector<const PictureEntry*> cameraPictures;
    std::vector<const PictureEntry*> referencePictures;
    for (const PictureEntry& entry : editor.pictures()) {
        // The camera side takes only shiftable pictures and the reference side only those with an
        // available capture time; these are the two members the picker shows and subtracts.
        if (entry.camera == camera && IsShiftable(entry)) {
            cameraPictures.push_back(&entry);
        } else if (entry.camera == reference && IsCaptureTimeAvailable(entry.captureTime)) {
            referencePictures.push_back(&entry);
        }
    }
    // The stable sort keeps the editor's order among equal times; RowAt relies on these exact
    // orders.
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
    // The burst times are read only from an Activity suggestion; a GPS or zone suggestion leaves
    // both lists with no row chosen.
    if (const CameraSuggestion* found = editor.suggestion(camera);
        found != nullptr && found->source == SuggestionSource::Activity) {
        cameraStart = RowAt(cameraPictures, found->cameraBurst, &PictureEntry::recordedTime);
        referenceStart =
            RowAt(referencePictures, found->referenceBurst, &PictureEntry::captureTime);
    }
    CSameMomentDlg pick(CameraName(camera), std::move(cameraPictures), CameraName(reference),
                        std::move(referencePictures), this);
    // Opened at a pair only when both bursts fall inside their lists; RowAt gives -1 for a burst
    // later than every picture.
    if (cameraStart >= 0 && referenceStart >= 0) {
        pick.OpenAt(cameraStart, referenceStart);
    }
    if (pick.exec() == QDialog::Accepted) {
        // An accepted dialog still needs a picked pair. The offset goes through the cell, so Apply
        // checks it like a typed one.
        if (const auto offset = pick.ChosenOffset()) {
            SetOffsetText(row, OffsetText(*offset));
        }
    }
}

void CCamerasDlg::SetOffsetText(int row, const QString& text) {
    if (QTableWidgetItem* cell = table->item(row, OffsetColumn)) {
        cell->setText(text); // the editor takes it (itemChanged)
        // The remembered highlight and tip are cleared, since the cell no longer shows the
        // remembered offset.
        cell->setBackground(QBrush());
        cell->setToolTip(QString());
    }
}

void CCamerasDlg::accept() {
    // check() names the first camera whose text is no offset. The window stays open, and that
    // camera's Offset cell becomes current so the user can retype it.
    if (const auto bad = editor.check()) {
        MessageBoxRequest box;
        box.text = QStringLiteral("The offset of %1 is not a clock offset. Write it as +HH:MM:SS "
                                  "or -HH:MM:SS, for example -01:03:12.")
                       .arg(CameraName(*bad));
        box.icon = MessageIcon::Warning;
        prompter.ShowMessage(this, box);
        table->setCurrentCell(RowOf(*bad), OffsetColumn);
        return;
    }
    // Cancelled so that the run's callback cannot refill the rows or replace suggestions once the
    // offsets are applied.
    suggestionRun.cancel();
    keptChoices = editor.choices();
    applied = editor.apply();
    for (const CameraOffsetEditor::Change& change : applied.changes) {
        const CameraGroup& group = change.group;
        // Each line opens with a CR LF rather than ending with one, e.g. "Camera X: clock offset
        // +01:00:00 applied to 41 pictures".
        QString line = QStringLiteral("\r\nCamera %1: clock offset %2 applied to %3 pictures")
                           .arg(CameraName(group.camera), OffsetText(group.offset))
                           .arg(group.pictures);
        // The out-of-range count is added only when some pictures of this group fell outside the
        // range, in the words OutOfRangeText gives.
        if (group.outOfRange > 0) {
            line += QStringLiteral(" (%1)").arg(
                QString::fromStdU16String(OutOfRangeText(group.outOfRange)));
        }
        logLines << line;
    }
    // The dialog ends only after `applied`, `keptChoices` and the log are set, since Offsets()
    // reads `applied` once the result is Accepted.
    QDialog::accept();
}

} // namespace velmora
