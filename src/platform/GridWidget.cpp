/*
 * Wraps a GridModel in a table view and gives it the grid's behaviour: grid coordinates in
 * signals, header clicks that sort and select columns, right clicks and menu keys notified once
 * each, and a column that grows with the grid. The model's structural signals set appendedFrom and
 * fullLayoutPending, which doItemsLayout reads and resets to choose between a full layout and
 * repainting only rows appended at the end. The sort state (sortColumn, sortAscending) lives here
 * and is forgotten by a changed row count, DeleteAllItems, list-mode switches and turning header
 * sort off. BeginRowHighlight and EndRowHighlight must pair: the first saves the selection and
 * current cell, the second restores them, and the highlighting flag between them silences
 * CurrentRowChanged.
 */
#include "platform/GridWidget.h"

#include "platform/GridCellDelegate.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace velmora {

GridWidget::GridWidget(QWidget* parent) : QTableView(parent), cells(new GridModel(this)) {
    setModel(cells);
    setItemDelegate(new GridCellDelegate(this));
    // Tab and Shift+Tab move the focus on to the next control, not to a cell.
    setTabKeyNavigation(false);
    // Which kind of layout the next doItemsLayout needs.
    connect(cells, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                // The handler runs after the rows are in, so rowCount() already counts them, and
                // rows ending at the last row were appended. Several appends before one layout
                // keep the lowest first row: appends at 10 and then at 11 leave appendedFrom at
                // 10. An insertion anywhere else needs a full layout.
                if (last == cells->rowCount() - 1) {
                    appendedFrom = appendedFrom < 0 ? first : std::min(appendedFrom, first);
                } else {
                    fullLayoutPending = true;
                }
            });
    // Removals, column changes, a reset and a layout change always call for a full layout.
    for (const auto signal :
         {&QAbstractItemModel::rowsRemoved, &QAbstractItemModel::columnsInserted,
          &QAbstractItemModel::columnsRemoved}) {
        connect(cells, signal, this, [this] { fullLayoutPending = true; });
    }
    connect(cells, &QAbstractItemModel::modelReset, this, [this] { fullLayoutPending = true; });
    connect(cells, &QAbstractItemModel::layoutChanged, this, [this] { fullLayoutPending = true; });
    setObjectName(QStringLiteral("GridControl"));
    // The fixed number column is model column 0, drawn as ordinary cells, so the vertical header
    // is not shown; Fixed keeps every row at one height.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    TakePaletteColours();

    // The click is sorted and selected first, then reported as row 0, the header row, of that
    // column.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        ClickHeader(column, QGuiApplication::keyboardModifiers());
        Q_EMIT LeftClicked(0, column);
    });
}

// Fixed-column cells take the palette's button colours, and changeEvent repeats this on every
// palette change so they follow a theme switch.
void GridWidget::TakePaletteColours() {
    cells->SetFixedCellColours(palette().color(QPalette::Button),
                               palette().color(QPalette::ButtonText));
}

void GridWidget::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        TakePaletteColours();
    }
    QTableView::changeEvent(event);
}

// With no sorted column recorded, the next header click sorts ascending whichever column it hits.
void GridWidget::ForgetSort() {
    sortColumn = -1;
    sortAscending = true;
    horizontalHeader()->setSortIndicatorShown(false);
}

void GridWidget::SetRowCount(int count) {
    // Only a real change of the count forgets the sort; setting the same count again keeps the
    // direction and the indicator.
    if (count != cells->GetRowCount()) {
        ForgetSort();
    }
    cells->SetRowCount(count);
}

void GridWidget::DeleteAllItems() {
    ForgetSort();
    cells->DeleteAllItems();
}

void GridWidget::SetListMode(bool on) {
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    clearSelection();
    ForgetSort();
}

void GridWidget::SetSingleRowSelection(bool on) {
    setSelectionMode(on ? QAbstractItemView::SingleSelection
                        : QAbstractItemView::ExtendedSelection);
}

void GridWidget::SetHeaderSort(bool on) {
    headerSort = on;
    if (!on) {
        ForgetSort();
    }
}

void GridWidget::SetEditable(bool on) {
    cells->SetEditable(on);
    setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                       : QAbstractItemView::NoEditTriggers);
}

