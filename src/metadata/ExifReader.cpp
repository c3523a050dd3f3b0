/*
 * Decodes TIFF-structured EXIF blocks into the caller's ExifInfo record and keeps the text of the
 * last failure. Each public entry (an EXIF segment, a TIFF block that may be only a prefix of its
 * file, or a GPS block) first resets the per-block state in StartBlock. DecodeTiffHeader then
 * picks the byte order, checks the magic and the first directory's offset, and starts the walk.
 * DecodeDirectoryAt guards against loops and excessive nesting, and DecodeEntries reads each
 * 12-byte entry, checks that its value lies inside the block, feeds the date and XMP sinks, stores
 * the value through StoreTag or StoreGpsTag, and follows sub-directory, GPS and next-directory
 * links. The flags partialBlock, inGpsDirectory and inThumbnailDirectory, together with the list
 * of tags seen in the picture's own directories, steer how each entry is treated during the
 * recursion.
 */
#include "metadata/ExifReader.h"

#include "metadata/ExifTags.h"
#include "metadata/MakerNoteSerial.h"
#include "metadata/TiffEntry.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <span>
#include <utility>

namespace velmora {

namespace {

// The format codes a directory of an EXIF block may use.
constexpr std::uint16_t LastExifFormat = 12;

// Truncation toward zero that stays defined for any double: NaN gives 0,
// values beyond the 32-bit range give its nearest end.
std::int32_t ToInt(double number) {
    // NaN has to be caught before the clamp: every comparison with NaN is false, so clamp would
    // pass it through, and converting NaN to an integer is undefined.
    if (std::isnan(number)) {
        return 0;
    }
    // For example, 3e9 becomes 2147483647 and -7.9 truncates to -7.
    number = std::clamp(number, double{std::numeric_limits<std::int32_t>::min()},
                        double{std::numeric_limits<std::int32_t>::max()});
    return static_cast<std::int32_t>(number);
}

std::uint32_t ToUnsigned(double number) {
    // NaN, zero and negative numbers all give 0. A fraction is truncated, so 1234.9 gives 1234,
    // and anything above 4294967295 is capped there.
    if (std::isnan(number) || number <= 0) {
        return 0;
    }
    return static_cast<std::uint32_t>(
        std::min(number, double{std::numeric_limits<std::uint32_t>::max()}));
}

// Rounds to single precision; magnitudes beyond its range become infinities.
float ToFloat(double number) {
    // Converting a double outside float's range is undefined, so those cases are mapped to
    // infinities by hand; for example, 1e300 gives +infinity.
    constexpr double largest = std::numeric_limits<float>::max();
    if (number > largest) {
        return std::numeric_limits<float>::infinity();
    }
    if (number < -largest) {
        return -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(number);
}

// Inches per unit of a ResolutionUnit or FocalPlaneResolutionUnit value.
void StoreUnit(float& field, std::int32_t unit) {
    // Values 1 and 2 both count as one inch. Values 3, 4 and 5 give 1/2.54 (about 0.3937), 1/25.4
    // and 1/25400. Any other value leaves the field as it was, so an earlier block's unit
    // survives.
    switch (unit) {
    case 1:
    case 2:
        field = 1.0F;
        break;
    case 3:
        field = static_cast<float>(1 / 2.54);
        break;
    case 4:
        field = static_cast<float>(1 / 25.4);
        break;
    case 5:
        field = static_cast<float>(1 / 25400.0);
        break;
    default:
        break;
    }
}

// Copies up to the first zero byte, at most `maximum` bytes and never more than
// the value holds, then terminates.
template <std::size_t Capacity>
void CopyText(std::array<char, Capacity>& field, const std::uint8_t* value, std::uint64_t available,
              std::size_t maximum) {
    // At least one byte must exist for the terminator.
    static_assert(Capacity > 0);
    // For example, a 10-byte Make value with maximum 31 in a 32-byte field gives a limit of 10. A
    // value without a zero byte is copied whole, and the terminator goes at index 10.
    const std::size_t limit =
        static_cast<std::size_t>(std::min<std::uint64_t>({available, maximum, Capacity - 1}));
    std::size_t length = 0;
    while (length < limit && value[length] != 0) {
        field[length] = static_cast<char>(value[length]);
        ++length;
    }
    // `length` never exceeds Capacity - 1, so the terminator always fits.
    field[length] = '\0';
}

// The tags that StoreTag keeps in the record (the cases of its switch; a tag
// added there belongs here too); the others leave the record unchanged.
constexpr auto RecordedTags = [] {
    // Sorted at compile time so that IsRecordedTag can binary-search the 31 tags.
    std::array<std::uint16_t, 31> tags{tag::Make,
                                       tag::Model,
                                       tag::Orientation,
                                       tag::XResolution,
                                       tag::YResolution,
                                       tag::ResolutionUnit,
                                       tag::ThumbnailOffset,
                                       tag::ThumbnailLength,
                                       tag::ExposureTime,
                                       tag::FNumber,
                                       tag::ExposureProgram,
                                       tag::IsoSpeed,
                                       tag::ExifVersion,
                                       tag::DateTimeOriginal,
                                       tag::OffsetTimeOriginal,
                                       tag::CompressedBitsPerPixel,
                                       tag::Brightness,
                                       tag::ExposureBias,
                                       tag::SubjectDistance,
                                       tag::MeteringMode,
                                       tag::LightSource,
                                       tag::Flash,
                                       tag::FocalLength,
                                       tag::UserComment,
                                       tag::SubSecTimeOriginal,
                                       tag::PixelXDimension,
                                       tag::PixelYDimension,
                                       tag::FocalPlaneXResolution,
                                       tag::FocalPlaneYResolution,
                                       tag::FocalPlaneResolutionUnit,
                                       tag::BodySerialNumber};
    std::sort(tags.begin(), tags.end());
    return tags;
}();
// Compile-time check that no tag is listed twice and that tag 0 is not among them.
static_assert(std::adjacent_find(RecordedTags.begin(), RecordedTags.end()) == RecordedTags.end() &&
              RecordedTags.front() != 0);

bool IsRecordedTag(std::uint16_t tag) {
    return std::binary_search(RecordedTags.begin(), RecordedTags.end(), tag);
}

} // namespace

ExifReader::ExifReader(ExifInfo& record, DiagnosticSink sink)
    : info(record), diagnostics(std::move(sink)) {}

std::string_view ExifReader::LastError() const {
    return TextOf(lastError);
}

void ExifReader::StoreError(std::string_view text) {
    // Texts longer than 255 characters are cut to their first 255 so the terminator still fits.
    const std::size_t length = std::min(text.size(), lastError.size() - 1);
    std::copy_n(text.data(), length, lastError.data());
    lastError[length] = '\0';
}

bool ExifReader::Fail(std::string_view text) {
    StoreError(text);
    return false;
}

void ExifReader::Diagnose(std::string_view line) const {
    if (diagnostics) {
        diagnostics(line);
    }
}

std::uint16_t ExifReader::Read16(const std::uint8_t* bytes) const {
    // `order` is the one DecodeTiffHeader chose for the current block; before any block it is
    // little-endian.
    return order.U16(bytes);
}

std::uint32_t ExifReader::Read32(const std::uint8_t* bytes) const {
    return order.U32(bytes);
}

std::int32_t ExifReader::Read32Signed(const std::uint8_t* bytes) const {
    return static_cast<std::int32_t>(Read32(bytes));
}

// The cases are the TIFF format codes: 1 BYTE, 3 SHORT, 4 LONG, 5 RATIONAL, 6 SBYTE, 8 SSHORT, 9
// SLONG, 10 SRATIONAL, 11 FLOAT and 12 DOUBLE. For a rational such as 1/250, the division is done
// in double and gives 0.004 rather than 0.
double ExifReader::ReadNumber(const std::uint8_t* value, int format) const {
    switch (format) {
    case 1:
        return value[0];
    case 3:
        return Read16(value);
    case 4:
        return Read32(value);
    case 5: {
        const std::uint32_t denominator = Read32(value + 4);
        return denominator == 0 ? 0.0 : static_cast<double>(Read32(value)) / denominator;
    }
    case 6:
        return static_cast<std::int8_t>(value[0]);
    case 8:
        return static_cast<std::int16_t>(Read16(value));
    case 9:
        return Read32Signed(value);
    case 10: {
        const std::int32_t denominator = Read32Signed(value + 4);
        return denominator == 0 ? 0.0 : static_cast<double>(Read32Signed(value)) / denominator;
    }
    case 11:
        // The four bytes are first put into host order by Read32 and then reinterpreted as an IEEE
        // float.
        return std::bit_cast<float>(Read32(value));
    case 12: {
        return std::bit_cast<double>(order.U64(value));
    }
    default:
        return 0;
    }
}

void ExifReader::StartBlock() {
    // Only flashUsed and comments are cleared in the record. Every other field is kept, so several
    // blocks decoded in turn fill one record, and each block overwrites only the tags it holds.
    info.flashUsed = 0;
    info.comments.fill('\0');
    largestImageDimension = 0;
    pixelWidth = 0;
    pixelHeight = 0;
    cameraSerial.clear();
    makerNoteSerial.clear();
    visitedCount = 0;
    directoryDepth = 0;
    mainDirectoryTagCount = 0;
    inThumbnailDirectory = false;
}

bool ExifReader::DecodeExifSegment(std::uint8_t* segment, int length,
                                   std::uint64_t segmentFileOffset) {
    // The per-block state is reset before any check, so a segment that fails at its header leaves
    // no state from an earlier block.
    StartBlock();
    // `length` counts the two length bytes in front of `segment`.
    const int available = length - 2;
    // The six bytes "Exif\0\0" must be readable. With length 8, the header matches, and
    // DecodeTiffHeader then gets 0 bytes and fails on the alignment marker.
    if (available < 6 || std::memcmp(segment, "Exif\0\0", 6) != 0) {
        return Fail("Incorrect Exif header");
    }
    // The TIFF header starts right after the six identifier bytes, so its file offset moves by 6.
    // TiffMagic::Exif accepts only the magic 42.
    return DecodeTiffHeader(segment + 6, static_cast<std::uint32_t>(available - 6),
                            segmentFileOffset + 6, TiffMagic::Exif);
}

bool ExifReader::DecodeTiffBlock(std::uint8_t* block, std::uint32_t blockLength,
                                 std::uint64_t blockFileOffset, BlockCoverage coverage) {
    StartBlock();
    // The flag holds only for this block and is cleared afterwards, so later Whole decodes report
    // every overrun.
    partialBlock = coverage == BlockCoverage::Prefix;
    const bool decoded = DecodeTiffHeader(block, blockLength, blockFileOffset, TiffMagic::Raw);
    partialBlock = false;
    return decoded;
}

bool ExifReader::DecodeGpsBlock(std::uint8_t* block, std::uint32_t blockLength,
                                std::uint64_t blockFileOffset) {
    StartBlock();
    // While the flag is set, every entry of the block goes to StoreGpsTag. No sink, pointer or
    // next directory is looked at.
    inGpsDirectory = true;
    const bool decoded = DecodeTiffHeader(block, blockLength, blockFileOffset, TiffMagic::Raw);
    inGpsDirectory = false;
    return decoded;
}

bool ExifReader::DecodeTiffHeader(std::uint8_t* block, std::uint32_t blockLength,
                                  std::uint64_t blockFileOffset, TiffMagic magic) {
    // Two bytes are needed for the "II" or "MM" byte-order mark.
    if (blockLength < 2) {
        return Fail("Invalid Exif alignment marker.");
    }
    if (block[0] == 'I' && block[1] == 'I') {
        order = ByteOrder::Little();
    } else if (block[0] == 'M' && block[1] == 'M') {
        order = ByteOrder::Big();
    } else {
        return Fail("Invalid Exif alignment marker.");
    }
    // Olympus and Panasonic RAW files carry magics of their own.
    const std::uint16_t found = blockLength < 4 ? 0 : Read16(block + 2);
    const bool known = found == 0x2A || (magic == TiffMagic::Raw &&
                                         (found == 0x55 || found == 0x4F52 || found == 0x5352));
    if (!known) {
        return Fail("Invalid Exif start (1)");
    }
    if (blockLength < 8) {
        return Fail("Suspicious offset of first IFD value");
    }
    // The first directory may stand anywhere behind the 8-byte header, as long
    // as its entry count lies inside the block: editors and raw converters
    // put it behind other data.
    const std::uint32_t firstOffset = Read32(block + 4);
    // An offset below 8 would point into the header. The 2-byte entry count must fit, and the sum
    // is computed in 64 bits so an offset near 2^32 cannot wrap. For example, in a 100-byte block,
    // offset 98 passes and 99 fails.
    if (firstOffset < 8 || std::uint64_t{firstOffset} + 2 > blockLength) {
        return Fail("Suspicious offset of first IFD value");
    }
    // DecodeEntries computes file offsets from these two values. They are cleared afterwards, so a
    // direct DecodeDirectory call counts offsets from its own block, starting at 0.
    blockStart = block;
    blockFileStart = blockFileOffset;
    const bool decoded = DecodeDirectoryAt(firstOffset, block, blockLength);
    blockStart = nullptr;
    blockFileStart = 0;
    // This runs even when the walk failed. A DNG's CameraSerialNumber wins over the maker note's
    // serial, and if both are empty the field stays empty.
    if (info.bodySerialNumber[0] == '\0') {
        const std::string& serial = cameraSerial.empty() ? makerNoteSerial : cameraSerial;
        CopyText(info.bodySerialNumber, reinterpret_cast<const std::uint8_t*>(serial.data()),
                 serial.size(), info.bodySerialNumber.size() - 1);
    }
    if (!decoded) {
        return false;
    }
    // For example, a largest dimension of 3000, unit 3 (about 0.3937) and an X resolution of 1000
    // give a ccdWidth of about 1.18. The product is skipped when no X resolution was stored, which
    // avoids a division by zero.
    if (info.focalPlaneXRes != 0) {
        info.ccdWidth =
            static_cast<float>(largestImageDimension) * info.focalPlaneUnits / info.focalPlaneXRes;
    }
    return true;
}

bool ExifReader::DecodeDirectory(std::uint8_t* directory, std::uint8_t* block,
                                 std::uint32_t blockLength) {
    // `directory` must lie inside `block`, so the difference fits the 32-bit offset.
    return DecodeDirectoryAt(static_cast<std::uint32_t>(directory - block), block, blockLength);
}

bool ExifReader::DecodeDirectoryAt(std::uint32_t offset, std::uint8_t* block,
                                   std::uint32_t blockLength) {
    const auto visited = std::span(visitedDirectories).first(visitedCount);
    const bool seen = std::find(visited.begin(), visited.end(), offset) != visited.end();
    // `visitedCount` is never decremented within a segment, so the limit of 32 counts every
    // directory entered. `directoryDepth` counts only the current chain of nesting.
    if (seen || visitedCount >= visitedDirectories.size() ||
        directoryDepth >= DirectoryDepthLimit) {
        return Fail("Illegal subdirectory link");
    }
    // The offset is recorded before decoding, so a link back to any directory on the current chain
    // fails instead of recursing.
    visitedDirectories[visitedCount++] = offset;
    ++directoryDepth;
    const bool decoded = DecodeEntries(offset, block, blockLength);
    // The depth is restored whether or not the directory decoded.
    --directoryDepth;
    return decoded;
}

bool ExifReader::DecodeEntries(std::uint32_t offset, std::uint8_t* block,
                               std::uint32_t blockLength) {
    // The check is repeated here because DecodeDirectory and the link-following code reach this
    // point with offsets that have only been checked by their callers.
    if (std::uint64_t{offset} + 2 > blockLength) {
        return Fail("Illegally sized directory");
    }
    std::uint8_t* directory = block + offset;
    const std::uint32_t count = Read16(directory);
    const std::uint64_t entriesEnd = std::uint64_t{offset} + TiffEntriesSize(count);
    // A Prefix block tolerates a truncated sub-directory (depth 2 or more), which counts as
    // decoded with nothing stored. Its first directory still has to fit.
    if (entriesEnd > blockLength) {
        // A further directory of a RAW file may lie behind the bytes read.
        return (partialBlock && directoryDepth > 1) || Fail("Illegally sized directory");
    }

    std::uint32_t thumbnailOffset = 0;
    std::uint32_t thumbnailLength = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        // The entries are 12 bytes each and follow the 2-byte count.
        std::uint8_t* const entryBytes = directory + 2 + 12 * std::size_t{i};
        const TiffEntry entry = ReadTiffEntry(entryBytes, order);
        const std::uint16_t tag = entry.tag;
        const std::uint16_t format = entry.format;
        const std::uint32_t components = entry.components;
        // An unknown format aborts this directory, but the values already stored from earlier
        // entries remain in the record.
        if (format > LastExifFormat) {
            return Fail("Illegal format code in EXIF dir");
        }
        const std::uint64_t byteCount = entry.byteCount;
        std::uint8_t* value = entryBytes + 8; // the value held in place
        if (!entry.Inline()) {
            const std::uint32_t valueOffset = entry.Offset();
            // `valueOffset` widens to 64 bits through `byteCount`, so the sum cannot wrap. In a
            // Prefix block, an overrunning value skips only this entry; otherwise the whole
            // directory fails.
            if (valueOffset + byteCount > blockLength) {
                if (partialBlock) {
                    continue; // a value behind the bytes read is not looked at
                }
                return Fail("Illegal pointer offset value in EXIF.");
            }
            value = block + valueOffset;
        }
        // GPS entries bypass the sinks, StoreTag, serial capture and link following.
        if (inGpsDirectory) {
            StoreGpsTag(tag, format, components, value, byteCount);
            continue;
        }
        // Offsets count from the block's place in the file, or from the block
        // for a directory decoded on its own.
        const std::uint8_t* base = blockStart != nullptr ? blockStart : block;
        // For example, with the segment's "Exif" text at file offset 994, blockFileStart is 1000,
        // and a value 40 bytes into the block lies at 1040.
        const std::uint64_t fileOffset = blockFileStart + static_cast<std::uint64_t>(value - base);
        // Where the value's bytes lie in the file, for the sinks.
        const auto placeValue = [&] {
            // The scratch list is refilled on each use. With an offset map, a value spread over
            // several extents yields several places, and a `false` result keeps the value from the
            // sink.
            valuePlaces.clear();
            if (dateTextMap) {
                return dateTextMap(fileOffset, byteCount, valuePlaces);
            }
            valuePlaces.push_back({fileOffset, byteCount});
            return true;
        };
        // Because of short-circuit evaluation, the places are computed only when a sink watches
        // and the tag is one of the three date tags.
        if (dateTexts &&
            (tag == tag::DateTimeOriginal || tag == tag::DateTimeDigitized ||
             tag == tag::DateTime) &&
            placeValue()) {
            dateTexts({tag, format, valuePlaces, value, byteCount});
        }
        constexpr std::uint16_t XmpTag = 700;
        // Packets of 4 bytes or fewer, which sit inside the entry itself, are not reported.
        if (xmpPackets && tag == XmpTag && byteCount > 4 && placeValue()) {
            xmpPackets(valuePlaces);
        }
        // Every entry reaches StoreTag after the sinks; StoreTag ignores tags it does not record.
        StoreTag(tag, format, components, value, byteCount, fileOffset, thumbnailOffset,
                 thumbnailLength);
        // Serials are taken only from the picture's own directories, and only from values stored
        // outside the entry.
        if (!inThumbnailDirectory && byteCount > 4) {
            constexpr std::uint16_t CameraSerialNumber = 0xC62F; // DNG, in IFD0
            if (tag == tag::MakerNote && makerNoteSerial.empty()) {
                // The maker note's serial uses info.cameraMaker as stored so far; only the first
                // maker note in the block is parsed.
                makerNoteSerial = MakerNoteSerial(
                    TextOf(info.cameraMaker), std::span<const std::uint8_t>(block, blockLength),
                    static_cast<std::size_t>(value - block), static_cast<std::size_t>(byteCount),
                    order.IsBig());
            } else if (tag == CameraSerialNumber && format == 2 && cameraSerial.empty()) {
                const auto* text = reinterpret_cast<const char*>(value);
                // The text is taken up to its first zero byte, or all `byteCount` bytes if there
                // is none.
                cameraSerial.assign(text, std::find(text, text + byteCount, '\0'));
            }
        }

        // These links are followed in any directory, including the thumbnail's. A failing
        // sub-directory leaves its text in LastError but does not fail this directory.
        if (tag == tag::ExifPointer || tag == tag::InteropPointer) {
            const std::uint32_t subOffset = Read32(value);
            if (std::uint64_t{subOffset} + 2 > blockLength) {
                if (partialBlock) {
                    continue;
                }
                return Fail("Illegal subdirectory link");
            }
            DecodeDirectoryAt(subOffset, block, blockLength);
        } else if (tag == tag::GpsPointer && !inThumbnailDirectory) {
            // The GPS directory holds values only: its next-directory offset
            // and any pointer in it are not followed.
            const std::uint32_t gpsOffset = Read32(value);
            // A GPS link outside the block is passed over silently, even in a Whole block.
            if (std::uint64_t{gpsOffset} + 2 <= blockLength) {
                // The flag covers only the nested call, so the entries after the GPS pointer are
                // treated normally.
                inGpsDirectory = true;
                DecodeDirectoryAt(gpsOffset, block, blockLength);
                inGpsDirectory = false;
            }
        }
    }
    // A GPS directory has no next directory or thumbnail to follow.
    if (inGpsDirectory) {
        return true;
    }

