#pragma once

// Decodes the EXIF (TIFF) blocks a file's walker hands it into the caller's
// ExifInfo record: a JPEG's EXIF segment (JpegWalker), a HEIF's Exif item, a
// RAW file's directories, a CR3's CMT boxes. It also keeps the reason a
// walk failed (LastError) and its diagnostic lines, so that every file has
// one place for them whatever its kind.
//
// A reader serves one file and is then destroyed. It and its record belong to
// one thread for their whole life; readers on different threads share nothing.

#include "metadata/ByteOrder.h"
#include "metadata/ExifInfo.h"
#include "metadata/FileRange.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora {

class ExifReader {
public:
    // Receives the walk's two diagnostic lines ("too many padding unsigned
    // chars\n", "No image in jpeg!\n", from JpegWalker) on the reader's
    // thread. Without a sink they are dropped: a windowed program has no
    // standard output to show.
    using DiagnosticSink = std::function<void(std::string_view line)>;

    // A date text met in an EXIF directory: DateTimeOriginal, DateTimeDigitized
    // or DateTime, in any directory of any EXIF segment, in any format.
    // `value` holds `byteCount` bytes (every one inside the segment) and is
    // valid only during the call, as is `places`: where those bytes lie, in
    // order, counted as info.originalDateTimeOffset is (one run, unless the
    // block was joined from several places of the file).
    struct DateText {
        std::uint16_t tag = 0;
        std::uint16_t format = 0;
        std::span<const FileRange> places;
        const std::uint8_t* value = nullptr;
        std::uint64_t byteCount = 0;
    };
    using DateTextSink = std::function<void(const DateText& text)>;

    // Borrows `record`, which must be value-initialised and outlive the reader.
    explicit ExifReader(ExifInfo& record, DiagnosticSink sink = {});

    // Sinks called on the reader's thread while it reads; set before reading.
    void WatchDateTexts(DateTextSink sink) { dateTexts = std::move(sink); }
    // True when a sink watches the date texts (a rewrite reads the file).
    bool WatchesDateTexts() const { return static_cast<bool>(dateTexts); }
    // Receives where the bytes of each XMP packet a TIFF directory holds lie
    // (tag 700, as RAW files keep one), in order, counted as DateText::places.
    using XmpPacketSink = std::function<void(std::span<const FileRange> places)>;
    void WatchXmpPackets(XmpPacketSink sink) { xmpPackets = std::move(sink); }
    // For the walkers that find XMP packets of their own (a HEIF's XMP item):
    // whether anyone watches, and the packet's places handed on.
    bool WatchingXmpPackets() const { return static_cast<bool>(xmpPackets); }
    void ReportXmpPacket(std::span<const FileRange> places) {
        if (xmpPackets) {
            xmpPackets(places);
        }
    }
    // Finds the places in the file of the `length` bytes at `offset` of a
    // block whose bytes were joined from several places (a HEIF item's
    // extents), before the DateTextSink and XmpPacketSink see them: appends
    // them to `places` in order; false when a byte has none (the value is
    // then not passed on). Set by the walker around its decode, and cleared
    // again ({}) before what it captures goes away.
    using OffsetMap = std::function<bool(std::uint64_t offset, std::uint64_t length,
                                         std::vector<FileRange>& places)>;
    void MapDateTextOffsets(OffsetMap map) { dateTextMap = std::move(map); }
    ExifReader(const ExifReader&) = delete;
    ExifReader& operator=(const ExifReader&) = delete;

    // Decodes an EXIF segment: `segment` is its "Exif" text, `length` the
    // section length as read from the file (two length bytes included), so
    // `length` - 2 bytes are readable from `segment`; `segmentFileOffset` is
    // where segment[0] lies in the file (0 when the segment is decoded alone:
    // offsets then count from its "Exif" text). Returns true when the first
    // directory decoded; the caller makes it info.hasExif. May clear
    // trailing spaces of a UserComment value in place.
    bool DecodeExifSegment(std::uint8_t* segment, int length, std::uint64_t segmentFileOffset = 0);

    // How much of its file a TIFF block holds.
    enum class BlockCoverage {
        Whole, // every value and directory it points to (an Exif item, a CMT box)
        Prefix // the first bytes of a larger file (a RAW file's directories):
               // values, sub-directories and further directories behind the
               // block's end are left out silently
    };

    // Decodes a TIFF block ("II" or "MM", the magic 42, or a RAW file's own
    // magic 0x55 / "RO" / "RS", and the first directory's offset) as
    // DecodeExifSegment decodes the block behind "Exif\0\0", with the same
    // failure texts. `blockFileOffset` is where block[0] lies in the file:
    // info.originalDateTimeOffset and the DateText offsets count from the
    // file's start. Returns true when the first directory decoded. Several
    // blocks may be decoded into one record in turn (a CR3's CMT1, CMT2).
    bool DecodeTiffBlock(std::uint8_t* block, std::uint32_t blockLength,
                         std::uint64_t blockFileOffset,
                         BlockCoverage coverage = BlockCoverage::Whole);

    // Decodes a TIFF block whose first directory is a GPS directory (a CR3's
    // CMT4), as DecodeTiffBlock decodes a block, into info.gpsDateStamp and
    // info.gpsTimeStamp only. Decode it before the blocks of the picture's
    // own directories. True when its directory decoded.
    bool DecodeGpsBlock(std::uint8_t* block, std::uint32_t blockLength,
                        std::uint64_t blockFileOffset);

