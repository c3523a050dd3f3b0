#pragma once

// The GPS time of a GoPro clip: its metadata track (sample entry `gpmd`)
// holds GoPro's GPMF entries, one sample a second, and a GPS stream in them
// carries GPSU, the UTC date and time of its fix ("yymmddhhmmss.sss"), and
// GPSF, the kind of fix (0 none, 2 or 3 a fix). The first fix is enough: only
// the sample tables' first entries and the first few samples are read, by
// seeking, never the whole track.
//
// Any thread; the file and the walk belong to the caller's thread.

#include "metadata/IsoBoxes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace velmora {

// The samples of the track looked at for a fix, and the most bytes of one.
inline constexpr std::size_t GoProGpsSampleLimit = 8;
inline constexpr std::uint64_t GoProGpsSampleBytes = std::uint64_t{1} << 20;

// Where the first samples of a metadata track lie and when they start.
struct GoProTrackSamples {
    struct Sample {
        std::uint64_t offset = 0;
        std::uint32_t size = 0;
        double start = 0; // seconds from the track's start
    };
    std::vector<Sample> samples; // at most GoProGpsSampleLimit, in order
};

// The first samples of `trak` (one `trak` box of a movie) when its sample
// entry is `gpmd`; nothing for any other track, or tables that are cut off
// or malformed. Reads at most a few kilobytes of the tables.
std::optional<GoProTrackSamples> GoProMetadataTrack(IsoBoxes& boxes, const IsoBox& trak);

// A GPS fix's UTC date ("YYYY:MM:DD") and seconds into that day.
struct GoProGpsFix {
    std::array<char, 11> date{};
    double secondOfDay = 0;
};

// The first GPSU of a stream whose GPSF (when it has one) tells a fix, in
// the GPMF entries `bytes` (one sample); nested at most a few levels.
std::optional<GoProGpsFix> FirstGoProGpsFix(const std::uint8_t* bytes, std::size_t size);

// The GPS moment of the clip's start: the first fix among the first samples
// of `track`, moved back by its sample's start. Nothing when none of them
// holds one or a sample cannot be read.
std::optional<GoProGpsFix> ReadGoProGpsTime(IsoBoxes& boxes, const GoProTrackSamples& track);

} // namespace velmora
