#include "collection/PictureList.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace velmora {

namespace {

bool TakenEarlier(const PictureEntry& a, const PictureEntry& b) {
    return a.captureTime < b.captureTime;
}

} // namespace

PictureEntry& PictureList::append(PictureEntry entry) {
    return entries.emplace_back(std::move(entry));
}

bool PictureList::contains(const PictureEntry& entry) const {
    return std::find(entries.begin(), entries.end(), entry) != entries.end();
}

// Sorting relinks the nodes; entries never move. The order is computed on a
// compact array of (time, position) pairs, which is much kinder to the cache
// than std::list::sort chasing node pointers through the merge passes, and a
// list that is already in order (the loaded pictures, after every load) is
// only walked once.
void PictureList::sort() {
    if (std::is_sorted(entries.begin(), entries.end(), TakenEarlier)) {
        return;
    }
    std::vector<std::pair<CaptureTime, iterator>> order;
    order.reserve(entries.size());
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        order.emplace_back(entry->captureTime, entry);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [time, entry] : order) {
        entries.splice(entries.end(), entries, entry);
    }
}

// std::list::merge puts the elements of *this first among equivalent ones.
void PictureList::merge(PictureList& other) {
    if (this == &other) {
        return;
    }
    entries.merge(other.entries, TakenEarlier);
}

std::size_t PictureList::remove(const PictureEntry& entry) {
    // Copy the key first: `entry` may be one of the entries being removed.
    const PictureEntry key{entry.sourcePath, 0, {}};
    return entries.remove(key);
}

std::size_t PictureList::remove(const std::unordered_set<std::u16string>& sourcePaths) {
    return entries.remove_if(
        [&](const PictureEntry& entry) { return sourcePaths.contains(entry.sourcePath); });
}

} // namespace velmora
