/*
 * Drives a GridWidget through its row and column calls, its model, and real mouse and key events,
 * checking counts, colours, header sorting, list-mode selection, click and context-menu signals,
 * and what gets repainted. Grid coordinates count the fixed header row and the number column,
 * while the model's row count covers only the data rows, and IndexOf turns grid coordinates into
 * model indexes. The fixture builds the file-list layout in SetUp, and tests fill it through
 * AddRows, whose row numbers and per-row colours show whether whole rows moved together.
 */
#include "platform/GridWidget.h"

#include "harness/PlatformClicks.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QImage>
#include <QPaintEvent>
#include <QRegion>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// Readable failure messages for texts.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace velmora {

// Used by gtest to print a GridRange as "rows a..b, columns c..d" when a comparison of ranges
// fails.
void PrintTo(const GridRange& range, std::ostream* out) {
    *out << "rows " << range.minRow << ".." << range.maxRow << ", columns " << range.minColumn
         << ".." << range.maxColumn;
}

namespace {

// A grid set up the way the file list uses it: "No.", two text columns, one
// fixed row and column, list mode, header sort with numbers in column 0.
class GridWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        grid.resize(600, 400);
        grid.SetColumnCount(3);
        grid.SetRowCount(0);
        // With one fixed row the grid keeps row 0 as the header even at a row count of zero, so
        // data rows start at 1.
        grid.SetFixedRowCount(1);
        grid.SetFixedColumnCount(1);
        grid.SetListMode(true);
        grid.SetHeaderSort(true);
        // Column 0 compares as numbers so that "10" sorts after "9"; the other columns sort by
        // UTF-16 code units, as the sort test shows.
        grid.SetColumnComparison(0, GridComparison::Number);
        // Every row is 18 pixels tall, which the repaint test relies on to push appended rows
        // below the visible area.
        grid.SetDefaultCellHeight(18);
        grid.SetColumnWidth(0, 40);
        grid.SetColumnWidth(1, 365);
        grid.SetColumnWidth(2, 120);
        grid.SetItemText(0, 0, "No.");
        grid.SetItemText(0, 1, "Source File");
        grid.SetItemText(0, 2, "Creation Time");
        // Shown so that the simulated mouse and key events and the viewport grabs act on a
        // laid-out, visible view.
        grid.show();
    }

    // Appends one data row per {path, time}; numbers from 1, a background per row.
    void AddRows(const std::vector<std::pair<QString, QString>>& rows) {
        for (const auto& [path, time] : rows) {
            // The new row's grid index doubles as its number, so with the header at row 0 the
            // first data row is numbered 1.
            const int row = grid.GetRowCount();
            grid.SetRowCount(row + 1);
            grid.SetItemText(row, 0, QString::number(row));
            grid.SetItemText(row, 1, path);
            grid.SetItemText(row, 2, time);
            // The red channel equals the row number, giving each row a distinct colour while there
            // are fewer than 256 rows, so later checks can prove colours move with their rows.
            grid.SetItemBkColour(row, 1, QColor(row, 0, 0));
        }
    }

    std::vector<QString> Column(int column) const {
        std::vector<QString> texts;
        // Starts at 1 to skip the header row, so the result holds only data texts in their current
        // display order.
        for (int row = 1; row < grid.GetRowCount(); ++row) {
            texts.push_back(grid.GetItemText(row, column));
        }
        return texts;
    }

    QPoint CellCentre(int row, int column) const {
        // Centre of the cell's rectangle in viewport coordinates, where ClickCell aims its mouse
        // events.
        return grid.visualRect(grid.Model().IndexOf(row, column)).center();
    }

    QPoint HeaderCentre(int column) const {
        const QHeaderView* header = grid.horizontalHeader();
        // sectionViewportPosition already accounts for horizontal scrolling, so the point lands in
        // the middle of the column's header section as currently shown.
        return {header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                header->height() / 2};
    }

    void ClickCell(int row, int column, Qt::MouseButton button = Qt::LeftButton,
                   Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Events go to the viewport because the view receives item mouse events through it, and
        // CellCentre is in viewport coordinates.
        QTest::mouseClick(grid.viewport(), button, modifiers, CellCentre(row, column));
    }

    void ClickHeader(int column) {
        // Header sections are hit-tested in the header's own viewport coordinates, which
        // HeaderCentre produces.
        QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {},
                          HeaderCentre(column));
    }

    // A direct member, so each test gets a fresh widget that is destroyed with the fixture.
    GridWidget grid;
};

