#pragma once

// The folders an export writes copies into, and the wait until those copies
// have reached the disk.
//
// A folder is opened when it is watched, before its first copy is written, so
// that a write-back error of the file system from then on (a network share, a
// full disk with delayed allocation) is reported by flush() even when the
// copy's own close did not see it. flush() then waits for each file system
// once (FlushFileSystem) and for each folder's new names (FlushFolder): one
// wait for the whole export instead of one per copy.
//
// One thread at a time (the export's thread).

#include "filesystem/SystemFile.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace velmora {

class DiskFlush {
public:
    DiskFlush() = default;
    DiskFlush(const DiskFlush&) = delete;
    DiskFlush& operator=(const DiskFlush&) = delete;

    // Remembers `folder` (a folder text; `path` its file-system path) unless
    // it is watched already. A folder that cannot be opened yet (it does not
    // exist before its first copy) is opened again by the next watch() or by
    // flush(): watch it again after its first copy.
    void watch(const std::u16string& folder, const std::filesystem::path& path);

    struct Failure {
        std::u16string folder;
        std::error_code error;
    };
    // Waits until everything written into the watched folders is on the disk;
    // the folders for which that failed, in the order they were watched. The
    // folders stay watched.
    std::vector<Failure> flush();

private:
    struct Folder {
        std::u16string text;
        std::filesystem::path path;
        SystemFile opened;
    };
    std::vector<Folder> folders;
};

} // namespace velmora
