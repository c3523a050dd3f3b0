#pragma once

// Corrected capture times in video copies (MP4, MOV, M4V, 3GP): the times of
// the movie, track and media headers and the Keys creation date text,
// rewritten in place so that no byte moves and the file keeps its length.

#include "export/CaptureTimeRewrite.h"
#include "export/DateText.h"
#include "metadata/ExifInfo.h"

#include <span>
#include <vector>

namespace velmora {

// A wall-clock reading an XMP date property may hold, and the one it gets.
struct XmpReadingMove {
    DateTimeFields from;
    DateTimeFields to;
};

// Appends to `edits` the edits of the movie in the ISO file `file` (a video,
// a CR3), at the places the video reader finds as it reads the file
// (ReadVideoHeader's MoviePlaces): the creation and modification times of
// `mvhd` and of every track's `tkhd` and `mdhd` moved by `shift` seconds (0 and the 1970 epoch,
// meaning none, stay), and the date properties of its XMP packets (the XMP `uuid` box at the top or
// in moov, `XMP_` in moov's `udta`) that hold a reading `from` of `moves`, given its `to`
// (AppendXmpDateEdits). Rewritten when every header was looked at, with or without edits;
// KindNotCorrected without moov; LimitReached when moov could not be walked whole or its XMP
// exceeds what is taken on; OutOfRange when a time would not fit its field. Nothing is appended
// unless Rewritten; `error` is set when a packet cannot be read. Any thread.
RewriteOutcome AppendMovieEdits(const SystemFile& file, std::int64_t shift,
                                std::span<const XmpReadingMove> moves,
                                std::vector<DateTextEdit>& edits, std::error_code& error);

// Rewrites the times of the video open for reading and writing as `file`,
// whose header ReadVideoHeader read into `info` (its recorded reading,
// info.originalDateTime, and where it lies): the creation and modification
// times of `mvhd` and of every track's `tkhd` and `mdhd` (version 0 and 1;
// 0, meaning none, stays), the com.apple.quicktime.creationdate text (its
// date and time digits; fractions and zone stay), and the dates of its XMP
// packets holding the reading (or, for a UTC time, its UTC reading), as
// AppendMovieEdits finds them. They all move by the one amount that gives the
// recorded reading its corrected one (CorrectedReadingOf): by the calendar
// for a reading in a zone the file records, and for a UTC time from the
// moment of the recorded reading to the moment of the corrected one in the
// local zone (LocalCaptureTime, as a photo's effective time is found: a
// corrected reading the clock skips is written as the later reading the list
// shows). A file without a recorded time is NothingToRewrite, one whose text
// is no calendar date NotADate, one without moov (an AVCHD stream)
// KindNotCorrected; a time that would not fit its field is OutOfRange; one
// whose headers cannot all be walked (more boxes than a walk looks at, a
// damaged box) is LimitReached, nothing moved. Written places are read back,
// and the file read again must give the corrected reading; otherwise the
// bytes are put back and `error` is set. Any thread.
CaptureTimeRewrite RewriteVideoTimes(const SystemFile& file, const ExifInfo& info,
                                     const TimeCorrection& correction);

} // namespace velmora
