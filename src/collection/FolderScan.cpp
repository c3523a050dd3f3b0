#include "collection/FolderScan.h"

#include "collection/JpegFileName.h"
#include "collection/NativePath.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <numeric>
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

// What one folder holds for the scan, each list in the code-unit order of the names.
struct FolderListing {
    std::vector<std::u16string> pictureNames;
    std::vector<std::pair<std::u16string, fs::path>> subFolders; // name, path
    std::size_t skippedNames = 0;
    std::error_code error;
};

enum class Sorted { All, SubFoldersOnly };

void SortListing(FolderListing& listing, Sorted which = Sorted::All) {
    if (which == Sorted::All) {
        std::sort(listing.pictureNames.begin(), listing.pictureNames.end());
    }
    std::sort(listing.subFolders.begin(), listing.subFolders.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
}

#ifndef _WIN32
// The first eight bytes of `name` as one big-endian number (zeros behind a
// shorter name): numbers compare as the bytes do.
std::uint64_t LeadingBytes(const std::string& name) {
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        key = key << 8 | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0U);
    }
    return key;
}

// Puts `order` (indexes into `names`) into the byte order of the names. The
// names of a camera folder differ within their first eight bytes, so nearly
// every comparison is one of two numbers; equal numbers fall back to the
// names themselves.
void SortByBytes(const std::vector<std::string>& names, std::vector<std::uint32_t>& order) {
    struct Key {
        std::uint64_t leading;
        std::uint32_t index;
    };
    std::vector<Key> keys;
    keys.reserve(order.size());
    for (const std::uint32_t index : order) {
        keys.push_back({LeadingBytes(names[index]), index});
    }
    std::sort(keys.begin(), keys.end(), [&names](const Key& a, const Key& b) {
        return a.leading != b.leading ? a.leading < b.leading : names[a.index] < names[b.index];
    });
    for (std::size_t i = 0; i < keys.size(); ++i) {
        order[i] = keys[i].index;
    }
}
#endif

#ifdef _WIN32
bool IsHiddenName(const fs::path& name) {
    return !name.native().empty() && name.native().front() == '.';
}

FolderListing ListFolder(const fs::path& folder, SubFolders subFolders) {
    FolderListing listing;
    for (fs::directory_iterator item(folder, listing.error);
         !listing.error && item != fs::directory_iterator(); item.increment(listing.error)) {
        const fs::path fileName = item->path().filename();
        std::error_code statusError;
        // The status follows links: a link to a picture counts, a dangling
        // link does not; a link to a folder is a folder.
        const bool picture =
            IsJpegFileName(fileName.native()) && item->is_regular_file(statusError);
        const bool subFolder = !picture && subFolders == SubFolders::Include &&
                               !IsHiddenName(fileName) && item->is_directory(statusError);
        if (!picture && !subFolder) {
            continue;
        }
        auto name = TextOfFileSystemPath(fileName);
        if (!name) {
            ++listing.skippedNames;
        } else if (picture) {
            listing.pictureNames.push_back(std::move(*name));
        } else {
            listing.subFolders.emplace_back(std::move(*name), item->path());
        }
    }
    SortListing(listing);
    return listing;
}
#else
// The folder's entries come straight from the system with their types, so a
// folder of thousands of pictures costs one pass without a path object or a
// status call per file; only links and entries of unknown type are looked at.
FolderListing ListFolder(const fs::path& folder, SubFolders subFolders) {
    FolderListing listing;
    std::vector<std::string> pictureBytes; // the pictures' names as the system gives them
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
        const bool jpegName = IsJpegFileName(fileName);
        const bool folderWanted = subFolders == SubFolders::Include && !fileName.starts_with('.');
        if (!jpegName && !folderWanted) {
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
        const bool picture = jpegName && type == DT_REG;
        const bool subFolder = !picture && folderWanted && type == DT_DIR;
        if (!picture && !subFolder) {
            continue;
        }
        if (picture) {
            pictureBytes.emplace_back(fileName);
            continue;
        }
        auto name = TextOfUtf8(fileName);
        if (!name) {
            ++listing.skippedNames;
        } else {
            listing.subFolders.emplace_back(std::move(*name), folder / fileName);
        }
    }
    ::closedir(stream);

    // UTF-8 bytes sort like the UTF-16 text they encode unless a name holds a
    // character beyond U+FFFF (lead byte 0xF0 to 0xF4): its surrogates sort
    // below U+E000 to U+FFFF in UTF-16. Sorting the bytes is much cheaper
    // (short names need no memory of their own), so it is done where it
    // gives the same order.
    const bool byteOrderHolds =
        std::none_of(pictureBytes.begin(), pictureBytes.end(), [](const std::string& name) {
            return std::any_of(name.begin(), name.end(),
                               [](char c) { return static_cast<unsigned char>(c) >= 0xF0; });
        });
    std::vector<std::uint32_t> order(pictureBytes.size());
    std::iota(order.begin(), order.end(), 0U);
    if (byteOrderHolds) {
        SortByBytes(pictureBytes, order);
    }
    listing.pictureNames.reserve(pictureBytes.size());
    for (const std::uint32_t index : order) {
        if (auto name = TextOfUtf8(pictureBytes[index])) {
            listing.pictureNames.push_back(std::move(*name));
        } else {
            ++listing.skippedNames;
        }
    }
    SortListing(listing, byteOrderHolds ? Sorted::SubFoldersOnly : Sorted::All);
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
        if (!error) {
            listing = ListFolder(current.path, subFolders);
            error = listing.error;
        }
        if (error && chosenFolder) {
            result.error = error;
        } else if (error) {
            result.unreadableFolders.push_back({current.text, error});
        }
        chosenFolder = false;

        result.skippedNames += listing.skippedNames;
        const std::u16string prefix = WithTrailingSeparator(current.text);
        batch.reserve(listing.pictureNames.size());
        for (const std::u16string& name : listing.pictureNames) {
            ++result.found;
            if (batch.add(prefix + name)) {
                ++result.added;
            }
        }
        for (auto sub = listing.subFolders.rbegin(); sub != listing.subFolders.rend(); ++sub) {
            toRead.push_back({prefix + sub->first, std::move(sub->second)});
        }
    }
    return result;
}

} // namespace velmora
