#include "collection/PictureList.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace velmora {

namespace {

// The order within one second: the sub-second value, where a picture without
// one counts as the start of its second.
std::int32_t SubSecondKey(const PictureEntry& entry) {
    return entry.subSecond > 0 ? entry.subSecond : 0;
}

bool TakenEarlier(const PictureEntry& a, const PictureEntry& b) {
    return a.captureTime < b.captureTime ||
           (a.captureTime == b.captureTime && SubSecondKey(a) < SubSecondKey(b));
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
    std::vector<std::pair<std::pair<CaptureTime, std::int32_t>, iterator>> order;
    order.reserve(entries.size());
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        order.push_back({{entry->captureTime, SubSecondKey(*entry)}, entry});
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, entry] : order) {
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
    PictureEntry key;
    key.sourcePath = entry.sourcePath;
    return entries.remove(key);
}

std::size_t PictureList::remove(const std::unordered_set<std::u16string>& sourcePaths) {
    return entries.remove_if(
        [&](const PictureEntry& entry) { return sourcePaths.contains(entry.sourcePath); });
}

} // namespace velmora
