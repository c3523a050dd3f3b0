/*
 * Finds Canon's CMT and preview boxes by walking the CR3's ISO boxes up to three levels deep. The
 * walk only records positions: the first CMT1, CMT2 and CMT4 box, and every THMB and PRVW payload
 * as a preview candidate. The bytes are read afterwards, each block capped at Cr3BlockLimit. CMT4
 * goes to the ExifReader first, then CMT1 and CMT2 in turn. The record's EXIF flag, preview and
 * pixel size are then set from what decoded.
 */
#include "metadata/Cr3Reader.h"

#include "metadata/EmbeddedJpeg.h"
#include "metadata/IsoBoxes.h"

#include <cstring>
#include <optional>
#include <vector>

namespace velmora {

namespace {

// Compared byte for byte with a uuid box's 16-byte identifier inside moov, to pick the box that
// holds the CMT boxes and THMB.
constexpr std::uint8_t CanonMetadata[16] = {0x85, 0xC0, 0xB6, 0x87, 0x82, 0x0F, 0x11, 0xE0,
                                            0x81, 0x11, 0xF4, 0xCE, 0x46, 0x2B, 0x6A, 0x48};
// Identifies the top-level uuid box whose contents, past PreviewBoxStart bytes, hold the PRVW box.
constexpr std::uint8_t CanonPreview[16] = {0xEA, 0xF4, 0x2B, 0x5E, 0x1C, 0x98, 0x4B, 0x88,
                                           0xB9, 0xFB, 0xB7, 0xDC, 0x40, 0x6E, 0x4D, 0x16};
// PRVW and THMB put 16 bytes (sizes, dimensions) in front of their JPEG.
constexpr std::uint64_t PreviewHeader = 16;
// The preview uuid box holds 8 bytes in front of its PRVW box.
constexpr std::uint64_t PreviewBoxStart = 8;

} // namespace

bool ReadCr3Header(PictureFile& file, ExifReader& reader, ExifInfo& info) {
    IsoBoxes boxes(file);
    std::optional<IsoBox> cmt1, cmt2, cmt4;
    std::vector<JpegCandidate> previews;
    // A box must have more than PreviewHeader payload bytes, so the candidate's length is at least
    // 1. Whether those bytes really start a JPEG is checked later by KeepLargestPreview.
    const auto addPreview = [&previews](const IsoBox& box) {
        if (box.end - box.payload > PreviewHeader) {
            previews.push_back(
                {box.payload + PreviewHeader, box.end - box.payload - PreviewHeader});
        }
    };
    const bool walked = boxes.Walk(0, file.Size(), [&](const IsoBox& top) {
        if (top.type == BoxType("moov")) {
            // A malformed box inside `moov` ends that part of the walk only.
            boxes.Walk(top.payload, top.end, [&](const IsoBox& box) {
                if (box.type == BoxType("uuid") &&
                    std::memcmp(box.uuid, CanonMetadata, sizeof CanonMetadata) == 0) {
                    boxes.Walk(box.payload, box.end, [&](const IsoBox& part) {
                        // The first box of each CMT type wins and repeats are ignored, while every
                        // THMB is kept as a candidate.
                        if (part.type == BoxType("CMT1") && !cmt1) {
                            cmt1 = part;
                        } else if (part.type == BoxType("CMT2") && !cmt2) {
                            cmt2 = part;
                        } else if (part.type == BoxType("CMT4") && !cmt4) {
                            cmt4 = part;
                        } else if (part.type == BoxType("THMB")) {
                            addPreview(part);
                        }
                        return true;
                    });
                }
                return true;
            });
        }
        // The size check keeps the inner walk's start at or before top.end; without it, payload +
        // 8 could pass the box's end.
        if (top.type == BoxType("uuid") &&
            std::memcmp(top.uuid, CanonPreview, sizeof CanonPreview) == 0 &&
            top.end - top.payload > PreviewBoxStart) {
            boxes.Walk(top.payload + PreviewBoxStart, top.end, [&](const IsoBox& box) {
                if (box.type == BoxType("PRVW")) {
                    addPreview(box);
                }
                return true;
            });
        }
        return true;
    });
    // When walked is false, the top-level walk stopped at a malformed box, so the walker's own
    // error is reported instead of the generic one.
    if (!cmt1 && !cmt2) {
        return reader.Fail(walked ? "No Canon metadata boxes in the file" : boxes.Error());
    }
    // CMT4 is the GPS directory, with a TIFF header of its own.
    if (std::vector<std::uint8_t> bytes;
        cmt4 && boxes.ReadBytes(cmt4->payload, cmt4->end - cmt4->payload, Cr3BlockLimit, bytes)) {
        // The block's file position is passed along with its bytes.
        reader.DecodeGpsBlock(bytes.data(), static_cast<std::uint32_t>(bytes.size()),
                              cmt4->payload);
    }
    bool decoded = false;
    std::int32_t width = 0, height = 0; // the EXIF pixel dimensions (CMT2)
    // CMT1 is decoded before CMT2. A block that cannot be read stores the error, and the other
    // block is still tried.
    for (const std::optional<IsoBox>& block : {cmt1, cmt2}) {
        std::vector<std::uint8_t> bytes;
        if (!block) {
            continue;
        }
        if (!boxes.ReadBytes(block->payload, block->end - block->payload, Cr3BlockLimit, bytes)) {
            reader.StoreError(boxes.Error());
            continue;
        }
        const bool blockDecoded = reader.DecodeTiffBlock(
            bytes.data(), static_cast<std::uint32_t>(bytes.size()), block->payload);
        decoded = blockDecoded || decoded;
        // Any thumbnail pointer the decoder set would point into `bytes`, which is freed at the
        // end of this iteration.
        info.thumbnailData = nullptr; // the bytes die with this loop
        // Only a block that decoded with positive dimensions counts, so CMT2's size replaces
        // CMT1's when both give one.
        if (blockDecoded && reader.PixelWidth() > 0 && reader.PixelHeight() > 0) {
            width = reader.PixelWidth();
            height = reader.PixelHeight();
        }
    }
    info.hasExif = decoded;
    KeepLargestPreview(file, std::move(previews), info);
    // Written last, so the record holds the size saved from a decoded block, or 0 when neither
    // block gave one.
    info.width = width;
    info.height = height;
    return decoded;
}

} // namespace velmora