void GridWidget::SetColumnWidth(int column, int pixels) {
    // For the growing column `pixels` is its width at the base grid width, so the growth the grid
    // has now is added and remembered. E.g. a grid 900 wide with base 700 turns 150 into 350,
    // holding 200.
    if (column == growingColumn) {
        heldGrowth = std::max(0, width() - growthBaseWidth);
        pixels += heldGrowth;
    }
    setColumnWidth(column, pixels);
}

void GridWidget::SetGrowingColumn(int column, int baseWidth) {
    growingColumn = column;
    growthBaseWidth = baseWidth;
    heldGrowth = 0;
}

void GridWidget::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    if (growingColumn < 0 || growingColumn >= cells->GetColumnCount()) {
        return;
    }
    // The column gives up the growth it held and takes the new growth, so width added by dragging
    // stays. E.g. at 350 holding 200, shrinking the grid to 800 gives growth 100 and a width of
    // 350 - 200 + 100 = 250. With the growing column outside the grid, heldGrowth is left as it
    // was.
    const int growth = std::max(0, width() - growthBaseWidth);
    setColumnWidth(growingColumn, columnWidth(growingColumn) - heldGrowth + growth);
    heldGrowth = growth;
}

void GridWidget::SetDefaultCellHeight(int pixels) {
    // The minimum section size is lowered to `pixels` when above it and never raised, so it never
    // exceeds the default height; the header row gets the same fixed height.
    verticalHeader()->setMinimumSectionSize(
        std::min(pixels, verticalHeader()->minimumSectionSize()));
    verticalHeader()->setDefaultSectionSize(pixels);
    horizontalHeader()->setFixedHeight(pixels);
}

GridRange GridWidget::GetSelectedCellRange() const {
    GridRange range;
    const int fixedRows = cells->GetFixedRowCount();
    const int fixedColumns = cells->GetFixedColumnCount();
    // Selection ranges are in model coordinates: columns equal grid columns, rows are shifted by
    // the fixed row count. Parts lying wholly in the fixed column are skipped, others clipped, and
    // the rest merged into one bounding rectangle. E.g. with one fixed row and column, model parts
    // rows 0-2 columns 0-3 and row 5 column 2 give rows 1-6, columns 1-3. With no selection the
    // default, invalid range comes back.
    for (const QItemSelectionRange& part : selectionModel()->selection()) {
        // Fixed cells are never selected, even inside a selected row.
        const int left = std::max(part.left(), fixedColumns);
        if (left > part.right()) {
            continue;
        }
        const int top = part.top() + fixedRows;
        const int bottom = part.bottom() + fixedRows;
        if (!range.IsValid()) {
            range = {top, left, bottom, part.right()};
            continue;
        }
        range.minRow = std::min(range.minRow, top);
        range.maxRow = std::max(range.maxRow, bottom);
        range.minColumn = std::min(range.minColumn, left);
        range.maxColumn = std::max(range.maxColumn, part.right());
    }
    return range;
}

bool GridWidget::IsCellSelected(int row, int column) const {
    // A cell without a model index, such as one in the header row or outside the grid, counts as
    // not selected.
    const QModelIndex index = cells->IndexOf(row, column);
    return index.isValid() && selectionModel()->isSelected(index);
}

// Columns are model columns, and the span covers every data row. With no data rows or an empty
// span, a replacing selection just clears and an added one changes nothing.
void GridWidget::SelectDataCells(int firstColumn, int lastColumn, bool add) {
    const int rows = cells->rowCount();
    const auto command = add ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect;
    if (rows == 0 || firstColumn > lastColumn) {
        if (!add) {
            clearSelection();
        }
        return;
    }
    selectionModel()->select(
        QItemSelection(cells->index(0, firstColumn), cells->index(rows - 1, lastColumn)), command);
}

void GridWidget::ClickHeader(int column, Qt::KeyboardModifiers modifiers) {
    if (column < 0 || column >= cells->GetColumnCount()) {
        return;
    }
    if (headerSort) {
        // The click replaces the selection anyway; dropping it first spares the
        // selection model from following every selected cell through the sort.
        selectionModel()->clearSelection();
        // A repeated click on the sorted column reverses the direction; any other column starts
        // ascending.
        sortAscending = column == sortColumn ? !sortAscending : true;
        sortColumn = column;
        cells->SortRows(column, sortAscending);
        horizontalHeader()->setSortIndicatorShown(true);
        horizontalHeader()->setSortIndicator(column, sortAscending ? Qt::AscendingOrder
                                                                   : Qt::DescendingOrder);
    }
    const int fixedColumns = cells->GetFixedColumnCount();
    // Ctrl adds to the selection only while single-column selection is off. A click on the fixed
    // number column selects every data column instead.
    const bool add = !singleColumnSelection && modifiers.testFlag(Qt::ControlModifier);
    if (column < fixedColumns) {
        SelectDataCells(fixedColumns, cells->GetColumnCount() - 1, add);
    } else {
        SelectDataCells(column, column, add);
    }
}

