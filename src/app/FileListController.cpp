/*
 * Ties a grid's rows to picture entries. Each row's tag holds the address of the entry it shows,
 * and lookups accept that address only while the entry is in the collection or among those a
 * running load has handed in (arrived). setUp shapes the grid; addRow appends rows as a load
 * delivers pictures; refill rebuilds every row from the collection; clear and loadMerged empty
 * arrived. rankRows gives each row its entry's place in the list as the order key, so that a sort
 * by time keeps list order among equal times. Row 0 is the fixed header throughout, and shown
 * counts the data rows.
 */
#include "app/FileListController.h"

#include "platform/GridWidget.h"

#include <QColor>
#include <QString>

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace velmora {

namespace {

constexpr int GridCellHeight = 18;
constexpr int PathColumn = 1;
constexpr int TimeColumn = 2;

struct GridColumn {
    const char* header;
    int width;
};
constexpr GridColumn GridColumns[] = {{"No.", 40}, {"Source File", 365}, {"Creation Time", 120}};

const QColor OddRowBackground(202, 255, 202);
const QColor EvenRowBackground(251, 251, 251);
const QColor RebuiltRowText(14, 17, 52);
const QColor NotAvailableColour(254, 0, 0);

// Row 1, the first data row, is odd and gets the green background.
const QColor& RowBackground(int row) {
    return row % 2 != 0 ? OddRowBackground : EvenRowBackground;
}

// The time column of `row`: the capture time, or "Not Available" in red.
// False when the time is not available.
bool ShowCaptureTime(GridWidget& grid, int row, CaptureTime time) {
    if (IsCaptureTimeAvailable(time)) {
        grid.SetItemText(row, TimeColumn, QString::fromStdU16String(FormatCaptureTime(time)));
        return true;
    }
    grid.SetItemFgColour(row, TimeColumn, NotAvailableColour);
    grid.SetItemText(row, TimeColumn,
                     QString::fromUtf16(NotAvailableText.data(),
                                        static_cast<qsizetype>(NotAvailableText.size())));
    return false;
}

void ShowEntry(GridWidget& grid, int row, const PictureEntry& entry) {
    grid.SetRowTag(row, &entry);
    grid.SetItemText(row, 0, QString::number(row));
    grid.SetItemText(row, PathColumn, QString::fromStdU16String(entry.sourcePath));
}

} // namespace

// The row count drops to 0 first, so every old row goes before the header and the empty rows are
// laid out anew.
void FileListController::setUp(int rows) {
    grid.SetColumnCount(3);
    grid.SetRowCount(0);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(1);
    grid.SetListMode(true);
    grid.SetEditable(false);
    grid.SetHeaderSort(true);
    // Column 0 holds row numbers, so "10" sorts after "9". The time column falls back to each
    // row's order key, which rankRows sets, when the texts are equal.
    grid.SetColumnComparison(0, GridComparison::Number);
    grid.SetColumnComparison(TimeColumn, GridComparison::TextThenRowKey);
    grid.SetSingleColSelection(true);
    grid.SetHandleTabKey(true);
    grid.SetDefaultCellHeight(GridCellHeight);
    for (int column = 0; column < 3; ++column) {
        grid.SetColumnWidth(column, GridColumns[column].width);
        grid.SetItemText(0, column, QString::fromLatin1(GridColumns[column].header));
    }
    // One header row plus `rows` data rows.
    grid.SetRowCount(1 + rows);
}

bool FileListController::addRow(const PictureEntry& entry, CaptureTime shownTime, int listed) {
    // The shown count rises only while below `listed`. Example: with listed 5 and shown already 5,
    // the next entry goes into row 5 again instead of a sixth row.
    if (shown < listed) {
        ++shown;
    }
    const int row = shown;
    // The grid is cut to end at this row, so any empty rows made by setUp below it go.
    grid.SetRowCount(row + 1);
    grid.SetItemBkColour(row, PathColumn, RowBackground(row));
    grid.SetItemBkColour(row, TimeColumn, RowBackground(row));
    ShowEntry(grid, row, entry);
    arrived.push_back(&entry);
    grid.SetRowOrderKey(row, row); // until the load completes: see rankRows
    const bool available = ShowCaptureTime(grid, row, shownTime);
    grid.Refresh();
    return available;
}

// Colours are set for every row in one pass and the contents in a second, all with redrawing off.
std::vector<const PictureEntry*> FileListController::refill(const PictureList& pictures) {
    std::vector<const PictureEntry*> withoutTime;
    const int count = static_cast<int>(pictures.size());
    grid.SetRedraw(false);
    grid.SetRowCount(1 + count);
    for (int row = 1; row <= count; ++row) {
        for (const int column : {PathColumn, TimeColumn}) {
            grid.SetItemBkColour(row, column, RowBackground(row));
            grid.SetItemFgColour(row, column, RebuiltRowText);
        }
    }
    int row = 1;
    for (const PictureEntry& entry : pictures) {
        grid.SetRowOrderKey(row, row);
        ShowEntry(grid, row, entry);
        if (!ShowCaptureTime(grid, row, entry.captureTime)) {
            withoutTime.push_back(&entry);
        }
        ++row;
    }
    grid.SetRedraw(true);
    // The rows now match the collection exactly, so the shown count is the list's size.
    shown = count;
    grid.Refresh();
    return withoutTime;
}

// Each entry's place is its index in the list: 0, 1, 2 and so on.
void FileListController::rankRows(const PictureList& pictures) {
    PicturePlaces places;
    places.reserve(pictures.size());
    std::int64_t next = 0;
    for (const PictureEntry& entry : pictures) {
        places.emplace(&entry, next++);
    }
    rankRows(places);
}

// A row whose entry is not among the places gets `listed + row`, which puts it after every place
// built from a list. Example: with 3 places, a stray row 5 gets key 8; two strays keep their row
// order.
void FileListController::rankRows(const PicturePlaces& places) {
    const auto listed = static_cast<std::int64_t>(places.size());
    for (int row = grid.GetFixedRowCount(); row < grid.GetRowCount(); ++row) {
        const auto found = places.find(taggedEntry(row));
        grid.SetRowOrderKey(row, found != places.end() ? found->second : listed + row);
    }
}

const PictureEntry* FileListController::taggedEntry(int row) const {
    // Header rows carry no tag.
    if (row < grid.GetFixedRowCount()) {
        return nullptr;
    }
    return static_cast<const PictureEntry*>(grid.GetRowTag(row));
}

// Both lists are searched by address, one entry at a time.
bool FileListController::listed(const PictureEntry* entry) const {
    return entry != nullptr && (FindEntry(collection, entry) != nullptr ||
                                std::find(arrived.begin(), arrived.end(), entry) != arrived.end());
}

const PictureEntry* FileListController::entryAt(int row) const {
    const PictureEntry* entry = taggedEntry(row);
    return listed(entry) ? entry : nullptr;
}

std::vector<const PictureEntry*> FileListController::selectedEntries() const {
    // The entries present are gathered once, so each selected row is checked in constant time
    // instead of by a walk through the lists.
    std::unordered_set<const PictureEntry*> present;
    present.reserve(collection.size() + arrived.size());
    for (const PictureEntry& entry : collection) {
        present.insert(&entry);
    }
    present.insert(arrived.begin(), arrived.end());
    std::vector<const PictureEntry*> entries;
    const GridRange selected = grid.GetSelectedCellRange();
    // Every row of the selection's bounding range is visited. Only those with their path cell
    // selected and an entry still present count; a header row's null tag is never in the set.
    for (int row = selected.minRow; selected.IsValid() && row <= selected.maxRow; ++row) {
        const PictureEntry* entry = taggedEntry(row);
        if (grid.IsCellSelected(row, PathColumn) && present.contains(entry)) {
            entries.push_back(entry);
        }
    }
    return entries;
}

const PictureEntry* FileListController::firstSelectedEntry() const {
    // Only the top row of the selected range is looked at; if its path cell is not selected, the
    // result is null even when rows below it are.
    const GridRange selected = grid.GetSelectedCellRange();
    return selected.IsValid() && grid.IsCellSelected(selected.minRow, PathColumn)
               ? entryAt(selected.minRow)
               : nullptr;
}

void FileListController::clear() {
    shown = 0;
    arrived.clear();
    grid.DeleteAllItems();
}

// Matches by address, never by contents, so an equal copy of an entry is not found.
const PictureEntry* FindEntry(const PictureList& pictures, const PictureEntry* entry) {
    for (const PictureEntry& candidate : pictures) {
        if (&candidate == entry) {
            return &candidate;
        }
    }
    return nullptr;
}

PictureEntry* FindEntry(PictureList& pictures, const PictureEntry* entry) {
    // The entry found is one of the list's own, which the caller may change.
    return const_cast<PictureEntry*>(FindEntry(std::as_const(pictures), entry));
}

} // namespace velmora
