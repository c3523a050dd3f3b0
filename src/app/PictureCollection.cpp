/*
 * Edits of the collection: each applies one change to the pictures or offsets and then emits one
 * signal, Changed for edits and Cleared for Clear.
 */
#include "app/PictureCollection.h"

#include <utility>

namespace velmora {

void PictureCollection::SetCaptureTime(PictureEntry& entry, CaptureTime time) {
    ReplaceCaptureTime(entry, time);
    Q_EMIT Changed();
}

std::size_t PictureCollection::Remove(const std::unordered_set<std::u16string>& sourcePaths) {
    // Changed is emitted even when no source path matched and nothing was removed.
    const std::size_t removed = pictures.remove(sourcePaths);
    Q_EMIT Changed();
    return removed;
}

void PictureCollection::Replace(PictureList newPictures, CameraOffsets newOffsets) {
    pictures = std::move(newPictures);
    offsets = std::move(newOffsets);
    Q_EMIT Changed();
}

void PictureCollection::Clear() {
    pictures.clear();
    offsets.clear();
    Q_EMIT Cleared();
}

} // namespace velmora
