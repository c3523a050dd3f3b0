#pragma once

// An ordered collection of pictures whose entries never move in memory: a
// reference or pointer to an entry stays valid until that entry is removed,
// whatever else is appended, sorted or merged. The loader hands the window
// such references while it fills the entries.
//
// Not synchronised: one thread at a time (the UI thread, or a worker while the
// UI thread leaves the list alone).

#include "collection/PictureEntry.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_set>
#include <vector>

namespace velmora {

class PictureList {
public:
    using iterator = std::list<PictureEntry>::iterator;
    using const_iterator = std::list<PictureEntry>::const_iterator;

    // Adds `entry` at the end and returns the stored entry, whose loadOrder
    // is set above that of every entry this list took in before.
    PictureEntry& append(PictureEntry entry);

    // True when some entry has the same source path as `entry`. A linear scan:
    // use PendingBatch to check many paths at once.
    bool contains(const PictureEntry& entry) const;

    std::size_t size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }

    // Orders the entries by CapturedEarlier (CaptureOrder.h): capture time,
    // sub-second, load order. O(n log n); no entry moves in memory.
    void sort();

    // Orders the last `count` entries (all of them if there are fewer) by
    // their source paths, in code-unit order, and leaves the others where
    // they are; their load orders follow the new order. No entry moves in
    // memory.
    void sortLastBySourcePath(std::size_t count);

    // Moves every entry of `other` into this list. Both lists must be sorted;
    // the result is sorted. The entries of `other` keep their own load order
    // among themselves and come after every entry taken in here before, so
    // among pictures of one moment the entries already here come first.
    // `other` ends empty. O(size() + other.size()).
    void merge(PictureList& other);

    // A merge worked out apart from the lists (planMerge), to be made with
    // applyMerge: every entry of both lists in the order sort() then
    // merge(other) leaves them.
    struct MergePlan {
        std::vector<const_iterator> order;
        std::uint64_t nextLoadOrder = 0;
    };

    // Works out sort() then merge(other) without relinking either list, so
    // that the thread that owns this list may read it meanwhile: sorts
    // `other` and gives its entries the load orders merge() would, and
    // leaves this list as it is (sorted or not). O(n log n). Neither list may
    // change afterwards until applyMerge.
    MergePlan planMerge(PictureList& other) const;

    // Makes the planned merge: this list holds every planned entry in the
    // plan's order, `other` ends empty. Only relinks, in O(size() +
    // other.size()) without comparing entries.
    void applyMerge(PictureList& other, const MergePlan& plan);

    // Removes every entry with the same source path as `entry`; returns how many.
    std::size_t remove(const PictureEntry& entry);

    // Removes every entry whose source path is one of `sourcePaths` (exact
    // comparison, as for a single entry); returns how many. One pass over the
    // list, so removing many pictures at once stays linear.
    std::size_t remove(const std::unordered_set<std::u16string>& sourcePaths);

    void clear() {
        entries.clear();
        nextLoadOrder = 0;
    }

    iterator begin() { return entries.begin(); }
    iterator end() { return entries.end(); }
    const_iterator begin() const { return entries.begin(); }
    const_iterator end() const { return entries.end(); }

private:
    std::list<PictureEntry> entries;
    std::uint64_t nextLoadOrder = 0;
};

} // namespace velmora