TEST_F(GridWidgetTest, CountsCellsAndHeaderRow) {
    AddRows({{"/a.jpg", "2011-01-01 00:00:00"}, {"/b.jpg", "Not Available"}});
    // Three grid rows are the header plus two data rows, while the model counts only the two data
    // rows.
    EXPECT_EQ(grid.GetRowCount(), 3);
    EXPECT_EQ(grid.Model().rowCount(), 2);
    EXPECT_EQ(grid.Model().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
              "Source File");
    EXPECT_EQ(grid.GetItemText(2, 1), "/b.jpg");
    // IndexOf takes grid coordinates, so row 1 here is the first data row, not the header.
    EXPECT_EQ(grid.Model().data(grid.Model().IndexOf(1, 2), Qt::DisplayRole).toString(),
              "2011-01-01 00:00:00");

    // Outside the grid: empty text, and writes are ignored.
    for (const auto& [row, column] : {std::pair{-1, 1}, {3, 1}, {1, 3}, {1, -1}}) {
        // Each pair lies just outside the three rows and three columns, indexes 0 to 2, on one
        // side at a time.
        EXPECT_EQ(grid.GetItemText(row, column), QString());
        grid.SetItemText(row, column, "x");
        grid.SetItemBkColour(row, column, Qt::red);
    }

    // The header row cannot be removed by a row count, only with everything.
    grid.SetRowCount(0);
    EXPECT_EQ(grid.GetRowCount(), 1);
    EXPECT_EQ(grid.GetItemText(0, 2), "Creation Time");
    grid.DeleteAllItems();
    EXPECT_EQ(grid.GetRowCount(), 0);
    EXPECT_EQ(grid.GetColumnCount(), 0);
    // DeleteAllItems also drops the columns and the fixed texts, so even the header cell at 0, 0
    // reads as empty.
    EXPECT_EQ(grid.GetItemText(0, 0), QString());
}

TEST_F(GridWidgetTest, ColoursDefaultUntilSetAndFixedColumnLooksFixed) {
    AddRows({{"/a.jpg", "Not Available"}});
    grid.SetItemFgColour(1, 2, QColor(254, 0, 0));
    const QModelIndex time = grid.Model().IndexOf(1, 2);
    EXPECT_EQ(grid.Model().data(time, Qt::ForegroundRole).value<QColor>(), QColor(254, 0, 0));
    // An unset background yields an invalid variant, leaving the view's default in place, while
    // row 1 column 1 keeps the QColor(1, 0, 0) that AddRows gave it.
    EXPECT_FALSE(grid.Model().data(time, Qt::BackgroundRole).isValid());
    EXPECT_EQ(grid.GetItemBkColour(1, 1), QColor(1, 0, 0));
    // Black is a colour like any other, not the default.
    grid.SetItemBkColour(1, 2, Qt::black);
    EXPECT_EQ(grid.GetItemBkColour(1, 2), QColor(Qt::black));

    const QModelIndex number = grid.Model().IndexOf(1, 0);
    // The fixed number column is painted with the palette's button colour and cannot be selected.
    EXPECT_EQ(grid.Model().data(number, Qt::BackgroundRole).value<QColor>(),
              grid.palette().color(QPalette::Button));
    EXPECT_FALSE(grid.Model().flags(number).testFlag(Qt::ItemIsSelectable));
    // The data cell is not editable either.
    EXPECT_FALSE(grid.Model().flags(time).testFlag(Qt::ItemIsEditable));
}

TEST_F(GridWidgetTest, BulkChangesAreAnnouncedOnceAtTheOutermostEnd) {
    AddRows({{"/a", "t"}, {"/b", "t"}});
    QSignalSpy changed(&grid.Model(), &QAbstractItemModel::dataChanged);
    // SetRedraw calls nest: two false calls need two true calls before changes are announced and
    // updates come back on.
    grid.SetRedraw(false);
    grid.SetRedraw(false);
    grid.SetItemText(1, 1, "/c");
    grid.SetItemBkColour(2, 2, Qt::green);
    grid.SetRedraw(true);
    EXPECT_EQ(changed.size(), 0);
    EXPECT_FALSE(grid.updatesEnabled());
    grid.SetRedraw(true);
    ASSERT_EQ(changed.size(), 1);
    // The single dataChanged spans whole rows 1 to 2, from column 0 to column 2, covering both
    // edited cells, 1, 1 and 2, 2, in one range.
    EXPECT_EQ(changed[0][0].toModelIndex(), grid.Model().IndexOf(1, 0));
    EXPECT_EQ(changed[0][1].toModelIndex(), grid.Model().IndexOf(2, 2));
    EXPECT_TRUE(grid.updatesEnabled());
    EXPECT_EQ(grid.GetItemText(1, 1), "/c");
}

