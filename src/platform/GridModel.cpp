/*
 * Holds a table of text cells whose first row and first column can be fixed, and presents it to Qt
 * views. Grid row numbers include the fixed header row, but Qt sees only data rows, so IndexOf
 * subtracts fixedRows. Each cell keeps its text and two colours, stored as opaque RGB with 0
 * meaning none; cells in the fixed column fall back to shared fixed colours. Changes through the
 * SetItem methods emit per-cell signals unless bulkDepth is above zero, in which case the
 * outermost EndBulkChange emits one signal covering everything. SortRows reorders only data rows
 * and moves persistent indexes with them.
 */
#include "platform/GridModel.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace velmora {

namespace {

// The decimal integer at the start of `text`, read like the C library's
// wcstol: leading blanks, an optional sign, then digits; 0 without digits.
// Saturates instead of overflowing.
std::int64_t LeadingInteger(const QString& text) {
    // Example: "  -42abc" skips two blanks, reads the minus, gathers 42, stops at 'a' and returns
    // -42. Only space and tab count as blanks.
    qsizetype i = 0;
    const qsizetype size = text.size();
    while (i < size && (text[i] == u' ' || text[i] == u'\t')) {
        ++i;
    }
    bool negative = false;
    if (i < size && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Once the value reaches 2^62, further digits are no longer added.
    constexpr std::int64_t Limit = std::int64_t{1} << 62;
    std::int64_t value = 0;
    for (; i < size && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        if (value < Limit) {
            value = value * 10 + (text[i].unicode() - u'0');
        }
    }
    return negative ? -value : value;
}

} // namespace

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

void GridModel::ResizeRows(int count) {
    // The grid never has fewer rows than its fixed rows, nor fewer than zero; with one fixed row,
    // ResizeRows(0) keeps the header row.
    count = std::max({count, fixedRows, 0});
    const int old = GetRowCount();
    if (count == old) {
        return;
    }
    // Qt sees only the data rows: the first fixedRows grid rows are the header.
    const int oldData = std::max(old - fixedRows, 0);
    const int newData = count - fixedRows;
    if (newData > oldData) {
        beginInsertRows({}, oldData, newData - 1);
    } else if (newData < oldData) {
        beginRemoveRows({}, newData, oldData - 1);
    }
    // The vector changes between the begin and end calls, as Qt's row protocol requires; new rows
    // get one empty cell per column.
    rows.resize(static_cast<std::size_t>(count), Row{std::vector<Cell>(columns)});
    if (newData > oldData) {
        endInsertRows();
    } else if (newData < oldData) {
        endRemoveRows();
    }
}

void GridModel::SetRowCount(int count) {
    ResizeRows(count);
}

void GridModel::SetColumnCount(int count) {
    // Columns have no header offset, so Qt column numbers equal grid column numbers.
    count = std::max({count, fixedColumns, 0});
    if (count == columns) {
        return;
    }
    const bool growing = count > columns;
    if (growing) {
        beginInsertColumns({}, columns, count - 1);
    } else {
        beginRemoveColumns({}, count, columns - 1);
    }
    columns = count;
    for (Row& row : rows) {
        row.cells.resize(static_cast<std::size_t>(count));
    }
    // New columns sort as text until SetColumnComparison says otherwise.
    comparisons.resize(static_cast<std::size_t>(count), GridComparison::Text);
    if (growing) {
        endInsertColumns();
    } else {
        endRemoveColumns();
    }
}

// Changing a fixed count moves the border between header and data, so Qt is
// told that everything changed; the program does it only on an empty grid.
void GridModel::SetFixedRowCount(int count) {
    // At most one fixed row is supported; larger counts are clamped to 1.
    count = std::clamp(count, 0, 1);
    if (count == fixedRows) {
        return;
    }
    beginResetModel();
    fixedRows = count;
    // A grid with no rows gains the header row, so row 0 exists while fixedRows is 1.
    if (GetRowCount() < fixedRows) {
        rows.resize(static_cast<std::size_t>(fixedRows), Row{std::vector<Cell>(columns)});
    }
    endResetModel();
}

void GridModel::SetFixedColumnCount(int count) {
    count = std::clamp(count, 0, 1);
    if (count == fixedColumns) {
        return;
    }
    beginResetModel();
    fixedColumns = count;
    if (columns < fixedColumns) {
        columns = fixedColumns;
        for (Row& row : rows) {
            row.cells.resize(static_cast<std::size_t>(columns));
        }
        comparisons.resize(static_cast<std::size_t>(columns), GridComparison::Text);
    }
    endResetModel();
}

// Resets the rows, columns, fixed counts and column comparisons, but not the fixed colours or the
// editable flag.
void GridModel::DeleteAllItems() {
    beginResetModel();
    rows.clear();
    comparisons.clear();
    columns = 0;
    fixedRows = 0;
    fixedColumns = 0;
    endResetModel();
}

const GridModel::Cell* GridModel::CellAt(int row, int column) const {
    if (row < 0 || row >= GetRowCount() || column < 0 || column >= columns) {
        return nullptr;
    }
    return &rows[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)];
}