    // A next-directory offset that does not fit in the block counts as absent.
    if (entriesEnd + 4 <= blockLength) {
        const std::uint32_t nextOffset = Read32(block + entriesEnd);
        if (nextOffset != 0) {
            if (std::uint64_t{nextOffset} + 2 > blockLength) {
                // In a Prefix block, a next directory beyond the bytes read counts as success.
                return partialBlock || Fail("Illegal subdirectory link");
            }
            // The first directory's next directory describes the thumbnail.
            const bool wasThumbnail = inThumbnailDirectory;
            // Depth 1 is the first directory, so its next directory, and everything reached from
            // it, is treated as the thumbnail's. The flag is restored once that chain returns.
            inThumbnailDirectory = wasThumbnail || directoryDepth == 1;
            DecodeDirectoryAt(nextOffset, block, blockLength);
            inThumbnailDirectory = wasThumbnail;
        }
    }

    // Only this directory's own ThumbnailOffset and ThumbnailLength are used, counted from the
    // block. info.thumbnailData points into the caller's buffer, so it stays usable only as long
    // as that buffer lives.
    if (thumbnailOffset != 0 && thumbnailLength != 0 &&
        std::uint64_t{thumbnailOffset} + thumbnailLength <= blockLength) {
        info.thumbnailData = block + thumbnailOffset;
        info.thumbnailSize = thumbnailLength;
    }
    return true;
}

void ExifReader::StoreTag(std::uint16_t tag, int format, std::uint32_t components,
                          std::uint8_t* value, std::uint64_t byteCount, std::uint64_t fileOffset,
                          std::uint32_t& thumbnailOffset, std::uint32_t& thumbnailLength) {
    // The thumbnail's directory only fills what the picture's own directories
    // left unset; its thumbnail location is its own.
    if (inThumbnailDirectory) {
        // A recorded tag that a main directory already set is not overwritten from the thumbnail's
        // directory. The thumbnail's location tags are always taken, because they describe the
        // thumbnail itself.
        const bool thumbnailLocation = tag == tag::ThumbnailOffset || tag == tag::ThumbnailLength;
        const auto mainTags = std::span(mainDirectoryTags).first(mainDirectoryTagCount);
        if (!thumbnailLocation && IsRecordedTag(tag) &&
            std::find(mainTags.begin(), mainTags.end(), tag) != mainTags.end()) {
            return;
        }
    } else {
        // Tags are remembered only in the picture's own directories; an entry from the thumbnail's
        // directory is never added.
        RememberMainDirectoryTag(tag);
    }
    // A value without components has nothing to read; it counts as 0.
    const auto number = [&] { return components == 0 ? 0.0 : ReadNumber(value, format); };
    switch (tag) {
    case tag::Make:
        // The maxima are 31, 39, 4, 19, 7 and 9, each further bounded by the field's own capacity
        // in CopyText.
        CopyText(info.cameraMaker, value, byteCount, 31);
        break;
    case tag::Model:
        CopyText(info.cameraModel, value, byteCount, 39);
        break;
    case tag::Orientation:
        info.orientation = ToInt(number());
        // An out-of-range orientation sets the failure text but not the result. Decoding goes on,
        // and the field becomes 0.
        if (info.orientation < 1 || info.orientation > 8) {
            StoreError("Undefined rotation value");
            info.orientation = 0;
        }
        break;
    case tag::XResolution:
        info.xResolution = ToFloat(number());
        break;
    case tag::YResolution:
        info.yResolution = ToFloat(number());
        break;
    case tag::ResolutionUnit:
        StoreUnit(info.resolutionUnit, ToInt(number()));
        break;
    case tag::ThumbnailOffset:
        // A negative or NaN offset gives 0, which keeps the thumbnail unset.
        thumbnailOffset = ToUnsigned(number());
        break;
    case tag::ThumbnailLength:
        thumbnailLength = ToUnsigned(number());
        break;
    case tag::ExposureTime:
        info.exposureTime = ToFloat(number());
        break;
    case tag::FNumber:
        info.apertureNumber = ToFloat(number());
        break;
    case tag::ExposureProgram:
        info.exposureProgram = ToInt(number());
        break;
    case tag::IsoSpeed: // phones report ISO 20 to 40 in daylight: the value is shown as stored
        info.isoEquivalent = ToInt(number());
        break;
    case tag::ExifVersion:
        CopyText(info.version, value, byteCount, 4);
        break;
    case tag::DateTimeOriginal:
        CopyText(info.originalDateTime, value, byteCount, 19);
        // The offset is where the value's bytes lie in the file. The length is that of the copied
        // text (at most 19), not byteCount, so a 20-byte value with a terminator gives 19.
        info.originalDateTimeOffset = fileOffset;
        info.originalDateTimeLength =
            static_cast<std::uint32_t>(TextOf(info.originalDateTime).size());
        info.originalDateTimeFormat = static_cast<std::uint16_t>(format);
        break;
    case tag::OffsetTimeOriginal:
        CopyText(info.originalTimeOffset, value, byteCount, 7);
        break;
    case tag::CompressedBitsPerPixel:
        info.compressionLevel = ToInt(number());
        break;
    case tag::Brightness:
        info.brightness = ToFloat(number());
        break;
    case tag::ExposureBias:
        info.exposureBias = ToFloat(number());
        break;
    case tag::SubjectDistance:
        info.distance = ToFloat(number());
        break;
    case tag::MeteringMode:
        info.meteringMode = ToInt(number());
        break;
    case tag::LightSource:
        info.whitebalance = ToInt(number());
        break;
    case tag::Flash:
        // Any of the three lowest bits counts as used: 0x01 gives 1, and 0x10 gives 0.
        info.flashUsed = (ToInt(number()) & 7) != 0 ? 1 : 0;
        break;
    case tag::FocalLength:
        info.focalLength = ToFloat(number());
        break;
    case tag::UserComment:
        // This may overwrite trailing spaces of the value in the caller's buffer.
        StoreUserComment(value, byteCount);
        break;
    case tag::SubSecTimeOriginal:
        CopyText(info.originalSubSecond, value, byteCount, 9);
        break;
    case tag::PixelXDimension:
    case tag::PixelYDimension:
        // The largest dimension takes the larger of both tags across the block, so X 4000 and Y
        // 3000 give 4000. A negative width or height is kept as 0.
        largestImageDimension = std::max(largestImageDimension, ToInt(number()));
        (tag == tag::PixelXDimension ? pixelWidth : pixelHeight) = std::max(0, ToInt(number()));
        break;
    case tag::FocalPlaneXResolution:
        info.focalPlaneXRes = ToFloat(number());
        break;
    case tag::FocalPlaneYResolution:
        info.focalPlaneYRes = ToFloat(number());
        break;
    case tag::FocalPlaneResolutionUnit:
        StoreUnit(info.focalPlaneUnits, ToInt(number()));
        break;
    case tag::BodySerialNumber:
        // An explicit BodySerialNumber replaces any earlier one; the fallback from other serials
        // applies only while the field is still empty.
        CopyText(info.bodySerialNumber, value, byteCount, info.bodySerialNumber.size() - 1);
        break;
    default:
        break;
    }
}

void ExifReader::StoreGpsTag(std::uint16_t tag, int format, std::uint32_t components,
                             const std::uint8_t* value, std::uint64_t byteCount) {
    // Only an ASCII date and a time made of exactly three RATIONALs are taken.
    if (tag == tag::GpsDateStamp && format == 2) {
        CopyText(info.gpsDateStamp, value, byteCount, info.gpsDateStamp.size() - 1);
    } else if (tag == tag::GpsTimeStamp && format == 5 && components == 3) {
        // Hours, minutes and seconds, each a rational with a denominator.
        std::array<double, 3> parts{};
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const std::uint8_t* part = value + 8 * i;
            // A zero denominator drops the whole timestamp, instead of ReadNumber's reading of 0.
            if (Read32(part + 4) == 0) {
                return;
            }
            parts[i] = ReadNumber(part, format);
        }
        const auto [hours, minutes, seconds] = parts;
        // A second value of 60 is allowed. For example, 12/1, 30/1 and 15/1 give 12*3600 + 30*60 +
        // 15 = 45015.
        if (hours < 24 && minutes < 60 && seconds < 61) {
            info.gpsTimeStamp = hours * 3600 + minutes * 60 + seconds;
            info.hasGpsTimeStamp = true;
        }
    }
}

