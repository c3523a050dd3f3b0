#pragma once

// Shots: the files one press of the shutter leaves in a folder. A camera that
// saves RAW+JPEG writes IMG_0042.CR2 and IMG_0042.JPG; an export gives them one
// index (image_000042.cr2, image_000042.jpg) and counts them as one picture.
//
// Two files are of one shot when they lie in the same folder (the same text
// before the file name), their names before the last dot are the same apart
// from the case of ASCII letters, and their capture times are both known and
// at most ShotTimeTolerance seconds apart (some cameras write the RAW a moment
// after the JPEG). Files without a capture time are never of one shot: a stem
// alone (fixture.3gp, fixture.arw, fixture.mp4) says nothing.
//
// Pure functions; any thread.

#include "collection/PictureEntry.h"
#include "collection/PictureList.h"

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

inline constexpr CaptureTime ShotTimeTolerance = 2;

// The folder of `sourcePath` with its separator, followed by the file name
// before its last dot in lower case (ASCII letters): equal for the files of
// one shot. A name without a dot is its own stem.
std::u16string ShotKeyOf(std::u16string_view sourcePath);

// The file name of `sourcePath` from its stem's end on, the dot included
// (".CR2", ".JPG.xmp" is not one: only the last dot counts); empty for a name
// without a dot.
std::u16string_view StemEndOf(std::u16string_view sourcePath);

// True when pictures with the capture times `a` and `b` may be one shot: both
// known (above 0) and at most ShotTimeTolerance apart.
bool ShotTimesMatch(CaptureTime a, CaptureTime b);

// The shots of `order`, pictures in export order (CapturedEarlier): each shot
// lists its files in that order, and the shots come in the order of their
// first files. A file joins the latest shot of its key whose first file's
// time matches its own.
std::vector<std::vector<const PictureEntry*>>
GroupShots(const std::vector<const PictureEntry*>& order);

// The pictures of `pictureList` in export order (CapturedEarlier).
std::vector<const PictureEntry*> InExportOrder(const PictureList& pictureList);

// How many shots the pictures of `pictureList` form (GroupShots in export
// order): the number of pictures an export counts.
std::size_t ShotCount(const PictureList& pictureList);

} // namespace velmora
