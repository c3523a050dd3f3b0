#pragma once

// The copy step's way to correct a copy's capture time: the picture's
// effective capture time (a moment) turned into a calendar correction of the
// time the copy records, written by RewriteCaptureTime.
//
// Reads and writes of a descriptor the caller owns; any thread.

#include "metadata/CaptureTime.h"

#include <system_error>

namespace velmora {

// Rewrites the capture time of the JPEG file open for reading and writing as
// `file` so that it shows `time`: the difference between `time` and the
// recorded DateTimeOriginal read as local time is added to every matching date
// text by the calendar (RewriteCaptureTime), so a camera offset moves the
// recorded wall clock by exactly the offset, across any change of the clocks.
// The error when the file has no capture time that can be corrected that way
// (CaptureTimePatchError(), nothing written), when reading or writing fails,
// or when the texts read back differ.
std::error_code PatchCaptureTime(int file, CaptureTime time);

// The reason given when a copy holds no capture time that could be rewritten.
std::error_code CaptureTimePatchError();

} // namespace velmora
