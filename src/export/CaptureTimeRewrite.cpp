#include "export/CaptureTimeRewrite.h"

#include "export/DateText.h"
#include "export/FileEdits.h"
#include "export/VideoTimeRewrite.h"
#include "export/XmpDateTexts.h"
#include "metadata/ExifInfo.h"
#include "metadata/ExifReader.h"
#include "metadata/FileRange.h"
#include "metadata/JpegSection.h"
#include "metadata/PictureFile.h"
#include "metadata/PictureHeader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora {

namespace {

// XMP segments looked at in one file; a camera or editor writes one.
constexpr std::size_t XmpSegmentLimit = 16;
// Shifts beyond this many seconds (about 10000 years) lead out of range from
// any four-digit year.
constexpr std::int64_t ShiftLimit = std::int64_t{10000} * 366 * 86400;
constexpr DateTimeFields EarliestReading{1990, 1, 1, 1, 0, 0};
constexpr DateTimeFields LatestReading{3000, 12, 31, 23, 59, 59};

class RewriteProblemCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "velmora capture time rewrite"; }
    std::string message(int) const override {
        return "The corrected capture time read back from the copy is wrong";
    }
};

// A value read from the file and where its bytes lie: one run, or several
// for a value of a HEIF item split into extents.
struct PlacedText {
    std::vector<FileRange> places;
    std::string text;
};

// What one reading of the file found: the reader's record, the EXIF date
// texts of at least 19 bytes (their first 19) and where the XMP packets lie.
struct FileReading {
    ExifInfo info{};
    std::vector<PlacedText> exifDates;
    std::vector<std::vector<FileRange>> xmpPackets;
    // More date texts or XMP packets than are taken on were met, or the scan
    // stopped before it saw every section.
    bool limitReached = false;
};

// The first `length` of `places`.
std::vector<FileRange> Leading(std::span<const FileRange> places, std::uint64_t length) {
    std::vector<FileRange> leading;
    for (const FileRange& place : places) {
        if (length == 0) {
            break;
        }
        leading.push_back({place.offset, std::min(place.length, length)});
        length -= leading.back().length;
    }
    return leading;
}

void ReadFile(const SystemFile& file, FileReading& reading) {
    PictureFile picture(file);
    ExifReader reader(reading.info);
    reader.WatchDateTexts([&reading](const ExifReader::DateText& text) {
        if (text.byteCount < DateTextLength) {
            return;
        }
        if (reading.exifDates.size() == RewrittenTextLimit) {
            reading.limitReached = true;
            return;
        }
        reading.exifDates.push_back({Leading(text.places, DateTextLength),
                                     std::string(text.value, text.value + DateTextLength)});
    });
    const auto takePacket = [&reading](std::span<const FileRange> places) {
        std::uint64_t size = 0;
        for (const FileRange& place : places) {
            size += place.length;
        }
        if (size > XmpSidecarLimit || reading.xmpPackets.size() == XmpSegmentLimit) {
            reading.limitReached = true;
            return;
        }
        reading.xmpPackets.emplace_back(places.begin(), places.end());
    };
    reader.WatchXmpPackets(takePacket);
    const auto takeSegment = [&takePacket](const JpegSection& section) {
        const auto payload = static_cast<std::size_t>(section.length - 2);
        if (section.marker == 0xE1 && payload > XmpSegmentName.size() &&
            std::memcmp(section.data + 2, XmpSegmentName.data(), XmpSegmentName.size()) == 0) {
            const FileRange packet{section.fileOffset + 2 + XmpSegmentName.size(),
                                   payload - XmpSegmentName.size()};
            takePacket(std::span(&packet, 1));
        }
    };
    ReadHeaderByKind(picture, reader, reading.info, takeSegment);
    reading.info.thumbnailData = nullptr; // its bytes go with the reader
    if (reader.ScanCut()) {
        reading.limitReached = true;
    }
}

// The reading the reader took from `info`: a 19-character date, or nothing
// (`notADate` set when the text has a date's form but is no date).
std::optional<DateTimeFields> RecordedReading(const ExifInfo& info, bool& notADate) {
    DateTimeFields fields{};
    const std::string_view text = TextOf(info.originalDateTime);
    if (!info.hasExif || info.originalDateTimeLength != DateTextLength ||
        ReadDateText(text, fields) != DateTextLength) {
        return std::nullopt;
    }
    if (!IsCalendarReading(fields)) {
        notADate = true;
        return std::nullopt;
    }
    return fields;
}

