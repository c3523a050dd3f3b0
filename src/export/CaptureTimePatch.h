#pragma once

// Corrected capture times in the copies: the EXIF date texts of a copied
// picture rewritten in place. An EXIF date has a fixed length ("2011:09:26
// 16:15:09", 19 characters), so only those bytes of the file change.
//
// Pure functions (and reads and writes of a descriptor the caller owns); any
// thread.

#include "metadata/CaptureTime.h"

#include <cstdint>
#include <span>
#include <string>
#include <system_error>
#include <vector>

namespace velmora {

// The EXIF text of `time` in local time, "YYYY:MM:DD HH:MM:SS"; empty for a
// time outside the range of FormatCaptureTime.
std::string ExifDateTimeText(CaptureTime time);

// The file offsets of the 19-byte date texts to rewrite in a JPEG file whose
// first bytes are `head` (enough to hold its EXIF segment): DateTimeOriginal
// (0x9003) of the EXIF directory first, then DateTimeDigitized (0x9004) and
// the first directory's DateTime (0x0132) when their first 19 bytes are the
// same as DateTimeOriginal's. Empty when the file has no EXIF segment in
// `head` or no ASCII DateTimeOriginal of 19 or more characters.
std::vector<std::uint64_t> CaptureTimeTextOffsets(std::span<const std::uint8_t> head);

// Rewrites the date texts of the JPEG file open for reading and writing as
// `file` to `time` (CaptureTimeTextOffsets, ExifDateTimeText) and reads them
// back. Nothing else of the file is written. The error when the file has no
// text to rewrite (CaptureTimePatchError()), when reading or writing fails,
// or when the bytes read back differ.
std::error_code PatchCaptureTime(int file, CaptureTime time);

// The reason given when a copy holds no capture time that could be rewritten.
std::error_code CaptureTimePatchError();

} // namespace velmora