// One header-sort scenario: the column clicked, the number of clicks, and the expected texts,
// where an empty list means only ascending order is checked.
struct SortCase {
    const char* name;
    int column;
    int clicks;
    std::vector<QString> expected; // the column's texts afterwards
};

TEST_F(GridWidgetTest, HeaderSortUsesEachColumnsComparisonAndToggles) {
    // Ten rows so that numbers sorted as text would give 1, 10, 2; capital B, a path that is a
    // prefix of another and a non-time text exercise the code-unit order.
    const std::vector<std::pair<QString, QString>> rows = {
        {"/p/b.jpg", "2011-05-07 10:00:00"}, {"/p/B.jpg", "Not Available"},
        {"/p/a.jpg", "2009-12-31 23:59:59"}, {"/p/a.jpg.x", "2011-05-07 09:00:00"},
        {"/p/c.jpg", "2011-05-07 10:00:01"}, {"/p/d.jpg", "2000-01-01 00:00:00"},
        {"/p/e.jpg", "2000-01-01 00:00:01"}, {"/p/f.jpg", "2000-01-01 00:00:02"},
        {"/p/g.jpg", "2000-01-01 00:00:03"}, {"/p/h.jpg", "2000-01-01 00:00:04"},
    };
    const SortCase cases[] = {
        {"numbers, not text", 0, 1, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
        {"numbers descending", 0, 2, {"10", "9", "8", "7", "6", "5", "4", "3", "2", "1"}},
        {"code units: capitals first, a prefix first",
         1,
         1,
         {"/p/B.jpg", "/p/a.jpg", "/p/a.jpg.x", "/p/b.jpg", "/p/c.jpg", "/p/d.jpg", "/p/e.jpg",
          "/p/f.jpg", "/p/g.jpg", "/p/h.jpg"}},
        {"times descending: Not Available first",
         2,
         2,
         {"Not Available", "2011-05-07 10:00:01", "2011-05-07 10:00:00", "2011-05-07 09:00:00",
          "2009-12-31 23:59:59", "2000-01-01 00:00:04", "2000-01-01 00:00:03",
          "2000-01-01 00:00:02", "2000-01-01 00:00:01", "2000-01-01 00:00:00"}},
        {"third click ascending again", 2, 3, {}},
    };
    for (const SortCase& test : cases) {
        SCOPED_TRACE(test.name);
        // Cutting back to the fixed row and re-adding gives every case the same rows, numbered 1
        // to 10 in this order.
        grid.SetRowCount(1);
        AddRows(rows);
        grid.ClickHeader((test.column + 1) % 3); // another column first: no toggle from it
        for (int i = 0; i < test.clicks; ++i) {
            // Clicks on one column alternate: the first sorts ascending, the second descending,
            // the third ascending again.
            ClickHeader(test.column);
        }
        if (test.expected.empty()) {
            std::vector<QString> sorted = Column(2);
            // std::is_sorted uses QString's operator<, which compares code units, the same order
            // the grid applies to column 2.
            EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
        } else {
            // In the time case "Not Available" leads because N follows every digit in code units,
            // so descending puts it above all times.
            EXPECT_EQ(Column(test.column), test.expected);
        }
        // Whole rows move: number, path and colour stay together.
        for (int row = 1; row < grid.GetRowCount(); ++row) {
            // The number text identifies the row's original entry in rows, so its path and red
            // channel must match that entry.
            const int number = grid.GetItemText(row, 0).toInt();
            EXPECT_EQ(grid.GetItemText(row, 1), rows[number - 1].first);
            EXPECT_EQ(grid.GetItemBkColour(row, 1), QColor(number, 0, 0));
        }
    }
}

TEST_F(GridWidgetTest, AddingARowRestartsTheSortDirection) {
    AddRows({{"/b", ""}, {"/a", ""}, {"/c", ""}});
    ClickHeader(1);
    ClickHeader(1);
    // Two clicks give descending order.
    EXPECT_EQ(Column(1), (std::vector<QString>{"/c", "/b", "/a"}));
    AddRows({{"/0", ""}});
    ClickHeader(1);
    // One click after the append sorts ascending, with "/0" first because the digit 0 precedes
    // every letter.
    EXPECT_EQ(Column(1), (std::vector<QString>{"/0", "/a", "/b", "/c"}));
}

TEST_F(GridWidgetTest, EqualKeysKeepTheirOrderInBothDirections) {
    AddRows({{"/x", "same"}, {"/y", "same"}, {"/z", "same"}});
    ClickHeader(2);
    EXPECT_EQ(Column(1), (std::vector<QString>{"/x", "/y", "/z"}));
    ClickHeader(2);
    // Descending leaves tied rows in their existing order instead of reversing them, so the sort
    // is stable in both directions.
    EXPECT_EQ(Column(1), (std::vector<QString>{"/x", "/y", "/z"}));
}

TEST_F(GridWidgetTest, EqualTextsGoByTheRowKeysThatMoveWithTheirRows) {
    // Ties on column 2's text are broken by each row's order key.
    grid.SetColumnComparison(2, GridComparison::TextThenRowKey);
    AddRows({{"/x", "t"}, {"/y", "t"}, {"/z", "s"}, {"/w", "t"}});
    const int keys[] = {3, 1, 9, 2};
    for (int row = 1; row <= 4; ++row) {
        // Keys 3, 1, 9 and 2 go to /x, /y, /z and /w.
        grid.SetRowOrderKey(row, keys[row - 1]);
    }
    ClickHeader(2);
    // Ascending: "s" before "t" puts /z first, then the t rows by key 1, 2, 3: /y, /w, /x.
    EXPECT_EQ(Column(1), (std::vector<QString>{"/z", "/y", "/w", "/x"}));
    ClickHeader(2);
    // Descending reverses both the texts and the key order: t rows by key 3, 2, 1, then /z.
    EXPECT_EQ(Column(1), (std::vector<QString>{"/x", "/w", "/y", "/z"}));
    ClickHeader(1);
    ClickHeader(2);
    // After the rows were reordered by path, sorting column 2 again gives the same order, so each
    // key travelled with its row instead of staying at a row index.
    EXPECT_EQ(Column(1), (std::vector<QString>{"/z", "/y", "/w", "/x"}));
}

TEST_F(GridWidgetTest, SelectionInListMode) {
    AddRows({{"/a", "t"}, {"/b", "t"}, {"/c", "t"}, {"/d", "t"}});
    // An empty selection reports a negative maxRow.
    EXPECT_LT(grid.GetSelectedCellRange().maxRow, 0);

    // A click selects the whole row, except its fixed number cell.
    ClickCell(2, 2);
    EXPECT_TRUE(grid.IsCellSelected(2, 1));
    EXPECT_TRUE(grid.IsCellSelected(2, 2));
    EXPECT_FALSE(grid.IsCellSelected(2, 0));
    // Shift extends to a range of rows.
    ClickCell(4, 1, Qt::LeftButton, Qt::ShiftModifier);
    // GridRange lists minRow, minColumn, maxRow, maxColumn: rows 2 to 4, columns 1 to 2, leaving
    // out the number column.
    EXPECT_EQ(grid.GetSelectedCellRange(), (GridRange{2, 1, 4, 2}));

    // Neither a right click nor a click on the number column changes it.
    ClickCell(1, 1, Qt::RightButton);
    ClickCell(1, 0);
    EXPECT_FALSE(grid.IsCellSelected(1, 1));
    // The right click and the number-column click left the row 2 to 4 selection as it was.
    EXPECT_EQ(grid.GetSelectedCellRange().minRow, 2);

    // A header click selects only that column.
    ClickHeader(2);
    // Column 2 from data row 1 to row 4, without the header row or other columns.
    EXPECT_EQ(grid.GetSelectedCellRange(), (GridRange{1, 2, 4, 2}));
    EXPECT_FALSE(grid.IsCellSelected(1, 1));

    // The "No." header selects every data cell.
    ClickHeader(0);
    // Every data cell: rows 1 to 4, columns 1 to 2.
    EXPECT_EQ(grid.GetSelectedCellRange(), (GridRange{1, 1, 4, 2}));

    // List mode switched on again clears the selection.
    grid.SetListMode(true);
    EXPECT_LT(grid.GetSelectedCellRange().maxRow, 0);
}

TEST_F(GridWidgetTest, ClicksNotifyGridRowAndColumn) {
    AddRows({{"/a", "t"}, {"/b", "t"}});
    QSignalSpy left(&grid, &GridWidget::LeftClicked);
    QSignalSpy right(&grid, &GridWidget::RightClicked);

    ClickCell(2, 1);
    ClickCell(1, 0);
    ClickHeader(2);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(10, 300)); // below the rows
    ClickCell(1, 2, Qt::RightButton);

    // LeftClicked reports grid coordinates: a number cell as column 0, a header click as row 0,
    // and a click below the last row as -1, -1.
    const QList<QList<QVariant>> expected = {{2, 1}, {1, 0}, {0, 2}, {-1, -1}};
    ASSERT_EQ(left.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(left[i], expected[i]) << i;
    }
    // The right click appears only in RightClicked, never in LeftClicked.
    ASSERT_EQ(right.size(), 1);
    EXPECT_EQ(right[0], (QList<QVariant>{1, 2}));
}

