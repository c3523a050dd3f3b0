#include "collection/PendingBatch.h"

#include <utility>

namespace velmora {

PendingBatch::PendingBatch(const PictureList& loaded, PictureList& pending) : pendingList(pending) {
    knownPaths.reserve(loaded.size() + pending.size());
    for (const PictureEntry& entry : loaded) {
        knownPaths.insert(entry.sourcePath);
    }
    for (const PictureEntry& entry : pending) {
        knownPaths.insert(entry.sourcePath);
    }
}

bool PendingBatch::add(std::u16string sourcePath) {
    if (knownPaths.contains(sourcePath)) {
        return false;
    }
    const PictureEntry& stored = pendingList.append(PictureEntry{std::move(sourcePath), 0, {}});
    knownPaths.insert(stored.sourcePath);
    ++added;
    return true;
}

} // namespace velmora
