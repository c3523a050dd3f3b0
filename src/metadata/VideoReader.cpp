#include "metadata/VideoReader.h"

#include "metadata/ByteCursor.h"
#include "metadata/CaptureTime.h"
#include "metadata/IsoBoxes.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

namespace velmora {

namespace {

// A text value found in the Keys metadata and where it lies in the file.
struct KeyText {
    std::string_view text;
    std::uint64_t fileOffset = 0;
};

struct VideoFacts {
    std::optional<std::uint64_t> creation; // seconds since 1904 (or 1970)
    std::uint64_t creationOffset = 0;
    std::uint32_t creationLength = 0;
    std::uint64_t timescale = 0;
    std::uint64_t duration = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Texts point into `metaBytes`.
    std::vector<std::vector<std::uint8_t>> metaBytes;
    std::optional<KeyText> creationDate, make, model;
};

template <std::size_t Capacity>
void CopyText(std::array<char, Capacity>& field, std::string_view text) {
    const std::size_t length = std::min(text.size(), Capacity - 1);
    std::copy_n(text.begin(), length, field.begin());
    field[length] = '\0';
}

void FormatWallClock(const std::tm& fields, std::array<char, 20>& wallClock) {
    std::snprintf(wallClock.data(), wallClock.size(), "%04d:%02d:%02d %02d:%02d:%02d",
                  fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour,
                  fields.tm_min, fields.tm_sec);
}

bool Digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
    if (at + count > text.size()) {
        return false;
    }
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// mvhd: the creation time's place, the time scale and the duration.
void ReadMovieHeader(const std::vector<std::uint8_t>& bytes, std::uint64_t fileOffset,
                     VideoFacts& facts) {
    ByteCursor cursor(bytes.data(), bytes.size());
    const std::uint8_t version = cursor.U8();
    cursor.Skip(3);
    const unsigned width = version == 1 ? 8 : 4;
    const std::size_t creationAt = cursor.Offset();
    const std::uint64_t creation = cursor.Number(width);
    cursor.Number(width); // modification time
    const std::uint32_t timescale = cursor.U32();
    const std::uint64_t duration = cursor.Number(width);
    if (!cursor.Ok()) {
        return;
    }
    if (creation != 0) {
        facts.creation = creation;
        facts.creationOffset = fileOffset + creationAt;
        facts.creationLength = width;
    }
    facts.timescale = timescale;
    facts.duration = duration;
}

// tkhd: the track's frame size (16.16 fixed point, the header's last 8 bytes).
void ReadTrackHeader(const std::vector<std::uint8_t>& bytes, VideoFacts& facts) {
    const std::size_t size = bytes[0] == 1 ? 92 : 80;
    if (facts.width != 0 || bytes.size() < size + 4) {
        return;
    }
    const auto width = static_cast<std::int32_t>(BigEndian32(bytes.data() + size - 4) >> 16);
    const auto height = static_cast<std::int32_t>(BigEndian32(bytes.data() + size) >> 16);
    if (width > 0 && height > 0) {
        facts.width = width;
        facts.height = height;
    }
}

// The QuickTime metadata of a `meta` box (held in `bytes`, read from
// `fileOffset`): the key names of `keys` and their values in `ilst`.
void ReadKeys(const std::vector<std::uint8_t>& bytes, std::uint64_t fileOffset, VideoFacts& facts) {
    // QuickTime's `meta` has no version and flags, the ISO one has.
    std::size_t start = 0;
    if (bytes.size() >= 12 && BigEndian32(bytes.data() + 4) != BoxType("hdlr")) {
        start = 4;
    }
    if (bytes.size() < start) {
        return;
    }
    std::vector<std::string_view> keys;
    const std::uint8_t* ilst = nullptr;
    std::size_t ilstSize = 0;
    std::size_t ilstOffset = 0;
    WalkMemoryBoxes(
        bytes.data() + start, bytes.size() - start,
        [&](std::uint32_t type, const std::uint8_t* payload, std::size_t size, std::size_t offset) {
            if (type == BoxType("keys") && keys.empty()) {
                ByteCursor cursor(payload, size);
                cursor.Skip(4);
                const std::uint32_t count = cursor.U32();
                for (std::uint32_t i = 0; i < count && cursor.Ok(); ++i) {
                    const std::uint32_t keySize = cursor.U32();
                    cursor.Skip(4); // namespace
                    const std::uint8_t* name = cursor.Here();
                    if (keySize < 8 || !cursor.Skip(keySize - 8)) {
                        break;
                    }
                    keys.emplace_back(reinterpret_cast<const char*>(name), keySize - 8);
                }
            } else if (type == BoxType("ilst") && ilst == nullptr) {
                ilst = payload;
                ilstSize = size;
                ilstOffset = start + offset;
            }
            return true;
        });
    if (keys.empty() || ilst == nullptr) {
        return;
    }
    WalkMemoryBoxes(
        ilst, ilstSize,
        [&](std::uint32_t index, const std::uint8_t* item, std::size_t itemSize,
            std::size_t itemOffset) {
            if (index == 0 || index > keys.size()) {
                return true;
            }
            const std::string_view key = keys[index - 1];
            std::optional<KeyText>* wanted = key == "com.apple.quicktime.creationdate"
                                                 ? &facts.creationDate
                                             : key == "com.apple.quicktime.make"  ? &facts.make
                                             : key == "com.apple.quicktime.model" ? &facts.model
                                                                                  : nullptr;
            if (wanted == nullptr || *wanted) {
                return true;
            }
            WalkMemoryBoxes(
                item, itemSize,
                [&](std::uint32_t type, const std::uint8_t* data, std::size_t dataSize,
                    std::size_t dataOffset) {
                    // `data`: a type (1: UTF-8), a locale, then the value.
                    if (type != BoxType("data") || dataSize < 8 ||
                        (BigEndian32(data) & 0xFFFFFF) != 1) {
                        return true;
                    }
                    *wanted = KeyText{
                        std::string_view(reinterpret_cast<const char*>(data + 8), dataSize - 8),
                        fileOffset + ilstOffset + itemOffset + dataOffset + 8};
                    return false;
                });
            return true;
        });
}

} // namespace

bool WallClockOfIsoText(std::string_view text, std::array<char, 20>& wallClock,
                        std::array<char, 8>& zone) {
    // "YYYY-MM-DDTHH:MM:SS", then the zone.
    DateTimeFields fields{};
    const bool layout = text.size() >= 19 && text[4] == '-' && text[7] == '-' &&
                        (text[10] == 'T' || text[10] == ' ') && text[13] == ':' &&
                        text[16] == ':' && Digits(text, 0, 4, fields[0]) &&
                        Digits(text, 5, 2, fields[1]) && Digits(text, 8, 2, fields[2]) &&
                        Digits(text, 11, 2, fields[3]) && Digits(text, 14, 2, fields[4]) &&
                        Digits(text, 17, 2, fields[5]);
    if (!layout || fields[1] < 1 || fields[1] > 12 || fields[2] < 1 || fields[2] > 31 ||
        fields[3] > 23 || fields[4] > 59 || fields[5] > 60) {
        return false;
    }
    std::string_view rest = text.substr(19);
    // Fractions of the second are dropped.
    if (!rest.empty() && rest.front() == '.') {
        rest.remove_prefix(1);
        while (!rest.empty() && rest.front() >= '0' && rest.front() <= '9') {
            rest.remove_prefix(1);
        }
    }
    zone[0] = '\0';
    if (rest == "Z") {
        std::tm local{};
        if (!BreakDownCaptureTime(WallClockSeconds(fields), local)) {
            return false;
        }
        FormatWallClock(local, wallClock);
        return true;
    }
    int hours = 0, minutes = 0;
    const bool signed_ = !rest.empty() && (rest.front() == '+' || rest.front() == '-');
    if (signed_ && Digits(rest, 1, 2, hours) &&
        ((rest.size() == 3) || (rest.size() == 5 && Digits(rest, 3, 2, minutes)) ||
         (rest.size() == 6 && rest[3] == ':' && Digits(rest, 4, 2, minutes))) &&
        hours <= 23 && minutes <= 59) {
        std::snprintf(zone.data(), zone.size(), "%c%02d:%02d", rest.front(), hours, minutes);
    } else if (!rest.empty()) {
        return false;
    }
    std::snprintf(wallClock.data(), wallClock.size(), "%04d:%02d:%02d %02d:%02d:%02d", fields[0],
                  fields[1], fields[2], fields[3], fields[4], fields[5]);
    return true;
}

bool ReadVideoHeader(PictureFile& file, ExifReader& reader, ExifInfo& info) {
    IsoBoxes boxes(file);
    VideoFacts facts;
    std::vector<std::uint8_t> bytes;
    const auto readMeta = [&](const IsoBox& box) {
        std::vector<std::uint8_t> meta;
        if (boxes.ReadBytes(box.payload, box.end - box.payload, VideoMetaLimit, meta)) {
            ReadKeys(meta, box.payload, facts);
            facts.metaBytes.push_back(std::move(meta)); // the texts point into it
        }
    };
    bool moovFound = false;
    const bool walked = boxes.Walk(0, file.Size(), [&](const IsoBox& top) {
        if (top.type != BoxType("moov")) {
            return true; // `mdat` and the rest are passed by seeking
        }
        moovFound = true;
        boxes.Walk(top.payload, top.end, [&](const IsoBox& box) {
            if (box.type == BoxType("mvhd")) {
                if (boxes.ReadBytes(box.payload,
                                    std::min<std::uint64_t>(box.end - box.payload, 256), 256,
                                    bytes)) {
                    ReadMovieHeader(bytes, box.payload, facts);
                }
            } else if (box.type == BoxType("trak")) {
                boxes.Walk(box.payload, box.end, [&](const IsoBox& part) {
                    if (part.type == BoxType("tkhd") &&
                        boxes.ReadBytes(part.payload,
                                        std::min<std::uint64_t>(part.end - part.payload, 256), 256,
                                        bytes) &&
                        !bytes.empty()) {
                        ReadTrackHeader(bytes, facts);
                    }
                    return part.type != BoxType("tkhd");
                });
            } else if (box.type == BoxType("meta")) {
                readMeta(box);
            } else if (box.type == BoxType("udta")) {
                boxes.Walk(box.payload, box.end, [&](const IsoBox& part) {
                    if (part.type == BoxType("meta")) {
                        readMeta(part);
                    }
                    return true;
                });
            }
            return true;
        });
        return false;
    });
    if (!moovFound) {
        return reader.Fail(walked ? "No moov box in the file" : boxes.Error());
    }
    if (facts.timescale != 0) {
        info.duration = static_cast<double>(facts.duration) / static_cast<double>(facts.timescale);
    }
    info.width = facts.width;
    info.height = facts.height;
    if (facts.make) {
        CopyText(info.cameraMaker, facts.make->text);
    }
    if (facts.model) {
        CopyText(info.cameraModel, facts.model->text);
    }
    bool timeFound = false;
    if (facts.creationDate && WallClockOfIsoText(facts.creationDate->text, info.originalDateTime,
                                                 info.originalTimeOffset)) {
        timeFound = true;
        info.originalDateTimeOffset = facts.creationDate->fileOffset;
        info.originalDateTimeLength = 19;
        info.originalDateTimeFormat = 2;
    } else if (facts.creation) {
        const std::uint64_t seconds = *facts.creation >= Seconds1904To1970
                                          ? *facts.creation - Seconds1904To1970
                                          : *facts.creation;
        std::tm local{};
        if (seconds <= static_cast<std::uint64_t>(LatestCaptureTime) &&
            BreakDownCaptureTime(static_cast<CaptureTime>(seconds), local)) {
            timeFound = true;
            FormatWallClock(local, info.originalDateTime);
            info.originalDateTimeOffset = facts.creationOffset;
            info.originalDateTimeLength = facts.creationLength;
            info.originalDateTimeFormat = facts.creationLength == 8 ? 16 : 4;
        }
    }
    info.hasExif = timeFound || facts.make || facts.model;
    if (!timeFound) {
        reader.StoreError("No creation time in the file");
    }
    return true;
}

} // namespace velmora