// The edits that change the `before` bytes at `at` of a value lying in
// `places` to `after`: one per run they touch.
std::vector<DateTextEdit> EditsInPlaces(std::span<const FileRange> places, std::uint64_t at,
                                        std::string_view before, std::string_view after) {
    std::vector<DateTextEdit> edits;
    std::size_t done = 0;
    for (const FileRange& place : places) {
        if (done == before.size()) {
            break;
        }
        if (at >= place.length) {
            at -= place.length;
            continue;
        }
        const auto count = static_cast<std::size_t>(
            std::min<std::uint64_t>(place.length - at, before.size() - done));
        edits.push_back({place.offset + at, std::string(before.substr(done, count)),
                         std::string(after.substr(done, count))});
        done += count;
        at = 0;
    }
    return edits;
}

// Adds the edits of one value unless one of them overlaps an edit already
// taken (only a hostile file lays date texts over each other; the first taken,
// the reader's own, wins): a value is moved wholly or not at all.
void Take(std::vector<DateTextEdit>& edits, std::vector<DateTextEdit> value) {
    for (const DateTextEdit& edit : value) {
        const std::uint64_t end = edit.offset + edit.after.size();
        for (const DateTextEdit& taken : edits) {
            if (edit.offset < taken.offset + taken.after.size() && taken.offset < end) {
                return;
            }
        }
    }
    for (DateTextEdit& edit : value) {
        edits.push_back(std::move(edit));
    }
}

// The edits of the file's texts that hold `recorded`, the reader's own
// first; `limitReached` is set when there are more than RewrittenTextLimit of
// them.
std::vector<DateTextEdit> EditsOf(const SystemFile& file, const FileReading& reading,
                                  const DateTimeFields& recorded, const DateTimeFields& corrected,
                                  bool& limitReached, std::error_code& error) {
    std::vector<DateTextEdit> edits;
    const auto add = [&edits, &corrected](std::span<const FileRange> places,
                                          const std::string& before) {
        std::string after = before;
        WriteDateText(after, DateTextLength, corrected);
        Take(edits, EditsInPlaces(places, 0, before, after));
    };
    const std::uint64_t ownPlace = reading.info.originalDateTimeOffset;
    const auto own = std::find_if(
        reading.exifDates.begin(), reading.exifDates.end(),
        [ownPlace](const PlacedText& date) { return date.places.front().offset == ownPlace; });
    if (own != reading.exifDates.end()) {
        add(own->places, own->text);
    } else {
        const FileRange place{ownPlace, DateTextLength};
        add(std::span(&place, 1), std::string(TextOf(reading.info.originalDateTime)));
    }
    for (const PlacedText& date : reading.exifDates) {
        DateTimeFields fields{};
        if (ReadDateText(date.text, fields) == DateTextLength && fields == recorded) {
            add(date.places, date.text);
        }
    }
    std::string packet;
    std::vector<DateTextEdit> found;
    for (const std::vector<FileRange>& places : reading.xmpPackets) {
        packet.clear();
        for (const FileRange& place : places) {
            const std::size_t at = packet.size();
            packet.resize(at + static_cast<std::size_t>(place.length));
            error = ReadAt(file, packet.data() + at, static_cast<std::size_t>(place.length),
                           place.offset);
            if (error) {
                return {};
            }
        }
        found.clear();
        AppendXmpDateEdits(packet, 0, recorded, corrected, found, RewrittenTextLimit + 1);
        for (const DateTextEdit& edit : found) {
            Take(edits, EditsInPlaces(places, edit.offset, edit.before, edit.after));
        }
        if (edits.size() > RewrittenTextLimit) {
            limitReached = true;
            return {};
        }
    }
    return edits;
}

// Writes `edits` and checks the copy: the reader, reading it again, takes
// `expected` from the place it took the recorded text from.
std::error_code WriteAndCheck(const SystemFile& file, const std::vector<DateTextEdit>& edits,
                              std::string_view expected, std::uint64_t place) {
    if (const std::error_code error = WriteAndReadBack(file, edits)) {
        return error;
    }
    // A text laid over the file's structure would not read back there.
    FileReading again;
    ReadFile(file, again);
    if (!again.info.hasExif || TextOf(again.info.originalDateTime) != expected ||
        again.info.originalDateTimeOffset != place) {
        RestoreEdits(file, edits);
        return CaptureTimeReadBackError();
    }
    return {};
}

} // namespace

