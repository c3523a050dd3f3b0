#pragma once

// The file list of the main window: the grid with one row per loaded picture,
// and which picture each row shows.
//
// Each row points at the entry it shows (the lists' entries never move), so
// the window finds a row's picture by identity, never by the text of a cell,
// and a header sort carries the pictures along with their rows. A row whose
// entry has left both lists shows no picture any more. Filling rows never
// changes an entry.
//
// UI thread only. The controller does not own the grid; the window creates it
// and hands it over.

#include "collection/LoaderThread.h"
#include "collection/PictureList.h"
#include "metadata/CaptureTime.h"

#include <cstdint>
#include <vector>

namespace velmora {

class GridWidget;

class FileListController {
public:
    // `pictures` is the window's collection, which the rows show beside the
    // pictures a running load hands in (addRow); it outlives the controller.
    // The pending list of a running load is the loader's: the controller
    // never walks it.
    FileListController(GridWidget& shownIn, const PictureList& pictures)
        : grid(shownIn), collection(pictures) {}

    // Gives the grid its columns, headers and look, and `rows` empty rows
    // below the header (the pictures a running load will show).
    void setUp(int rows);

    // Shows `entry` in the next row, at `shownTime` (its effective time), as
    // the loader hands it in; the rows never outnumber `listed` (the pictures
    // of the lists). False when the time is not available (the window logs
    // that). The entry counts as listed until loadMerged().
    bool addRow(const PictureEntry& entry, CaptureTime shownTime, int listed);
    // The entries handed in by addRow have joined the collection (or the
    // load ended without them).
    void loadMerged() { arrived = {}; }

    // Every row anew, one per entry of `pictures` in list order. Returns the
    // entries whose time is not available, in that order.
    std::vector<const PictureEntry*> refill(const PictureList& pictures);

    // Numbers the rows in the order of `pictures`, so that sorting by time
    // keeps the list's order among equal times; rows of no entry of the list
    // go last.
    void rankRows(const PictureList& pictures);
    // The same with each listed entry's place in the list given.
    void rankRows(const PicturePlaces& places);

    // The entry shown in `row`; null for the header, a row of none, or one
    // whose entry is in neither list any more.
    const PictureEntry* entryAt(int row) const;
    // The entries of the selected rows (their path cells selected), top down.
    std::vector<const PictureEntry*> selectedEntries() const;
    // The entry of the first selected row; null when none is selected.
    const PictureEntry* firstSelectedEntry() const;

    // Rows shown so far (the total the window displays).
    int shownCount() const { return shown; }
    // No rows but the header.
    void clear();

private:
    // The entry `row` points at, without looking for it in the lists.
    const PictureEntry* taggedEntry(int row) const;
    bool listed(const PictureEntry* entry) const;

    GridWidget& grid;
    const PictureList& collection;
    // The entries of the running load shown so far (looked through only
    // for a click's row, as the collection is).
    std::vector<const PictureEntry*> arrived;
    int shown = 0;
};

// The entry of `pictures` that is `entry` itself (found by address), for a
// change to it; null when it is no longer there.
PictureEntry* FindEntry(PictureList& pictures, const PictureEntry* entry);
const PictureEntry* FindEntry(const PictureList& pictures, const PictureEntry* entry);

} // namespace velmora