TEST_F(GridWidgetTest, RightClickIsNotifiedOnceWhateverThePlatformSends) {
    using testing::ContextMenuTrigger;
    AddRows({{"/a", "t"}, {"/b", "t"}, {"/c", "t"}});
    QSignalSpy right(&grid, &GridWidget::RightClicked);

    // The two triggers model platforms that raise the context-menu event with the press or after
    // the release; either way one signal results.
    testing::RightClickAsPlatform(grid.viewport(), CellCentre(2, 1), ContextMenuTrigger::OnPress);
    testing::RightClickAsPlatform(grid.viewport(), CellCentre(3, 2),
                                  ContextMenuTrigger::AfterRelease);
    ClickCell(1, 1, Qt::RightButton); // press and release alone
    QContextMenuEvent alone(QContextMenuEvent::Mouse, CellCentre(2, 2),
                            grid.viewport()->mapToGlobal(CellCentre(2, 2)));
    // A context-menu event with no mouse buttons before it also counts once.
    QApplication::sendEvent(grid.viewport(), &alone);

    // One signal per gesture, in gesture order, each with the cell's grid row and column.
    const QList<QList<QVariant>> expected = {{2, 1}, {3, 2}, {1, 1}, {2, 2}};
    ASSERT_EQ(right.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(right[i], expected[i]) << i;
    }
    EXPECT_TRUE(grid.GetSelectedCellRange().maxRow < 0); // right clicks never select
}