void GridWidget::BeginRowHighlight(int row) {
    highlighting = true;
    // The selection and current cell are saved before the row replaces them;
    // currentBeforeHighlight is a persistent index, so it follows its cell when rows move. The
    // flag set first keeps currentChanged from reporting the highlighted row. The row is selected
    // through its first data cell with the Rows flag, so it shows whole even outside list mode; an
    // invalid row leaves the old selection shown.
    highlightedOver = selectionModel()->selection();
    currentBeforeHighlight = currentIndex();
    const QModelIndex index = cells->IndexOf(row, cells->GetFixedColumnCount());
    if (index.isValid()) {
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                     QItemSelectionModel::Rows);
    }
}

void GridWidget::EndRowHighlight() {
    // The saved selection replaces the highlighted row; the saved current cell then returns with
    // NoUpdate, so that selection is not touched, and with auto-scroll off for that call alone, so
    // the view does not move.
    selectionModel()->select(highlightedOver, QItemSelectionModel::ClearAndSelect);
    const bool scrolls = hasAutoScroll();
    setAutoScroll(false);
    selectionModel()->setCurrentIndex(currentBeforeHighlight, QItemSelectionModel::NoUpdate);
    setAutoScroll(scrolls);
    highlightedOver.clear();
    highlighting = false;
}

void GridWidget::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // Only a move to another row is reported; moving along the same row is not, nor is the current
    // cell becoming invalid.
    if (!highlighting && current.isValid() && current.row() != previous.row()) {
        Q_EMIT CurrentRowChanged(cells->GridRow(current));
    }
}

QPoint GridWidget::GridCellAt(const QPoint& viewportPosition) const {
    const QModelIndex index = indexAt(viewportPosition);
    if (!index.isValid()) {
        // The point is (column, grid row) as x and y, so callers read y for the row.
        return {-1, -1};
    }
    return {index.column(), cells->GridRow(index)};
}

void GridWidget::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // A right click never changes the selection, and neither does a click on a
    // fixed cell of the number column.
    if (event->button() == Qt::RightButton) {
        // Recorded so that the context-menu event and the release of this gesture can tell whether
        // it has been notified already.
        rightClick = RightClick::Pressed;
    }
    // The press still takes focus; not handing it to QTableView is what leaves the selection and
    // current cell as they were.
    if (event->button() == Qt::RightButton ||
        (index.isValid() && index.column() < cells->GetFixedColumnCount())) {
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void GridWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // Filtered like the press, so a right or number-column double click neither selects nor starts
    // editing.
    if (event->button() == Qt::RightButton ||
        (index.isValid() && index.column() < cells->GetFixedColumnCount())) {
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void GridWidget::mouseReleaseEvent(QMouseEvent* event) {
    // The right release never reaches QTableView, matching the press it never saw.
    if (event->button() != Qt::RightButton) {
        QTableView::mouseReleaseEvent(event);
    }
    // Every left release reports the cell under it, -1 and -1 outside the cells.
    if (event->button() == Qt::LeftButton) {
        const QPoint cell = GridCellAt(event->position().toPoint());
        Q_EMIT LeftClicked(cell.y(), cell.x());
    } else if (event->button() == Qt::RightButton) {
        // If a context-menu event already notified during the press, the release only ends the
        // gesture. Otherwise the release notifies and keeps its screen position, so a context-menu
        // event following at that spot is swallowed.
        if (rightClick == RightClick::NotifiedWhilePressed) {
            rightClick = RightClick::None;
        } else {
            NotifyRightClick(event->position().toPoint());
            rightClick = RightClick::NotifiedAtRelease;
            rightReleasePosition = event->globalPosition().toPoint();
        }
    }
}

bool GridWidget::event(QEvent* event) {
    // The view itself hands only keyboard context-menu events on; those over
    // the header or a scroll bar would travel up to the window's own menu.
    if (event->type() == QEvent::ContextMenu) {
        contextMenuEvent(static_cast<QContextMenuEvent*>(event));
        return true;
    }
    return QTableView::event(event);
}

void GridWidget::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        NotifyContextMenuKey();
        return;
    }
    // One notification per right click gets through: Pressed means the event came before the
    // release, so it notifies now and the release stays silent; NotifiedWhilePressed means a
    // second event for the same press; NotifiedAtRelease swallows an event at the release point
    // but lets one elsewhere notify as a new request. None, as for a right click on the header,
    // whose presses this view's handler does not see, notifies.
    switch (rightClick) {
    case RightClick::NotifiedAtRelease:
        rightClick = RightClick::None;
        if (event->globalPos() == rightReleasePosition) {
            return; // the release where the menu was asked for has told already
        }
        break;
    case RightClick::NotifiedWhilePressed:
        rightClick = RightClick::None;
        return;
    case RightClick::Pressed:
        rightClick = RightClick::NotifiedWhilePressed;
        break;
    case RightClick::None:
        break;
    }
    // The event may come from the viewport, the header or the view itself:
    // the screen position says where it happened in any case.
    NotifyRightClick(viewport()->mapFromGlobal(event->globalPos()));
}

