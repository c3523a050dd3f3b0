#include "export/VideoTimeRewrite.h"

#include "export/DateText.h"
#include "export/FileEdits.h"
#include "export/XmpDateTexts.h"
#include "metadata/ByteOrder.h"
#include "metadata/ExifReader.h"
#include "metadata/IsoBoxes.h"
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

// A creation or modification time of a movie, track or media header.
struct TimeField {
    std::uint64_t offset = 0;
    unsigned width = 4; // bytes, big-endian
    std::uint64_t value = 0;
};

// XMP packets looked at in one movie; a camera or editor writes one.
constexpr std::size_t XmpPacketLimit = 16;

// The header boxes whose times are rewritten; their first bytes hold them.
constexpr std::uint64_t HeaderBytes = 32;

// Reads the two times at the start of a full box (version, flags, creation,
// modification) whose payload begins at `payload`.
void TakeTimes(IsoBoxes& boxes, const IsoBox& box, std::vector<TimeField>& fields) {
    std::vector<std::uint8_t> bytes;
    const std::uint64_t size = std::min<std::uint64_t>(box.end - box.payload, HeaderBytes);
    if (!boxes.ReadBytes(box.payload, size, HeaderBytes, bytes) || bytes.empty()) {
        return;
    }
    const unsigned width = bytes[0] == 1 ? 8 : 4;
    if (bytes.size() < 4 + 2 * std::size_t{width}) {
        return;
    }
    for (unsigned n = 0; n < 2; ++n) {
        TimeField field;
        field.offset = box.payload + 4 + n * width;
        field.width = width;
        field.value = ByteOrder::Big().Number(bytes.data() + 4 + n * width, width);
        fields.push_back(field);
    }
}

// What the walk for the time fields found.
enum class TimeWalk {
    NoMovie,  // no moov
    Complete, // every box of moov's headers was looked at
    Cut,      // a walk inside moov stopped early (a limit, a damaged box)
};

// The extended type of the `uuid` box that holds a file's XMP packet.
constexpr std::uint8_t XmpUuid[16] = {0xBE, 0x7A, 0xCF, 0xCB, 0x97, 0xA9, 0x42, 0xE8,
                                      0x9C, 0x71, 0x99, 0x94, 0x91, 0xE3, 0xAF, 0xAC};

bool IsXmpBox(const IsoBox& box) {
    return box.type == BoxType("XMP_") ||
           (box.type == BoxType("uuid") && std::memcmp(box.uuid, XmpUuid, sizeof XmpUuid) == 0);
}

// What a walk of the file's movie found: the time fields of moov's headers
// and where its XMP packets lie (the XMP `uuid` box at the top or in moov,
// `XMP_` in moov's `udta`).
struct MovieFields {
    std::vector<TimeField> times;
    std::vector<FileRange> xmpPackets;
};

TimeWalk FindMovieFields(PictureFile& file, MovieFields& found) {
    IsoBoxes boxes(file);
    bool moovFound = false;
    bool complete = true;
    const auto walk = [&](const IsoBox& holder, const IsoBoxes::Visit& visit) {
        complete = boxes.Walk(holder.payload, holder.end, visit) && complete;
    };
    const auto takeXmp = [&](const IsoBox& box) {
        if (box.end > box.payload) {
            found.xmpPackets.push_back({box.payload, box.end - box.payload});
        }
    };
    // The top level is walked to its end for an XMP box behind the media
    // data; damage there keeps only that box unseen.
    boxes.Walk(0, file.Size(), [&](const IsoBox& top) {
        if (top.type == BoxType("uuid") && IsXmpBox(top)) {
            takeXmp(top);
            return true;
        }
        if (top.type != BoxType("moov")) {
            return true;
        }
        moovFound = true;
        walk(top, [&](const IsoBox& box) {
            if (box.type == BoxType("mvhd")) {
                TakeTimes(boxes, box, found.times);
            } else if (box.type == BoxType("uuid") && IsXmpBox(box)) {
                takeXmp(box);
            } else if (box.type == BoxType("udta")) {
                walk(box, [&](const IsoBox& data) {
                    if (data.type == BoxType("XMP_")) {
                        takeXmp(data);
                    }
                    return true;
                });
            } else if (box.type == BoxType("trak")) {
                walk(box, [&](const IsoBox& part) {
                    if (part.type == BoxType("tkhd")) {
                        TakeTimes(boxes, part, found.times);
                    } else if (part.type == BoxType("mdia")) {
                        walk(part, [&](const IsoBox& media) {
                            if (media.type == BoxType("mdhd")) {
                                TakeTimes(boxes, media, found.times);
                            }
                            return true;
                        });
                    }
                    return true;
                });
            }
            return true;
        });
        return true;
    });
    return !moovFound ? TimeWalk::NoMovie : complete ? TimeWalk::Complete : TimeWalk::Cut;
}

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
    MovieFields found;
    {
        PictureFile picture(file);
        const TimeWalk walk = FindMovieFields(picture, found);
        if (walk == TimeWalk::NoMovie) {
            return RewriteOutcome::KindNotCorrected;
        }
        if (walk == TimeWalk::Cut) {
            // Some tracks' times would keep the old moment: none is moved.
            return RewriteOutcome::LimitReached;
        }
    }
    std::vector<DateTextEdit> movie;
    for (const TimeField& field : found.times) {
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
