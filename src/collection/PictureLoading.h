#pragma once

// The steps of a load that touch only the lists and the file system: finding
// the pictures of a folder and putting a loaded batch into capture-time order.
//
// Both run on the thread that owns the lists (the UI thread).

#include "collection/PendingBatch.h"
#include "collection/PictureList.h"

#include <cstddef>
#include <string>
#include <system_error>

namespace velmora {

struct FolderScanResult {
    // Entries appended to the pending list.
    std::size_t added = 0;
    // Matching files whose names are not valid UTF-8 and so have no faithful
    // UTF-16 text; they are left out (Linux only).
    std::size_t skippedNames = 0;
    // Why the folder could not be listed (error.message() is the system's
    // text, such as "Permission denied"); empty when it was listed to its
    // end. A folder that fails part-way keeps the pictures found before.
    std::error_code error;
};

// Offers every "*.jpg" file directly inside `folder` (any letter case of the
// extension; regular files and links to regular files; never sub-folders, not
// recursive) to `batch`, in the code-unit order of the names. Each path is the
// folder, the native separator (unless the folder ends with one already) and
// the name. An empty folder text adds nothing. A folder that cannot be listed
// (missing, not a folder, not readable, a text with no file-system path) adds
// nothing either and says why in `error`. Never throws.
FolderScanResult ScanFolder(const std::u16string& folder, PendingBatch& batch);

// Ends a load: sorts both lists by capture time (stable) and merges the batch
// into the loaded pictures, so that among equal times the loaded pictures come
// first in their order, then the batch in the order it was chosen.
// `pendingList` ends empty, also when it was empty.
void CompleteLoad(PictureList& pictureList, PictureList& pendingList);

} // namespace velmora
