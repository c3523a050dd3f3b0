#include "collection/PictureLoading.h"

#include "collection/CameraBodies.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace velmora {

PictureReads::PictureReads(const PictureReading& readingOptions)
    : reading(readingOptions), stream(readingOptions.threads) {}

void PictureReads::add(PictureEntry& entry) {
    added.push_back(&entry);
    stream.add(entry);
}

ReadOutcome PictureReads::finish(const PictureList& pending) {
    ReadOutcome outcome;
    const std::size_t batchSize = std::max<std::size_t>(reading.batchSize, 1);
    while (outcome.read < added.size()) {
        if (reading.stopRequested && reading.stopRequested()) {
            outcome.stopped = true;
            stream.dropQueued();
            break;
        }
        const std::size_t read = outcome.read + std::min(batchSize, added.size() - outcome.read);
        stream.readThrough(read);
        for (std::size_t i = outcome.read; i < read; ++i) {
            added[i]->destinationPath = reading.destinationPath;
        }
        outcome.read = read;
        if (reading.batchRead) {
            reading.batchRead(read);
        }
    }
    std::vector<UnreadablePicture> unreadable = stream.finish();
    if (unreadable.empty()) {
        return outcome;
    }
    // In the list's order, which a scan's ordering by name may have changed.
    std::unordered_map<const PictureEntry*, std::size_t> positions;
    positions.reserve(pending.size());
    std::size_t position = 0;
    for (const PictureEntry& entry : pending) {
        positions.emplace(&entry, position++);
    }
    for (UnreadablePicture& unread : unreadable) {
        outcome.unread.push_back({added[unread.index], std::move(unread.reason), unread.opened});
    }
    std::stable_sort(outcome.unread.begin(), outcome.unread.end(),
                     [&positions](const UnreadEntry& a, const UnreadEntry& b) {
                         return positions[a.entry] < positions[b.entry];
                     });
    return outcome;
}

ReadOutcome ReadPictures(PictureList& pending, const PictureReading& reading) {
    PictureReads reads(reading);
    for (PictureEntry& entry : pending) {
        reads.add(entry);
    }
    return reads.finish(pending);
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
