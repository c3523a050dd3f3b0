#include "collection/PictureLoading.h"

#include "collection/CameraBodies.h"

#include <algorithm>
#include <utility>

namespace velmora {

ReadOutcome ReadPictures(PictureList& pending, const PictureReading& reading) {
    ReadOutcome outcome;
    const std::size_t batchSize = std::max<std::size_t>(reading.batchSize, 1);
    std::vector<PictureEntry*> batch;
    batch.reserve(batchSize);
    auto next = pending.begin();
    while (next != pending.end()) {
        if (reading.stopRequested && reading.stopRequested()) {
            outcome.stopped = true;
            break;
        }
        batch.clear();
        for (; next != pending.end() && batch.size() < batchSize; ++next) {
            next->destinationPath = reading.destinationPath;
            batch.push_back(&*next);
        }
        HeaderReadStream stream(reading.threads);
        for (PictureEntry* entry : batch) {
            stream.add(*entry);
        }
        for (UnreadablePicture& unread : stream.finish()) {
            outcome.unread.push_back(
                {batch[unread.index], std::move(unread.reason), unread.opened});
        }
        outcome.read += batch.size();
        if (reading.batchRead) {
            reading.batchRead(outcome.read);
        }
    }
    return outcome;
}

void CompleteLoad(PictureList& pictureList, PictureList& pendingList,
                  const CameraOffsets& knownOffsets) {
    JoinCameraBodies(pictureList, pendingList);
    ApplyKnownCameraOffsets(pendingList, knownOffsets);
    pendingList.sort();
    pictureList.sort();
    pictureList.merge(pendingList);
}

} // namespace velmora
