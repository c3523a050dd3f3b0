/*
 * Picks a RAW file's preview from candidate byte ranges. Also reads an embedded JPEG's header
 * sections through JpegWalker, which hands its EXIF segment to the caller's ExifReader.
 */
#include "metadata/EmbeddedJpeg.h"

#include "metadata/JpegWalker.h"

#include <algorithm>
#include <array>
#include <limits>

namespace velmora {

void KeepLargestPreview(PictureFile& file, std::vector<JpegCandidate> candidates, ExifInfo& info) {
    // Largest first; the stable sort lets the earlier candidate win a tie in length.
    std::stable_sort(
        candidates.begin(), candidates.end(),
        [](const JpegCandidate& a, const JpegCandidate& b) { return a.length > b.length; });
    for (const JpegCandidate& candidate : candidates) {
        // Skips ranges shorter than 4 bytes, or extending past the file's end. The end check is
        // written as a subtraction so offset plus length cannot overflow. Also skips lengths too
        // large for the 32-bit previewLength.
        if (candidate.length < 4 || candidate.offset > file.Size() ||
            candidate.length > file.Size() - candidate.offset ||
            candidate.length > std::numeric_limits<std::uint32_t>::max()) {
            continue;
        }
        std::array<std::uint8_t, 2> start{};
        if (file.ReadAt(candidate.offset, start.data(), start.size()) && start[0] == 0xFF &&
            start[1] == 0xD8) {
            info.previewOffset = candidate.offset;
            info.previewLength = static_cast<std::uint32_t>(candidate.length);
            return;
        }
    }
}

bool ReadEmbeddedJpegHeader(PictureFile& file, ExifReader& reader, std::uint64_t offset) {
    if (!file.Seek(offset) || file.Get() != 0xFF) {
        reader.StoreError("No embedded JPEG where the file says");
        return false;
    }
    JpegWalker walker(reader);
    const bool read = walker.ReadSections(file);
    reader.Record().thumbnailData = nullptr; // its bytes go with the walker
    return read;
}

} // namespace velmora
