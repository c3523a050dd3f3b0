/*
 * Finds a GPS time of day in an MP4 track whose sample entry is `gpmd`. GoProMetadataTrack walks
 * trak, mdia, mdhd for the timescale and minf/stbl for the sample tables, reading each table up to
 * TableBytes. It then combines chunk offsets, samples per chunk, sizes and durations into a list
 * of the first samples' offsets, sizes and start times, up to GoProGpsSampleLimit.
 * ReadGoProGpsTime reads those samples in order and walks each one's key/type/length entries
 * (FixOfLevel) for a GPSU time not ruled out by GPSF. The returned second of day is moved back by
 * the start time of the sample it came from.
 */
#include "metadata/GoProGps.h"

#include "metadata/ByteOrder.h"
#include "metadata/ByteCursor.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace velmora {

namespace {

// The sample tables are read this far: a few hundred entries, far more than
// the first samples need.
constexpr std::uint64_t TableBytes = 4096;

// The tables of a track that place and time its first samples.
struct SampleTables {
    // Ticks per second, from mdhd. Zero means it was not read, and the track is then rejected.
    std::uint32_t timescale = 0;
    bool metadata = false; // the sample entry is `gpmd`
    // Raw table bytes, each cut at TableBytes; entries past what was read come out as absent and
    // just end the sample list sooner.
    std::vector<std::uint8_t> stts, stsc, stsz, chunks;
    bool wideChunks = false; // co64 rather than stco
};

bool ReadTable(IsoBoxes& boxes, const IsoBox& box, std::vector<std::uint8_t>& bytes) {
    // A box larger than TableBytes yields only its first TableBytes bytes.
    return boxes.ReadBytes(box.payload, std::min(box.end - box.payload, TableBytes), TableBytes,
                           bytes);
}

void ReadSampleTables(IsoBoxes& boxes, const IsoBox& stbl, SampleTables& tables) {
    boxes.Walk(stbl.payload, stbl.end, [&](const IsoBox& box) {
        std::vector<std::uint8_t> bytes;
        if (box.type == BoxType("stsd")) {
            // Version and flags, the entry count, then the first entry's size and format.
            if (ReadTable(boxes, box, bytes) && bytes.size() >= 16) {
                // Offset 12 skips version/flags, the entry count and the first entry's size,
                // landing on its four-character format.
                tables.metadata = BigEndian32(bytes.data() + 12) == BoxType("gpmd");
            }
            // A false return for a track that is not `gpmd` stops the walk. Tables seen before
            // stsd are still read, but `metadata` stays false, so GoProMetadataTrack rejects the
            // track.
            return tables.metadata; // the other tracks' tables are not read
        }
        if (box.type == BoxType("stts")) {
            ReadTable(boxes, box, tables.stts);
        } else if (box.type == BoxType("stsc")) {
            ReadTable(boxes, box, tables.stsc);
        } else if (box.type == BoxType("stsz")) {
            ReadTable(boxes, box, tables.stsz);
        } else if (box.type == BoxType("stco") || box.type == BoxType("co64")) {
            // Chooses 8- or 4-byte chunk offsets for TableEntry; if both boxes appear, the later
            // one wins.
            tables.wideChunks = box.type == BoxType("co64");
            ReadTable(boxes, box, tables.chunks);
        }
        return true;
    });
}

void ReadMedia(IsoBoxes& boxes, const IsoBox& mdia, SampleTables& tables) {
    boxes.Walk(mdia.payload, mdia.end, [&](const IsoBox& box) {
        if (box.type == BoxType("mdhd")) {
            std::vector<std::uint8_t> bytes;
            if (ReadTable(boxes, box, bytes)) {
                ByteCursor cursor(bytes.data(), bytes.size());
                // Version 1 carries 64-bit times, version 0 32-bit ones, so the timescale sits at
                // byte 20 or byte 12.
                const unsigned width = cursor.U8() == 1 ? 8 : 4;
                cursor.Skip(3 + 2 * width); // flags, creation and modification times
                tables.timescale = cursor.U32();
                // A box too short to hold the timescale leaves it at 0, which rejects the track.
                if (!cursor.Ok()) {
                    tables.timescale = 0;
                }
            }
        } else if (box.type == BoxType("minf")) {
            boxes.Walk(box.payload, box.end, [&](const IsoBox& part) {
                if (part.type == BoxType("stbl")) {
                    ReadSampleTables(boxes, part, tables);
                }
                return true;
            });
        }
        return true;
    });
}

// Entry `index` of a table of version, flags, an entry count and entries of
// `width` bytes; nothing past the count or the bytes read.
std::optional<std::uint64_t> TableEntry(const std::vector<std::uint8_t>& table,
                                        std::size_t headerBytes, std::size_t index,
                                        std::size_t width, std::size_t field = 0,
                                        std::size_t fieldWidth = 0) {
    // `headerBytes` ends with the 4-byte entry count: 8 for stts, stsc and stco/co64, and 12 for
    // stsz, which has its uniform size before the count.
    if (table.size() < headerBytes) {
        return std::nullopt;
    }
    const std::uint32_t count = BigEndian32(table.data() + headerBytes - 4);
    // For example, the samples-per-chunk field of stsc entry 2 is at 8 + 2*12 + 4 = 36.
    const std::size_t at = headerBytes + index * width + field;
    fieldWidth = fieldWidth == 0 ? width : fieldWidth;
    if (index >= count || at + fieldWidth > table.size()) {
        return std::nullopt;
    }
    ByteCursor cursor(table.data() + at, fieldWidth);
    return cursor.Number(static_cast<unsigned>(fieldWidth));
}

// Precondition: `at + count` lies within `text`; ParseGpsu checks for 16 characters first.
bool Digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// GPSU: "yymmddhhmmss.sss" (the years from 2000).
std::optional<GoProGpsFix> ParseGpsu(std::string_view text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0;
    // "230415123045.678" gives 2023:04:15 and 45045.678 seconds. A second of 60 is allowed, and
    // the day is not checked against the month.
    if (text.size() < 16 || text[12] != '.' || !Digits(text, 0, 2, year) ||
        !Digits(text, 2, 2, month) || !Digits(text, 4, 2, day) || !Digits(text, 6, 2, hour) ||
        !Digits(text, 8, 2, minute) || !Digits(text, 10, 2, second) ||
        !Digits(text, 13, 3, millis) || month < 1 || month > 12 || day < 1 || day > 31 ||
        hour > 23 || minute > 59 || second > 60) {
        return std::nullopt;
    }
    GoProGpsFix fix;
    std::snprintf(fix.date.data(), fix.date.size(), "%04d:%02d:%02d", 2000 + year, month, day);
    fix.secondOfDay = hour * 3600 + minute * 60 + second + millis / 1000.0;
    return fix;
}

// The entries of one level: a stream's GPSU counts when its GPSF, if any,
// tells a fix.
std::optional<GoProGpsFix> FixOfLevel(const std::uint8_t* bytes, std::size_t size, int depth) {
    constexpr int DepthLimit = 4;
    ByteCursor cursor(bytes, size);
    std::optional<GoProGpsFix> time;
    std::optional<std::uint32_t> fixKind;
    // Each entry has an 8-byte header: a 4-byte key, then type, sample size and repeat count. The
    // value's length is sample size times repeat.
    while (cursor.Left() >= 8) {
        const std::uint32_t key = cursor.U32();
        const std::uint8_t type = cursor.U8();
        const std::uint8_t sampleSize = cursor.U8();
        const std::uint16_t repeat = cursor.U16();
        const std::size_t length = std::size_t{sampleSize} * repeat;
        const std::uint8_t* value = cursor.Here();
        // An entry claiming more bytes than remain ends this level; whatever was found before it
        // still counts.
        if (length > cursor.Left()) {
            break;
        }
        // Type 0 holds nested entries, searched at most four levels deep. The first nested level
        // to give a fix is returned at once, before this level's own GPSU is considered.
        if (type == 0 && depth < DepthLimit) {
            if (auto nested = FixOfLevel(value, length, depth + 1)) {
                return nested;
            }
        } else if (key == BoxType("GPSU") && type == 'U' && length >= 16 && !time) {
            time = ParseGpsu(std::string_view(reinterpret_cast<const char*>(value), 16));
        } else if (key == BoxType("GPSF") && type == 'L' && sampleSize == 4 && repeat >= 1) {
            fixKind = BigEndian32(value);
        }
        // Values are padded to four bytes: a length of 13 skips 16, clamped to what is left.
        cursor.Skip(std::min((length + 3) / 4 * 4, cursor.Left()));
    }
    // A time is accepted when there is no GPSF, or when GPSF is 2 or more.
    if (time && (!fixKind || *fixKind >= 2)) {
        return time;
    }
    return std::nullopt;
}

} // namespace