std::optional<DateTimeFields> CorrectedReadingOf(const DateTimeFields& recorded,
                                                 const TimeCorrection& correction) {
    std::optional<DateTimeFields> corrected;
    if (correction.setTo) {
        if (IsCalendarReading(*correction.setTo)) {
            corrected = *correction.setTo;
        }
    } else if (correction.calendarShift <= ShiftLimit && correction.calendarShift >= -ShiftLimit) {
        corrected = ShiftedByCalendar(recorded, correction.calendarShift);
    }
    if (!corrected || *corrected < EarliestReading || *corrected > LatestReading) {
        return std::nullopt;
    }
    return corrected;
}

std::error_code CaptureTimeReadBackError() {
    static const RewriteProblemCategory category;
    return {1, category};
}

CaptureTimeRewrite RewriteCaptureTime(const SystemFile& file, const TimeCorrection& correction) {
    CaptureTimeRewrite rewrite;
    FileReading reading;
    ReadFile(file, reading);
    if (reading.info.kind == FileKind::Video) {
        return RewriteVideoTimes(file, reading.info, correction);
    }
    if (reading.info.kind == FileKind::Unknown) {
        rewrite.outcome = RewriteOutcome::KindNotCorrected;
        return rewrite;
    }
    bool notADate = false;
    const std::optional<DateTimeFields> recorded = RecordedReading(reading.info, notADate);
    if (!recorded) {
        if (notADate) {
            rewrite.outcome = RewriteOutcome::NotADate;
        }
        return rewrite;
    }
    const std::optional<DateTimeFields> corrected = CorrectedReadingOf(*recorded, correction);
    if (!corrected) {
        rewrite.outcome = RewriteOutcome::OutOfRange;
        return rewrite;
    }
    bool limitReached = reading.limitReached;
    std::vector<DateTextEdit> edits =
        EditsOf(file, reading, *recorded, *corrected, limitReached, rewrite.error);
    if (rewrite.error) {
        return rewrite;
    }
    if (reading.info.kind == FileKind::Cr3 && !limitReached) {
        // The movie's header times (UTC) move by the reading's shift.
        const std::int64_t shift = WallClockSeconds(*corrected) - WallClockSeconds(*recorded);
        const XmpReadingMove move{*recorded, *corrected};
        const RewriteOutcome movie =
            AppendMovieEdits(file, shift, std::span(&move, 1), edits, rewrite.error);
        if (rewrite.error) {
            return rewrite;
        }
        if (movie == RewriteOutcome::OutOfRange) {
            rewrite.outcome = movie;
            return rewrite;
        }
        limitReached = movie == RewriteOutcome::LimitReached;
    }
    if (limitReached) {
        // Some of its texts would keep the old reading: none is moved.
        rewrite.outcome = RewriteOutcome::LimitReached;
        return rewrite;
    }
    rewrite.outcome = RewriteOutcome::Rewritten;
    std::string expected(TextOf(reading.info.originalDateTime));
    WriteDateText(expected, DateTextLength, *corrected);
    rewrite.error = WriteAndCheck(file, edits, expected, reading.info.originalDateTimeOffset);
    if (!rewrite.error) {
        rewrite.edits = std::move(edits);
    }
    return rewrite;
}

CaptureTimeRewrite RewriteXmpSidecar(const SystemFile& file, const XmpSidecarDates& dates) {
    CaptureTimeRewrite rewrite;
    std::string packet;
    constexpr std::size_t Block = 64 * 1024;
    while (packet.size() <= XmpSidecarLimit) {
        const std::size_t done = packet.size();
        packet.resize(done + Block);
        std::error_code error;
        const std::size_t count = file.ReadAt(packet.data() + done, Block, done, error);
        if (error) {
            rewrite.error = error;
            return rewrite;
        }
        packet.resize(done + count);
        if (count == 0) {
            break;
        }
    }
    if (packet.size() > XmpSidecarLimit) {
        rewrite.outcome = RewriteOutcome::LimitReached;
        return rewrite;
    }
    std::vector<DateTextEdit> edits;
    AppendXmpDateEdits(packet, 0, dates.recorded, dates.corrected, edits, RewrittenTextLimit + 1);
    if (edits.empty()) {
        return rewrite;
    }
    if (edits.size() > RewrittenTextLimit) {
        rewrite.outcome = RewriteOutcome::LimitReached;
        return rewrite;
    }
    rewrite.outcome = RewriteOutcome::Rewritten;
    rewrite.error = WriteAndReadBack(file, edits);
    if (!rewrite.error) {
        rewrite.edits = std::move(edits);
    }
    return rewrite;
}

} // namespace velmora
