#pragma once

// Suggested camera offsets. People photograph the same key moments, so the
// shooting activity of the cameras at one event rises and falls together; the
// offset that best lines a camera's activity up with the reference camera's is
// its suggested offset. Differing recorded time zones suggest one too.
//
// Pure functions of their arguments; any thread.

#include "collection/CameraOffsets.h"

#include <cstdint>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The offsets an activity estimate searches: up to 26 hours either way.
inline constexpr std::int64_t SuggestionRange = 26 * 3600;

struct OffsetEstimate {
    bool found = false;      // false: the cameras share too little activity
    std::int64_t offset = 0; // seconds to add to the camera's times
    double confidence = 0;   // 0 to 1; 0 when nothing was found
    // How far the best coarse alignment stands out from the chance ones, in
    // robust spreads, and the second best's share of it: the figures the
    // decision and the confidence are made of (for tests and diagnostics).
    double score = 0;
    double rivalShare = 1;
};

// The offset (within ±SuggestionRange) that lines the capture times `camera`
// up with `reference` (both in seconds, any order), by cross-correlating the
// two cameras' per-second picture counts: coarse (10-second bins, smoothed,
// every offset of the range, each against its surroundings), then fine
// (seconds, smoothed, around the best coarse offset). Nothing is found when
// the best alignment does not stand out clearly from the chance alignments
// of the range, which is what unrelated activity gives, or when either side
// has fewer than 10 pictures.
//
// Cost: about (10-second bins of `camera`) x (those of `reference` within 26
// hours of each) for the coarse pass plus the pairs of pictures within a
// minute of the best offset.
OffsetEstimate EstimateClockOffset(std::span<const CaptureTime> reference,
                                   std::span<const CaptureTime> camera);

// The offset suggested by two recorded zones ("+02:00"): the reference's
// zone minus the camera's. Nothing when either zone is missing or unusable or
// both are the same.
std::optional<std::int64_t> ZoneClockOffset(std::u16string_view referenceZone,
                                            std::u16string_view cameraZone);

enum class SuggestionSource {
    None,     // nothing to suggest
    Activity, // EstimateClockOffset found it
    Zone,     // only the recorded zones differ
};

struct CameraSuggestion {
    std::u16string camera;
    SuggestionSource source = SuggestionSource::None;
    std::int64_t offset = 0; // the suggested offset of the camera (replaces its current one)
    double confidence = 0;   // 0 to 1
};

// The confidence of a suggestion that only the zones give.
inline constexpr double ZoneSuggestionConfidence = 0.5;

// The reference camera of `groups` (as GroupCameras orders them): the one with
// the most pictures, that is, the first; empty when there is none.
std::u16string ReferenceCamera(const std::vector<CameraGroup>& groups);

// A suggestion for every camera of `pictures` except `reference`, in the
// order of GroupCameras. The reference's pictures count at their effective
// times; each other camera's shiftable pictures at their recorded times, so
// a suggestion is the camera's whole offset, whatever offset it has now.
// An activity estimate wins; without one, differing zones of the reference
// and the camera (as GroupCameras gives them) suggest their difference with
// ZoneSuggestionConfidence. Once `stop` is requested (from any thread) no
// further camera is analysed, and what was suggested so far is returned.
std::vector<CameraSuggestion> SuggestCameraOffsets(const PictureList& pictures,
                                                   const std::u16string& reference,
                                                   std::stop_token stop = {});

} // namespace velmora
