#pragma once

// Reads the capture time and camera of a TIFF-based RAW file (CR2, NEF, NRW,
// ARW, SR2, DNG, PEF, SRW, ORF with its own magic, RW2 with magic 0x55).
//
// A first walk over the directories, by seeking (IFD0 and its next
// directories, their SubIFDs, the EXIF directory), finds how many of the
// file's first bytes hold the directories of the chain from IFD0 on (the
// thumbnail's too, whose DateTime a rewrite moves with the others), the EXIF
// directory and their small values, and where embedded JPEGs lie. Those first
// bytes are then read once and decoded by the one EXIF decoder (values behind
// them are left out). A RW2 whose own directories hold no DateTimeOriginal is
// read from its embedded JPEG's EXIF segment. The picture's width and height
// are the EXIF pixel dimensions, or else those of the largest directory
// marked as the full-size image (NewSubfileType 0), or else, for a RW2, the
// picture's borders on the sensor (its first directory's tags 4 to 7).
// Nothing of the image data is read.
//
// Any thread; the file, reader and record belong to the caller's thread.

#include "metadata/ExifInfo.h"
#include "metadata/ExifReader.h"
#include "metadata/PictureFile.h"

#include <cstdint>

namespace velmora {

// The most of a RAW file's start read for its directories; values and
// directories behind it are left out.
inline constexpr std::uint64_t RawWindowLimit = std::uint64_t{1} << 20;
// Directories looked at in the first walk, and entries in one directory.
inline constexpr int RawDirectoryLimit = 32;
inline constexpr std::uint32_t RawEntryLimit = 1024;

// Fills `info` from the RAW file `file` (any read position): the directories'
// tags, info.previewOffset / previewLength (the largest embedded JPEG).
// Returns true when the first directory decoded; otherwise the reason is the
// reader's LastError().
bool ReadTiffRawHeader(PictureFile& file, ExifReader& reader, ExifInfo& info);

} // namespace velmora
