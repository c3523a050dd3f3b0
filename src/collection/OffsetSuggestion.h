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

// How sure a suggestion is of its offset: the true offset lies within
// `uncertainty` seconds of it this often (measured over synthetic events in
// the camera benchmarks and a test).
inline constexpr double UncertaintyCoverage = 0.95;

struct OffsetEstimate {
    bool found = false;      // false: too little shared activity, or it is ambiguous
    std::int64_t offset = 0; // seconds to add to the camera's times
    // Seconds either side of `offset` that hold the true offset at the rate
    // UncertaintyCoverage; 0 when nothing was found.
    std::int64_t uncertainty = 0;
    double confidence = 0; // 0 to 1, how clearly the alignment beats every other; 0 without one
    // The best-matching pair of bursts (groups of pictures a few seconds
    // apart; of a camera that shoots all the time, of its pictures that stand
    // out from its usual rate): the first time of each, the reference's and
    // the camera's.
    CaptureTime referenceBurst = 0;
    CaptureTime cameraBurst = 0;
    std::size_t matchedBursts = 0; // the pairs of bursts the offset is the centre of
    // How far the best coarse alignment stands out from the chance ones, in
    // robust spreads, and the best rival's share of it (a couple of minutes
    // or more away): the figures the decision and the confidence are made of.
    double score = 0;
    double rivalShare = 1;
};

// The offset (within ±SuggestionRange) that lines the capture times `camera`
// up with `reference` (both in seconds, any order). Coarse: the two cameras'
// activity per 10 seconds beyond each camera's usual rate is
// cross-correlated over the whole range, and each offset is scored against
// its surroundings: first their pictures, tightly (a moment taken within
// seconds by both), then their bursts, tightly and loosely enough that bursts
// taken up to a minute apart of one moment line up. Fine: around the best
// coarse offset, the bursts of the two cameras (of a camera that shoots all
// the time, those of its pictures that stand out from its usual rate) are
// paired and the offset is the centre of the differences of their first
// times; the uncertainty is how far that centre moves when the camera's
// bursts are drawn again. Nothing is found when the best alignment does not
// stand out from the chance ones of the range (what unrelated activity
// gives), when another alignment a couple of minutes or more away explains
// the activity about as well, or when either side has fewer than 10
// pictures. Once `stop` is requested (from any thread), nothing is found.
//
// Cost: a few FFTs over the cameras' 10-second bins (or the pairs of busy
// bins within 26 hours, where that is less), plus the pairs of bursts within
// a few minutes of the coarse offset.
OffsetEstimate EstimateClockOffset(std::span<const CaptureTime> reference,
                                   std::span<const CaptureTime> camera, std::stop_token stop = {});

// The offset suggested by two recorded zones ("+02:00"): the reference's
// zone minus the camera's. Nothing when either zone is missing or unusable or
// both are the same.
std::optional<std::int64_t> ZoneClockOffset(std::u16string_view referenceZone,
                                            std::u16string_view cameraZone);

enum class SuggestionSource {
    None,     // nothing to suggest
    Activity, // EstimateClockOffset found it
    Zone,     // only the recorded zones differ
    Gps,      // measured against the GPS times of its pictures (GpsClock.h)
};

struct CameraSuggestion {
    std::u16string camera;
    SuggestionSource source = SuggestionSource::None;
    std::int64_t offset = 0;      // the suggested offset of the camera (replaces its current one)
    std::int64_t uncertainty = 0; // OffsetEstimate::uncertainty; 0 unless from activity
    double confidence = 0;        // 0 to 1
    // The first pictures of the best-matching bursts (OffsetEstimate): the
    // reference's effective time and the camera's recorded time; 0 unless
    // from activity.
    CaptureTime referenceBurst = 0;
    CaptureTime cameraBurst = 0;
    // From GPS: the pictures whose clock errors agree, and those left out
    // (stale fixes); 0 otherwise.
    std::size_t gpsPictures = 0;
    std::size_t gpsDropped = 0;
};

// The text of a suggestion's offset: with its uncertainty from activity
// ("-02:17:36 +/- 8 s"), alone from the zones ("+01:00:00"), with its
// pictures from GPS ("-00:00:03 (GPS, 41 pictures)", and ", 2 stale left
// out" before the bracket when fixes were dropped), empty without one.
std::string FormatSuggestedOffset(const CameraSuggestion& suggestion);

// The confidence of a suggestion measured against GPS times.
inline constexpr double GpsSuggestionConfidence = 1.0;

// The confidence of a suggestion that only the zones give.
inline constexpr double ZoneSuggestionConfidence = 0.5;

// The reference camera of `groups` (as GroupCameras orders them): the one with
// the most pictures, that is, the first; empty when there is none.
std::u16string ReferenceCamera(const std::vector<CameraGroup>& groups);

// Why a camera is the reference.
enum class ReferenceReason {
    None,         // there is no camera
    Gps,          // its clock agrees with the GPS times of its pictures
    Phone,        // a phone: the network sets its clock
    MostPictures, // no clock is known to be right: the most pictures
    Chosen,       // the user chose it
    Remembered,   // the user chose it at an earlier event
};

struct ReferenceChoice {
    std::u16string camera;
    ReferenceReason reason = ReferenceReason::None;
    std::size_t gpsPictures = 0; // ReferenceReason::Gps: the pictures that agree
};

// The reference camera a collection starts with: among the cameras whose
// clock is known to be right (whose pictures' GPS times agree with their
// effective times within GpsAgreement, or a phone whose GPS times, if it has
// any, do not disagree), the one with the most pictures; without one, the
// camera with the most pictures (ReferenceCamera). `groups` as GroupCameras
// gives them for `pictures`.
ReferenceChoice ChooseReference(const std::vector<CameraGroup>& groups,
                                const PictureList& pictures);

// One short line on why the reference was chosen: "Reference: Apple iPhone
// 13 (its clock agrees with GPS time on 41 pictures)", "... (a phone: the
// network sets its clock)", "... (the camera with the most pictures)",
// "... (chosen by you)", "... (chosen at an earlier event)"; empty for none.
std::u16string ReferenceReasonText(const ReferenceChoice& choice);

// A suggestion for every camera of `pictures` except `reference`, in the
// order of GroupCameras. The reference's pictures count at their effective
// times; each other camera's shiftable pictures at their recorded times, so
// a suggestion is the camera's whole offset, whatever offset it has now.
// A camera whose clock error is measured against GPS (MeasureGpsClocks,
// with the GPS moments shown in the zone the reference's pictures record, or
// by the local zone's rules when they record none) is set against the
// reference's clock error measured at its effective times in its pictures'
// zones (or a phone's: its offset in force): that suggestion wins, and
// without a reference clock measured or trusted there is none. Then an
// activity estimate; without one, differing zones of the reference
// and the camera (as GroupCameras gives them) suggest their difference with
// ZoneSuggestionConfidence. Once `stop` is requested (from any thread) the
// camera being analysed is left out, no further camera is analysed, and what
// was suggested so far is returned.
std::vector<CameraSuggestion> SuggestCameraOffsets(const PictureList& pictures,
                                                   const std::u16string& reference,
                                                   std::stop_token stop = {});

} // namespace velmora
