#pragma once

// The grid of Velmora's lists (the file list and the date-folder plan): a
// table with a fixed header row (row 0) and an optional fixed number column
// (column 0), per-cell text and colours, row selection, a header sort with the
// program's comparisons, and click notifications carrying the grid row and
// column.
//
// Rows and columns are grid coordinates throughout: data rows are numbered
// from the fixed row count, so with one fixed row the first picture is row 1.
// Rows have one uniform height and no per-row widgets; 100,000 rows stay
// smooth.
//
// UI thread only.

#include "platform/GridModel.h"

#include <QItemSelection>
#include <QPersistentModelIndex>
#include <QTableView>

namespace velmora {

// A rectangle of grid cells; maxRow < 0 when nothing is selected.
struct GridRange {
    int minRow = -1;
    int minColumn = -1;
    int maxRow = -1;
    int maxColumn = -1;

    bool IsValid() const { return minRow >= 0 && maxRow >= minRow; }
    bool operator==(const GridRange&) const = default;
};

class GridWidget : public QTableView {
    Q_OBJECT

public:
    explicit GridWidget(QWidget* parent = nullptr);

    // Counts and cells, as in GridModel. Adding or removing rows forgets the
    // column of the last header sort, so the next header click sorts ascending.
    int GetRowCount() const { return cells->GetRowCount(); }
    int GetColumnCount() const { return cells->GetColumnCount(); }
    int GetFixedRowCount() const { return cells->GetFixedRowCount(); }
    int GetFixedColumnCount() const { return cells->GetFixedColumnCount(); }
    void SetRowCount(int count);
    void SetColumnCount(int count) { cells->SetColumnCount(count); }
    void SetFixedRowCount(int count) { cells->SetFixedRowCount(count); }
    void SetFixedColumnCount(int count) { cells->SetFixedColumnCount(count); }
    void DeleteAllItems();

    QString GetItemText(int row, int column) const { return cells->GetItemText(row, column); }
    void SetItemText(int row, int column, const QString& text) {
        cells->SetItemText(row, column, text);
    }
    void SetItemBkColour(int row, int column, const QColor& colour) {
        cells->SetItemBkColour(row, column, colour);
    }
    void SetItemFgColour(int row, int column, const QColor& colour) {
        cells->SetItemFgColour(row, column, colour);
    }
    QColor GetItemBkColour(int row, int column) const {
        return cells->GetItemBkColour(row, column);
    }
    QColor GetItemFgColour(int row, int column) const {
        return cells->GetItemFgColour(row, column);
    }

    // List mode: a click selects whole rows. Switching it clears the selection
    // and the record of the sorted column.
    void SetListMode(bool on);
    // Shift, Ctrl and drag gestures select several rows unless switched off.
    void SetSingleRowSelection(bool on);
    // A header click selects only that column (otherwise Ctrl adds to the selection).
    void SetSingleColSelection(bool on) { singleColumnSelection = on; }
    // A header click sorts the data rows by that column.
    void SetHeaderSort(bool on);
    // The grid keeps Tab for moving between cells (Ctrl+Tab still leaves it).
    void SetHandleTabKey(bool on) { setTabKeyNavigation(on); }
    void SetEditable(bool on);
    void SetColumnComparison(int column, GridComparison comparison) {
        cells->SetColumnComparison(column, comparison);
    }
    void SetRowOrderKey(int row, std::int64_t key) { cells->SetRowOrderKey(row, key); }
    void SetRowTag(int row, const void* tag) { cells->SetRowTag(row, tag); }
    const void* GetRowTag(int row) const { return cells->RowTag(row); }
    // The height of every row, the header row included.
    void SetDefaultCellHeight(int pixels);
    // The width of `column`; for the growing column, its width while the
    // grid is no wider than its base width.
    void SetColumnWidth(int column, int pixels);
    // `column` takes the width the grid has beyond `baseWidth` pixels, beside
    // any width the user gave it by dragging; -1 for none.
    void SetGrowingColumn(int column, int baseWidth);

