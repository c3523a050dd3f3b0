/*
 * Finds which existing destination folders of an export plan will not take a new file, by creating
 * a named part file in each. It also builds the message that lists those folders.
 */
#include "export/FolderWriteCheck.h"

#include "collection/NativePath.h"
#include "export/PartFile.h"
#include "filesystem/FileSystem.h"
#include "metadata/Utf8ToWide.h"

#include <string>

namespace velmora {

std::vector<UnwritableFolder> UnwritableFolders(const ExportPlan& plan) {
    std::vector<UnwritableFolder> unwritable;
    for (const PlannedFolder& planned : plan.folders()) {
        const auto folder = FileSystemPathOf(planned.folder);
        // Without its trailing separator, a file in the folder's place exists too.
        if (!folder || !PathExists(folder->has_filename() ? *folder : folder->parent_path())) {
            continue; // the copies into it say why they fail
        }
        // The trial file is never committed, so PartFile's destructor removes it at the end of
        // each pass.
        PartFile trial;
        if (const std::error_code error = trial.create(*folder, PartFile::Naming::Named)) {
            unwritable.push_back({planned.folder, error});
        }
    }
    return unwritable;
}

std::u16string UnwritableFoldersHeading(std::size_t count) {
    // One folder gives "the destination folder"; three give "3 destination folders".
    const std::u16string folders =
        count == 1 ? std::u16string(u"the destination folder")
                   : Utf8ToWide(std::to_string(count)) + u" destination folders";
    return u"Velmora cannot write into " + folders + u"; nothing was copied:";
}

std::u16string UnwritableFolderLine(const UnwritableFolder& folder) {
    return folder.folder + u" (" + Utf8ToWide(folder.reason.message()) + u")";
}

} // namespace velmora
