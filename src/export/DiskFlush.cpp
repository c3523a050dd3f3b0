#include "export/DiskFlush.h"

#include "export/SystemError.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace {

int OpenFolder(const std::filesystem::path& path) {
    return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

} // namespace

DiskFlush::~DiskFlush() {
    for (const Folder& folder : folders) {
        if (folder.descriptor >= 0) {
            ::close(folder.descriptor);
        }
    }
}

void DiskFlush::watch(const std::u16string& folder, const std::filesystem::path& path) {
    const auto known =
        std::ranges::find_if(folders, [&](const Folder& f) { return f.text == folder; });
    if (known == folders.end()) {
        folders.push_back({folder, path, OpenFolder(path)});
    } else if (known->descriptor < 0) {
        known->descriptor = OpenFolder(path);
    }
}

std::vector<DiskFlush::Failure> DiskFlush::flush() {
    std::vector<Failure> failures;
    std::vector<dev_t> flushedDevices;
    for (Folder& folder : folders) {
        if (folder.descriptor < 0) {
            folder.descriptor = OpenFolder(folder.path);
        }
        struct ::stat status {};
        if (folder.descriptor < 0 || ::fstat(folder.descriptor, &status) != 0) {
            failures.push_back({folder.text, LastSystemError()});
            continue;
        }
        // The file system's data once, then the folder's entries. Some file
        // systems have nothing to flush for a folder and say so.
        std::error_code error;
        if (std::ranges::find(flushedDevices, status.st_dev) == flushedDevices.end()) {
            if (::syncfs(folder.descriptor) != 0) {
                error = LastSystemError();
            } else {
                flushedDevices.push_back(status.st_dev);
            }
        }
        if (!error && ::fsync(folder.descriptor) != 0 && errno != EINVAL && errno != EROFS) {
            error = LastSystemError();
        }
        if (error) {
            failures.push_back({folder.text, error});
        }
    }
    return failures;
}

} // namespace velmora
