#include "export/VideoTimeRewrite.h"

#include "export/DateText.h"
#include "export/FileEdits.h"
#include "export/XmpDateTexts.h"
#include "metadata/ExifReader.h"
#include "metadata/PictureFile.h"
#include "metadata/PictureHeader.h"
#include "metadata/VideoReader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace velmora {

namespace {

// XMP packets looked at in one movie; a camera or editor writes one.
constexpr std::size_t XmpPacketLimit = 16;

std::string BigEndianBytes(std::uint64_t value, unsigned width) {
    std::string bytes(width, '\0');
    for (unsigned i = width; i-- > 0;) {
        bytes[i] = static_cast<char>(value & 0xFF);
        value >>= 8;
    }
    return bytes;
}

// The reading of a recorded text, or nothing (`notADate` set when the text
// has a date's form but is no date).
std::optional<DateTimeFields> ReadingOf(const std::array<char, 20>& text, bool& notADate) {
    DateTimeFields fields{};
    const std::string_view view(text.data(), strnlen(text.data(), text.size()));
    if (ReadDateText(view, fields) != DateTextLength) {
        return std::nullopt;
    }
    if (!IsCalendarReading(fields)) {
        notADate = true;
        return std::nullopt;
    }
    return fields;
}

} // namespace

RewriteOutcome AppendMovieEdits(const SystemFile& file, std::int64_t shift,
                                std::span<const XmpReadingMove> moves,
                                std::vector<DateTextEdit>& edits, std::error_code& error) {
    // The places the video reader finds as it reads the movie.
    MoviePlaces found;
    {
        PictureFile picture(file);
        ExifInfo info{};
        ExifReader reader(info);
        ReadVideoHeader(picture, reader, info, &found);
    }
    if (!found.movieFound) {
        return RewriteOutcome::KindNotCorrected;
    }
    if (!found.complete) {
        // Some tracks' times would keep the old moment: none is moved.
        return RewriteOutcome::LimitReached;
    }
    std::vector<DateTextEdit> movie;
    for (const MovieTimeField& field : found.times) {
        if (field.value == 0 || field.value == Seconds1904To1970) {
            continue; // no time recorded: a placeholder at either epoch stays
        }
        const std::uint64_t limit = field.width == 8 ? std::numeric_limits<std::uint64_t>::max()
                                                     : std::uint64_t{0xFFFFFFFF};
        const bool fits = shift >= 0 ? limit - field.value >= static_cast<std::uint64_t>(shift)
                                     : field.value > static_cast<std::uint64_t>(-shift);
        if (!fits) {
            return RewriteOutcome::OutOfRange;
        }
        movie.push_back(
            {field.offset, BigEndianBytes(field.value, field.width),
             BigEndianBytes(field.value + static_cast<std::uint64_t>(shift), field.width)});
    }
    std::string packet;
    std::vector<DateTextEdit> dates;
    for (const FileRange& place : found.xmpPackets) {
        if (place.length > XmpSidecarLimit || found.xmpPackets.size() > XmpPacketLimit) {
            return RewriteOutcome::LimitReached;
        }
        packet.resize(static_cast<std::size_t>(place.length));
        if ((error = ReadAt(file, packet.data(), packet.size(), place.offset))) {
            return RewriteOutcome::NothingToRewrite;
        }
        for (const XmpReadingMove& move : moves) {
            AppendXmpDateEdits(packet, place.offset, move.from, move.to, dates,
                               RewrittenTextLimit + 1);
        }
        if (dates.size() > RewrittenTextLimit) {
            return RewriteOutcome::LimitReached;
        }
    }
    for (DateTextEdit& date : dates) {
        // A value matched by two moves (a reading that is its own UTC one) is
        // moved once.
        const bool taken = std::any_of(movie.begin(), movie.end(), [&date](const DateTextEdit& e) {
            return date.offset < e.offset + e.after.size() &&
                   e.offset < date.offset + date.after.size();
        });
        if (!taken) {
            movie.push_back(std::move(date));
        }
    }
    edits.insert(edits.end(), std::make_move_iterator(movie.begin()),
                 std::make_move_iterator(movie.end()));
    return RewriteOutcome::Rewritten;
}

