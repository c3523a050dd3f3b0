#pragma once

// Loading pictures into a collection, the one way the window and velmora-cli
// both load:
//   1. find the pictures (FolderScan.h, PendingBatch.h) into the pending list,
//      on the thread that owns the lists;
//   2. ReadPictures: read their headers in parallel (a bounded pool), batch
//      after batch, keeping each unreadable file's reason; any one thread
//      (the window's loader thread, or velmora-cli's main thread);
//   3. CompleteLoad: join the batch's camera bodies, put the pictures of
//      cameras with a known offset under it, once, order the batch and merge
//      it into the collection, on the thread that owns the lists.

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

// Reads every entry of `pending` from the front, in batches: sets its
// destination folder and fills its capture record (LoadCaptureRecord) on one
// of the pool's threads. Runs on the calling thread with the pool's helper
// threads, which end before it returns. Nothing else may change the list's
// order or its unread entries meanwhile; the read ones may be read by others
// once reported.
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

} // namespace velmora
