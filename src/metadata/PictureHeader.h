#pragma once

// Reads the header sections of one picture file by the ExifReader's calling
// protocol: open, check the first byte, read the sections, close. Used for capture times, the
// property listing and velmora-exif. Any thread; calls on different threads share nothing.

#include "metadata/ExifInfo.h"
#include "metadata/ExifReader.h"

#include <filesystem>
#include <string>

namespace velmora {

// How reading one file's header went. Callers decide by info.hasExif; these
// fields only explain.
struct HeaderReading {
    bool opened = false;     // the file could be opened for reading
    std::string openFailure; // why not: "not a regular file", "Permission denied", ...
    bool scanned = false;    // it began with 0xFF, so its sections were read
    bool completed = false;  // the scan reached the start of the image data
    std::string lastError;   // the reader's last failure text, or empty
};

// Reads the header sections of the file at `path` into `info`, which must be
// value-initialised. The file is closed before the function returns and the
// reader is gone, so info.thumbnailData is left null (its bytes died with the
// reader); info.thumbnailSize stays. The diagnostic lines go to `diagnostics`.
HeaderReading ReadPictureHeader(const std::u16string& path, ExifInfo& info,
                                const ExifReader::DiagnosticSink& diagnostics = {});
// The same for a file-system path, opened as it is (PictureFile).
HeaderReading ReadPictureHeader(const std::filesystem::path& path, ExifInfo& info,
                                const ExifReader::DiagnosticSink& diagnostics = {});

} // namespace velmora
