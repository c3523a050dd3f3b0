#pragma once

// Reads the metadata of one picture or video file: open, tell the kind by the
// first bytes (DetectFileKind), let the walker of that container find the
// EXIF block (or a video's header) and hand it to the one EXIF decoder,
// close. The one entry point for capture times, the property listing, the
// loader and the tools. Any thread; calls on different threads share nothing.

#include "metadata/ExifInfo.h"
#include "metadata/ExifReader.h"
#include "metadata/FileKind.h"
#include "metadata/JpegWalker.h"
#include "metadata/PictureFile.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace velmora {

// How reading one file's header went. Callers decide by info.hasExif; these
// fields only explain.
struct HeaderReading {
    bool opened = false;     // the file could be opened for reading
    std::string openFailure; // why not: "not a regular file", "Permission denied", ...
    std::uint64_t size = 0;  // the opened file's size
    bool scanned = false;    // its kind was told (info.kind), so its walker ran
    bool completed = false;  // the walk got through: a JPEG's scan reached the image
                             // data, another kind's metadata was found and decoded
    std::string lastError;   // the last failure text (the reason a file shows
                             // "Not Available"), or empty
};

// Tells the kind of the open `file` by its first bytes (info.kind; the file is
// read from its start) and lets that kind's walker feed `reader`, whose record
// is `info`. True when the walk completed; an unknown kind stores its reason
// in the reader. The file stays open; info.thumbnailData is left null when
// its bytes went with the walker (a JPEG's). `sections` sees every header
// section of a JPEG (JpegWalker::SectionSink). For callers that watch the
// reader (ExifReader::WatchDateTexts) or work on a file they opened.
bool ReadHeaderByKind(PictureFile& file, ExifReader& reader, ExifInfo& info,
                      const JpegWalker::SectionSink& sections = {});

// Lets the walker of `kind` read the open `file` (from its start) whatever
// its first bytes say, as ReadHeaderByKind does once it has told the kind;
// info.kind becomes `kind`. For the fuzzers, which feed each walker bytes of
// any kind; `kind` must not be Unknown.
bool ReadHeaderOfKind(FileKind kind, PictureFile& file, ExifReader& reader, ExifInfo& info);

// Reads the metadata of the file at `path` into `info`, which must be
// value-initialised; info.kind tells what the file was taken for. The file is closed before the
// function returns and the reader is gone, so info.thumbnailData is left null (its bytes died with
// the reader); info.thumbnailSize stays. The diagnostic lines go to `diagnostics`.
// `path` is a file-system path, opened as it is (PictureFile); a text is
// no path (FileSystemPathOf makes one).
HeaderReading ReadPictureHeader(const std::filesystem::path& path, ExifInfo& info,
                                const ExifReader::DiagnosticSink& diagnostics = {});
HeaderReading ReadPictureHeader(const std::u16string& path, ExifInfo& info,
                                const ExifReader::DiagnosticSink& diagnostics = {}) = delete;

} // namespace velmora
