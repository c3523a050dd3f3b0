#pragma once

// The status-log texts of an export: one line per picture and the summaries.
// Each text begins with "\r\n", as every status-log entry carries its own
// line break.
//
// Pure functions; any thread.

#include "export/CopyPictureFile.h"

#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace velmora {

// "\r\n#copy " + " [ok] " or " [fail] " + source + "   -->   " + newPath, and
// for a failure "[ Error Message: " + CopyErrorText(result) + " ]", where a
// failure with a `reason` (CopyPictureFile) adds " (" + its message + ")"
// after the text, as in "... (Permission denied) ]".
std::u16string ExportLogLine(std::u16string_view source, std::u16string_view newPath,
                             CopyResult result, std::error_code reason = {});

// Why a copy failed, as its log line gives it: CopyErrorText(result), and
// with a `reason` " (" + its message + ")" after it.
std::u16string CopyFailureText(CopyResult result, std::error_code reason = {});

// Why a copy keeps the capture time its picture records although the export
// writes corrected times.
enum class TimeKept {
    NothingToRewrite, // the copy holds no capture time that could be rewritten
    KindNotCorrected, // its kind of file takes no corrected time
    OutOfRange,       // the corrected time would lie before 1990 or after 3000
    LimitReached,     // the file holds more dates than are rewritten in one copy
    NotADate,         // the recorded date is no date of the calendar (month 00)
};

// What a copy's line adds for it: " (capture time not corrected: " + why + ")".
std::u16string TimeKeptNote(TimeKept why);

// The line after the summary when some copies kept their recorded time:
// "\r\nN copies keep the capture time their pictures record: it could not be
// corrected (see their lines)", in the singular for one copy.
std::u16string TimeKeptSummaryText(long copies);

// The line after the summary when sidecars could not be copied: "\r\nN
// sidecar files were not copied (see their lines)", in the singular for one.
std::u16string SidecarFailureSummaryText(long sidecars);

// The line for a destination folder whose new names could not be flushed to
// the disk: "\r\nThe N copies in FOLDER may not have reached the disk and
// count as not copied (" + the system's reason + ")".
std::u16string FolderSyncProblemText(std::u16string_view folder, long copies,
                                     std::error_code reason);

// The line of a copy that did not read back from the disk as it was written
// (ExportJob::finish): "\r\n#verify " + " [fail] " + source + "   -->   " +
// newPath + "[ Error Message: " + "The copy read back from the disk differs
// from its source." (or, when it could not be read, "The copy could not be
// read back from the disk." and " (" + the reason's message + ")") + " ]".
std::u16string VerifyFailureLine(std::u16string_view source, std::u16string_view newPath,
                                 bool unreadable, std::error_code reason = {});

// The line after the summary of an export whose copies were read back:
// "\r\nAll N copies were read back from the disk and equal their sources;
// velmora-manifest.csv lists them in each folder", or with `differing`
// copies "\r\nN copies were read back from the disk and equal their
// sources; M did not (see their lines) and count as not copied". Singular for
// one.
std::u16string VerifiedSummaryText(long verified, long differing);

// The line of a folder whose manifest could not be written or flushed:
// "\r\nThe manifest velmora-manifest.csv of FOLDER could not be written (" +
// the system's reason + ")".
std::u16string ManifestProblemText(std::u16string_view folder, std::error_code reason);

// The summary of an export that went through the whole list. `shownCount` is
// the number of pictures shown to the user (the total).
std::u16string FinishedSummaryText(long copiedCount, long failedCount, long shownCount,
                                   double elapsedSeconds);

// The lines that end an export that went through the whole list:
// FinishedSummaryText, then TimeKeptSummaryText when `timeKeptCount` is not 0,
// then SidecarFailureSummaryText when `failedSidecarCount` is not 0.
std::vector<std::u16string> FinishedSummaryLines(long copiedCount, long failedCount,
                                                 long shownCount, long timeKeptCount,
                                                 long failedSidecarCount, double elapsedSeconds);

// The summary of an export the user cancelled; `listSize` is the number of
// pictures the export was to copy.
std::u16string AbortSummaryText(long copiedCount, long failedCount, int listSize,
                                double elapsedSeconds);

} // namespace velmora