GridModel::Cell* GridModel::CellAt(int row, int column) {
    // The mutable overload shares the bounds check of the const one.
    return const_cast<Cell*>(std::as_const(*this).CellAt(row, column));
}

void GridModel::EndBulkChange() {
    // Only the outermost of nested bulk changes emits, and a call at depth 0 does nothing. Because
    // the per-cell signals were suppressed, the end marks every header section and every data cell
    // as changed.
    if (bulkDepth == 0 || --bulkDepth > 0) {
        return;
    }
    if (columns > 0) {
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, columns - 1);
        if (rowCount() > 0) {
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columns - 1));
        }
    }
}

void GridModel::CellChanged(int row, int column) {
    if (bulkDepth > 0) {
        return;
    }
    // The header cells are grid row 0, which Qt shows as horizontal header data rather than as a
    // data row.
    if (row < fixedRows) {
        Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
    } else {
        const QModelIndex index = IndexOf(row, column);
        Q_EMIT dataChanged(index, index);
    }
}

QModelIndex GridModel::IndexOf(int row, int column) const {
    // Header rows and out-of-range cells have no Qt index; with one fixed row, grid row 3 is Qt
    // row 2.
    if (row < fixedRows || row >= GetRowCount() || column < 0 || column >= columns) {
        return {};
    }
    return index(row - fixedRows, column);
}

QString GridModel::GetItemText(int row, int column) const {
    const Cell* cell = CellAt(row, column);
    return cell != nullptr ? cell->text : QString();
}

void GridModel::SetItemText(int row, int column, const QString& text) {
    if (Cell* cell = CellAt(row, column)) {
        cell->text = text;
        CellChanged(row, column);
    }
}

namespace {

QRgb Stored(const QColor& colour) {
    // Opaque, so that no real colour collides with the default marker 0.
    return colour.isValid() ? (colour.rgb() | 0xff000000u) : 0;
}

// Stored 0 gives an invalid QColor, so an unset colour is told apart from black, which is stored
// as 0xff000000.
QColor Shown(QRgb stored) {
    return stored != 0 ? QColor::fromRgb(stored) : QColor();
}

} // namespace

void GridModel::SetItemBkColour(int row, int column, const QColor& colour) {
    if (Cell* cell = CellAt(row, column)) {
        cell->background = Stored(colour);
        CellChanged(row, column);
    }
}

void GridModel::SetItemFgColour(int row, int column, const QColor& colour) {
    if (Cell* cell = CellAt(row, column)) {
        cell->foreground = Stored(colour);
        CellChanged(row, column);
    }
}

QColor GridModel::GetItemBkColour(int row, int column) const {
    const Cell* cell = CellAt(row, column);
    return cell != nullptr ? Shown(cell->background) : QColor();
}

QColor GridModel::GetItemFgColour(int row, int column) const {
    const Cell* cell = CellAt(row, column);
    return cell != nullptr ? Shown(cell->foreground) : QColor();
}

void GridModel::SetFixedCellColours(const QColor& background, const QColor& text) {
    fixedBackground = Stored(background);
    fixedText = Stored(text);
    // Only the fixed column of the data rows is signalled, because headerData shows no colours.
    if (fixedColumns > 0 && rowCount() > 0) {
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, fixedColumns - 1));
    }
}

void GridModel::SetEditable(bool value) {
    editable = value;
}

// Out-of-range columns are ignored; the comparison applies from the next SortRows on.
void GridModel::SetColumnComparison(int column, GridComparison comparison) {
    if (column >= 0 && column < columns) {
        comparisons[static_cast<std::size_t>(column)] = comparison;
    }
}

// Order keys and tags are indexed by grid row, header included, and they move with their row when
// sorting.
void GridModel::SetRowOrderKey(int row, std::int64_t key) {
    if (row >= 0 && row < GetRowCount()) {
        rows[static_cast<std::size_t>(row)].orderKey = key;
    }
}

void GridModel::SetRowTag(int row, const void* tag) {
    if (row >= 0 && row < GetRowCount()) {
        rows[static_cast<std::size_t>(row)].tag = tag;
    }
}

const void* GridModel::RowTag(int row) const {
    return row >= 0 && row < GetRowCount() ? rows[static_cast<std::size_t>(row)].tag : nullptr;
}