TEST_F(GridWidgetTest, NoContextMenuEventOverTheGridReachesItsParent) {
    // A parent that counts the context-menu events it receives.
    struct MenuCounter : QWidget {
        int menus = 0;
        void contextMenuEvent(QContextMenuEvent* event) override {
            ++menus;
            event->accept();
        }
    } parent;
    parent.resize(600, 400);
    // Owned by parent, so it is deleted with it; no column widths are set here.
    auto* child = new GridWidget(&parent);
    child->SetColumnCount(2);
    child->SetFixedRowCount(1);
    child->SetRowCount(3);
    child->resize(500, 300);
    parent.show();
    QSignalSpy right(child, &GridWidget::RightClicked);

    testing::RightClickAsPlatform(child->viewport(),
                                  child->visualRect(child->Model().IndexOf(1, 1)).center());
    testing::RightClickAsPlatform(child->horizontalHeader()->viewport(), QPoint(20, 5));
    testing::RightClickAsPlatform(child->viewport(), QPoint(20, 280)); // below the rows
    testing::RightClickAsPlatform(&parent, QPoint(550, 350));          // beside the grid

    // Only the click beside the grid reached the parent; the grid kept the other three, even over
    // its header and empty area.
    EXPECT_EQ(parent.menus, 1);
    ASSERT_EQ(right.size(), 3);
    EXPECT_EQ(right[0], (QList<QVariant>{1, 1}));
    // Right clicks on the header or below the rows report -1, -1, unlike left header clicks, which
    // report row 0.
    EXPECT_EQ(right[1], (QList<QVariant>{-1, -1}));
    EXPECT_EQ(right[2], (QList<QVariant>{-1, -1}));
}

