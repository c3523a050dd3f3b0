/*
 * Builds the whole plan in the constructor. Pictures are put in export order and grouped into
 * shots, and destination folders are listed in the order of their first shot. With
 * ContinueNumbering, each folder's numbering is seeded from the copies already in it. Each shot
 * then takes one index, and every file gets a planned copy with its path, its sidecars and whether
 * each target is taken, while folder tallies and the plan's totals grow along. existingPaths and
 * find only read what the constructor built.
 */
#include "export/ExportPlan.h"

#include "collection/NativePath.h"
#include "export/ExistingCopies.h"
#include "export/ExportNaming.h"
#include "export/ExportNumbering.h"
#include "export/PictureShots.h"
#include "filesystem/FileSystem.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace velmora {

namespace fs = std::filesystem;

namespace {

// What stands at `path` (anything, even a dangling link, which is not
// followed); nothing when nothing does.
std::optional<FileStatus> Taken(const std::u16string& path) {
    // A path that FileSystemPathOf cannot convert counts as free; the error code is discarded.
    const auto fileSystemPath = FileSystemPathOf(path);
    std::error_code error;
    return fileSystemPath ? StatusOf(*fileSystemPath, false, error) : std::nullopt;
}

} // namespace

ExportPlan::ExportPlan(std::shared_ptr<const PictureList> pictureList, const std::u16string& prefix,
                       std::int64_t startIndex, ExistingFiles existingFiles)
    : ExportPlan(*pictureList, prefix, startIndex, existingFiles) {
    // pictureList is moved only after the delegated constructor has finished with it. plannedList
    // and every PlannedCopy::picture point into the same list, so keeping it here keeps those
    // pointers valid.
    keptList = std::move(pictureList);
}

ExportPlan::ExportPlan(const PictureList& pictureList, const std::u16string& prefix,
                       std::int64_t startIndex, ExistingFiles existingFiles)
    : plannedList(&pictureList), mode(existingFiles), filePrefix(prefix) {
    const std::vector<const PictureEntry*> order = InExportOrder(pictureList);
    const std::vector<std::vector<const PictureEntry*>> shotFiles = GroupShots(order);
    // Shots, not files: a RAW+JPEG pair counts once.
    shots = shotFiles.size();
    std::unordered_map<std::u16string, std::size_t> folderIndex;
    for (const auto& shot : shotFiles) {
        const std::u16string& destination = shot.front()->destinationPath;
        // try_emplace succeeds only on a folder's first appearance and stores its slot. Shots to
        // A, B, A give A slot 0 and B slot 1.
        if (folderIndex.try_emplace(destination, plannedFolders.size()).second) {
            plannedFolders.emplace_back().folder = destination;
        }
    }

    ExportNumbering numbering(startIndex);
    if (mode == ExistingFiles::ContinueNumbering) {
        for (const PlannedFolder& folder : plannedFolders) {
            if (const auto highest = HighestCopyIndex(folder.folder, prefix)) {
                // The seed is one past the highest copy but never below the start: start 1 with
                // highest 41 gives 42, and start 100 with highest 41 gives 100.
                numbering.startFolderAt(folder.folder, std::max(startIndex, *highest + 1));
            }
        }
    }

    // One planned copy per file, not per shot.
    plannedCopies.reserve(order.size());
    copyOfPicture.reserve(order.size());
    SidecarFinder sidecarFinder;
    for (std::size_t shotNumber = 0; shotNumber < shotFiles.size(); ++shotNumber) {
        const auto& shot = shotFiles[shotNumber];
        const std::u16string& destination = shot.front()->destinationPath;
        // One index per shot, shared by all of its files.
        const std::int64_t index = numbering.next(destination);
        PlannedFolder& folder = plannedFolders[folderIndex.at(destination)];
        ++folder.count;
        const std::size_t shotStart = plannedCopies.size();
        for (const PictureEntry* picture : shot) {
            PlannedCopy copy;
            copy.picture = picture;
            copy.index = index;
            copy.newPath =
                BuildExportName(destination, prefix, index, CopyExtensionOf(picture->sourcePath));
            // destination ends with the separator, so fileName() is the text after it.
            copy.nameStart = destination.size();
            copy.targetStatus = Taken(copy.newPath);
            copy.targetExists = copy.targetStatus.has_value();
            copy.shot = shotNumber;
            copy.shotStart = shotStart;
            copy.shotFiles = shot.size();
            for (Sidecar& sidecar : sidecarFinder.find(*picture)) {
                // plannedCopies.size() equals shotStart only while the shot's first file is being
                // planned, because each copy is pushed after its sidecars.
                if (sidecar.ofShot && plannedCopies.size() != shotStart) {
                    continue; // copied with the shot's first file
                }
                PlannedSidecar& planned = copy.sidecars.emplace_back();
                planned.newPath = SidecarCopyName(destination, prefix, index, sidecar);
                planned.targetStatus = Taken(planned.newPath);
                planned.targetExists = planned.targetStatus.has_value();
                // Moved only after SidecarCopyName has read it.
                planned.source = std::move(sidecar);
                if (planned.targetExists) {
                    ++folder.existingCount;
                    // existing counts taken sidecar paths as well as picture paths.
                    ++existing;
                }
            }
            // The post-increment test is true only for the folder's first file.
            if (folder.files++ == 0) {
                folder.firstName = copy.fileName();
            }
            folder.lastName = copy.fileName();
            if (copy.targetExists) {
                ++folder.existingCount;
                ++existing;
            }
            // The value is the position the copy takes with the push_back below.
            copyOfPicture.emplace(picture, plannedCopies.size());
            plannedCopies.push_back(std::move(copy));
        }
    }
}

// With most 0 the result is empty. Otherwise the check runs per copy and per sidecar, so most 2
// over one taken copy with two taken sidecars yields the copy and its first sidecar.
std::vector<std::u16string> ExportPlan::existingPaths(std::size_t most) const {
    std::vector<std::u16string> paths;
    for (const PlannedCopy& copy : plannedCopies) {
        if (paths.size() >= most) {
            break;
        }
        if (copy.targetExists) {
            paths.push_back(copy.newPath);
        }
        for (const PlannedSidecar& sidecar : copy.sidecars) {
            if (sidecar.targetExists && paths.size() < most) {
                paths.push_back(sidecar.newPath);
            }
        }
    }
    return paths;
}

const PlannedCopy* ExportPlan::find(const PictureEntry& picture) const {
    const auto copy = copyOfPicture.find(&picture);
    // The lookup is by address, so an equal entry from another list is not found.
    return copy == copyOfPicture.end() ? nullptr : &plannedCopies[copy->second];
}

} // namespace velmora
