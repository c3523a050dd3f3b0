#pragma once

// One loaded picture: where it comes from, when it was taken and which folder
// its copy goes to.
//
// A plain value type; copies are independent. Any thread, as long as one
// entry is not written by two threads at once.

#include "metadata/CaptureTime.h"

#include <string>

namespace velmora {

struct PictureEntry {
    // Full path of the JPEG file (UTF-16). Identifies the entry.
    std::u16string sourcePath;
    // 0 until the loader has read it; see CaptureTime for -1 and 0.
    CaptureTime captureTime = 0;
    // Folder that receives the copy. The new file name follows its text
    // directly, so before an export it ends with the native separator.
    std::u16string destinationPath;

    // Two entries are the same picture exactly when their source paths are
    // the same sequence of UTF-16 code units (case-sensitive, no
    // normalisation). Capture time and destination take no part.
    friend bool operator==(const PictureEntry& a, const PictureEntry& b) {
        return a.sourcePath == b.sourcePath;
    }
};

} // namespace velmora
