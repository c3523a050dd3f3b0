/*
 * Checks one capture-time rewrite against what the recorded text and the shift should give.
 * CheckRewriteInput reads the input as a source, rewrites a second in-memory copy by the shift
 * held in the input's last four bytes, then reads that copy back. OwedOutcome works out, from the
 * source's DateTimeOriginal alone, the outcome and the text a correct rewrite must give. Check
 * then compares the bytes before and after, the outcome and the read-back text, and returns the
 * first broken promise as a message, or an empty text. The two MemoryFile objects are kept between
 * calls, so each is handed the new bytes before it is read.
 */
#include "RewriteFuzzInput.h"

#include "MemoryFile.h"
#include "export/DateText.h"
#include "metadata/ExifInfo.h"
#include "metadata/PictureHeader.h"

#include <string_view>

namespace velmora::fuzz {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The outcome and the text the rewrite owes a source that reads `recorded`.
RewriteOutcome OwedOutcome(std::string_view recorded, std::int64_t shift, std::string& written) {
    DateTimeFields fields{};
    // Only a text of exactly DateTextLength that reads in full can be moved. A shorter text, or
    // one that reads only in part, owes NothingToRewrite.
    if (recorded.size() != DateTextLength || ReadDateText(recorded, fields) != DateTextLength) {
        return RewriteOutcome::NothingToRewrite;
    }
    // Fields that read as digits but are not a real calendar reading owe NotADate and no change.
    if (!IsCalendarReading(fields)) {
        return RewriteOutcome::NotADate;
    }
    const DateTimeFields corrected = ShiftedByCalendar(fields, shift);
    // A corrected reading outside 1990-01-01 01:00:00 through 3000-12-31 23:59:59 owes OutOfRange,
    // with the copy unchanged.
    if (corrected < DateTimeFields{1990, 1, 1, 1, 0, 0} ||
        corrected > DateTimeFields{3000, 12, 31, 23, 59, 59}) {
        return RewriteOutcome::OutOfRange;
    }
    // Starting from the recorded text keeps its length and separators, so WriteDateText only
    // replaces the field digits.
    written = recorded;
    WriteDateText(written, DateTextLength, corrected);
    return RewriteOutcome::Rewritten;
}

std::string Check(const std::string& before, const std::string& after, bool sourceHasTime,
                  bool binaryTimes, RewriteOutcome owed, const std::string& written,
                  const CaptureTimeRewrite& done, const std::string& readBack) {
    // Checked first, so that the byte loop below can index both texts up to the same size.
    if (before.size() != after.size()) {
        return "the copy changed its length";
    }
    // The movie header times of a video or a CR3 are binary numbers; every
    // other time is a date text.
    for (std::size_t i = 0; i < before.size() && !binaryTimes; ++i) {
        // A change passes only when both the old and the new byte are digits: '3' to '2' passes,
        // ':' to '2' fails.
        if (before[i] != after[i] && !(IsDigit(before[i]) && IsDigit(after[i]))) {
            return "a byte other than a digit changed";
        }
    }
    // Without a time, without a Rewritten outcome, or after an error, the copy must equal the
    // input byte for byte.
    if (!sourceHasTime || done.outcome != RewriteOutcome::Rewritten || done.error) {
        if (after != before) {
            return "a copy without a rewrite changed";
        }
    }
    // A limit met before every date of the file was reached leaves the whole
    // copy as it was (checked above), whatever the text.
    if (done.outcome == RewriteOutcome::LimitReached) {
        return "";
    }
    // With no time in the source, only these two outcomes are allowed, whatever the shift.
    if (!sourceHasTime) {
        return done.outcome == RewriteOutcome::NothingToRewrite ||
                       done.outcome == RewriteOutcome::KindNotCorrected
                   ? ""
                   : "a rewrite without a time";
    }
    // A movie header time that would not fit its field, or a stream without
    // one, keeps the file as it is.
    const bool videoKept = binaryTimes && owed == RewriteOutcome::Rewritten &&
                           (done.outcome == RewriteOutcome::OutOfRange ||
                            done.outcome == RewriteOutcome::KindNotCorrected);
    // The text may owe Rewritten while a binary movie time refused the move; that case alone may
    // differ from the owed outcome.
    if (done.outcome != owed && !videoKept) {
        return "the outcome is not the one the recorded text and the shift give";
    }
    // The read-back is compared only after a successful rewrite; other outcomes were already held
    // to an unchanged copy.
    if (done.outcome == RewriteOutcome::Rewritten && !done.error && readBack != written) {
        return "the copy does not read as the recorded text moved by the shift";
    }
    return "";
}

} // namespace

std::int64_t ShiftOfInput(const std::uint8_t* bytes, std::size_t size) {
    // Fewer than four bytes cannot hold a shift, so the shift is zero.
    if (size < 4) {
        return 0;
    }
    const std::uint8_t* last = bytes + size - 4;
    // Big-endian: the last bytes FF FF F1 F0 give 0xFFFFF1F0, which the int32 cast turns into
    // -3600 seconds. The bytes stay part of the file that is read.
    const std::uint32_t value = std::uint32_t{last[0]} << 24 | std::uint32_t{last[1]} << 16 |
                                std::uint32_t{last[2]} << 8 | last[3];
    return static_cast<std::int32_t>(value);
}

RewriteCheck CheckRewriteInput(const std::uint8_t* bytes, std::size_t size) {
    // Kept between calls; Hold points each at this input's bytes before any read.
    static MemoryFile source;
    static MemoryFile copy;
    RewriteCheck check;
    ExifInfo sourceInfo{};
    // The source is read before the rewrite, so its reading is the recorded one.
    ReadPictureHeader(source.Hold(bytes, size), sourceInfo);
    check.sourceHasTime = sourceInfo.hasExif && sourceInfo.originalDateTime[0] != '\0';

    // The rewrite changes only the copy; `before` is built later from the caller's bytes, not from
    // this file.
    copy.Hold(bytes, size);
    const std::int64_t shift = ShiftOfInput(bytes, size);
    const CaptureTimeRewrite done =
        RewriteCaptureTime(copy.File(), {.calendarShift = shift, .setTo = std::nullopt});
    check.outcome = done.outcome;
    check.failed = static_cast<bool>(done.error);

    std::string written;
    // Worked out even when the source has no time; Check does not use it in that case.
    const RewriteOutcome owed = OwedOutcome(TextOf(sourceInfo.originalDateTime), shift, written);
    ExifInfo copyInfo{};
    ReadPictureHeader(copy.Path(), copyInfo);
    const std::string before(reinterpret_cast<const char*>(bytes), size);
    // Video and CR3 keep their movie header times as binary numbers, so the digit-only byte rule
    // is not applied to them.
    check.fault = Check(before, copy.Contents(), check.sourceHasTime,
                        sourceInfo.kind == FileKind::Video || sourceInfo.kind == FileKind::Cr3,
                        owed, written, done, std::string(TextOf(copyInfo.originalDateTime)));
    return check;
}

} // namespace velmora::fuzz
