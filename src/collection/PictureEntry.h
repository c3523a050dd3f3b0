#pragma once

// One loaded picture: where it comes from, when it was taken and which folder
// its copy goes to.
//
// A plain value type; copies are independent. Any thread, as long as one
// entry is not written by two threads at once.

#include "collection/NativePath.h"
#include "metadata/CaptureTime.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace velmora {

struct PictureEntry {
    PictureEntry() = default;
    // An entry for the picture at the path text `text`, whose file-system path
    // is worked out from the text here, once (FileSystemPathOf; left empty
    // when the text names no file).
    PictureEntry(std::u16string text, CaptureTime time, std::u16string destination)
        : sourcePath(std::move(text)),
          file(FileSystemPathOf(sourcePath).value_or(std::filesystem::path())), captureTime(time),
          destinationPath(std::move(destination)) {}
    // An entry for a picture found on the file system: `path` as the system
    // gave it, `text` the text made from it (TextOfFileSystemPath).
    PictureEntry(std::u16string text, std::filesystem::path path)
        : sourcePath(std::move(text)), file(std::move(path)) {}

    // Full path of the picture or video file (UTF-16), as shown. Identifies the entry.
    std::u16string sourcePath;
    // The file-system path the picture was loaded from, in its native form:
    // every step that opens, copies or identifies the file uses it and never
    // converts sourcePath again. Empty for an entry whose text names no file.
    std::filesystem::path file;
    // 0 until the loader has read it; see CaptureTime for -1 and 0. The
    // effective time: the recorded time shifted by its camera's offset, or
    // the time replaced by hand. Order, grid, date folders and export names
    // use it.
    CaptureTime captureTime = 0;
    // Folder that receives the copy. The new file name follows its text
    // directly, so before an export it ends with the native separator.
    std::u16string destinationPath;

    // The capture time as the file records it (0 until the loader has read
    // it); never shifted.
    CaptureTime recordedTime = 0;
    // The wall-clock reading recordedTime was made of (ExifDateTimeReading),
    // which tells a reading the local clock skips (02:30 the night clocks jump
    // from 02:00 to 03:00) from the one it was taken for; nothing when not
    // read from a file.
    std::optional<std::int64_t> recordedReading;
    // The camera's identity ("Make Model #serial", see CameraIdentity); empty
    // when the picture records none.
    std::u16string camera{};
    // SubSecTimeOriginal in microseconds; -1 when not recorded. Orders the
    // pictures of one second.
    std::int32_t subSecond = -1;
    // OffsetTimeOriginal ("+02:00"); empty when not recorded.
    std::u16string zone{};
    // The moment of the picture's GPS fix, milliseconds since 1970 UTC
    // (CaptureRecord::gpsTime); nothing when not recorded.
    std::optional<std::int64_t> gpsTime;
    // Taken by a phone (CaptureRecord::phone).
    bool phone = false;
    // The time was replaced by hand (the capture-time adjustment): camera
    // offsets leave it alone.
    bool timeReplaced = false;
    // The offset of the picture's camera in force (seconds, added to the
    // recorded wall-clock reading by the calendar); 0 when none applies.
    // captureTime is the recorded time moved by it, unless the result lies
    // outside the usable range (IsCorrectionOutOfRange).
    std::int64_t clockOffset = 0;
    // The place in which the holding PictureList took the entry in (see
    // PictureList::append); orders the pictures of one moment (CaptureOrder.h).
    std::uint64_t loadOrder = 0;

    // Two entries are the same picture exactly when their source paths are
    // the same sequence of UTF-16 code units (case-sensitive, no
    // normalisation). Capture time and destination take no part.
    friend bool operator==(const PictureEntry& a, const PictureEntry& b) {
        return a.sourcePath == b.sourcePath;
    }
};

} // namespace velmora