void GridWidget::NotifyRightClick(const QPoint& viewportPosition) {
    // Positions outside the viewport, over the header or a scroll bar, report -1 and -1.
    const QPoint cell = viewport()->rect().contains(viewportPosition) ? GridCellAt(viewportPosition)
                                                                      : QPoint(-1, -1);
    Q_EMIT RightClicked(cell.y(), cell.x());
}

void GridWidget::NotifyContextMenuKey() {
    const QModelIndex current = currentIndex();
    if (!current.isValid()) {
        return;
    }
    // Scrolling first brings the current cell into view, so its bottom-left corner mapped to the
    // screen lies on the visible grid.
    scrollTo(current);
    const QRect cell = visualRect(current);
    Q_EMIT ContextMenuKeyPressed(cells->GridRow(current), current.column(),
                                 viewport()->mapToGlobal(cell.bottomLeft()));
}

void GridWidget::keyPressEvent(QKeyEvent* event) {
    // Shift+F10 asks for the context menu as the Menu key does; the platform
    // turns the Menu key into a keyboard context-menu event of its own.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        // Only Shift alone counts; F10 with other modifiers goes on to QTableView.
        event->accept();
        NotifyContextMenuKey();
        return;
    }
    QTableView::keyPressEvent(event);
    // KeyHandled follows every other key once QTableView has acted on it, whether it used the key
    // or not.
    Q_EMIT KeyHandled(event->key());
}

void GridWidget::SetRedraw(bool allow) {
    if (allow) {
        // The model's bulk depth counts the nesting: only the outermost SetRedraw(true) turns
        // updates back on and refreshes, and ending the bulk change announces every cell as
        // changed.
        cells->EndBulkChange();
        if (!cells->InBulkChange()) {
            setUpdatesEnabled(true);
            Refresh();
        }
    } else {
        // Updates go off before the bulk change begins, the reverse of the order SetRedraw(true)
        // undoes them in.
        setUpdatesEnabled(false);
        cells->BeginBulkChange();
    }
}

void GridWidget::Refresh() {
    // Only the header is repainted; cells repaint through their own change notifications.
    horizontalHeader()->viewport()->update();
}

void GridWidget::doItemsLayout() {
    // The pending state is read and reset first, so the next layout starts fresh whichever path
    // runs. A full layout runs after any change other than appends, or when nothing was appended.
    const int from = appendedFrom;
    const bool full = fullLayoutPending || from < 0;
    appendedFrom = -1;
    fullLayoutPending = false;
    if (full) {
        QTableView::doItemsLayout();
        return;
    }
    // Otherwise the scroll bars are fitted to the new row count and only the strip from the first
    // appended row's top to the viewport's bottom is repainted, when that top is on screen. E.g.
    // rows appended from model row 40 whose top is at 300 in a 400-high viewport repaint y 300 to
    // 400; rows appended below the visible area repaint nothing.
    updateGeometries();
    const int top = rowViewportPosition(from);
    if (top >= 0 && top < viewport()->height()) {
        viewport()->update(QRect(0, top, viewport()->width(), viewport()->height() - top));
    }
}

} // namespace velmora
