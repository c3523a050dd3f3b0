/*
 * Keeps one next-index counter per destination folder in a map. Each counter is seeded on the
 * folder's first sight, and next reads and advances it.
 */
#include "export/ExportNumbering.h"

namespace velmora {

ExportNumbering::ExportNumbering(std::int64_t firstIndex) : startIndex(firstIndex) {}

std::int64_t ExportNumbering::next(const std::u16string& destinationFolder) {
    const auto [folder, added] = nextIndexOfFolder.try_emplace(destinationFolder, startIndex);
    return folder->second++;
}

void ExportNumbering::startFolderAt(const std::u16string& destinationFolder,
                                    std::int64_t firstIndex) {
    // try_emplace leaves a counter that already exists untouched.
    nextIndexOfFolder.try_emplace(destinationFolder, firstIndex);
}

} // namespace velmora
