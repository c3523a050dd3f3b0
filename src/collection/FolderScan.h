#pragma once

// Finding the pictures of a folder, and on request of its whole tree, for a
// batch of the load.
//
// Runs on the thread that has the pending list to itself (the window's loader
// thread, velmora-cli's main thread): it appends to the pending list through
// the batch and only reads the loaded pictures.

#include "collection/PendingBatch.h"

#include <cstddef>
#include <string>
#include <system_error>
#include <vector>

namespace velmora {

// Whether a folder scan enters sub-folders.
enum class SubFolders {
    Skip,   // only the files directly inside the folder
    Include // the whole tree below the folder
};

// A sub-folder that a scan of a tree could not read (to its end).
struct UnreadableFolder {
    std::u16string path;
    // The system's reason (error.message(), such as "Permission denied").
    std::error_code error;
};

struct FolderScanResult {
    // Pictures and videos found, whether the batch took them or already knew
    // them. `found` 0: the folder holds none; `found` > 0 with `added` 0:
    // every one of them is already listed.
    std::size_t found = 0;
    // Entries appended to the pending list.
    std::size_t added = 0;
    // Why the folder itself could not be listed (error.message() is the
    // system's text, such as "Permission denied"); empty when it was listed to
    // its end. A folder that fails part-way keeps the pictures found before.
    std::error_code error;
    // Sub-folders that could not be listed (only with SubFolders::Include),
    // in the order the walk met them. Each keeps the pictures found in it
    // before it failed; the rest of the tree is scanned all the same.
    std::vector<UnreadableFolder> unreadableFolders;
    // Entries named like pictures that are no regular files (a FIFO, socket
    // or device, or a link that leads to none), which are not taken: their
    // paths, in the order the walk met them, for the caller to say so.
    std::vector<std::u16string> notRegularFiles;
};

// Offers the picture and video files of `folder` (IsPictureFileName: the
// SupportedExtensions in any letter case, never sidecars such as ".xmp";
// regular files and links to regular files) to
// `batch`. Each path is the folder, the native separator (unless the folder
// ends with one already) and the name; a folder's files go in the code-unit
// order of their names.
//
// SubFolders::Skip reads the folder alone. SubFolders::Include walks the tree
// depth first: a folder's own files, then each of its sub-folders in the
// code-unit order of their names, each with its whole tree. It does not enter
// hidden folders (a name starting with '.', such as ".thumbnails") below the
// chosen one, and it enters every folder once: a link to a folder that the
// walk has already entered (by device and inode; a link loop, or a second way
// to the same folder) is skipped. Links to other folders are followed.
//
// An empty folder text adds nothing. A folder that cannot be listed (missing,
// not a folder, not readable, a text with no file-system path) adds nothing
// either and says why in `error`. Never throws.
FolderScanResult ScanFolder(const std::u16string& folder, PendingBatch& batch,
                            SubFolders subFolders = SubFolders::Skip);

} // namespace velmora