CaptureTimeRewrite RewriteVideoTimes(const SystemFile& file, const ExifInfo& info,
                                     const TimeCorrection& correction) {
    CaptureTimeRewrite rewrite;
    bool notADate = false;
    const std::optional<DateTimeFields> recorded = ReadingOf(info.originalDateTime, notADate);
    if (!info.hasExif || !recorded) {
        if (info.hasExif && notADate) {
            rewrite.outcome = RewriteOutcome::NotADate;
        }
        return rewrite;
    }
    const std::optional<DateTimeFields> corrected = CorrectedReadingOf(*recorded, correction);
    if (!corrected) {
        rewrite.outcome = RewriteOutcome::OutOfRange;
        return rewrite;
    }
    // A reading in a recorded zone moves by the calendar. A UTC time is
    // corrected as a photo's time is: the reading by the calendar, then the
    // local zone gives the moment written, so a corrected reading the clock
    // skips (02:30 on the night clocks jump from 02:00 to 03:00) is written as
    // the moment the list shows (03:30), and the copy reads back as that.
    const bool zoned = info.originalTimeOffset[0] != '\0';
    std::int64_t shift = WallClockSeconds(*corrected) - WallClockSeconds(*recorded);
    DateTimeFields expected = *corrected;
    if (!zoned) {
        const CaptureTime from = LocalCaptureTime((*recorded)[0], (*recorded)[1], (*recorded)[2],
                                                  (*recorded)[3], (*recorded)[4], (*recorded)[5]);
        const CaptureTime to = LocalCaptureTime((*corrected)[0], (*corrected)[1], (*corrected)[2],
                                                (*corrected)[3], (*corrected)[4], (*corrected)[5]);
        std::tm local{};
        if (from < 0 || to < 0 || !BreakDownCaptureTime(to, local)) {
            rewrite.outcome = RewriteOutcome::OutOfRange;
            return rewrite;
        }
        shift = to - from;
        expected = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                    local.tm_hour,        local.tm_min,     local.tm_sec};
    }

    std::vector<XmpReadingMove> moves{{*recorded, expected}};
    if (!zoned) {
        // An XMP date may hold the moment in UTC, as the header times do.
        constexpr DateTimeFields Epoch{1970, 1, 1, 0, 0, 0};
        moves.push_back(
            {ShiftedByCalendar(Epoch,
                               LocalCaptureTime((*recorded)[0], (*recorded)[1], (*recorded)[2],
                                                (*recorded)[3], (*recorded)[4], (*recorded)[5])),
             ShiftedByCalendar(Epoch, LocalCaptureTime(expected[0], expected[1], expected[2],
                                                       expected[3], expected[4], expected[5]))});
    }
    std::vector<DateTextEdit> edits;
    const RewriteOutcome movie = AppendMovieEdits(file, shift, moves, edits, rewrite.error);
    if (rewrite.error) {
        return rewrite;
    }
    if (movie != RewriteOutcome::Rewritten) {
        rewrite.outcome = movie;
        return rewrite;
    }
    if (info.originalDateTimeFormat == 2) {
        // The Keys text the reading came from: its date and time digits.
        std::string text(DateTextLength, '\0');
        if ((rewrite.error = ReadAt(file, text.data(), text.size(), info.originalDateTimeOffset))) {
            return rewrite;
        }
        DateTimeFields written{};
        if (ReadDateText(text, written) == DateTextLength && IsCalendarReading(written)) {
            DateTextEdit edit{info.originalDateTimeOffset, text, text};
            WriteDateText(edit.after, DateTextLength, ShiftedByCalendar(written, shift));
            edits.push_back(std::move(edit));
        }
    }
    if (edits.empty()) {
        return rewrite;
    }
    rewrite.outcome = RewriteOutcome::Rewritten;
    if ((rewrite.error = WriteAndReadBack(file, edits))) {
        return rewrite;
    }
    // Read again, the copy must give the corrected reading (in the local
    // zone, for a UTC time).
    ExifInfo again{};
    {
        PictureFile picture(file);
        ExifReader reader(again);
        ReadHeaderByKind(picture, reader, again);
        again.thumbnailData = nullptr;
    }
    if (again.kind != FileKind::Video || ReadingOf(again.originalDateTime, notADate) != expected) {
        RestoreEdits(file, edits);
        rewrite.error = CaptureTimeReadBackError();
    } else {
        rewrite.edits = std::move(edits);
    }
    return rewrite;
}

} // namespace velmora
