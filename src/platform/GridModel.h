#pragma once

// The cells of a GridWidget: a table of texts and colours addressed the way the
// program addresses its grids, with the fixed header row as row 0 and the fixed
// number column as column 0.
//
// Qt sees the data rows only (grid row r is model row r - fixedRowCount); the
// fixed row is served as the horizontal header. Rows are kept as a plain vector
// of row structs, so that 100,000 rows cost a few megabytes and no per-cell
// objects.
//
// UI thread only, like every Qt model.

#include <QAbstractTableModel>
#include <QColor>
#include <QString>

#include <cstdint>
#include <vector>

namespace velmora {

// How a header sort compares the texts of a column.
enum class GridComparison {
    Text,   // UTF-16 code unit by code unit, case-sensitive; a prefix comes first
    Number, // decimal integers (leading blanks, an optional sign, then digits)
    // As Text; rows of equal texts by their order keys (SetRowOrderKey), so
    // the owner decides how ties go.
    TextThenRowKey,
};

class GridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit GridModel(QObject* parent = nullptr);

    // Counts, all in grid rows and columns (the fixed row and column included).
    // A row count below the fixed row count is raised to it; the fixed counts
    // are 0 or 1. Cells that come into existence are empty with default colours.
    int GetRowCount() const { return static_cast<int>(rows.size()); }
    int GetColumnCount() const { return columns; }
    int GetFixedRowCount() const { return fixedRows; }
    int GetFixedColumnCount() const { return fixedColumns; }
    void SetRowCount(int count);
    void SetColumnCount(int count);
    void SetFixedRowCount(int count);
    void SetFixedColumnCount(int count);

    // Removes every row and column and both fixed counts.
    void DeleteAllItems();

    // Cell contents. Setting a cell outside the grid does nothing; reading one
    // gives an empty text. An invalid colour means the grid's default colour.
    QString GetItemText(int row, int column) const;
    void SetItemText(int row, int column, const QString& text);
    void SetItemBkColour(int row, int column, const QColor& colour);
    void SetItemFgColour(int row, int column, const QColor& colour);
    QColor GetItemBkColour(int row, int column) const;
    QColor GetItemFgColour(int row, int column) const;

    // The look of the fixed column's cells (the widget passes its palette).
    void SetFixedCellColours(const QColor& background, const QColor& text);

    // Between these two calls cell changes are not announced one by one;
    // the end announces every cell as changed at once. Calls nest.
    void BeginBulkChange() { ++bulkDepth; }
    void EndBulkChange();
    bool InBulkChange() const { return bulkDepth > 0; }

    void SetEditable(bool editable);
    void SetColumnComparison(int column, GridComparison comparison);
    // A number of the owner's that moves with the row (0 for a new row);
    // TextThenRowKey compares it. Setting it outside the grid does nothing.
    void SetRowOrderKey(int row, std::int64_t key);

    // A pointer of the owner's that moves with the row (null for a new row):
    // what the row shows, whatever order the rows are sorted into. Setting it
    // outside the grid does nothing; reading it there gives null.
    void SetRowTag(int row, const void* tag);
    const void* RowTag(int row) const;

    // Sorts the data rows by `column`: stable, whole rows move with their
    // colours. Returns false (and changes nothing) for a column outside the grid.
    bool SortRows(int column, bool ascending);

    // Grid row of a model index and back.
    int GridRow(const QModelIndex& index) const { return index.row() + fixedRows; }
    QModelIndex IndexOf(int row, int column) const;

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    // Colours are stored as QRgb; 0 (transparent black) stands for the default.
    struct Cell {
        QString text;
        QRgb background = 0;
        QRgb foreground = 0;
    };
    struct Row {
        std::vector<Cell> cells;
        std::int64_t orderKey = 0;
        const void* tag = nullptr;
    };

    const Cell* CellAt(int row, int column) const;
    Cell* CellAt(int row, int column);
    void CellChanged(int row, int column);
    void ResizeRows(int count);

    std::vector<Row> rows;
    std::vector<GridComparison> comparisons;
    int columns = 0;
    int fixedRows = 0;
    int fixedColumns = 0;
    bool editable = false;
    int bulkDepth = 0;
    QRgb fixedBackground = 0;
    QRgb fixedText = 0;
};

} // namespace velmora
