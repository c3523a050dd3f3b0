#include "collection/FolderScan.h"

#include "collection/NativePath.h"
#include "collection/PictureFileName.h"
#include "metadata/FileNameBytes.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <cerrno>
#include <dirent.h>
#include <string_view>
#include <sys/stat.h>
#endif

namespace velmora {

namespace {

namespace fs = std::filesystem;

// What makes a folder the same folder, whichever way it was reached.
#ifdef _WIN32
// The standard library gives no file index; the path with every link and
// junction resolved serves instead.
using FolderIdentity = fs::path::string_type;

std::optional<FolderIdentity> IdentityOf(const fs::path& folder, std::error_code& error) {
    const fs::path resolved = fs::canonical(folder, error);
    if (error) {
        return std::nullopt;
    }
    return resolved.native();
}
#else
using FolderIdentity = std::pair<dev_t, ino_t>;

std::optional<FolderIdentity> IdentityOf(const fs::path& folder, std::error_code& error) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        error = std::error_code(errno, std::generic_category());
        return std::nullopt;
    }
    return FolderIdentity(info.st_dev, info.st_ino);
}
#endif

// A folder to be read: its text as Velmora shows it and its file-system path.
struct FolderToRead {
    std::u16string text;
    fs::path path;
};

// What one folder holds for the scan besides its pictures, which are handed
// on one by one as the system lists them. The sub-folders are in the
// code-unit order of their names.
struct FolderListing {
    std::vector<std::pair<std::u16string, fs::path>> subFolders; // name, path
    std::error_code error;
};

// Called with the name (as text) and the file-system path of each picture of
// the folder, in the system's order.
using PictureFound = std::function<void(std::u16string, fs::path)>;

void SortSubFolders(FolderListing& listing) {
    std::sort(listing.subFolders.begin(), listing.subFolders.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
}

#ifdef _WIN32
bool IsHiddenName(const fs::path& name) {
    return !name.native().empty() && name.native().front() == '.';
}

FolderListing ListFolder(const fs::path& folder, SubFolders subFolders,
                         const PictureFound& pictureFound) {
    FolderListing listing;
    for (fs::directory_iterator item(folder, listing.error);
         !listing.error && item != fs::directory_iterator(); item.increment(listing.error)) {
        const fs::path fileName = item->path().filename();
        std::error_code statusError;
        // The status follows links: a link to a picture counts, a dangling
        // link does not; a link to a folder is a folder.
        const bool picture =
            IsPictureFileName(fileName.native()) && item->is_regular_file(statusError);
        const bool subFolder = !picture && subFolders == SubFolders::Include &&
                               !IsHiddenName(fileName) && item->is_directory(statusError);
        if (!picture && !subFolder) {
            continue;
        }
        std::u16string name = TextOfFileSystemPath(fileName);
        if (picture) {
            pictureFound(std::move(name), item->path());
        } else {
            listing.subFolders.emplace_back(std::move(name), item->path());
        }
    }
    SortSubFolders(listing);
    return listing;
}
#else
// The folder's entries come straight from the system with their types, so a
// folder of thousands of pictures costs one pass without a path object or a
// status call per file; only links and entries of unknown type are looked at.
FolderListing ListFolder(const fs::path& folder, SubFolders subFolders,
                         const PictureFound& pictureFound) {
    FolderListing listing;
    DIR* const stream = ::opendir(folder.c_str());
    if (stream == nullptr) {
        listing.error = std::error_code(errno, std::generic_category());
        return listing;
    }
    const int descriptor = ::dirfd(stream);
    for (;;) {
        errno = 0;
        const struct dirent* const item = ::readdir(stream);
        if (item == nullptr) {
            if (errno != 0) {
                listing.error = std::error_code(errno, std::generic_category());
            }
            break;
        }
        const std::string_view fileName = item->d_name;
        if (fileName == "." || fileName == "..") {
            continue;
        }
        const bool pictureName = IsPictureFileName(fileName);
        const bool folderWanted = subFolders == SubFolders::Include && !fileName.starts_with('.');
        if (!pictureName && !folderWanted) {
            continue;
        }
        unsigned char type = item->d_type;
        if (type == DT_LNK || type == DT_UNKNOWN) {
            // The status follows links: a link to a picture counts, a
            // dangling link does not; a link to a folder is a folder.
            struct stat status {};
            type = ::fstatat(descriptor, item->d_name, &status, 0) != 0 ? DT_UNKNOWN
                   : S_ISREG(status.st_mode)                            ? DT_REG
                   : S_ISDIR(status.st_mode)                            ? DT_DIR
                                                                        : DT_UNKNOWN;
        }
        const bool picture = pictureName && type == DT_REG;
        const bool subFolder = !picture && folderWanted && type == DT_DIR;
        if (!picture && !subFolder) {
            continue;
        }
        std::u16string name = TextOfFileNameBytes(fileName);
        if (picture) {
            pictureFound(std::move(name), folder / fileName);
        } else {
            listing.subFolders.emplace_back(std::move(name), folder / fileName);
        }
    }
    ::closedir(stream);
    SortSubFolders(listing);
    return listing;
}
#endif

} // namespace

FolderScanResult ScanFolder(const std::u16string& folder, PendingBatch& batch,
                            SubFolders subFolders) {
    FolderScanResult result;
    if (folder.empty()) {
        return result;
    }
    const auto folderPath = FileSystemPathOf(folder);
    if (!folderPath) {
        result.error = std::make_error_code(std::errc::invalid_argument);
        return result;
    }

    // Depth first with a stack of its own: the next folder is at the back.
    std::vector<FolderToRead> toRead = {{folder, *folderPath}};
    std::set<FolderIdentity> entered;
    bool chosenFolder = true;
    while (!toRead.empty()) {
        const FolderToRead current = std::move(toRead.back());
        toRead.pop_back();

        std::error_code error;
        FolderListing listing;
        if (subFolders == SubFolders::Include) {
            const auto identity = IdentityOf(current.path, error);
            if (identity && !entered.insert(*identity).second) {
                continue; // entered already: a link loop or a second way in
            }
        }
        // Each picture joins the batch as soon as the system lists it (so
        // that its header can be read while the scan goes on); the folder's
        // new entries are put in the order of their names at the end.
        const std::u16string prefix = WithTrailingSeparator(current.text);
        const std::size_t addedBefore = batch.addedCount();
        if (!error) {
            listing = ListFolder(current.path, subFolders, [&](std::u16string name, fs::path file) {
                ++result.found;
                if (batch.add(prefix + name, std::move(file))) {
                    ++result.added;
                }
            });
            error = listing.error;
        }
        batch.sortLatestBySourcePath(batch.addedCount() - addedBefore);
        if (error && chosenFolder) {
            result.error = error;
        } else if (error) {
            result.unreadableFolders.push_back({current.text, error});
        }
        chosenFolder = false;

        for (auto sub = listing.subFolders.rbegin(); sub != listing.subFolders.rend(); ++sub) {
            toRead.push_back({prefix + sub->first, std::move(sub->second)});
        }
    }
    return result;
}

} // namespace velmora
