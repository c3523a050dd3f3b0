/*
 * Shows one picture's EXIF properties in a two-column table that a header click sorts. The
 * constructor lays out the controls in dialog units and anchors them so the table grows with the
 * window. It then makes the window tall enough for ExifRowCount rows. Nothing is read until the
 * first show: setVisible then calls InitDialog once, which reads the properties into rows and
 * fills the table. The table never owns the data: order holds pointers into rows, SortByColumn
 * reorders them, and ShowRows writes them out as new cell items.
 */
#include "app/CExifInfoShowDlg.h"

#include "app/PathText.h"
#include "app/ResourceIds.h"
#include "metadata/ExifPropertyList.h"
#include "platform/AnchoredControls.h"
#include "platform/ControlIds.h"
#include "platform/DialogUnits.h"
#include "platform/Prompter.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableWidget>

#include <algorithm>

namespace velmora {

// This starts false, so the process's first header click flips it to ascending.
bool CExifInfoShowDlg::sortAscending = false;

namespace {

constexpr int NameColumnWidth = 160;
constexpr int ValueColumnWidth = 180;
// The rows of every picture with EXIF data (BuildExifPropertyList).
constexpr int ExifRowCount = 29;

// Folds ASCII capitals only. Adding 32 maps 'A' (65) to 'a' (97); every other character keeps its
// code.
char16_t FoldCase(char16_t character) {
    return character >= u'A' && character <= u'Z' ? static_cast<char16_t>(character + 32)
                                                  : character;
}

// Compares the folded code units over the shorter length, and the first difference decides. For
// example, "Apple" against "apricot" differs at 'p' against 'r', giving 112 - 114 = -2. Only the
// sign of the result matters to callers.
int CompareWithoutCase(const std::u16string& first, const std::u16string& second) {
    const std::size_t common = std::min(first.size(), second.size());
    for (std::size_t i = 0; i < common; ++i) {
        const int difference = FoldCase(first[i]) - FoldCase(second[i]);
        if (difference != 0) {
            return difference;
        }
    }
    // When the shared part is equal, only the lengths decide: the shorter text comes first, and
    // two equal lengths give 0.
    return first.size() == second.size() ? 0 : (first.size() < second.size() ? -1 : 1);
}

QTableWidgetItem* CellItem(const std::u16string& text) {
    auto* item = new QTableWidgetItem(QString::fromStdU16String(text));
    // Without ItemIsEditable the cell cannot be edited, on top of the table's NoEditTriggers.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setToolTip(item->text()); // the info tip: the whole text of a cut-off cell
    return item;
}

} // namespace

CExifInfoShowDlg::CExifInfoShowDlg(Prompter& boxes, QWidget* parent)
    : QDialog(parent), prompter(boxes) {
    setWindowTitle(QStringLiteral("Image - EXIF Information"));
    // The template's size is the smallest; the controls are placed for it.
    const QSize templateSize = DialogSize(269, 233);
    setMinimumSize(templateSize);
    resize(templateSize);
    setModal(true);
    setFont(DialogFont());

    auto* pathGroup = new QGroupBox(QStringLiteral("Selected File Path:"), this);
    pathGroup->setGeometry(DialogRect(6, 3, 257, 28));

    pathEdit = new QLineEdit(this);
    pathEdit->setGeometry(DialogRect(10, 13, 248, 15));
    pathEdit->setReadOnly(true);
    SetControlId(pathEdit, IdcExifPath);

    auto* listGroup = new QGroupBox(this);
    listGroup->setGeometry(DialogRect(6, 29, 257, 179));

    list = new QTableWidget(this);
    list->setGeometry(DialogRect(9, 37, 251, 168));
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setShowGrid(true);
    list->setWordWrap(false);
    list->setSortingEnabled(false); // sorted by CompareExifProperties only
    list->verticalHeader()->setVisible(false);
    // Each row is the font height plus 4 pixels. The height computed at the end of the constructor
    // uses this same value per row.
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 4);
    list->horizontalHeader()->setSectionsClickable(true);
    list->horizontalHeader()->setSectionsMovable(true); // header drag and drop
    list->horizontalHeader()->setHighlightSections(false);
    list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list->horizontalHeader()->setStretchLastSection(false);
    SetControlId(list, IdcExifList);
    list->installEventFilter(this); // the value column takes the width the list gains
    connect(list->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &CExifInfoShowDlg::SortByColumn);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(DialogRect(112, 211, 50, 16));
    ok->setDefault(true);
    SetControlId(ok, IdOk);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // The list takes the room the window gains; the path widens with it and
    // OK stays centred below the list.
    auto* anchors = new AnchoredControls(*this, templateSize);
    anchors->Anchor(pathGroup, Follow::Stretch, Follow::Stay);
    anchors->Anchor(pathEdit, Follow::Stretch, Follow::Stay);
    anchors->Anchor(listGroup, Follow::Stretch, Follow::Stretch);
    anchors->Anchor(list, Follow::Stretch, Follow::Stretch);
    anchors->Anchor(ok, Follow::Centre, Follow::Move);

