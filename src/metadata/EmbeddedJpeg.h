#pragma once

// JPEG pictures embedded in other files (RAW previews, a RAF's JPEG, a RW2's
// full-size JPEG): choosing the preview and reading an embedded JPEG's header
// sections with the one JPEG reader.
//
// Any thread; the file, reader and record belong to the caller's thread.

#include "metadata/ExifInfo.h"
#include "metadata/ExifReader.h"
#include "metadata/PictureFile.h"

#include <cstdint>
#include <vector>

namespace velmora {

struct JpegCandidate {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

// Sets info.previewOffset / previewLength to the largest of `candidates` that
// lies inside the file and begins with FF D8 (two bytes are read per
// candidate looked at, largest first). Leaves them unset when none does.
void KeepLargestPreview(PictureFile& file, std::vector<JpegCandidate> candidates, ExifInfo& info);

// Reads the header sections of the JPEG at `offset` of `file` with the JPEG
// walker (JpegWalker), so its EXIF segment, decoded by `reader`, fills the
// reader's record with offsets counted from the file's start (its
// thumbnailData left null). False when no JPEG starts there or
// its sections are malformed (the reason is the reader's LastError()).
bool ReadEmbeddedJpegHeader(PictureFile& file, ExifReader& reader, std::uint64_t offset);

} // namespace velmora
