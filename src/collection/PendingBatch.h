#pragma once

// The duplicate check for one batch of chosen paths: a path joins the pending
// list only when neither the loaded pictures nor the pending list hold an
// entry with the same source path (exact UTF-16 comparison, so a different
// letter case is a different picture). Paths accepted earlier in the same
// batch count as known, so a path chosen twice is added once.
//
// It gives the answers of PictureList::contains on both lists, but checks
// each path in constant time, so a batch of n paths against m loaded
// pictures costs O(n + m) instead of O(n * m).
//
// Lives for one batch, on the thread that has the pending list to itself
// (the UI thread for chosen files, the loader thread for a folder scan);
// neither list may be changed by anyone else while it lives, since it refers
// to their entries (the loaded pictures are only read).

#include "collection/PictureList.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class PendingBatch {
public:
    PendingBatch(const PictureList& loaded, PictureList& pending);
    PendingBatch(const PendingBatch&) = delete;
    PendingBatch& operator=(const PendingBatch&) = delete;

    // Appends a new entry for `sourcePath` (capture time 0, no destination) to
    // the pending list unless the path is already known. True when appended.
    // The entry's file-system path is worked out from the text, once, only
    // for an entry that is appended.
    bool add(std::u16string sourcePath);
    // The same for a picture whose file-system path is in hand (a folder
    // scan): `file` is kept as it is, `sourcePath` must be its text.
    bool add(std::u16string sourcePath, std::filesystem::path file);

    // Calls `handler` with each entry this batch appends, right after
    // appending it (to start reading it while the batch goes on).
    void onAdded(std::function<void(PictureEntry&)> handler) { addedHandler = std::move(handler); }

    // Orders the last `count` entries this batch appended by their source
    // paths (code-unit order).
    void sortLatestBySourcePath(std::size_t count) { pendingList.sortLastBySourcePath(count); }

    // The number of entries this batch has appended.
    std::size_t addedCount() const { return added; }

    // The number of paths offered to add(), appended or not. The difference
    // to addedCount() were known already: listed, or offered twice.
    std::size_t offeredCount() const { return offered; }

private:
    // One slot of the open-addressing table of known paths. The view refers
    // to the source path of an entry of one of the lists; entries never move.
    struct Slot {
        std::size_t hash = 0;
        std::u16string_view path;
        bool used = false;
    };

    bool append(std::u16string sourcePath, std::filesystem::path* file);
    bool isKnown(std::u16string_view path, std::size_t hash) const;
    void insertKnown(std::u16string_view path, std::size_t hash);
    // Rebuilds the table with `size` slots (a power of two, more than now).
    void grow(std::size_t size);

    PictureList& pendingList;
    std::function<void(PictureEntry&)> addedHandler;
    // A flat table (size a power of two, at most half full) instead of a
    // node-based set: one allocation for the whole batch, not one per path.
    std::vector<Slot> table;
    std::size_t knownCount = 0;
    std::size_t added = 0;
    std::size_t offered = 0;
};

} // namespace velmora
