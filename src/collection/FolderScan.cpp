#include "collection/FolderScan.h"

#include "collection/NativePath.h"
#include "collection/PictureFileName.h"
#include "filesystem/FileSystem.h"
#include "metadata/FileNameBytes.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace velmora {

namespace {

namespace fs = std::filesystem;

// What makes a folder the same folder, whichever way it was reached.
using FolderIdentity = std::pair<std::uint64_t, std::uint64_t>;

std::optional<FolderIdentity> IdentityOf(const fs::path& folder, std::error_code& error) {
    const auto status = StatusOf(folder, true, error);
    if (!status) {
        return std::nullopt;
    }
    return FolderIdentity(status->identity.device, status->identity.file);
}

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
    // Names of pictures that are no regular files, in the system's order.
    std::vector<std::u16string> notRegular;
    std::error_code error;
};

// Called with the name (as text) and the file-system path of each picture of
// the folder, in the system's order.
using PictureFound = std::function<void(std::u16string, fs::path)>;

// The text of a name the system listed.
std::u16string TextOfName(FileNameView name) {
#ifdef _WIN32
    return std::u16string(name.begin(), name.end());
#else
    return TextOfFileNameBytes(name);
#endif
}

// The path of the item `name` of `folder`, as folder / name gives it, made
// from one string: appending to a copy of the folder's path would copy its
// components first.
fs::path ChildPath(const fs::path& folder, FileNameView name) {
    const fs::path::string_type& folderName = folder.native();
    if (folderName.empty()) {
        return fs::path(name);
    }
    fs::path::string_type child;
    child.reserve(folderName.size() + 1 + name.size());
    child = folderName;
    if (child.back() != fs::path::preferred_separator && child.back() != '/') {
        child += fs::path::preferred_separator;
    }
    child += name;
    return fs::path(std::move(child));
}

FolderListing ReadFolder(const fs::path& folder, SubFolders subFolders,
                         const PictureFound& pictureFound) {
    FolderListing listing;
    const auto folderWanted = [subFolders](FileNameView name) {
        return subFolders == SubFolders::Include && !name.starts_with('.');
    };
    listing.error = ListFolder(
        folder, [&](FileNameView name) { return IsPictureFileName(name) || folderWanted(name); },
        [&](FileNameView name, FileStatus::Type type) {
            const bool picture = type == FileStatus::Type::Regular && IsPictureFileName(name);
            const bool subFolder =
                !picture && type == FileStatus::Type::Folder && folderWanted(name);
            if (picture) {
                pictureFound(TextOfName(name), ChildPath(folder, name));
            } else if (subFolder) {
                listing.subFolders.emplace_back(TextOfName(name), folder / name);
            } else if (type == FileStatus::Type::Other && IsPictureFileName(name)) {
                listing.notRegular.push_back(TextOfName(name));
            }
        });
    std::sort(listing.subFolders.begin(), listing.subFolders.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return listing;
}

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
        // Each picture joins the batch as the system lists it; the folder's
        // new entries are put in the order of their names at the end.
        const std::u16string prefix = WithTrailingSeparator(current.text);
        const std::size_t addedBefore = batch.addedCount();
        if (!error) {
            listing = ReadFolder(current.path, subFolders, [&](std::u16string name, fs::path file) {
                ++result.found;
                if (batch.add(prefix + name, std::move(file))) {
                    ++result.added;
                }
            });
            error = listing.error;
            for (const std::u16string& name : listing.notRegular) {
                result.notRegularFiles.push_back(prefix + name);
            }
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
