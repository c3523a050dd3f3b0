#pragma once

// The steps of a load that touch only the lists and the file system: finding
// the pictures of a folder (FolderScan.h) and putting a loaded batch into
// capture-time order.
//
// Both run on the thread that owns the lists (the UI thread).

#include "collection/FolderScan.h"
#include "collection/PictureList.h"

namespace velmora {

// Ends a load: sorts both lists by capture time (stable) and merges the batch
// into the loaded pictures, so that among equal times the loaded pictures come
// first in their order, then the batch in the order it was chosen.
// `pendingList` ends empty, also when it was empty.
void CompleteLoad(PictureList& pictureList, PictureList& pendingList);

} // namespace velmora
