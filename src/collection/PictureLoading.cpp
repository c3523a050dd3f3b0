/*
 * Runs the header reads of a load and ends the load. PictureReads keeps each handed-over entry in
 * `added` and passes it to the stream. finish() then waits for the reads in batches taken in the
 * pending list's order, sets each batch's destination folder and reports it. Last, it returns the
 * unreadable entries in list order. ReadPictures hands over a whole list and finishes it.
 * CompleteLoad joins camera bodies, applies known offsets and plans the merge through
 * PrepareCompletion, then applies the plan.
 */
#include "collection/PictureLoading.h"

#include "collection/CameraBodies.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <utility>

namespace velmora {

PictureReads::PictureReads(const PictureReading& readingOptions)
    : reading(readingOptions), stream(readingOptions.threads) {}

void PictureReads::add(PictureEntry& entry) {
    added.push_back(&entry);
    stream.add(entry);
}

PictureReads::ListOrder PictureReads::listOrder(const PictureList& pending) const {
    ListOrder order;
    order.listed.reserve(added.size());
    order.handedAt.reserve(added.size());
    // Fast path: when `pending` holds exactly the handed-over entries in the same order, each list
    // place equals its hand-over place, so no map is built.
    bool inHandOverOrder = pending.size() == added.size();
    if (inHandOverOrder) {
        std::size_t place = 0;
        for (const PictureEntry& entry : pending) {
            if (&entry != added[place++]) {
                inHandOverOrder = false;
                break;
            }
        }
    }
    if (inHandOverOrder) {
        order.listed = added;
        for (std::size_t place = 0; place < added.size(); ++place) {
            order.handedAt.push_back(place);
        }
        return order;
    }
    // Otherwise each handed-over entry's address is mapped to its hand-over place, and entries of
    // `pending` missing from the map are skipped.
    std::unordered_map<const PictureEntry*, std::size_t> handed;
    handed.reserve(added.size());
    for (std::size_t place = 0; place < added.size(); ++place) {
        handed.emplace(added[place], place);
    }
    for (const PictureEntry& entry : pending) {
        if (const auto found = handed.find(&entry); found != handed.end()) {
            order.listed.push_back(added[found->second]);
            order.handedAt.push_back(found->second);
        }
    }
    return order;
}

ReadOutcome PictureReads::finish(const PictureList& pending) {
    ReadOutcome outcome;
    // A batch size of 0 is taken as 1, so every pass of the loop below reads at least one entry.
    const std::size_t batchSize = std::max<std::size_t>(reading.batchSize, 1);
    std::optional<ListOrder> order;
    if (batchSize >= added.size()) {
        // One batch holds them all: no need to know the list's order.
        if (!added.empty() && reading.stopRequested && reading.stopRequested()) {
            outcome.stopped = true;
            stream.dropQueued();
        } else if (!added.empty()) {
            stream.readThrough(added.size());
            for (PictureEntry* entry : added) {
                entry->destinationPath = reading.destinationPath;
            }
            outcome.read = added.size();
            if (reading.batchRead) {
                reading.batchRead(outcome.read);
            }
        }
    } else {
        // Batch after batch from the front of the list: each waits for every
        // entry handed over up to the latest of its own.
        order = listOrder(pending);
        std::size_t readThrough = 0;
        while (outcome.read < order->listed.size()) {
            if (reading.stopRequested && reading.stopRequested()) {
                outcome.stopped = true;
                stream.dropQueued();
                break;
            }
            // The batch ends batchSize entries on or at the list's end: with 600 listed and 256
            // per batch, `read` goes 256, 512, 600.
            const std::size_t read =
                outcome.read + std::min(batchSize, order->listed.size() - outcome.read);
            for (std::size_t i = outcome.read; i < read; ++i) {
                // The stream is read through past the latest hand-over place of any entry listed
                // so far, a running maximum that never goes back. A batch handed over at places 3,
                // 9 and 1 waits for the first 10 entries handed over.
                readThrough = std::max(readThrough, order->handedAt[i] + 1);
            }
            stream.readThrough(readThrough);
            for (std::size_t i = outcome.read; i < read; ++i) {
                order->listed[i]->destinationPath = reading.destinationPath;
            }
            outcome.read = read;
            if (reading.batchRead) {
                reading.batchRead(read);
            }
        }
    }
    std::vector<UnreadablePicture> unreadable = stream.finish();
    if (unreadable.empty()) {
        return outcome;
    }
    // In the list's order.
    if (!order) {
        order = listOrder(pending);
    }
    // Inverts handedAt to map each hand-over place to its list place, so the stream's indexes,
    // which are hand-over places, can be sorted by list place.
    std::vector<std::size_t> listPlace(added.size(), 0);
    for (std::size_t place = 0; place < order->handedAt.size(); ++place) {
        listPlace[order->handedAt[place]] = place;
    }
    std::vector<std::pair<std::size_t, UnreadEntry>> inListOrder;
    inListOrder.reserve(unreadable.size());
    for (UnreadablePicture& unread : unreadable) {
        inListOrder.push_back({listPlace[unread.index],
                               {added[unread.index], std::move(unread.reason), unread.opened}});
    }
    // Stable, so unreadable entries with an equal place keep the order the stream returned them
    // in.
    std::stable_sort(inListOrder.begin(), inListOrder.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [place, entry] : inListOrder) {
        outcome.unread.push_back(std::move(entry));
    }
    return outcome;
}

ReadOutcome ReadPictures(PictureList& pending, const PictureReading& reading) {
    PictureReads reads(reading);
    for (PictureEntry& entry : pending) {
        reads.add(entry);
    }
    return reads.finish(pending);
}

PictureList::MergePlan PrepareCompletion(const PictureList& pictureList, PictureList& pendingList,
                                         const CameraOffsets& knownOffsets) {
    // Bodies and offsets change `pendingList` before planMerge sorts it, so the plan orders the
    // corrected entries.
    JoinCameraBodies(pictureList, pendingList);
    ApplyKnownCameraOffsets(pendingList, knownOffsets);
    return pictureList.planMerge(pendingList);
}

void CompleteLoad(PictureList& pictureList, PictureList& pendingList,
                  const CameraOffsets& knownOffsets) {
    // The plan is computed in full on the unchanged lists before applyMerge relinks them.
    pictureList.applyMerge(pendingList, PrepareCompletion(pictureList, pendingList, knownOffsets));
}

} // namespace velmora