    // The smallest rectangle holding every selected data cell.
    GridRange GetSelectedCellRange() const;
    bool IsCellSelected(int row, int column) const;

    // What a header click does: sorts by `column` (ascending on the first click,
    // reversed on a repeated click with no row added in between) when header
    // sorting is on, then selects the column, or every data cell for a fixed
    // column. Does not notify.
    void ClickHeader(int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // Shows data row `row` as the selected and current row, as the row a
    // context menu acts on, until EndRowHighlight gives back the selection
    // and the current cell from before (without scrolling to that cell).
    // Calls pair up; a row outside the data rows highlights nothing.
    void BeginRowHighlight(int row);
    void EndRowHighlight();

    // Makes the screen show the grid as it now is. Every change already
    // repaints just the cells it touches (rows appended at the end repaint only
    // themselves), so this repaints the header; after SetRedraw(true) every
    // cell is repainted.
    void Refresh();
    // SetRedraw(false) stops redrawing cell by cell while many cells change;
    // SetRedraw(true) redraws everything once. Calls pair up and may nest.
    void SetRedraw(bool allow);

    // Lays the rows out again after a change. When rows were only appended at
    // the end since the last layout, only those rows are repainted, so a grid
    // gaining a row every few milliseconds does not repaint every visible cell
    // each time.
    void doItemsLayout() override;

    GridModel& Model() { return *cells; }
    const GridModel& Model() const { return *cells; }

Q_SIGNALS:
    // A left button released over the grid (row 0 for the header), or a right
    // click; row and column are -1 outside the cells. A right click is
    // notified once, whatever the platform sends for it: the press, a mouse
    // context-menu event (on the press under X11, after the release under
    // Windows) and the release.
    void LeftClicked(int row, int column);
    void RightClicked(int row, int column);
    // The keyboard asked for the context menu (the Menu key, Shift+F10) of
    // the current cell; `globalPosition` is where that cell is on the screen.
    // Not sent when there is no current data cell.
    void ContextMenuKeyPressed(int row, int column, QPoint globalPosition);
    // The grid has handled a key press (Up and Down have moved the selection).
    void KeyHandled(int key);
    // The current cell has moved to data row `row`, however it moved (keys,
    // clicks, the program); not sent while a context menu's row is shown
    // (BeginRowHighlight to EndRowHighlight).
    void CurrentRowChanged(int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Every context-menu event over the grid (cells, header, scroll bars)
    // ends here and goes no further up: the grid's own menu is the only one.
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void SelectDataCells(int firstColumn, int lastColumn, bool add);
    void ForgetSort();
    void TakePaletteColours();
    QPoint GridCellAt(const QPoint& viewportPosition) const;
    void NotifyRightClick(const QPoint& viewportPosition);
    void NotifyContextMenuKey();

    GridModel* cells; // owned as a child, so it outlives the view's teardown
    int sortColumn = -1;
    bool sortAscending = true;
    bool headerSort = false;
    // The first row appended since the last layout (-1: none), and whether
    // any other change to the rows or columns came since.
    int appendedFrom = -1;
    bool fullLayoutPending = false;
    bool singleColumnSelection = true;
    // Where the right-click gesture under way stands, so that it is notified
    // once whichever of its events come and in which order.
    enum class RightClick { None, Pressed, NotifiedWhilePressed, NotifiedAtRelease };
    RightClick rightClick = RightClick::None;
    QPoint rightReleasePosition; // on the screen
    // The growing column, the grid width it grows beyond, and the growth
    // its width holds now.
    int growingColumn = -1;
    int growthBaseWidth = 0;
    int heldGrowth = 0;
    // What BeginRowHighlight took away.
    QItemSelection highlightedOver;
    bool highlighting = false; // between BeginRowHighlight and EndRowHighlight
    QPersistentModelIndex currentBeforeHighlight;
};

} // namespace velmora
