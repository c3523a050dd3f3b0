#pragma once

// Reads the creation time, camera, duration and frame size of a video in an
// ISO-BMFF / QuickTime file (MP4, MOV, M4V, 3GP). Top-level boxes are passed
// by seeking, so `moov` behind `mdat` is found without reading media data;
// inside `moov` only `mvhd`, each track's `tkhd` and the QuickTime metadata
// (`meta` with `keys` and `ilst`, also inside `udta`) are read, and of GoPro's
// metadata track its first samples.
//
// The creation time is the Keys text com.apple.quicktime.creationdate when
// present, otherwise mvhd's creation time (seconds since 1904, version 0 or
// 1; 0 means none; a value below the 1904-to-1970 difference counts from
// 1970). It goes into info.originalDateTime as the wall-clock reading the
// program reads capture times from: a text with a zone ("...+08:00") as
// written, its zone in info.originalTimeOffset; a UTC time (mvhd, or a text
// ending in "Z") as the local zone's wall clock at that moment.
//
// Any thread; the file, reader and record belong to the caller's thread.

#include "metadata/ExifInfo.h"
#include "metadata/ExifReader.h"
#include "metadata/FileRange.h"
#include "metadata/PictureFile.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace velmora {

// A `meta` box larger than this is left out; phones write a few kilobytes.
inline constexpr std::uint64_t VideoMetaLimit = std::uint64_t{1} << 20;

// Seconds from 1904-01-01 to 1970-01-01, both UTC.
inline constexpr std::uint64_t Seconds1904To1970 = 2082844800;

// A creation or modification time of a movie, track or media header: where
// it lies, its width (4 or 8 bytes, big-endian seconds since 1904) and value.
struct MovieTimeField {
    std::uint64_t offset = 0;
    unsigned width = 4;
    std::uint64_t value = 0;
};

// Where a movie's times and XMP packets lie, as the reader found them, for a
// rewrite that moves them.
struct MoviePlaces {
    bool movieFound = false; // the file has a `moov`
    bool complete = true;    // every box of moov's headers was looked at
    // The creation and modification times of `mvhd` and of every track's
    // `tkhd` and `mdhd`.
    std::vector<MovieTimeField> times;
    // The XMP packets: the XMP `uuid` box at the top or in moov, `XMP_` in
    // moov's `udta`.
    std::vector<FileRange> xmpPackets;
};

// Fills `info` from the video file `file` (any read position): the time, Make
// and Model from Keys, info.duration, info.width / height (the first track
// with a frame size), the GPS time of a GoPro clip's start (GoProGps.h) as
// info.gpsDateStamp and info.gpsTimeStamp. info.hasExif when a time or a camera was found. The
// offset, length and format of the value the time came from go to
// info.originalDateTime*: format 2 for the Keys text, 4 for mvhd version 0
// (4 bytes), 16 for version 1 (8 bytes), big-endian seconds since 1904.
// Returns true when `moov` was read; otherwise the reason is the reader's
// LastError(). With `places`, the walk also notes where the movie's times
// and XMP packets lie (for a CR3 too, whose movie is walked alike), and
// looks at each track's media header for it.
bool ReadVideoHeader(PictureFile& file, ExifReader& reader, ExifInfo& info,
                     MoviePlaces* places = nullptr);

// The wall-clock text "YYYY:MM:DD HH:MM:SS" and zone "+HH:MM" (empty when the
// text records none) of an ISO 8601 date text ("2019-02-12T15:27:12+0800",
// "...+08:00", "...Z", or none); a UTC time ("Z") becomes the local zone's
// wall clock at that moment. False for any other text. Pure apart from the
// machine's zone; any thread.
bool WallClockOfIsoText(std::string_view text, std::array<char, 20>& wallClock,
                        std::array<char, 8>& zone);

} // namespace velmora