std::optional<GoProTrackSamples> GoProMetadataTrack(IsoBoxes& boxes, const IsoBox& trak) {
    SampleTables tables;
    // Only the first mdia is read; the false return stops the walk.
    boxes.Walk(trak.payload, trak.end, [&](const IsoBox& box) {
        if (box.type == BoxType("mdia")) {
            ReadMedia(boxes, box, tables);
            return false;
        }
        return true;
    });
    if (!tables.metadata || tables.timescale == 0) {
        return std::nullopt;
    }
    GoProTrackSamples track;
    // stsc entries: first chunk (from 1), samples per chunk, description.
    std::size_t stscIndex = 0;
    // Counts samples across all chunks and indexes stsz's size table.
    std::uint64_t sampleIndex = 0;
    // stts entries: sample count, duration; the time runs over them.
    std::size_t sttsIndex = 0;
    // Counts the samples already taken from the current stts entry.
    std::uint64_t sttsUsed = 0;
    std::uint64_t ticks = 0;
    // Chunks count from 0 here but from 1 in stsc, hence the `chunk + 1` below.
    for (std::uint32_t chunk = 0; track.samples.size() < GoProGpsSampleLimit; ++chunk) {
        const auto chunkOffset = tables.wideChunks ? TableEntry(tables.chunks, 8, chunk, 8)
                                                   : TableEntry(tables.chunks, 8, chunk, 4);
        if (!chunkOffset) {
            break;
        }
        while (true) {
            // Moves to the next stsc entry once its first chunk is reached. With first chunks 1
            // and 3, loop chunks 0 and 1 use entry 0, and chunk 2 moves to entry 1.
            const auto nextFirst = TableEntry(tables.stsc, 8, stscIndex + 1, 12, 0, 4);
            if (!nextFirst || *nextFirst > chunk + 1) {
                break;
            }
            ++stscIndex;
        }
        const auto perChunk = TableEntry(tables.stsc, 8, stscIndex, 12, 4, 4);
        // A missing entry or zero samples per chunk ends the list.
        if (!perChunk || *perChunk == 0) {
            break;
        }
        std::uint64_t offset = *chunkOffset;
        for (std::uint64_t k = 0; k < *perChunk && track.samples.size() < GoProGpsSampleLimit;
             ++k, ++sampleIndex) {
            // stsz: version and flags, one size for all (0: a table), the count.
            std::optional<std::uint64_t> size;
            // A nonzero uniform size applies to every sample. Otherwise each sample's size comes
            // from the table, indexed by `sampleIndex`.
            if (tables.stsz.size() >= 12 && BigEndian32(tables.stsz.data() + 4) != 0) {
                size = BigEndian32(tables.stsz.data() + 4);
            } else {
                size = TableEntry(tables.stsz, 12, static_cast<std::size_t>(sampleIndex), 4);
            }
            if (!size) {
                // A missing size ends the list, keeping the samples already found.
                return track.samples.empty() ? std::nullopt : std::optional(track);
            }
            // The start time is ticks / timescale; for example, 1001 ticks at timescale 1000 is
            // 1.001 seconds.
            track.samples.push_back({offset, static_cast<std::uint32_t>(*size),
                                     static_cast<double>(ticks) / tables.timescale});
            offset += *size;
            // The next sample's start.
            const auto count = TableEntry(tables.stts, 8, sttsIndex, 8, 0, 4);
            const auto duration = TableEntry(tables.stts, 8, sttsIndex, 8, 4, 4);
            // Once stts runs out, ticks stop advancing, so the remaining samples share the last
            // start time.
            if (count && duration) {
                ticks += *duration;
                if (++sttsUsed >= *count) {
                    ++sttsIndex;
                    sttsUsed = 0;
                }
            }
        }
    }
    if (track.samples.empty()) {
        return std::nullopt;
    }
    return track;
}

std::optional<GoProGpsFix> FirstGoProGpsFix(const std::uint8_t* bytes, std::size_t size) {
    return FixOfLevel(bytes, size, 0);
}

std::optional<GoProGpsFix> ReadGoProGpsTime(IsoBoxes& boxes, const GoProTrackSamples& track) {
    std::vector<std::uint8_t> bytes;
    for (const GoProTrackSamples::Sample& sample : track.samples) {
        // A failed read ends the search with nothing, even though later samples are not tried.
        if (!boxes.ReadBytes(sample.offset, sample.size, GoProGpsSampleBytes, bytes)) {
            return std::nullopt;
        }
        if (auto fix = FirstGoProGpsFix(bytes.data(), bytes.size())) {
            // A fix of 45045.678 in a sample starting at 2.0 seconds comes back as 45043.678.
            fix->secondOfDay -= sample.start;
            return fix;
        }
    }
    return std::nullopt;
}

} // namespace velmora