// Returns false only for a column outside the grid.
bool GridModel::SortRows(int column, bool ascending) {
    if (column < 0 || column >= columns) {
        return false;
    }
    // Header rows stay on top; only rows from fixedRows onward are sorted.
    const auto first = static_cast<std::size_t>(fixedRows);
    const std::size_t count = rows.size() - first;
    const auto col = static_cast<std::size_t>(column);

    // order[i] = the data row (counted from 0) that goes to position i.
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    // Numeric keys are computed once per row rather than once per comparison. stable_sort keeps
    // rows with equal keys in their present order in both directions.
    if (comparisons[col] == GridComparison::Number) {
        std::vector<std::int64_t> keys(count);
        for (std::size_t i = 0; i < count; ++i) {
            keys[i] = LeadingInteger(rows[first + i].cells[col].text);
        }
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return ascending ? keys[a] < keys[b] : keys[b] < keys[a];
        });
    } else {
        const auto row = [&](int i) -> const Row& {
            return rows[first + static_cast<std::size_t>(i)];
        };
        // With TextThenRowKey, equal texts fall back to the rows' orderKey; otherwise equal texts
        // keep their order.
        const bool byKey = comparisons[col] == GridComparison::TextThenRowKey;
        // QString's ordering compares UTF-16 code units, case-sensitively.
        const auto less = [&](int a, int b) {
            const int texts = QString::compare(row(a).cells[col].text, row(b).cells[col].text);
            return texts != 0 ? texts < 0 : byKey && row(a).orderKey < row(b).orderKey;
        };
        // Descending swaps both arguments, so the orderKey tie-break is reversed as well.
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return ascending ? less(a, b) : less(b, a); });
    }

    // Views are warned before the rows move and told afterwards, both times with the vertical sort
    // hint.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<Row> sorted;
    sorted.reserve(count);
    for (int from : order) {
        // Rows are moved, not copied, into sorted order, then moved back into place after the
        // header.
        sorted.push_back(std::move(rows[first + static_cast<std::size_t>(from)]));
    }
    std::move(sorted.begin(), sorted.end(), rows.begin() + static_cast<std::ptrdiff_t>(first));

    // Indexes that views hold on to follow their rows.
    std::vector<int> newPosition(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Inverts order: order {2, 0, 1} gives newPosition {1, 2, 0}, so old data row 2 now sits
        // at position 0.
        newPosition[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
    }
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before) {
        // Persistent indexes carry Qt rows, which are data rows counted from 0, the same counting
        // that order and newPosition use.
        after.append(
            this->index(newPosition[static_cast<std::size_t>(index.row())], index.column()));
    }
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    return true;
}

int GridModel::rowCount(const QModelIndex& parent) const {
    // Grid rows minus the header; a table has no children, so any valid parent gets 0.
    return parent.isValid() ? 0 : std::max(GetRowCount() - fixedRows, 0);
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns;
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    const Cell* cell = CellAt(GridRow(index), index.column());
    if (cell == nullptr) {
        return {};
    }
    const bool fixed = index.column() < fixedColumns;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return cell->text;
    case Qt::ToolTipRole: // shows the whole text of a cell too narrow for it
        return cell->text.isEmpty() ? QVariant() : QVariant(cell->text);
    case Qt::BackgroundRole: {
        // A cell in a fixed column without a colour of its own takes the shared fixed colour.
        const QRgb colour = cell->background != 0 ? cell->background : fixed ? fixedBackground : 0;
        return colour != 0 ? QVariant(QColor::fromRgb(colour)) : QVariant();
    }
    case Qt::ForegroundRole: {
        const QRgb colour = cell->foreground != 0 ? cell->foreground : fixed ? fixedText : 0;
        return colour != 0 ? QVariant(QColor::fromRgb(colour)) : QVariant();
    }
    default:
        return {};
    }
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Edits are refused unless editing is enabled, the role is EditRole and the cell exists.
    // Accepted text goes through SetItemText, so views get the change signal.
    if (!editable || role != Qt::EditRole || CellAt(GridRow(index), index.column()) == nullptr) {
        return false;
    }
    SetItemText(GridRow(index), index.column(), value.toString());
    return true;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only the horizontal header shows anything: the texts of grid row 0, also as tooltips, and
    // only while a fixed row exists.
    if (orientation != Qt::Horizontal || fixedRows == 0 ||
        (role != Qt::DisplayRole && role != Qt::ToolTipRole)) {
        return {};
    }
    const Cell* cell = CellAt(0, section);
    return cell != nullptr ? QVariant(cell->text) : QVariant();
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    // Fixed cells are never selected; the others can be, and edited on request.
    if (index.column() < fixedColumns) {
        return Qt::ItemIsEnabled;
    }
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable) {
        result |= Qt::ItemIsEditable;
    }
    return result;
}

} // namespace velmora
