#pragma once

// Loading pictures into a collection, the one way the window and velmora-cli
// both load:
//   1. find the pictures (FolderScan.h, PendingBatch.h) into the pending list,
//      on the thread that owns the lists;
//   2. PictureReads / ReadPictures: read their headers in parallel (one
//      bounded pool for the whole load, fed while the scan still finds
//      pictures), reported batch after batch, keeping each unreadable file's
//      reason; any one thread (the window's loader thread, or velmora-cli's
//      main thread);
//   3. CompleteLoad: join the batch's camera bodies, put the pictures of
//      cameras with a known offset under it, once, order the batch and merge
//      it into the collection, on the thread that owns the lists; or in two
//      steps, PrepareCompletion on the thread that reads the batch while the
//      owner of the collection only reads it, and the cheap
//      PictureList::applyMerge on the owner's thread.

#include "collection/CameraOffsets.h"
#include "collection/FolderScan.h"
#include "collection/HeaderReadPool.h"
#include "collection/PictureList.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace velmora {

// Entries read at once before they are reported: enough that the pool keeps
// its threads busy and a window shows them with one redraw, few enough that
// the rows come in while a large load goes on.
inline constexpr std::size_t ReadBatchSize = 256;

// A picture of the pending list whose file could not be read, and why
// (UnreadablePicture). Its entry is loaded all the same, without a capture
// time.
struct UnreadEntry {
    const PictureEntry* entry = nullptr;
    std::string reason;
    bool opened = false; // opened, but of no kind Velmora reads (or empty)
};

// What ReadPictures does besides reading.
struct PictureReading {
    // The folder every entry's copy goes to.
    std::u16string destinationPath;
    // Threads of the pool (DefaultHeaderReadThreads), and entries per batch.
    unsigned threads = DefaultHeaderReadThreads();
    std::size_t batchSize = ReadBatchSize;
    // Asked before each batch: true ends the reading there (a closing window).
    std::function<bool()> stopRequested;
    // Told after each batch how many entries from the front of the list are
    // read by now: those are complete, and ReadPictures does not touch them
    // again, so another thread may read them from then on.
    std::function<void(std::size_t read)> batchRead;
};

struct ReadOutcome {
    std::size_t read = 0; // entries read, from the front of the list
    bool stopped = false; // stopRequested ended the reading early
    // The entries that could not be read, in list order.
    std::vector<UnreadEntry> unread;
};

// The header reads of one load, on one pool that lasts the whole load: the
// entries are handed over as they are found (a folder scan's PendingBatch
// hands each one over as it appends it), so the files are read while the
// scan goes on, and finish() waits for them in batches. The thread that
// finds the entries; the pool's helper threads end before finish() returns.
class PictureReads {
public:
    // `reading` must outlive this object.
    explicit PictureReads(const PictureReading& reading);
    PictureReads(const PictureReads&) = delete;
    PictureReads& operator=(const PictureReads&) = delete;

    // Starts reading the entry. After this
    // the finding thread leaves the entry's record alone (it may still order
    // the list the entry is in by source path) and keeps the entry alive
    // until finish() returns.
    void add(PictureEntry& entry);

    // Waits for every entry handed over, batch after batch from the front of
    // `pending`, the list that holds them all (asking `stopRequested` before
    // each batch, waiting until its entries are read, then setting their
    // destination folder and reporting through `batchRead` how many entries
    // from the front of the list are read). The list's order may differ from
    // the order the entries were handed over in (a scan orders each folder's
    // entries by name once it has listed it); entries of the list that were
    // not handed over are left out. The unreadable entries are returned in
    // the list's order. Call it once.
    ReadOutcome finish(const PictureList& pending);

private:
    // The entries handed over, in the order of `pending`, and for each the
    // place it was handed over at.
    struct ListOrder {
        std::vector<PictureEntry*> listed;
        std::vector<std::size_t> handedAt;
    };
    ListOrder listOrder(const PictureList& pending) const;

    const PictureReading& reading;
    HeaderReadStream stream;
    std::vector<PictureEntry*> added;
};

// Reads every entry of `pending` from the front (PictureReads, handing them
// over in list order): sets its destination folder and fills its capture
// record (LoadCaptureRecord) on one of the pool's threads, and reports the
// entries read from the front of the list batch after batch. Runs on the
// calling thread with the pool's helper threads, which end before it returns.
// Nothing else may change the list's order or its unread entries meanwhile;
// the read ones may be read by others once reported.
ReadOutcome ReadPictures(PictureList& pending, const PictureReading& reading);

// Ends a load: the batch's pictures join their camera bodies
// (JoinCameraBodies), those of a camera named in `knownOffsets` are put under
// its offset (ApplyKnownCameraOffsets), both lists are sorted by capture time
// (stable) and the batch is merged into the loaded pictures, so that among
// equal times the loaded pictures come first in their order, then the batch in
// the order it was chosen. `pendingList` ends empty, also when it was empty.
// The thread that owns the lists.
void CompleteLoad(PictureList& pictureList, PictureList& pendingList,
                  const CameraOffsets& knownOffsets = {});

// The part of CompleteLoad that compares and changes entries: joins the
// bodies and applies the offsets in `pendingList`, orders it and plans its
// merge into `pictureList` (PictureList::planMerge), which is only read, so
// its owner may read it meanwhile. Runs on the thread that has `pendingList`
// to itself; `pictureList.applyMerge(pendingList, plan)` then ends the load
// on the owner's thread, with neither list changed in between.
PictureList::MergePlan PrepareCompletion(const PictureList& pictureList, PictureList& pendingList,
                                         const CameraOffsets& knownOffsets = {});

} // namespace velmora
