#pragma once

// Reads the capture time and camera of a Fujifilm RAF file: its header gives
// the place of the embedded JPEG (offset at byte 84, length at byte 88,
// big-endian), whose header sections the one JPEG reader reads. The JPEG is
// also the file's preview.
//
// Any thread; the file, reader and record belong to the caller's thread.

#include "metadata/ExifInfo.h"
#include "metadata/ExifReader.h"
#include "metadata/PictureFile.h"

namespace velmora {

// Fills `info` from the RAF file `file` (any read position). Returns true when
// the embedded JPEG's sections were read to its image data; the reason of a
// failure is the reader's LastError().
bool ReadRafHeader(PictureFile& file, ExifReader& reader, ExifInfo& info);

} // namespace velmora