    // Decodes one directory at `directory` (inside the TIFF block or at its
    // end) with its sub-directories and its next directory; offsets count from
    // `block`, which holds `blockLength` bytes. Every read stays inside the
    // block; a directory met again, nested deeper than DirectoryDepthLimit or
    // beyond DirectoryLimit directories in one segment fails with "Illegal
    // subdirectory link". When a tag occurs in several of the picture's own
    // directories, the last one decoded wins; the thumbnail's directory (the
    // first directory's next one) only fills fields that those left unset.
    // The GPS directory a picture's own directory points to gives
    // info.gpsDateStamp and info.gpsTimeStamp. False when this directory failed.
    bool DecodeDirectory(std::uint8_t* directory, std::uint8_t* block, std::uint32_t blockLength);

    // The numeric reading of the first component of `value` in `format`
    // (0 for formats 0, 2, 7, for codes above 12 and for a zero denominator).
    // `value` must hold at least one component.
    double ReadNumber(const std::uint8_t* value, int format) const;

    // Two or four bytes in the current block's byte order.
    std::uint16_t Read16(const std::uint8_t* bytes) const;
    std::uint32_t Read32(const std::uint8_t* bytes) const;
    std::int32_t Read32Signed(const std::uint8_t* bytes) const;

    // The text of the last failure; empty when there was none.
    std::string_view LastError() const;
    // True when the file's walker marked that parts of its metadata lie
    // beyond the bytes it reads (MarkScanCut: a JPEG's scan stopped at one of
    // its bounds, a RAW file's directories reach past its window): what lies
    // behind was not looked at.
    bool ScanCut() const { return scanCut; }
    void MarkScanCut() { scanCut = true; }
    // The record the reader fills, for the walker that feeds it.
    ExifInfo& Record() { return info; }
    bool IsBigEndian() const { return order.IsBig(); }
    std::int32_t LargestImageDimension() const { return largestImageDimension; }
    // PixelXDimension and PixelYDimension of the last block decoded; 0 when
    // it has none (or a value that is not a positive number).
    std::int32_t PixelWidth() const { return pixelWidth; }
    std::int32_t PixelHeight() const { return pixelHeight; }

    // Bounds of the directory walk of one EXIF segment. A camera nests three
    // levels (first directory, EXIF, interoperability) plus the thumbnail.
    static constexpr int DirectoryDepthLimit = 8;
    static constexpr int DirectoryLimit = 32;

    // Sets the text of the last failure; walkers of other containers report
    // through it too, so that every file has one place for its reason. Fail
    // does the same and returns false.
    void StoreError(std::string_view text);
    bool Fail(std::string_view text);
    // Hands a walker's diagnostic line to the sink, if there is one.
    void Diagnose(std::string_view line) const;

private:
    enum class TiffMagic { Exif, Raw };
    void StartBlock();
    bool DecodeTiffHeader(std::uint8_t* block, std::uint32_t blockLength,
                          std::uint64_t blockFileOffset, TiffMagic magic);
    bool DecodeDirectoryAt(std::uint32_t offset, std::uint8_t* block, std::uint32_t blockLength);
    bool DecodeEntries(std::uint32_t offset, std::uint8_t* block, std::uint32_t blockLength);
    void StoreTag(std::uint16_t tag, int format, std::uint32_t components, std::uint8_t* value,
                  std::uint64_t byteCount, std::uint64_t fileOffset, std::uint32_t& thumbnailOffset,
                  std::uint32_t& thumbnailLength);
    void StoreUserComment(std::uint8_t* value, std::uint64_t byteCount);
    // A value of the GPS directory: GPSDateStamp (ASCII) and GPSTimeStamp
    // (three RATIONALs); any other tag, format or count is passed over.
    void StoreGpsTag(std::uint16_t tag, int format, std::uint32_t components,
                     const std::uint8_t* value, std::uint64_t byteCount);
    void RememberMainDirectoryTag(std::uint16_t tag);

    ExifInfo& info;
    std::array<char, 256> lastError{};
    std::int32_t largestImageDimension = 0;
    std::int32_t pixelWidth = 0;
    std::int32_t pixelHeight = 0;
    // Serial numbers met outside BodySerialNumber in the current block: a
    // DNG's CameraSerialNumber, then the maker note's; the first of them
    // stands in for a BodySerialNumber the block lacks.
    std::string cameraSerial;
    std::string makerNoteSerial;
    ByteOrder order = ByteOrder::Little(); // the current block's

    DiagnosticSink diagnostics;
    DateTextSink dateTexts;
    OffsetMap dateTextMap;
    std::vector<FileRange> valuePlaces; // scratch of the DateText and XMP sinks
    XmpPacketSink xmpPackets;
    // The TIFF block being decoded and the offset of its first byte in the file.
    const std::uint8_t* blockStart = nullptr;
    std::uint64_t blockFileStart = 0;
    bool partialBlock = false; // BlockCoverage::Prefix
    bool scanCut = false;      // the walk stopped at a bound
    // Offsets of the directories entered in the current segment.
    std::array<std::uint32_t, DirectoryLimit> visitedDirectories{};
    std::size_t visitedCount = 0;
    int directoryDepth = 0;
    // Tags met in the picture's own directories of the current segment, which
    // the thumbnail's directory (the first directory's next one and all below
    // it) does not overwrite. A fixed array, filled without a search: a reader
    // serves one file, and thousands are read in a row. When it is full, only
    // the tags the record keeps are kept, each once.
    std::array<std::uint16_t, 128> mainDirectoryTags{};
    std::size_t mainDirectoryTagCount = 0;
    bool inThumbnailDirectory = false;
    // Decoding the GPS directory (GpsPointer of a picture's own directory).
    bool inGpsDirectory = false;
};

} // namespace velmora
