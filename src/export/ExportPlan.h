#pragma once

// What an export will do, worked out before anything is copied: the new path
// of every picture, what each destination folder receives, and which new
// paths are already taken. The wizard shows it, the window asks about the
// taken names with it, and ExportJob then copies exactly what it says.
//
// Pictures are planned in export order: CapturedEarlier (capture time,
// sub-second, load order), the order PictureList::sort gives, with the files
// of one shot (PictureShots.h: RAW+JPEG of one press of the shutter) brought
// together at the place of the shot's first file. A shot takes one index of
// ExportNumbering, and each of its files is named with it (BuildExportName,
// the file's own extension in lower case), in the destination folder of the
// shot's first file (an entry's destinationPath, ending with the native
// separator).
//
// The plan points at the list's entries: they must stay in the list, unchanged,
// while the plan is used. The window plans an export from a copy of its
// collection that the plan keeps, so its worker never reads the live list. Making a plan reads the
// file system (one look-up per new path, and a listing of each destination folder when continuing
// the numbering), so it runs where such a short wait is acceptable: the UI thread before an export,
// or the worker. A made plan is a plain value; any thread may read it.

#include "collection/PictureList.h"
#include "export/Sidecars.h"
#include "filesystem/FileSystem.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace velmora {

// What an export does where a new name is already taken in its folder.
enum class ExistingFiles {
    // The numbering is the usual one (the start index in every folder); a copy
    // replaces a file of its name that stood there when the plan was made,
    // but never a picture of the collection. A name that was free then is
    // never replaced: a file that appears there later stays, and the copy
    // fails.
    Replace,
    // Each folder's numbering starts after the highest index of a copy of the
    // same prefix already in it, whatever its extension (HighestCopyIndex),
    // and never below the start index; a folder without such a copy starts at
    // the start index. A name taken after the plan was made is left alone and
    // the copy takes the next free index.
    ContinueNumbering,
};

// A sidecar copied with its picture (Sidecars.h), named with the picture's
// index: image_000042.xmp, image_000042.cr2.xmp.
struct PlannedSidecar {
    Sidecar source;
    std::u16string newPath;
    // Something stood at newPath when the plan was made, and what it was.
    bool targetExists = false;
    std::optional<FileStatus> targetStatus;
};

struct PlannedCopy {
    // The picture, an entry of the planned list.
    const PictureEntry* picture = nullptr;
    // The folder of the copy (the picture's destination folder) and its name.
    std::u16string newPath;
    std::size_t nameStart = 0;
    // The running index in the name.
    std::int64_t index = 0;
    // Something (a file, folder or link) stood at newPath when the plan was
    // made, and what it was (StatusOf, links not followed): a plan that
    // replaces replaces that very file only.
    bool targetExists = false;
    std::optional<FileStatus> targetStatus;
    // The shot's number in export order (from 0), where its files begin in
    // the plan's copies, and how many files it has.
    std::size_t shot = 0;
    std::size_t shotStart = 0;
    std::size_t shotFiles = 1;
    // The sidecars copied with it: those named after the shot go with its
    // first file only.
    std::vector<PlannedSidecar> sidecars;

    std::u16string_view fileName() const { return std::u16string_view(newPath).substr(nameStart); }
};

// What one destination folder receives.
struct PlannedFolder {
    std::u16string folder;
    // The shots it receives (the pictures the user counts), and their files.
    std::size_t count = 0;
    std::size_t files = 0;
    // The file names (without folder) of its first and last copy in export
    // order, which carry its lowest and highest index.
    std::u16string firstName;
    std::u16string lastName;
    // How many of its new paths are already taken.
    std::size_t existingCount = 0;
};

class ExportPlan {
public:
    // Plans the export of every picture of `pictureList` with `prefix` and
    // numbering from `startIndex`.
    ExportPlan(const PictureList& pictureList, const std::u16string& prefix,
               std::int64_t startIndex, ExistingFiles existingFiles);
    // The same for a list the plan keeps alive: a copy of the collection
    // taken for one export, so that the thread that copies by the plan never
    // sees the list the window goes on showing. Copies of the plan share it.
    ExportPlan(std::shared_ptr<const PictureList> pictureList, const std::u16string& prefix,
               std::int64_t startIndex, ExistingFiles existingFiles);

    // The list the plan was made of; its entries are the planned pictures.
    const PictureList& pictures() const { return *plannedList; }

    // Every picture's copy, in export order, the files of a shot together.
    const std::vector<PlannedCopy>& copies() const { return plannedCopies; }
    // How many shots the copies form: the number of pictures the export
    // counts.
    std::size_t shotCount() const { return shots; }
    // Every destination folder, in the order of its first copy.
    const std::vector<PlannedFolder>& folders() const { return plannedFolders; }

    // How many new paths (of pictures and sidecars) are already taken, and
    // the first `most` of them in export order (full paths).
    std::size_t existingCount() const { return existing; }
    std::vector<std::u16string> existingPaths(std::size_t most) const;

    // The planned copy of `picture` (found by address); nothing when the
    // picture is not one of the planned list's entries.
    const PlannedCopy* find(const PictureEntry& picture) const;

    ExistingFiles existingFiles() const { return mode; }
    const std::u16string& prefix() const { return filePrefix; }

private:
    const PictureList* plannedList;
    // Set when the plan keeps its list alive.
    std::shared_ptr<const PictureList> keptList;
    ExistingFiles mode;
    std::u16string filePrefix;
    std::vector<PlannedCopy> plannedCopies;
    std::vector<PlannedFolder> plannedFolders;
    std::unordered_map<const PictureEntry*, std::size_t> copyOfPicture;
    std::size_t existing = 0;
    std::size_t shots = 0;
};

} // namespace velmora