void ExifReader::RememberMainDirectoryTag(std::uint16_t tag) {
    // On a full array, the kept tags are compacted to its front. For example, 128 entries with 20
    // distinct recorded tags leave a count of 20, and the new tag goes at index 20.
    if (mainDirectoryTagCount == mainDirectoryTags.size()) {
        // Full: only the tags the record keeps matter, each once, and they
        // leave most of the room free again.
        static_assert(RecordedTags.size() < std::tuple_size_v<decltype(mainDirectoryTags)>);
        const auto begin = mainDirectoryTags.begin();
        auto kept = begin;
        for (const std::uint16_t held : mainDirectoryTags) {
            // The search covers only the part already kept, which removes duplicates. Writing in
            // place is fine because `kept` never moves past the element being read.
            if (IsRecordedTag(held) && std::find(begin, kept, held) == kept) {
                *kept++ = held;
            }
        }
        mainDirectoryTagCount = static_cast<std::size_t>(kept - begin);
    }
    mainDirectoryTags[mainDirectoryTagCount++] = tag;
}

void ExifReader::StoreUserComment(std::uint8_t* value, std::uint64_t byteCount) {
    // An empty value leaves the comment cleared by StartBlock.
    if (byteCount == 0) {
        return;
    }
    // Trailing spaces are replaced by zeros in the caller's buffer, working back from the end
    // until the first other byte.
    for (std::uint64_t i = byteCount; i-- > 0;) {
        if (value[i] != ' ') {
            break;
        }
        value[i] = 0;
    }
    constexpr std::size_t MaxCommentBytes = 199;
    // For an "ASCII" prefix, the text starts at the first byte among offsets 5 to 9 that is
    // neither zero nor a space. "ASCII\0\0\0Hello" gives "Hello". If none is found there, nothing
    // is stored.
    if (byteCount >= 5 && std::memcmp(value, "ASCII", 5) == 0) {
        for (std::uint64_t start = 5; start < 10 && start < byteCount; ++start) {
            if (value[start] != 0 && value[start] != ' ') {
                CopyText(info.comments, value + start, byteCount - start, MaxCommentBytes);
                return;
            }
        }
        return;
    }
    // Any other value is copied from its first byte up to its first zero byte, at most 199 bytes.
    CopyText(info.comments, value, byteCount, MaxCommentBytes);
}

} // namespace velmora
