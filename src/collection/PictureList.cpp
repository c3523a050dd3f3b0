#include "collection/PictureList.h"

#include <algorithm>
#include <utility>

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

// std::list::sort is stable and std::list::merge puts the elements of *this
// first among equivalent ones; both relink nodes instead of moving entries.
void PictureList::sort() {
    entries.sort(TakenEarlier);
}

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

} // namespace velmora
