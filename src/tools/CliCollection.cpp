/*
 * Builds the command line's collection. LoadPictures feeds every path into one PendingBatch, which
 * hands each newly added entry to PictureReads so headers are read while scanning continues. After
 * the loop, the unread results are reported and CompleteLoad runs last. ApplyOffsets maps each
 * --offset name to a camera identity from groups formed without offsets. It applies them all, then
 * regroups to report the pictures moved out of range.
 */
#include "tools/CliCollection.h"

#include "collection/NativePath.h"
#include "collection/PendingBatch.h"
#include "collection/PictureLoading.h"
#include "filesystem/FileSystem.h"
#include "metadata/LocalZoneRules.h"
#include "tools/CliOutput.h"
#include "tools/EscapedText.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <limits>
#include <system_error>
#include <vector>

namespace velmora::cli {

namespace fs = std::filesystem;

std::optional<LoadProblem> LoadPictures(const Arguments& arguments, PictureList& pictureList,
                                        bool& unreadable) {
    // Missing zone rules only make capture times unavailable. Loading goes on, and the unreadable
    // flag carries the problem to the exit status.
    if (const std::error_code zone = LocalZoneRulesError()) {
        std::cerr << "velmora-cli: " << zone.message()
                  << ": no picture's capture time is available\n";
        unreadable = true;
    }
    PictureList pendingList;
    PendingBatch batch(pictureList, pendingList);
    // Each picture's header is read while the scan goes on finding the next ones.
    PictureReading reading;
    reading.destinationPath = arguments.destination.value_or(u"");
    reading.batchSize = std::numeric_limits<std::size_t>::max(); // nobody shows rows meanwhile
    PictureReads reads(reading);
    batch.onAdded([&reads](PictureEntry& entry) { reads.add(entry); });
    for (const std::u16string& path : arguments.paths) {
        // Looked at through the file-system seam, as the scan and the copies
        // look at files: on Windows a long path (\\?\) that may pass 260
        // characters.
        std::error_code error;
        // A path the file-system seam cannot express becomes empty and gets no status. It is then
        // reported as naming nothing, with the usage status.
        const fs::path file = FileSystemPathOf(path).value_or(fs::path());
        const auto status = file.empty() ? std::nullopt : StatusOf(file, true, error);
        if (status && status->type == FileStatus::Type::Folder) {
            const FolderScanResult scan = ScanFolder(path, batch, arguments.subFolders);
            if (scan.error) {
                return LoadProblem{"cannot read folder " + Printable(path) + " (" +
                                       scan.error.message() + ")",
                                   ExitUnreadable};
            }
            for (const std::u16string& skipped : scan.notRegularFiles) {
                std::cerr << "velmora-cli: " << Escaped(skipped)
                          << ": cannot read the file (not a regular file)\n";
                unreadable = true;
            }
            for (const UnreadableFolder& folder : scan.unreadableFolders) {
                std::cerr << "velmora-cli: cannot read sub-folder " << Printable(folder.path)
                          << " (" << folder.error.message() << ")\n";
                unreadable = true;
            }
        } else if (status) {
            batch.add(path, file);
        } else {
            return LoadProblem{"no such file or folder: " + Printable(path), ExitUsage};
        }
    }
    // finish yields the pictures whose header could not be read. It runs only after every path has
    // been handled, so the reads overlap the whole scan.
    for (const UnreadEntry& picture : reads.finish(pendingList).unread) {
        // A file that opened is listed without a time, as any picture
        // without one; only a file that could not be opened is a problem.
        if (!picture.opened) {
            std::cerr << "velmora-cli: " << Printable(picture.entry->sourcePath)
                      << ": cannot read the file (" << picture.reason << ")\n";
            unreadable = true;
        }
    }
    CompleteLoad(pictureList, pendingList);
    return std::nullopt;
}

std::optional<std::string> ApplyOffsets(const Arguments& arguments, PictureList& pictureList,
                                        CameraOffsets& offsets) {
    if (arguments.offsets.empty()) {
        return std::nullopt;
    }
    // The pictures are grouped without offsets, only to map the given names to camera identities.
    const std::vector<CameraGroup> groups = GroupCameras(pictureList);
    for (const auto& [name, offset] : arguments.offsets) {
        // The first group whose name text equals the given name is taken.
        const auto group = std::find_if(groups.begin(), groups.end(), [&](const CameraGroup& g) {
            return CameraName(g.camera) == name;
        });
        if (group == groups.end()) {
            // Builds a list of the known cameras, such as "A", "B", so the user can see the right
            // names; it reads "none" when the collection has no camera.
            std::string known;
            for (const CameraGroup& g : groups) {
                known +=
                    (known.empty() ? "" : ", ") + ("\"" + Printable(CameraName(g.camera)) + "\"");
            }
            return "unknown camera \"" + Printable(name) +
                   "\" in --offset; the pictures' cameras are: " +
                   (known.empty() ? std::string("none") : known);
        }
        // The offset is stored by camera identity rather than by name, which is the key
        // ApplyCameraOffsets receives.
        offsets[group->camera] = offset;
    }
    ApplyCameraOffsets(pictureList, offsets);
    // The pictures are regrouped with the offsets so each group's outOfRange count reflects them.
    // A camera whose count is zero is not reported.
    for (const CameraGroup& group : GroupCameras(pictureList, offsets)) {
        if (group.outOfRange > 0) {
            std::cerr << "velmora-cli: " << Printable(CameraName(group.camera)) << ": "
                      << Printable(OutOfRangeText(group.outOfRange)) << "\n";
        }
    }
    return std::nullopt;
}

} // namespace velmora::cli
