#pragma once

// The running index of an export. The export walks the pictures in capture-time
// order and asks for each picture's index with the picture's destination folder:
//
// - a picture whose folder is the same text as the previous picture's gets the
//   next number of that run;
// - a folder that starts a run gets the start index the first time it appears
//   (or the index it was given with startFolderAt);
// - a folder that appears again after other folders continues where its
//   numbering stopped, so a later copy never takes the name of an earlier copy
//   of the same export.
//
// Folders are compared as exact UTF-16 texts (case-sensitive). Indices are
// 64-bit, so a high start index never wraps around into negative numbers.
//
// One object per export, used by the thread that runs the export.

#include <cstdint>
#include <string>
#include <unordered_map>

namespace velmora {

class ExportNumbering {
public:
    explicit ExportNumbering(std::int64_t firstIndex);

    // The index of the next picture, whose copy goes into `destinationFolder`.
    // Every call uses up an index, whether the copy then succeeds or not.
    std::int64_t next(const std::u16string& destinationFolder);

    // Makes `destinationFolder` start at `firstIndex` instead of the start
    // index when it first appears. No effect on a folder already numbered.
    void startFolderAt(const std::u16string& destinationFolder, std::int64_t firstIndex);

private:
    std::int64_t startIndex;
    // The next unused index of every folder seen so far.
    std::unordered_map<std::u16string, std::int64_t> nextIndexOfFolder;
};

} // namespace velmora
