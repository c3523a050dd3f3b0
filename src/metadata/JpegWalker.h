#pragma once

// Walks the header sections of one JPEG file, up to the start of the image
// data: it finds each marker, reads each section's payload, keeps the frame
// size and the first comment in the record, and hands the EXIF segment to
// the ExifReader that decodes it. A JPEG embedded in another file (a RAW
// preview, a RAF's JPEG) is walked the same way.
//
// Calling protocol (ReadPictureHeader and ReadHeaderByKind follow it):
//   1. open the file (PictureFile); if that fails, create no walker;
//   2. read the first byte and call ReadSections only when it is 0xFF;
//   3. close the file as soon as ReadSections returns;
//   4. trust the record only when info.hasExif is true. The result of
//      ReadSections and the reader's LastError() explain a failure.
// A walker serves one file. It, its reader and their record belong to one
// thread for their whole life.

#include "metadata/ExifReader.h"
#include "metadata/JpegSection.h"
#include "metadata/PictureFile.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace velmora {

// The number of sections a walker retains in its table; sections behind a
// full table are still read and decoded, but not retained.
inline constexpr int SectionLimit = 20;

// Bounds of one header scan, retained and discarded sections alike: far more
// sections and bytes than any camera writes in front of its image data.
inline constexpr int SectionScanLimit = 4096;
inline constexpr std::uint64_t HeaderByteLimit = std::uint64_t{32} << 20;

class JpegWalker {
public:
    // Receives every section ReadSections reads, retained or not, before the
    // walker handles it; a copy of the section keeps its bytes alive.
    using SectionSink = std::function<void(const JpegSection& section)>;

    // Borrows `reader`, which decodes the EXIF segment into its record and
    // keeps the reason of a failure; it must outlive the walker.
    explicit JpegWalker(ExifReader& reader, SectionSink sink = {});
    JpegWalker(const JpegWalker&) = delete;
    JpegWalker& operator=(const JpegWalker&) = delete;

    // Reads sections from `file`, whose first byte (0xFF) the caller has
    // already consumed, up to and including the first start-of-scan section;
    // nothing behind it is read. Marker codes are found byte by byte, behind
    // any number of fill bytes, and each section's payload is read with one
    // read. Returns true when a start of scan was reached; false after the
    // first malformed length, short read or end of image (see the reader's
    // LastError()); also "Too many sections in jpg file" once
    // SectionScanLimit sections or HeaderByteLimit bytes were read without a
    // start of scan, and "too many padding unsigned chars" (a diagnostic line)
    // when fill bytes reach HeaderByteLimit; both mark the reader's scan cut.
    // What was decoded before a failure stays in the record. The thumbnail
    // bytes the record points to (info.thumbnailData) live as long as the
    // walker.
    bool ReadSections(PictureFile& file);

    int SectionCount() const { return sectionCount; }
    // Entries 0 to SectionCount() - 1 are the retained sections in file order.
    const JpegSection& Section(int index) const {
        return sections.at(static_cast<std::size_t>(index));
    }

private:
    void StoreFrameHeader(const JpegSection& section);
    void StoreComment(const std::uint8_t* data, int length);
    void DiscardSection(bool retained);

    ExifReader& reader;
    ExifInfo& info;
    SectionSink sectionsRead;
    std::array<JpegSection, SectionLimit> sections{};
    int sectionCount = 0;
    // The section being read once the table is full, and the bytes of the
    // last EXIF segment read that way (info.thumbnailData may point into them).
    JpegSection unretained;
    std::shared_ptr<std::uint8_t[]> unretainedExif;
    bool commentStored = false; // the first comment section was kept
};

} // namespace velmora
