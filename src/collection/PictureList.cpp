#include "collection/PictureList.h"

#include "collection/CaptureOrder.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora {

PictureEntry& PictureList::append(PictureEntry entry) {
    entry.loadOrder = nextLoadOrder++;
    return entries.emplace_back(std::move(entry));
}

bool PictureList::contains(const PictureEntry& entry) const {
    return std::find(entries.begin(), entries.end(), entry) != entries.end();
}

// Sorting relinks the nodes; entries never move. The order is computed on a
// compact array of (key, position) pairs, which is much kinder to the cache
// than std::list::sort chasing node pointers through the merge passes, and a
// list that is already in order (the loaded pictures, after every load) is
// only walked once.
void PictureList::sort() {
    if (std::is_sorted(entries.begin(), entries.end(), CapturedEarlier)) {
        return;
    }
    std::vector<std::pair<decltype(CaptureOrderKey(entries.front())), iterator>> order;
    order.reserve(entries.size());
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        order.push_back({CaptureOrderKey(*entry), entry});
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, entry] : order) {
        entries.splice(entries.end(), entries, entry);
    }
}

// The paths to sort usually share a long start (the folder, and a camera's
// "IMG_1"): the order is computed on the four code units that follow the
// start all of them share, packed into one number, so that nearly every
// comparison is one of two numbers; equal numbers fall back to the paths.
void PictureList::sortLastBySourcePath(std::size_t count) {
    count = std::min(count, entries.size());
    auto first = entries.end();
    std::advance(first, -static_cast<std::ptrdiff_t>(count));
    const auto byPath = [](const PictureEntry& a, const PictureEntry& b) {
        return a.sourcePath < b.sourcePath;
    };
    if (std::is_sorted(first, entries.end(), byPath)) {
        return;
    }

    std::u16string_view shared = first->sourcePath;
    for (auto entry = first; entry != entries.end(); ++entry) {
        const std::u16string_view path = entry->sourcePath;
        shared = shared.substr(
            0, static_cast<std::size_t>(
                   std::mismatch(shared.begin(), shared.end(), path.begin(), path.end()).first -
                   shared.begin()));
    }
    struct Key {
        std::uint64_t next; // the four code units after the shared start (zeros past the end)
        iterator entry;
    };
    std::vector<Key> order;
    std::vector<std::uint64_t> loadOrders;
    order.reserve(count);
    loadOrders.reserve(count);
    for (auto entry = first; entry != entries.end(); ++entry) {
        loadOrders.push_back(entry->loadOrder);
        std::uint64_t next = 0;
        for (std::size_t i = shared.size(); i < shared.size() + 4; ++i) {
            next = next << 16 | (i < entry->sourcePath.size() ? entry->sourcePath[i] : 0U);
        }
        order.push_back({next, entry});
    }
    std::sort(order.begin(), order.end(), [](const Key& a, const Key& b) {
        return a.next != b.next ? a.next < b.next : a.entry->sourcePath < b.entry->sourcePath;
    });
    // The same load orders, dealt out again in the new order.
    std::sort(loadOrders.begin(), loadOrders.end());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i].entry->loadOrder = loadOrders[i];
        entries.splice(entries.end(), entries, order[i].entry);
    }
}

// The entries of `other` are renumbered past this list's load orders, their
// gaps and order kept, so that no key is equal and both lists stay sorted.
void PictureList::merge(PictureList& other) {
    if (this == &other || other.entries.empty()) {
        return;
    }
    const auto [lowest, highest] = std::minmax_element(
        other.entries.begin(), other.entries.end(),
        [](const PictureEntry& a, const PictureEntry& b) { return a.loadOrder < b.loadOrder; });
    const std::uint64_t from = lowest->loadOrder;
    const std::uint64_t span = highest->loadOrder - from;
    for (PictureEntry& entry : other.entries) {
        entry.loadOrder = nextLoadOrder + (entry.loadOrder - from);
    }
    nextLoadOrder += span + 1;
    entries.merge(other.entries, CapturedEarlier);
    other.nextLoadOrder = 0;
}

PictureList::MergePlan PictureList::planMerge(PictureList& other) const {
    MergePlan plan;
    plan.nextLoadOrder = nextLoadOrder;
    if (this != &other && !other.entries.empty()) {
        other.sort();
        // As merge() renumbers them: past this list's load orders, their
        // gaps and order kept.
        const auto [lowest, highest] = std::minmax_element(
            other.entries.begin(), other.entries.end(),
            [](const PictureEntry& a, const PictureEntry& b) { return a.loadOrder < b.loadOrder; });
        const std::uint64_t from = lowest->loadOrder;
        const std::uint64_t span = highest->loadOrder - from;
        for (PictureEntry& entry : other.entries) {
            entry.loadOrder = nextLoadOrder + (entry.loadOrder - from);
        }
        plan.nextLoadOrder += span + 1;
    }
    std::vector<const_iterator> mine;
    mine.reserve(entries.size());
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        mine.push_back(entry);
    }
    const auto earlier = [](const_iterator a, const_iterator b) { return CapturedEarlier(*a, *b); };
    if (!std::is_sorted(mine.begin(), mine.end(), earlier)) {
        std::stable_sort(mine.begin(), mine.end(), earlier);
    }
    plan.order.reserve(entries.size() + (this != &other ? other.entries.size() : 0));
    if (this == &other) {
        plan.order = std::move(mine);
        return plan;
    }
    std::vector<const_iterator> theirs;
    theirs.reserve(other.entries.size());
    for (auto entry = other.entries.cbegin(); entry != other.entries.cend(); ++entry) {
        theirs.push_back(entry);
    }
    // Among equal keys this list's entries first, as std::list::merge does.
    std::merge(mine.begin(), mine.end(), theirs.begin(), theirs.end(),
               std::back_inserter(plan.order), earlier);
    return plan;
}

void PictureList::applyMerge(PictureList& other, const MergePlan& plan) {
    if (this != &other) {
        // Splicing a whole list keeps its iterators valid, now as this list's.
        entries.splice(entries.end(), other.entries);
        other.nextLoadOrder = 0;
    }
    for (const const_iterator entry : plan.order) {
        entries.splice(entries.end(), entries, entry);
    }
    nextLoadOrder = plan.nextLoadOrder;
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
