#include "collection/PictureLoading.h"

#include "collection/NativePath.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace velmora {

namespace {

// True when `name` ends in ".jpg" in any letter case. Works on UTF-16 text
// and on raw name bytes alike, since the extension is plain ASCII.
template <typename Char>
bool HasJpgExtension(std::basic_string_view<Char> name) {
    constexpr std::string_view extension = ".jpg";
    if (name.size() < extension.size()) {
        return false;
    }
    const auto tail = name.substr(name.size() - extension.size());
    return std::equal(tail.begin(), tail.end(), extension.begin(), [](Char a, char b) {
        return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b;
    });
}

} // namespace

FolderScanResult ScanFolder(const std::u16string& folder, PendingBatch& batch) {
    FolderScanResult result;
    if (folder.empty()) {
        return result;
    }
    const auto folderPath = FileSystemPathOf(folder);
    if (!folderPath) {
        result.error = std::make_error_code(std::errc::invalid_argument);
        return result;
    }

    std::vector<std::u16string> names;
    std::error_code error;
    std::filesystem::directory_iterator item(*folderPath, error);
    for (; !error && item != std::filesystem::directory_iterator(); item.increment(error)) {
        const std::filesystem::path fileName = item->path().filename();
        if (!HasJpgExtension(
                std::basic_string_view<std::filesystem::path::value_type>(fileName.native()))) {
            continue;
        }
        std::error_code statusError;
        // status() follows links: a link to a picture counts, a link to a
        // folder or a dangling link does not.
        if (!item->is_regular_file(statusError)) {
            continue;
        }
        const auto name = TextOfFileSystemPath(fileName);
        if (!name) {
            ++result.skippedNames;
            continue;
        }
        names.push_back(*name);
    }
    result.error = error;

    std::sort(names.begin(), names.end());
    const std::u16string prefix = WithTrailingSeparator(folder);
    for (std::u16string& name : names) {
        if (batch.add(prefix + name)) {
            ++result.added;
        }
    }
    return result;
}

void CompleteLoad(PictureList& pictureList, PictureList& pendingList) {
    pendingList.sort();
    pictureList.sort();
    pictureList.merge(pendingList);
}

} // namespace velmora
