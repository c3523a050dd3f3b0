#pragma once

// Reads the capture time and camera of a HEIF file (HEIC, HEIF, HIF, AVIF):
// the top-level `meta` box is read whole (it is small), its `iinf` names the
// Exif item and its `iloc` (versions 0 to 2, fields of 0, 4 or 8 bytes,
// extents, base offsets, in the file or in `idat`) says where its bytes lie.
// The item begins with the 4-byte offset of its TIFF header, which the
// reader honours; the block behind it goes to the one EXIF decoder. The
// primary item's (`pitm`) image spatial extent (`ispe`, through `iprp`'s
// `ipma` and `ipco`) gives the picture's width and height.
//
// Any thread; the file, reader and record belong to the caller's thread.

#include "metadata/ExifInfo.h"
#include "metadata/ExifReader.h"
#include "metadata/PictureFile.h"

namespace velmora {

// Bounds of the HEIF walk: a `meta` box and an Exif item larger than this are
// refused; phones write a few kilobytes of each.
inline constexpr std::uint64_t HeifMetaLimit = std::uint64_t{4} << 20;
inline constexpr std::uint64_t HeifExifLimit = std::uint64_t{4} << 20;
inline constexpr std::uint32_t HeifExtentLimit = 64;

// Fills `info` from the Exif item of the HEIF file `file` (any read position),
// and info.width / height from the primary item's `ispe` (left 0 without one).
// info.hasExif is the decoder's result for the item; info.originalDateTimeOffset
// counts from the file's start even when the item is split into extents.
// When the reader watches XMP packets, the extents of the XMP item (type
// "mime", content type application/rdf+xml) are handed to it as packets.
// Returns true when the walk found and decoded the item; otherwise the
// reason is the reader's LastError().
bool ReadHeifHeader(PictureFile& file, ExifReader& reader, ExifInfo& info);

} // namespace velmora
