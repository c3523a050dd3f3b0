#pragma once

// Corrected capture times in the copies: the date texts of a copied picture
// rewritten in place, digits only, so that no byte moves and the file keeps
// its length.
//
// The texts rewritten are exactly the DateTimeOriginal value that the
// ExifReader takes from the copy (its DateTimeOriginal, wherever it lies), plus
// every other date text that holds the same wall-clock reading: DateTimeOriginal,
// DateTimeDigitized and DateTime in any directory of any EXIF segment, and the
// date properties of the XMP packets (of a JPEG's APP1 segments, or a TIFF
// directory's tag 700 as RAW files hold them, or a HEIF's XMP item; see
// AppendXmpDateEdits). At most RewrittenTextLimit texts are rewritten in one
// file: a file with more, or more XMP packets than are looked at, keeps them
// all (LimitReached), never some of them moved.

#include "export/DateText.h"
#include "filesystem/SystemFile.h"
#include "metadata/CaptureTime.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <system_error>
#include <vector>

namespace velmora {

// How a copy's recorded capture time is corrected.
struct TimeCorrection {
    // A camera's clock correction: seconds added to the recorded date text by
    // the calendar (ShiftedByCalendar), whatever the machine's time zone.
    std::int64_t calendarShift = 0;
    // A time set by hand: written as this wall-clock reading instead (takes
    // precedence when set).
    std::optional<DateTimeFields> setTo;
};

enum class RewriteOutcome {
    Rewritten,        // the texts hold the corrected reading
    NothingToRewrite, // no DateTimeOriginal the reader takes, or not a 19-character date
    NotADate,         // the recorded text has a date's form but is no date of the calendar
                      // (month 00, 30 February): the reader takes it by the calendar's
                      // rule, but no corrected text is written for it
    KindNotCorrected, // a kind of file whose times are not rewritten (AVCHD .MTS, unknown)
    OutOfRange,       // the corrected reading lies outside 1990-01-01 01:00:00 to
                      // 3000-12-31 23:59:59, or the reading set by hand is no valid date
    LimitReached,     // the file holds more date texts, packets or boxes than a rewrite
                      // takes on (or is an XMP sidecar above XmpSidecarLimit): nothing
                      // is written rather than only some of them
};

struct CaptureTimeRewrite {
    RewriteOutcome outcome = RewriteOutcome::NothingToRewrite;
    // Reading or writing failed, or the read-back differs: the copy fails.
    std::error_code error;
    // The bytes that were changed, when Rewritten without an error: every
    // other byte of the file is as it was.
    std::vector<DateTextEdit> edits;
};

inline constexpr std::size_t RewrittenTextLimit = 256;

// Rewrites the capture time of the picture or video file open for reading and
// writing as `file` by `correction`, reading the file as ReadPictureHeader
// reads it by its kind (positional reads and writes: the file's position is
// not used, and it stays open): the Exif date texts of a JPEG, HEIC (its Exif
// item), TIFF-based RAW, CR3 (CMT1, CMT2) or RAF, as said above; a video's
// times as RewriteVideoTimes says. Nothing is written unless the outcome is Rewritten. After
// writing, every written place is read back and the file is read again: when
// either differs from what was meant, the original bytes are put back and
// `error` is set. Any thread; calls on different files share nothing.
CaptureTimeRewrite RewriteCaptureTime(const SystemFile& file, const TimeCorrection& correction);

// The reading `recorded` corrected by `correction`: moved by its calendar
// shift, or the reading set by hand; nothing when that lies outside
// 1990-01-01 01:00:00 to 3000-12-31 23:59:59 or is no valid date (OutOfRange).
std::optional<DateTimeFields> CorrectedReadingOf(const DateTimeFields& recorded,
                                                 const TimeCorrection& correction);

// The wall-clock readings of an XMP sidecar's correction: its date
// properties holding `recorded` (its picture's recorded reading) get
// `corrected`.
struct XmpSidecarDates {
    DateTimeFields recorded;
    DateTimeFields corrected;
};

// XMP sidecars larger than this are left alone.
inline constexpr std::size_t XmpSidecarLimit = std::size_t{16} << 20;

// Rewrites, in place and digits only, the date properties of the XMP file (a
// sidecar, the packet alone) open for reading and writing as `file` that hold
// dates.recorded (AppendXmpDateEdits), to dates.corrected; every written place
// is read back, and put back on a mismatch (`error` set). A file without
// such a property is left alone (NothingToRewrite); one larger than
// XmpSidecarLimit, or with more than RewrittenTextLimit such values, too
// (LimitReached). Any thread.
CaptureTimeRewrite RewriteXmpSidecar(const SystemFile& file, const XmpSidecarDates& dates);

// The error of a rewrite whose texts did not read back as written.
std::error_code CaptureTimeReadBackError();

} // namespace velmora
