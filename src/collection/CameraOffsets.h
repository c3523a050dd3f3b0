#pragma once

// Every camera on one clock: the pictures' camera identities, the offsets that
// put each camera's clock right, and the effective capture times they give.
//
// A camera's offset is the number of seconds added to the times its pictures
// record (a camera whose clock ran an hour fast gets -01:00:00). It corrects
// the camera's wall clock, so it moves the recorded date and time by the
// calendar, whatever the time zone does in between: +24:00:00 on a reading of
// 12:00 the day before the clocks change gives 12:00 the next day. The
// effective capture time of a picture (PictureEntry::captureTime) is the
// moment of that moved reading in the local zone; a picture whose time was
// replaced by hand keeps that time, and a picture without a usable recorded
// time is never shifted.
//
// Pure functions of their arguments; the list functions follow PictureList's
// rule (one thread at a time).

#include "collection/PictureList.h"
#include "metadata/CaptureRecord.h"
#include "metadata/PictureHeader.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The name shown for the pictures that record no camera identity.
inline constexpr std::u16string_view UnknownCameraName = UnknownCameraText;

// Offsets in seconds by camera identity; a camera that is not named has 0.
using CameraOffsets = std::map<std::u16string, std::int64_t>;

// The largest offset accepted: 99999 hours in either direction.
inline constexpr std::int64_t LargestClockOffset = std::int64_t{99999} * 3600;

// Fills `entry` from what its file records: captureTime and recordedTime both
// get record.time, and camera, sub-second, zone, GPS time and phone are copied; the entry
// counts as not replaced by hand.
void FillCaptureRecord(PictureEntry& entry, const CaptureRecord& record);

// What the loader does for each picture: reads entry.file
// (ReadCaptureRecord, one pass over the header) and fills the entry with it.
// Returns how the reading went (whether the file could be opened, and why
// not); a file that could not be opened fills the entry as one without EXIF
// data.
HeaderReading LoadCaptureRecord(PictureEntry& entry);

// The picture gets `time` by hand (the capture-time adjustment). Camera
// offsets no longer move it.
void ReplaceCaptureTime(PictureEntry& entry, CaptureTime time);

// True when a camera offset moves the picture: its time was not replaced by
// hand and its recorded time is usable (IsCaptureTimeAvailable).
bool IsShiftable(const PictureEntry& entry);

// The effective time of `entry` under `offset`: its recorded reading moved by
// `offset` by the calendar, for a shiftable entry whose moved time stays
// usable and no later than LatestCaptureTime; otherwise the entry's current
// captureTime (its recorded time, or its replaced time).
CaptureTime EffectiveTime(const PictureEntry& entry, std::int64_t offset);

// Puts `entry` under its camera's `offset`: clockOffset and captureTime
// (EffectiveTime) for a shiftable entry; an entry whose time was replaced by
// hand, or that records no usable time, is left as it is.
void ApplyCameraOffset(PictureEntry& entry, std::int64_t offset);

// True when the entry's camera offset would move its time out of the usable
// range (before CaptureTimeThreshold() or after LatestCaptureTime), so that
// the entry keeps its recorded time.
bool IsCorrectionOutOfRange(const PictureEntry& entry);

// True when the picture's effective time differs from the time its file
// records (both usable), or when its camera offset moves its recorded reading
// to another reading of the same moment (a reading the clock skips): the
// copy's recorded times are the ones to correct.
bool HasCorrectedTime(const PictureEntry& entry);

// What the loader's batches get before they join the list: every entry of a
// camera named in `offsets` is put under its offset (ApplyCameraOffset);
// other entries and the batch's order are left alone.
void ApplyKnownCameraOffsets(PictureList& batch, const CameraOffsets& offsets);

// Sets the effective time of every entry from `offsets` (ApplyCameraOffset; a
// camera that is not named there is put back to offset 0) and re-sorts the
// list (PictureList::sort). Returns the number of entries whose effective
// time now differs from their recorded time.
std::size_t ApplyCameraOffsets(PictureList& pictures, const CameraOffsets& offsets);

// "+HH:MM:SS" or "-HH:MM:SS" (a missing sign counts as '+'); hours have one
// or more digits (at most 99999), minutes and seconds two digits, 00 to 59.
// Nothing for any other text.
std::optional<std::int64_t> ParseClockOffset(std::string_view text);
std::optional<std::int64_t> ParseClockOffset(std::u16string_view text);

// The text of an offset: sign, at least two digits of hours, minutes,
// seconds ("+00:00:00", "-01:03:12", "+123:00:05").
std::string FormatClockOffset(std::int64_t offset);

// One camera of a collection.
struct CameraGroup {
    std::u16string camera; // identity; empty for pictures that record none
    std::size_t pictures = 0;
    // The earliest and latest effective time among its pictures with a
    // usable time; 0 when it has none.
    CaptureTime first = 0;
    CaptureTime last = 0;
    std::size_t timedPictures = 0; // pictures with a usable effective time
    // The zone most of its pictures record (the first met among equals);
    // empty when none records one.
    std::u16string zone;
    // The offset applied to it (from the offsets passed in; 0 by default).
    std::int64_t offset = 0;
    // Its pictures that keep their recorded time because the offset would
    // move them out of the usable range (IsCorrectionOutOfRange).
    std::size_t outOfRange = 0;
};

// Splits the pictures of `camera` into one camera per folder they come from
// (two bodies of one model without serial numbers): each gets the identity
// "CAMERA [FOLDER]" ("(unknown camera) [FOLDER]" for the pictures without
// one), FOLDER being the folder's own name, or its whole path when two of the
// folders share a name. Returns the new identities, one per folder in path
// order; nothing (and the list unchanged) when the camera's pictures come
// from fewer than two folders.
std::vector<std::u16string> SplitCameraByFolder(PictureList& pictures,
                                                const std::u16string& camera);

// What is said of a camera's pictures that keep their recorded time:
// "N pictures keep their recorded time: the offset would move them before
// 1990 or after 3000" (N >= 1).
std::u16string OutOfRangeText(std::size_t pictures);

// The cameras of `pictures`, most pictures first (equal counts: camera text
// in code-unit order). Times are the entries' effective times as they stand.
// One pass over the list plus a sort of the cameras.
std::vector<CameraGroup> GroupCameras(const PictureList& pictures,
                                      const CameraOffsets& offsets = {});

} // namespace velmora