TEST_F(GridWidgetTest, KeyboardAsksForTheMenuOfTheCurrentCell) {
    AddRows({{"/a", "t"}, {"/b", "t"}, {"/c", "t"}});
    QSignalSpy keys(&grid, &GridWidget::ContextMenuKeyPressed);
    testing::ContextMenuKeyAsPlatform(&grid); // no current cell yet
    // Without a current cell the menu key requests nothing.
    EXPECT_EQ(keys.size(), 0);

    ClickCell(1, 1);
    QTest::keyClick(&grid, Qt::Key_Down);
    testing::ContextMenuKeyAsPlatform(&grid);
    QTest::keyClick(&grid, Qt::Key_F10, Qt::ShiftModifier);
    QTest::keyClick(&grid, Qt::Key_F10); // F10 alone is no request

    // Only the menu key and Shift+F10 count, both for the current cell 2, 1, after Down moved it
    // from row 1.
    ASSERT_EQ(keys.size(), 2);
    const QPoint cellOnScreen =
        grid.viewport()->mapToGlobal(grid.visualRect(grid.Model().IndexOf(2, 1)).bottomLeft());
    for (const QList<QVariant>& request : keys) {
        EXPECT_EQ(request[0].toInt(), 2);
        EXPECT_EQ(request[1].toInt(), 1);
        EXPECT_EQ(request[2].toPoint(), cellOnScreen);
    }
}

TEST_F(GridWidgetTest, ArrowKeysMoveTheRowSelection) {
    AddRows({{"/a", "t"}, {"/b", "t"}, {"/c", "t"}});
    QSignalSpy keys(&grid, &GridWidget::KeyHandled);
    ClickCell(1, 1);
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_TRUE(grid.IsCellSelected(2, 1));
    EXPECT_FALSE(grid.IsCellSelected(1, 1));
    // Down moves the whole-row selection to row 2, dropping row 1.
    EXPECT_EQ(grid.GetSelectedCellRange().minRow, 2);
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(grid.GetSelectedCellRange().minRow, 1);
    // KeyHandled fires once per arrow key and not for the click, with the key code as its first
    // argument.
    ASSERT_EQ(keys.size(), 2);
    EXPECT_EQ(keys[0][0].toInt(), int(Qt::Key_Down));
}

TEST_F(GridWidgetTest, CellsFollowTheViewsElideMode) {
    // The 80 x characters make the path far wider than the 365-pixel column, so the elide mode
    // decides which end is drawn.
    AddRows({{"/a/long/path/" + QString(80, u'x') + "/2011-05-01", "t"}});
    const QRect cell = grid.visualRect(grid.Model().IndexOf(1, 1));
    const auto paintedCell = [&] { return grid.viewport()->grab(cell).toImage(); };
    // Grabbed with the view's default elide mode.
    const QImage elidedAtTheRight = paintedCell();
    grid.setTextElideMode(Qt::ElideMiddle);
    EXPECT_NE(paintedCell(), elidedAtTheRight); // the end of the path shows
}

// Records the region of the viewport's paint events.
class PaintRecorder : public QObject {
public:
    // Watches the viewport's events from construction on.
    explicit PaintRecorder(QWidget* viewport) { viewport->installEventFilter(this); }
    QRegion painted;

protected:
    // Adds each paint event's region to painted and returns false so the viewport still paints
    // normally.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
};

TEST_F(GridWidgetTest, AppendedRowsRepaintThemselvesAndOtherChangesEverything) {
    AddRows({{"/a", "t"}, {"/b", "t"}, {"/c", "t"}});
    // Lets the first paints finish before recording starts, so only later paints are counted.
    QTest::qWait(30);
    PaintRecorder recorder(grid.viewport());
    const auto rowRect = [&](int row) { return grid.visualRect(grid.Model().IndexOf(row, 1)); };

    AddRows({{"/d", "t"}});
    grid.Refresh();
    QTest::qWait(30);
    // After appending row 4, the repaint covers that row but none of row 1.
    EXPECT_TRUE(recorder.painted.contains(rowRect(4)));
    EXPECT_FALSE(recorder.painted.intersects(rowRect(1)));

    recorder.painted = {};
    ClickHeader(1); // the rows move: everything is repainted
    QTest::qWait(30);
    EXPECT_TRUE(recorder.painted.contains(rowRect(1)));

    // Rows appended below the visible ones repaint no visible row.
    for (int i = 0; i < 40; ++i) {
        AddRows({{"/more", "t"}});
    }
    // With 18-pixel rows, 44 data rows need 792 pixels, more than the widget shows, so the rows
    // appended now fall outside the viewport.
    QTest::qWait(30);
    recorder.painted = {};
    AddRows({{"/last", "t"}});
    grid.Refresh();
    QTest::qWait(30);
    // Refresh then paints nothing over the top visible row.
    EXPECT_FALSE(recorder.painted.intersects(rowRect(1)));
}

} // namespace
} // namespace velmora
