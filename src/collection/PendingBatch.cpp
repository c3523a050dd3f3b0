/*
 * Keeps one table of the source paths of the loaded and pending entries and checks every offered
 * path against it. The constructor fills the table; append appends only unknown paths to the
 * pending list and then records the stored entry's path. isKnown and insertKnown probe linearly
 * from hash & mask. insertKnown calls grow to double the table before it would pass half full. The
 * table holds views of the entries' own strings, not copies.
 */
#include "collection/PendingBatch.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <utility>

namespace velmora {

namespace {

std::size_t HashOf(std::u16string_view path) {
    return std::hash<std::u16string_view>{}(path);
}

} // namespace

// Sizing example: 10 loaded and 2 pending give max(16, 48) = 48, which rounds up to 64 slots.
PendingBatch::PendingBatch(const PictureList& loaded, PictureList& pending) : pendingList(pending) {
    // Room for everything known now and a batch of the same size, half full.
    table.resize(std::bit_ceil(std::max<std::size_t>(16, 4 * (loaded.size() + pending.size()))));
    for (const PictureList* list : {&loaded, static_cast<const PictureList*>(&pending)}) {
        for (const PictureEntry& entry : *list) {
            const std::size_t hash = HashOf(entry.sourcePath);
            // A path listed twice across the two lists is recorded once, so knownCount counts
            // distinct paths.
            if (!isKnown(entry.sourcePath, hash)) {
                insertKnown(entry.sourcePath, hash);
            }
        }
    }
}

bool PendingBatch::add(std::u16string sourcePath) {
    return append(std::move(sourcePath), nullptr);
}

bool PendingBatch::add(std::u16string sourcePath, std::filesystem::path file) {
    return append(std::move(sourcePath), &file);
}

bool PendingBatch::append(std::u16string sourcePath, std::filesystem::path* file) {
    ++offered;
    const std::size_t hash = HashOf(sourcePath);
    if (isKnown(sourcePath, hash)) {
        return false;
    }
    PictureEntry& stored =
        pendingList.append(file != nullptr ? PictureEntry(std::move(sourcePath), std::move(*file))
                                           : PictureEntry(std::move(sourcePath), 0, {}));
    // The view must come from the stored entry, because sourcePath was moved from and its buffer
    // now belongs to the entry.
    insertKnown(stored.sourcePath, hash);
    ++added;
    if (addedHandler) {
        addedHandler(stored);
    }
    return true;
}

bool PendingBatch::isKnown(std::u16string_view path, std::size_t hash) const {
    const std::size_t mask = table.size() - 1;
    // Probing stops at the first unused slot; the half-full limit means one always exists.
    // Comparing hashes first skips most string comparisons.
    for (std::size_t i = hash & mask; table[i].used; i = (i + 1) & mask) {
        if (table[i].hash == hash && table[i].path == path) {
            return true;
        }
    }
    return false;
}

void PendingBatch::insertKnown(std::u16string_view path, std::size_t hash) {
    // Example: with 64 slots, recording a 33rd path doubles the table to 128 first.
    if (2 * (knownCount + 1) > table.size()) {
        grow(table.size() * 2);
    }
    const std::size_t mask = table.size() - 1;
    std::size_t i = hash & mask;
    while (table[i].used) {
        i = (i + 1) & mask;
    }
    table[i] = Slot{hash, path, true};
    ++knownCount;
}

void PendingBatch::grow(std::size_t size) {
    std::vector<Slot> old(size);
    // The swap leaves the enlarged empty slots in table and the old slots in old. knownCount
    // restarts because insertKnown counts the paths again as it re-inserts them.
    old.swap(table);
    knownCount = 0;
    for (const Slot& slot : old) {
        if (slot.used) {
            insertKnown(slot.path, slot.hash);
        }
    }
}

} // namespace velmora