    // Opens tall enough to show every row without a scroll bar.
    SetUpColumns();
    list->ensurePolished();
    // Adds both frame edges, the header and ExifRowCount rows. With a frame of 1, a header of 20
    // and rows of 18, this gives 2 + 20 + 29 * 18 = 544 pixels.
    const int allRows = 2 * list->frameWidth() + list->horizontalHeader()->sizeHint().height() +
                        ExifRowCount * list->verticalHeader()->defaultSectionSize();
    // The window only grows: when the opening list is already tall enough, the extra height is
    // clamped to 0.
    resize(templateSize + QSize(0, std::max(0, allRows - list->height())));
}

bool CExifInfoShowDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list && event->type() == QEvent::Resize) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        // The first resize has no valid old size. Skipping it stops the whole opening width from
        // counting as a gain.
        if (resize->oldSize().isValid()) {
            const int gained = resize->size().width() - resize->oldSize().width();
            // The value column gets the list's change in width. A list that widens by 40 takes the
            // column from 180 to 220, and shrinking never takes it below 180.
            list->setColumnWidth(1, std::max(ValueColumnWidth, list->columnWidth(1) + gained));
        }
    }
    // The event is never consumed, so the list still resizes normally.
    return QDialog::eventFilter(watched, event);
}

void CExifInfoShowDlg::setVisible(bool visible) {
    // InitDialog runs before the base class shows the window, so a warning raised while reading
    // appears before the window does.
    if (visible && !initialised) {
        InitDialog();
    }
    QDialog::setVisible(visible);
}

void CExifInfoShowDlg::InitDialog() {
    // Stops a second call from reading the file again and rebuilding the table.
    if (initialised) {
        return;
    }
    initialised = true;
    pathEdit->setText(picturePath);
    // setText leaves the cursor at the end; moving it to 0 shows the start of a long path.
    pathEdit->setCursorPosition(0);
    // Turns the reader's warnings into warning boxes over this window. The length is passed
    // explicitly because a string_view need not end in a null.
    const auto notify = [this](std::u16string_view text) {
        MessageBoxRequest box;
        box.text = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
        box.buttons = MessageButtons::Ok;
        box.icon = MessageIcon::Warning;
        prompter.ShowMessage(this, box);
    };
    // When pictureFile is set it names the file exactly as it was loaded. Otherwise the path text
    // is converted back into a file system path.
    BuildExifPropertyList(pictureFile.empty() ? FileSystemPathOfText(picturePath) : pictureFile,
                          rows, notify);
    FillTable();
}

void CExifInfoShowDlg::SetUpColumns() {
    list->setColumnCount(2);
    list->setHorizontalHeaderLabels(
        {QStringLiteral("Property Name"), QStringLiteral("Property Value")});
    list->setColumnWidth(0, NameColumnWidth);
    list->setColumnWidth(1, ValueColumnWidth);
}

void CExifInfoShowDlg::FillTable() {
    // clear() also removes the header labels, so SetUpColumns runs again after it.
    list->clear();
    list->setRowCount(0);
    SetUpColumns();
    // order starts in the reader's sequence. Because order holds pointers into rows, rows must
    // stay unchanged from here on.
    order.clear();
    for (const ExifProperty& row : rows) {
        order.push_back(&row);
    }
    ShowRows();
}

void CExifInfoShowDlg::SortByColumn(int column) {
    // The direction is flipped before sorting, so successive clicks on any header, in any EXIF
    // window, alternate between ascending and descending.
    sortAscending = !sortAscending;
    // A stable sort keeps rows that compare equal in their previous relative order.
    std::stable_sort(order.begin(), order.end(),
                     [column](const ExifProperty* first, const ExifProperty* second) {
                         return CompareExifProperties(*first, *second, column) < 0;
                     });
    ShowRows();
}

void CExifInfoShowDlg::ShowRows() {
    // setItem replaces the cells' old items, so after each sort the table shows rows in order's
    // sequence.
    list->setRowCount(static_cast<int>(order.size()));
    int index = 0;
    for (const ExifProperty* row : order) {
        list->setItem(index, 0, CellItem(row->name));
        list->setItem(index, 1, CellItem(row->value));
        ++index;
    }
}

int CExifInfoShowDlg::CompareExifProperties(const ExifProperty& first, const ExifProperty& second,
                                            int column) {
    // Column 0 compares names; any other column number compares values.
    const auto& firstText = column == 0 ? first.name : first.value;
    const auto& secondText = column == 0 ? second.name : second.value;
    // Descending order swaps the arguments rather than negating the result, which reverses the
    // order the same way for every pair.
    return sortAscending ? CompareWithoutCase(firstText, secondText)
                         : CompareWithoutCase(secondText, firstText);
}

} // namespace velmora
