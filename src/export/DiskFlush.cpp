/*
 * Keeps each watched folder with an open handle and flushes them together. watch() opens a folder
 * the first time its text is seen, or again while it is still unopened. flush() opens any that are
 * still missing, then flushes each device's file system once and every folder's entries.
 */
#include "export/DiskFlush.h"

#include "filesystem/FileSystem.h"

#include <algorithm>
#include <cstdint>

namespace velmora {

namespace {

SystemFile Open(const std::filesystem::path& path) {
    SystemFile folder;
    // The error is dropped: a folder that does not exist yet stays unopened and is tried again
    // later.
    OpenFolder(path, folder);
    return folder;
}

} // namespace

void DiskFlush::watch(const std::u16string& folder, const std::filesystem::path& path) {
    const auto known =
        std::ranges::find_if(folders, [&](const Folder& f) { return f.text == folder; });
    if (known == folders.end()) {
        folders.push_back({folder, path, Open(path)});
    } else if (!known->opened.IsOpen()) {
        known->opened = Open(path);
    }
}

std::vector<DiskFlush::Failure> DiskFlush::flush() {
    std::vector<Failure> failures;
    std::vector<std::uint64_t> flushedDevices;
    for (Folder& folder : folders) {
        std::error_code error;
        if (!folder.opened.IsOpen()) {
            error = OpenFolder(folder.path, folder.opened);
        }
        std::optional<FileStatus> status;
        if (!error) {
            status = StatusOf(folder.opened, error);
        }
        if (error) {
            failures.push_back({folder.text, error});
            continue;
        }
        // The file system's data once, then the folder's entries.
        if (std::ranges::find(flushedDevices, status->identity.device) == flushedDevices.end()) {
            error = FlushFileSystem(folder.opened);
            if (!error) {
                // A device is marked done only after a successful flush, so a later folder on it
                // tries again.
                flushedDevices.push_back(status->identity.device);
            }
        }
        if (!error) {
            error = FlushFolder(folder.opened);
        }
        if (error) {
            failures.push_back({folder.text, error});
        }
    }
    return failures;
}

} // namespace velmora
