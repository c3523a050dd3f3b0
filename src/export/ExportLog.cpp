/*
 * Builds the texts of the export's status log and summary: one line per copy ("#copy" or
 * "#verify"), failure reasons, notes on capture times kept uncorrected, and the end-of-run
 * summaries. Every text begins with "\r\n", so callers can append them one after another. A
 * failure text joins the program's own text (CopyErrorText) with the system's message for the
 * error code, widened from UTF-8. Counts go in through Formatted; FinishedSummaryLines puts the
 * finished summary together with the optional time-kept and sidecar lines. The functions keep no
 * state between calls.
 */
#include "export/ExportLog.h"

#include "export/CopyPictureFile.h"
#include "metadata/Utf8ToWide.h"

#include <algorithm>
#include <cstdio>

namespace velmora {

namespace {

// Formats a summary; every text is ASCII, so widening is exact.
template <typename... Values>
std::u16string Formatted(const char* format, Values... values) {
    char text[512];
    // snprintf writes at most 511 characters and a terminating zero, but returns the length the
    // whole text would have had.
    const int length = std::snprintf(text, sizeof text, format, values...);
    // A negative result means snprintf failed to format, and the caller then gets an empty text.
    if (length < 0) {
        return {};
    }
    // Cuts the count to what was actually written. For example, a 600-character text gives
    // min(600, 511) = 511.
    const std::size_t size =
        std::min<std::size_t>(static_cast<std::size_t>(length), sizeof text - 1);
    return std::u16string(text, text + size);
}

} // namespace

std::u16string ExportLogLine(std::u16string_view source, std::u16string_view newPath,
                             CopyResult result, std::error_code reason) {
    std::u16string line = u"\r\n#copy ";
    // With "#copy " this yields "#copy  [ok] ", whose two spaces match those of "#verify  [fail] "
    // in VerifyFailureLine.
    line += result == CopyResult::Success ? u" [ok] " : u" [fail] ";
    line += source;
    line += u"   -->   ";
    line += newPath;
    // Only failures get the bracketed message, and it follows the new path with no space between
    // them.
    if (result != CopyResult::Success) {
        line += u"[ Error Message: ";
        line += CopyFailureText(result, reason);
        line += u" ]";
    }
    return line;
}

std::u16string CopyFailureText(CopyResult result, std::error_code reason) {
    std::u16string text(CopyErrorText(result));
    // An empty error code tests false, so refusals such as 113 or 126 get only the program's text.
    if (reason) {
        // The system's text, in the language of the user's locale.
        text += u" (" + Utf8ToWide(reason.message()) + u")";
    }
    return text;
}

std::u16string TimeKeptNote(TimeKept why) {
    // The chain tests four TimeKept values; any other value falls through to the last text, that
    // the copy holds no capture time to rewrite.
    return std::u16string(u" (capture time not corrected: ") +
           (why == TimeKept::OutOfRange ? u"the corrected time would lie before 1990 or after 3000"
            : why == TimeKept::LimitReached
                ? u"the file holds more dates, packets or tracks than are rewritten in one copy"
            : why == TimeKept::NotADate ? u"the recorded date is not a valid date"
            : why == TimeKept::KindNotCorrected
                ? u"times of this kind of file are not rewritten"
                : u"the copy holds no capture time that could be rewritten") +
           u")";
}

std::u16string TimeKeptSummaryText(long copies) {
    // The singular case is a separate text. FinishedSummaryLines calls this only with a count
    // above zero.
    if (copies == 1) {
        return u"\r\n1 copy keeps the capture time its picture records: it could not be "
               u"corrected (see its line)";
    }
    return Formatted("\r\n%ld copies keep the capture time their pictures record: it could not "
                     "be corrected (see their lines)",
                     copies);
}

std::u16string SidecarFailureSummaryText(long sidecars) {
    if (sidecars == 1) {
        return u"\r\n1 sidecar file was not copied (see its line)";
    }
    return Formatted("\r\n%ld sidecar files were not copied (see their lines)", sidecars);
}

std::u16string FolderSyncProblemText(std::u16string_view folder, long copies,
                                     std::error_code reason) {
    // The folder is appended outside Formatted because it is UTF-16 text, which snprintf cannot
    // take.
    std::u16string text = Formatted("\r\nThe %ld copies in ", copies);
    text += folder;
    text += u" may not have reached the disk and count as not copied (" +
            Utf8ToWide(reason.message()) + u")";
    return text;
}

std::u16string VerifyFailureLine(std::u16string_view source, std::u16string_view newPath,
                                 bool unreadable, std::error_code reason) {
    std::u16string line = u"\r\n#verify  [fail] ";
    line += source;
    line += u"   -->   ";
    line += newPath;
    line += u"[ Error Message: ";
    if (unreadable) {
        line += u"The copy could not be read back from the disk.";
        if (reason) {
            line += u" (" + Utf8ToWide(reason.message()) + u")";
        }
    } else {
        line += u"The copy read back from the disk differs from its source.";
    }
    line += u" ]";
    return line;
}

std::u16string VerifiedSummaryText(long verified, long differing) {
    // With no differing copies, exactly one verified copy takes the singular text and any other
    // count takes the "All %ld" text.
    if (differing == 0) {
        return verified == 1
                   ? u"\r\nThe copy was read back from the disk and equals its source; "
                     u"velmora-manifest.csv lists it"
                   : Formatted("\r\nAll %ld copies were read back from the disk and equal their "
                               "sources; velmora-manifest.csv lists them in each folder",
                               verified);
    }
    // Each plural choice is made separately for the verified and the differing count. For example,
    // 3 verified and 1 differing gives "3 copies were read back from the disk and equal their
    // sources; 1 did not (see its line) and counts as not copied".
    return Formatted("\r\n%ld %s read back from the disk and equal%s %s; %ld did not (see "
                     "%s) and count%s as not copied",
                     verified, verified == 1 ? "copy was" : "copies were", verified == 1 ? "s" : "",
                     verified == 1 ? "its source" : "their sources", differing,
                     differing == 1 ? "its line" : "their lines", differing == 1 ? "s" : "");
}

std::u16string ManifestProblemText(std::u16string_view folder, std::error_code reason) {
    std::u16string text = u"\r\nThe manifest velmora-manifest.csv of ";
    text += folder;
    text += u" could not be written (" + Utf8ToWide(reason.message()) + u")";
    return text;
}

std::u16string FinishedSummaryText(long copiedCount, long failedCount, long shownCount,
                                   double elapsedSeconds) {
    // With no failures, the text reports shownCount as the number copied, not copiedCount.
    if (failedCount == 0) {
        return Formatted("\r\nCopy process has finished. You copied %ld files in %.03lf seconds.",
                         shownCount, elapsedSeconds);
    }
    return Formatted("\r\nCopy process has finished. You copied %ld files out of %ld total files "
                     "in %.03lf seconds. %ld files were not copied",
                     copiedCount, shownCount, elapsedSeconds, failedCount);
}

std::vector<std::u16string> FinishedSummaryLines(long copiedCount, long failedCount,
                                                 long shownCount, long timeKeptCount,
                                                 long failedSidecarCount, double elapsedSeconds) {
    // The finished text always comes first; each further line is added only when its count is
    // above zero.
    std::vector<std::u16string> lines{
        FinishedSummaryText(copiedCount, failedCount, shownCount, elapsedSeconds)};
    if (timeKeptCount > 0) {
        lines.push_back(TimeKeptSummaryText(timeKeptCount));
    }
    if (failedSidecarCount > 0) {
        lines.push_back(SidecarFailureSummaryText(failedSidecarCount));
    }
    return lines;
}

std::u16string AbortSummaryText(long copiedCount, long failedCount, int listSize,
                                double elapsedSeconds) {
    // listSize is an int and is printed with %d. The two texts differ only in the trailing count
    // of files not copied.
    if (failedCount == 0) {
        return Formatted("\r\nCopy process was aborted... You copied %ld files out of %d files in "
                         "%.03f seconds.",
                         copiedCount, listSize, elapsedSeconds);
    }
    return Formatted("\r\nCopy process was aborted... You copied %ld files out of %d files in "
                     "%.03f seconds. %ld files were not copied.",
                     copiedCount, listSize, elapsedSeconds, failedCount);
}

} // namespace velmora
