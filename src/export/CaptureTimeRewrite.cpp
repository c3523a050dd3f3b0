#include "export/CaptureTimeRewrite.h"

#include "export/DateText.h"
#include "export/FileEdits.h"
#include "export/VideoTimeRewrite.h"
#include "export/XmpDateTexts.h"
#include "metadata/ExifInfo.h"
#include "metadata/ExifReader.h"
#include "metadata/PictureFile.h"
#include "metadata/PictureHeader.h"

#include <algorithm>
#include <array>
#include <cstring>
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

// What one reading of the file found: the reader's record, the EXIF date
// texts of at least 19 bytes (their first 19) and where the XMP packets lie.
struct FileReading {
    ExifInfo info{};
    std::vector<DateTextEdit> exifDates; // `before` only
    std::vector<std::pair<std::uint64_t, std::size_t>> xmpPackets;
    // More date texts or XMP packets than are taken on were met.
    bool limitReached = false;
};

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
        reading.exifDates.push_back(
            {text.fileOffset, std::string(text.value, text.value + DateTextLength), {}});
    });
    const auto takePacket = [&reading](std::uint64_t offset, std::uint64_t size) {
        if (size > XmpSidecarLimit || reading.xmpPackets.size() == XmpSegmentLimit) {
            reading.limitReached = true;
            return;
        }
        reading.xmpPackets.emplace_back(offset, static_cast<std::size_t>(size));
    };
    reader.WatchXmpPackets(takePacket);
    reader.WatchSections([&takePacket](const JpegSection& section) {
        const auto payload = static_cast<std::size_t>(section.length - 2);
        if (section.marker == 0xE1 && payload > XmpSegmentName.size() &&
            std::memcmp(section.data + 2, XmpSegmentName.data(), XmpSegmentName.size()) == 0) {
            takePacket(section.fileOffset + 2 + XmpSegmentName.size(),
                       payload - XmpSegmentName.size());
        }
    });
    ReadHeaderByKind(picture, reader, reading.info);
    reading.info.thumbnailData = nullptr; // its bytes go with the reader
}

// The reading the reader took from `info`: a 19-character date, or nothing.
std::optional<DateTimeFields> RecordedReading(const ExifInfo& info) {
    DateTimeFields fields{};
    const std::string_view text = TextOf(info.originalDateTime);
    if (!info.hasExif || info.originalDateTimeLength != DateTextLength ||
        ReadDateText(text, fields) != DateTextLength || !IsCalendarReading(fields)) {
        return std::nullopt;
    }
    return fields;
}

// Adds `edit` unless it overlaps one already taken (only a hostile file lays
// date texts over each other; the first taken, the reader's own, wins).
void Take(std::vector<DateTextEdit>& edits, DateTextEdit edit) {
    const std::uint64_t end = edit.offset + edit.after.size();
    for (const DateTextEdit& taken : edits) {
        if (edit.offset < taken.offset + taken.after.size() && taken.offset < end) {
            return;
        }
    }
    edits.push_back(std::move(edit));
}

// The edits of the file's texts that hold `recorded`; `limitReached` is set
// when there are more than RewrittenTextLimit of them.
std::vector<DateTextEdit> EditsOf(const SystemFile& file, const FileReading& reading,
                                  const DateTimeFields& recorded, const DateTimeFields& corrected,
                                  bool& limitReached, std::error_code& error) {
    std::vector<DateTextEdit> edits;
    const auto add = [&edits, &corrected](std::uint64_t offset, std::string before) {
        DateTextEdit edit{offset, before, std::move(before)};
        WriteDateText(edit.after, DateTextLength, corrected);
        Take(edits, std::move(edit));
    };
    add(reading.info.originalDateTimeOffset, std::string(TextOf(reading.info.originalDateTime)));
    for (const DateTextEdit& date : reading.exifDates) {
        DateTimeFields fields{};
        if (ReadDateText(date.before, fields) == DateTextLength && fields == recorded) {
            add(date.offset, date.before);
        }
    }
    std::string packet;
    std::vector<DateTextEdit> found;
    for (const auto& [offset, size] : reading.xmpPackets) {
        packet.resize(size);
        error = ReadAt(file, packet.data(), size, offset);
        if (error) {
            return {};
        }
        found.clear();
        AppendXmpDateEdits(packet, offset, recorded, corrected, found, RewrittenTextLimit + 1);
        for (DateTextEdit& edit : found) {
            Take(edits, std::move(edit));
        }
        if (edits.size() > RewrittenTextLimit) {
            limitReached = true;
            return {};
        }
    }
    return edits;
}

std::error_code WriteAndCheck(const SystemFile& file, const std::vector<DateTextEdit>& edits) {
    if (const std::error_code error = WriteAndReadBack(file, edits)) {
        return error;
    }
    // The copy read again must give the reader the corrected text, at the
    // same place: a text laid over the file's structure would not.
    FileReading again;
    ReadFile(file, again);
    if (!again.info.hasExif || TextOf(again.info.originalDateTime) != edits.front().after ||
        again.info.originalDateTimeOffset != edits.front().offset) {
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
    const std::optional<DateTimeFields> recorded = RecordedReading(reading.info);
    if (!recorded) {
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
    if (limitReached) {
        // Some of its texts would keep the old reading: none is moved.
        rewrite.outcome = RewriteOutcome::LimitReached;
        return rewrite;
    }
    rewrite.outcome = RewriteOutcome::Rewritten;
    rewrite.error = WriteAndCheck(file, edits);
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
    return rewrite;
}

} // namespace velmora
