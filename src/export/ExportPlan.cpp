#include "export/ExportPlan.h"

#include "collection/CaptureOrder.h"
#include "collection/NativePath.h"
#include "export/ExistingCopies.h"
#include "export/ExportNaming.h"
#include "export/ExportNumbering.h"
#include "filesystem/FileSystem.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace velmora {

namespace fs = std::filesystem;

namespace {

// True when anything, even a dangling link, stands at `path`.
bool Taken(const std::u16string& path) {
    const auto fileSystemPath = FileSystemPathOf(path);
    std::error_code error;
    return fileSystemPath && StatusOf(*fileSystemPath, false, error).has_value();
}

std::vector<const PictureEntry*> InExportOrder(const PictureList& pictureList) {
    std::vector<const PictureEntry*> order;
    order.reserve(pictureList.size());
    for (const PictureEntry& entry : pictureList) {
        order.push_back(&entry);
    }
    std::stable_sort(order.begin(), order.end(), [](const PictureEntry* a, const PictureEntry* b) {
        return CapturedEarlier(*a, *b);
    });
    return order;
}

} // namespace

ExportPlan::ExportPlan(const PictureList& pictureList, const std::u16string& prefix,
                       std::int64_t startIndex, ExistingFiles existingFiles)
    : mode(existingFiles), filePrefix(prefix) {
    const std::vector<const PictureEntry*> order = InExportOrder(pictureList);
    std::unordered_map<std::u16string, std::size_t> folderIndex;
    for (const PictureEntry* picture : order) {
        if (folderIndex.try_emplace(picture->destinationPath, plannedFolders.size()).second) {
            plannedFolders.emplace_back().folder = picture->destinationPath;
        }
    }

    ExportNumbering numbering(startIndex);
    if (mode == ExistingFiles::ContinueNumbering) {
        for (const PlannedFolder& folder : plannedFolders) {
            if (const auto highest = HighestCopyIndex(folder.folder, prefix)) {
                numbering.startFolderAt(folder.folder, std::max(startIndex, *highest + 1));
            }
        }
    }

    plannedCopies.reserve(order.size());
    copyOfPicture.reserve(order.size());
    for (const PictureEntry* picture : order) {
        PlannedCopy copy;
        copy.picture = picture;
        copy.index = numbering.next(picture->destinationPath);
        copy.newPath = BuildExportName(picture->destinationPath, prefix, copy.index,
                                       CopyExtensionOf(picture->sourcePath));
        copy.nameStart = picture->destinationPath.size();
        copy.targetExists = Taken(copy.newPath);

        PlannedFolder& folder = plannedFolders[folderIndex.at(picture->destinationPath)];
        if (folder.count++ == 0) {
            folder.firstName = copy.fileName();
        }
        folder.lastName = copy.fileName();
        if (copy.targetExists) {
            ++folder.existingCount;
            ++existing;
        }
        copyOfPicture.emplace(picture, plannedCopies.size());
        plannedCopies.push_back(std::move(copy));
    }
}

std::vector<std::u16string> ExportPlan::existingPaths(std::size_t most) const {
    std::vector<std::u16string> paths;
    for (const PlannedCopy& copy : plannedCopies) {
        if (paths.size() >= most) {
            break;
        }
        if (copy.targetExists) {
            paths.push_back(copy.newPath);
        }
    }
    return paths;
}

const PlannedCopy* ExportPlan::find(const PictureEntry& picture) const {
    const auto copy = copyOfPicture.find(&picture);
    return copy == copyOfPicture.end() ? nullptr : &plannedCopies[copy->second];
}

} // namespace velmora
