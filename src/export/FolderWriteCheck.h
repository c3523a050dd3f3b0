#pragma once

// The check an export makes before it copies anything: every destination
// folder that exists already must take a new file. A folder that does not
// (read-only, full of nothing the user may change, a file in its place) is
// named before the first copy, instead of failing every copy into it.
//
// Any thread; the file system is only read, and each trial file is removed
// again at once.

#include "export/ExportPlan.h"

#include <string>
#include <system_error>
#include <vector>

namespace velmora {

struct UnwritableFolder {
    std::u16string folder;
    std::error_code reason;
};

// Tries each destination folder of `plan` that exists with a part file
// (PartFile, named, then removed): the folders where that failed and why, in
// the plan's order. Folders that do not exist yet are made by the export and
// are not tried.
std::vector<UnwritableFolder> UnwritableFolders(const ExportPlan& plan);

// The message that names them: a heading, "Velmora cannot write into the
// destination folder; nothing was copied:" (or "into N destination
// folders"), then one line per folder: the folder and, in parentheses, why.
std::u16string UnwritableFoldersHeading(std::size_t count);
std::u16string UnwritableFolderLine(const UnwritableFolder& folder);

} // namespace velmora
