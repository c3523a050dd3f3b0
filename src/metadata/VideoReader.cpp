/*
 * Reads an ISO or QuickTime movie's capture time, camera names, frame size and duration into an
 * ExifInfo. ReadVideoHeader walks the top-level boxes by seeking and reads only small boxes: the
 * ftyp brand, meta, and the XMP uuid. Inside moov it reads mvhd, each trak's tkhd (and mdhd when
 * places are wanted), a GoPro metadata track, meta and udta, and gathers all findings in one
 * VideoFacts. After the walk it picks one camera source and one creation time, formats the wall
 * clock, and records where the time lies in the file. With `places` it also collects time fields,
 * XMP packets and whether every walk finished.
 */
#include "metadata/VideoReader.h"

#include "metadata/ByteCursor.h"
#include "metadata/CaptureTime.h"
#include "metadata/GoProGps.h"
#include "metadata/IsoBoxes.h"
#include "metadata/NonRealTimeMeta.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

namespace {

// A text value found in the Keys metadata and where it lies in the file.
struct KeyText {
    std::string_view text;
    // The absolute file position of the text's first byte; it becomes info.originalDateTimeOffset.
    std::uint64_t fileOffset = 0;
};

// A camera's make, model and serial number as one place of the file names them.
struct CameraNames {
    std::string make, model, serial;
    // Decides the fallback between sources: a source counts as soon as any one of its three names
    // is set.
    bool Any() const { return !make.empty() || !model.empty() || !serial.empty(); }
};

struct VideoFacts {
    std::optional<std::uint64_t> creation; // seconds since 1904 (or 1970)
    // Absolute file position and width, 4 or 8 bytes, of mvhd's creation field.
    std::uint64_t creationOffset = 0;
    std::uint32_t creationLength = 0;
    // The duration is counted in timescale units, so a duration of 90000 with a timescale of 600
    // is 150 seconds.
    std::uint64_t timescale = 0;
    std::uint64_t duration = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Texts point into `metaBytes`.
    std::vector<std::vector<std::uint8_t>> metaBytes;
    // For each of these keys only the first value found is kept.
    std::optional<KeyText> creationDate, make, model;
    // The camera as the other kinds of camera name it, in the order they are
    // preferred: Android's Keys, the `udta` text atoms, Sony's
    // NonRealTimeMeta XML, GoPro's atoms.
    CameraNames android, userData, sony, gopro;
    // The text of the first FIRM atom.
    std::string goproFirmware;
    // GoPro's metadata track, whose first GPS fix times the clip.
    std::optional<GoProTrackSamples> gpsTrack;
    // The maker a file's brand names (Sony's XAVC), when nothing else does.
    std::string brandMaker;
};

// Truncates to Capacity - 1 characters and always zero-terminates, e.g. "Canon" in a 4-character
// field gives "Can".
template <std::size_t Capacity>
void CopyText(std::array<char, Capacity>& field, std::string_view text) {
    const std::size_t length = std::min(text.size(), Capacity - 1);
    std::copy_n(text.begin(), length, field.begin());
    field[length] = '\0';
}

// The bytes up to the first zero (or all of them) as a text.
std::string TextUpToZero(const std::uint8_t* bytes, std::size_t size) {
    const auto* text = reinterpret_cast<const char*>(bytes);
    // Without a zero byte, all `size` bytes are taken.
    return std::string(text, std::find(text, text + size, '\0'));
}

// tm_year counts from 1900 and tm_mon from 0, hence the adjustments; 20 characters hold the 19 of
// "YYYY:MM:DD HH:MM:SS" and the terminator.
void FormatWallClock(const std::tm& fields, std::array<char, 20>& wallClock) {
    std::snprintf(wallClock.data(), wallClock.size(), "%04d:%02d:%02d %02d:%02d:%02d",
                  fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour,
                  fields.tm_min, fields.tm_sec);
}

bool Digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
    // The range is checked before any character is read; a sign, a space or a short text gives
    // false, while "07" gives 7.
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
    // Version 1 stores the two times and the duration in 64 bits and version 0 in 32, so the
    // creation field sits at offset 4 after the version and flags.
    const std::uint8_t version = cursor.U8();
    cursor.Skip(3);
    const unsigned width = version == 1 ? 8 : 4;
    const std::size_t creationAt = cursor.Offset();
    const std::uint64_t creation = cursor.Number(width);
    cursor.Number(width); // modification time
    const std::uint32_t timescale = cursor.U32();
    const std::uint64_t duration = cursor.Number(width);
    // When the cursor reports a failure, for example because the box is too short, nothing is
    // stored.
    if (!cursor.Ok()) {
        return;
    }
    // A creation time of zero is taken as unset and leaves facts.creation empty.
    if (creation != 0) {
        facts.creation = creation;
        facts.creationOffset = fileOffset + creationAt;
        facts.creationLength = width;
    }
    facts.timescale = timescale;
    facts.duration = duration;
}

// The creation and modification times at the start of a full box (version,
// flags, creation, modification) whose payload, read into `bytes`, begins at
// `payload`.
void TakeTimes(const std::vector<std::uint8_t>& bytes, std::uint64_t payload,
               std::vector<MovieTimeField>& times) {
    if (bytes.empty()) {
        return;
    }
    const unsigned width = bytes[0] == 1 ? 8 : 4;
    // Needs version, flags and both times; for version 0 that is 12 bytes, and the times lie at
    // payload + 4 and payload + 8.
    if (bytes.size() < 4 + 2 * std::size_t{width}) {
        return;
    }
    for (unsigned n = 0; n < 2; ++n) {
        const std::size_t at = 4 + std::size_t{n} * width;
        times.push_back({payload + at, width, ByteOrder::Big().Number(bytes.data() + at, width)});
    }
}

// The extended type of the `uuid` box that holds a file's XMP packet.
constexpr std::uint8_t XmpUuid[16] = {0xBE, 0x7A, 0xCF, 0xCB, 0x97, 0xA9, 0x42, 0xE8,
                                      0x9C, 0x71, 0x99, 0x94, 0x91, 0xE3, 0xAF, 0xAC};

bool IsXmpUuid(const IsoBox& box) {
    // Both the box type and the full 16-byte extended type must match.
    return box.type == BoxType("uuid") && std::memcmp(box.uuid, XmpUuid, sizeof XmpUuid) == 0;
}

// tkhd: the track's frame size (16.16 fixed point, the header's last 8 bytes).
void ReadTrackHeader(const std::vector<std::uint8_t>& bytes, VideoFacts& facts) {
    // Precondition: `bytes` is non-empty, which the caller checks. Width lies at 76 and height at
    // 80 for version 0 (88 and 92 for version 1); e.g. 0x07800000 >> 16 is 1920. The first track
    // with a positive size wins.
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
    // A QuickTime `meta` begins directly with a child box, so bytes 4..7 are its type `hdlr`;
    // otherwise the 4 bytes of version and flags are skipped.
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
            // The payload of `keys` holds version and flags, a count, then for each key a size
            // that includes its 8-byte header, a namespace and the name. Only the first `keys` box
            // is used.
            if (type == BoxType("keys") && keys.empty()) {
                ByteCursor cursor(payload, size);
                cursor.Skip(4);
                const std::uint32_t count = cursor.U32();
                for (std::uint32_t i = 0; i < count && cursor.Ok(); ++i) {
                    const std::uint32_t keySize = cursor.U32();
                    cursor.Skip(4); // namespace
                    const std::uint8_t* name = cursor.Here();
                    // A size below 8 or one that overruns the box ends the list, and the keys read
                    // so far are kept.
                    if (keySize < 8 || !cursor.Skip(keySize - 8)) {
                        break;
                    }
                    keys.emplace_back(reinterpret_cast<const char*>(name), keySize - 8);
                }
            } else if (type == BoxType("ilst") && ilst == nullptr) {
                ilst = payload;
                ilstSize = size;
                // The walk's offset counts from `start`, so `start` is added to make it relative
                // to `bytes`.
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
            // Each item box in `ilst` has the 1-based index of its key as its type; an index of 0
            // or one beyond the list is skipped.
            if (index == 0 || index > keys.size()) {
                return true;
            }
            const std::string_view key = keys[index - 1];
            std::optional<KeyText> androidText;
            std::string* androidField = key == "com.android.manufacturer" ? &facts.android.make
                                        : key == "com.android.model"      ? &facts.android.model
                                                                          : nullptr;
            std::optional<KeyText>* wanted = key == "com.apple.quicktime.creationdate"
                                                 ? &facts.creationDate
                                             : key == "com.apple.quicktime.make"  ? &facts.make
                                             : key == "com.apple.quicktime.model" ? &facts.model
                                             : androidField != nullptr            ? &androidText
                                                                                  : nullptr;
            // Skipped when the key is not wanted, its value was already found, or its Android
            // field is already filled, so the first value wins.
            if (wanted == nullptr || *wanted ||
                (androidField != nullptr && !androidField->empty())) {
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
            // The Android value is copied into the name's string rather than kept as a view.
            if (androidField != nullptr && androidText) {
                *androidField = androidText->text;
            }
            return true;
        });
}

// The text of a QuickTime `udta` text atom (©mak, ©mod): entries of a 2-byte
// length and a 2-byte language code, then the text; the first one counts.
std::string UserDataText(const std::vector<std::uint8_t>& bytes) {
    ByteCursor cursor(bytes.data(), bytes.size());
    const std::uint16_t length = cursor.U16();
    cursor.Skip(2);
    // A length beyond the remaining bytes gives an empty text, and the text is cut at its first
    // zero.
    if (!cursor.Ok() || length > cursor.Left()) {
        return {};
    }
    return TextUpToZero(cursor.Here(), length);
}

// GoPro's metadata (GPMF): entries of a 4-character key, a type, the size of
// one sample, a 2-byte repeat count, then size * repeat bytes padded to four;
// type 0 nests entries. The camera's model (MINF) and serial (CASN) lie in a
// device's entries.
void ReadGoProMetadata(const std::uint8_t* bytes, std::size_t size, int depth, CameraNames& names) {
    ByteCursor cursor(bytes, size);
    while (cursor.Left() >= 8) {
        const std::uint32_t key = cursor.U32();
        const std::uint8_t type = cursor.U8();
        const std::uint8_t sampleSize = cursor.U8();
        const std::uint16_t repeat = cursor.U16();
        // For example a 'c' entry with sample size 1 and repeat 5 holds 5 bytes, and 8 are skipped
        // below.
        const std::size_t length = std::size_t{sampleSize} * repeat;
        const std::uint8_t* value = cursor.Here();
        if (length > cursor.Left()) {
            return;
        }
        // Nested entries are entered to depth 4 at most, which bounds the recursion; deeper type-0
        // entries are skipped.
        if (type == 0 && depth < 4) {
            ReadGoProMetadata(value, length, depth + 1, names);
        } else if (type == 'c' && key == BoxType("MINF") && names.model.empty()) {
            names.model = TextUpToZero(value, length);
        } else if (type == 'c' && key == BoxType("CASN") && names.serial.empty()) {
            names.serial = TextUpToZero(value, length);
        }
        // The value's length is rounded up to a multiple of four but never skipped past the end,
        // so a length of 5 skips 8 bytes.
        cursor.Skip(std::min((length + 3) / 4 * 4, cursor.Left()));
    }
}

// The model a GoPro's firmware version names ("HD5.02.02.00.00" is a HERO5
// Black), for the cameras whose metadata names no model; otherwise the
// firmware's product code ("HD4.01").
std::string GoProModelOfFirmware(std::string_view firmware) {
    struct Product {
        std::string_view code;
        std::string_view model;
    };
    constexpr Product Products[] = {
        {"HD5.02", "HERO5 Black"}, {"HD6.01", "HERO6 Black"}, {"HD7.01", "HERO7 Black"},
        {"HD8.01", "HERO8 Black"}, {"HD9.01", "HERO9 Black"}, {"H19.03", "GoPro Max"},
    };
    for (const Product& product : Products) {
        if (firmware.starts_with(product.code)) {
            return std::string(product.model);
        }
    }
    // Without a table match the text up to its second dot is kept ("HD4.01.02" gives "HD4.01");
    // with fewer than two dots the whole text is kept.
    const std::size_t second = firmware.find('.', firmware.find('.') + 1);
    return std::string(firmware.substr(0, second));
}

// The `udta` atoms that name the camera: QuickTime's ©mak and ©mod, GoPro's
// FIRM and GPMF.
void ReadUserDataAtom(IsoBoxes& boxes, const IsoBox& atom, VideoFacts& facts) {
    constexpr std::uint64_t AtomLimit = VideoMetaLimit;
    const bool text = atom.type == BoxType("\xA9mak") || atom.type == BoxType("\xA9mod");
    if (!text && atom.type != BoxType("FIRM") && atom.type != BoxType("GPMF")) {
        return;
    }
    std::vector<std::uint8_t> bytes;
    // An atom whose bytes cannot be read within AtomLimit is passed over.
    if (!boxes.ReadBytes(atom.payload, atom.end - atom.payload, AtomLimit, bytes)) {
        return;
    }
    // The first ©mak, ©mod and FIRM atoms win. Every GPMF atom is read, but ReadGoProMetadata
    // keeps the first model and serial it meets.
    if (atom.type == BoxType("\xA9mak") && facts.userData.make.empty()) {
        facts.userData.make = UserDataText(bytes);
    } else if (atom.type == BoxType("\xA9mod") && facts.userData.model.empty()) {
        facts.userData.model = UserDataText(bytes);
    } else if (atom.type == BoxType("FIRM") && facts.goproFirmware.empty()) {
        facts.goproFirmware = TextUpToZero(bytes.data(), bytes.size());
    } else if (atom.type == BoxType("GPMF")) {
        ReadGoProMetadata(bytes.data(), bytes.size(), 0, facts.gopro);
    }
}

// Sony's NonRealTimeMeta XML in the `xml ` box of a `meta` box (a full box:
// version and flags, then the text).
void ReadXmlBox(const std::vector<std::uint8_t>& meta, VideoFacts& facts) {
    std::size_t start = 0;
    if (meta.size() >= 12 && BigEndian32(meta.data() + 4) != BoxType("hdlr")) {
        start = 4;
    }
    if (meta.size() < start) {
        return;
    }
    WalkMemoryBoxes(
        meta.data() + start, meta.size() - start,
        [&](std::uint32_t type, const std::uint8_t* payload, std::size_t size, std::size_t) {
            // The 4 bytes skipped are the `xml ` box's version and flags. Each `meta` box that
            // holds one replaces facts.sony as a whole.
            if (type == BoxType("xml ") && size > 4) {
                const std::string_view xml(reinterpret_cast<const char*>(payload + 4), size - 4);
                const ClipDevice device = DeviceOfNonRealTimeMeta(xml);
                facts.sony = {device.manufacturer, device.modelName, device.serialNo};
                return false;
            }
            return true;
        });
}

} // namespace

bool WallClockOfIsoText(std::string_view text, std::array<char, 20>& wallClock,
                        std::array<char, 8>& zone) {
    // "YYYY-MM-DDTHH:MM:SS", then the zone.
    DateTimeFields fields{};
    // 'T' or a space may separate date and time; all six fields must be digits in their places.
    const bool layout = text.size() >= 19 && text[4] == '-' && text[7] == '-' &&
                        (text[10] == 'T' || text[10] == ' ') && text[13] == ':' &&
                        text[16] == ':' && Digits(text, 0, 4, fields[0]) &&
                        Digits(text, 5, 2, fields[1]) && Digits(text, 8, 2, fields[2]) &&
                        Digits(text, 11, 2, fields[3]) && Digits(text, 14, 2, fields[4]) &&
                        Digits(text, 17, 2, fields[5]);
    // The day is checked only against 31, not against its month, and a second of 60 is let
    // through.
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
    // A UTC time ("Z") is converted through WallClockSeconds and BreakDownCaptureTime, and the
    // zone stays empty.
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
    // An offset of "+HH", "+HHMM" or "+HH:MM" keeps the wall clock as written and stores the zone
    // as "+HH:MM", so "-0530" gives "-05:30". With no zone at all the zone stays empty, and any
    // other tail fails.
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

bool ReadVideoHeader(PictureFile& file, ExifReader& reader, ExifInfo& info, MoviePlaces* places) {
    IsoBoxes boxes(file);
    // A walk inside moov that stopped early leaves some headers unseen.
    const auto walkInMovie = [&](const IsoBox& holder, const IsoBoxes::Visit& visit) {
        const bool walked = boxes.Walk(holder.payload, holder.end, visit);
        if (places != nullptr) {
            places->complete = walked && places->complete;
        }
    };
    // Records the packet's file position and length; an empty box adds nothing.
    const auto takeXmp = [places](const IsoBox& box) {
        if (places != nullptr && box.end > box.payload) {
            places->xmpPackets.push_back({box.payload, box.end - box.payload});
        }
    };
    VideoFacts facts;
    // A single buffer is reused for the mvhd, tkhd and mdhd reads, each capped at 256 or 32 bytes.
    std::vector<std::uint8_t> bytes;
    const auto readMeta = [&](const IsoBox& box) {
        std::vector<std::uint8_t> meta;
        if (boxes.ReadBytes(box.payload, box.end - box.payload, VideoMetaLimit, meta)) {
            ReadKeys(meta, box.payload, facts);
            ReadXmlBox(meta, facts);
            // Moving the vector keeps its heap buffer, so the KeyText views stay valid as long as
            // `facts` lives.
            facts.metaBytes.push_back(std::move(meta)); // the texts point into it
        }
    };
    bool moovFound = false;
    const bool walked = boxes.Walk(0, file.Size(), [&](const IsoBox& top) {
        if (top.type == BoxType("meta")) {
            readMeta(top); // Sony's XML lies beside `moov`
            return true;
        }
        if (top.type == BoxType("ftyp")) {
            std::vector<std::uint8_t> brand;
            // Only the first 4 payload bytes, the major brand, are compared, and "XAVC" sets Sony
            // as a fallback maker.
            if (top.end - top.payload >= 4 && boxes.ReadBytes(top.payload, 4, 4, brand) &&
                brand.size() == 4 && std::equal(brand.begin(), brand.end(), "XAVC")) {
                facts.brandMaker = "Sony";
            }
            return true;
        }
        if (IsXmpUuid(top)) {
            takeXmp(top);
            return true;
        }
        if (top.type != BoxType("moov")) {
            return true; // `mdat` and the rest are passed by seeking
        }
        // Every `moov` found is walked, and what the earlier one left is filled from the later.
        moovFound = true;
        walkInMovie(top, [&](const IsoBox& box) {
            if (box.type == BoxType("mvhd")) {
                // Capped at 256 bytes, which is enough for the version, times, timescale and
                // duration of either version.
                if (boxes.ReadBytes(box.payload,
                                    std::min<std::uint64_t>(box.end - box.payload, 256), 256,
                                    bytes)) {
                    ReadMovieHeader(bytes, box.payload, facts);
                    if (places != nullptr) {
                        TakeTimes(bytes, box.payload, places->times);
                    }
                }
            } else if (IsXmpUuid(box)) {
                takeXmp(box);
            } else if (box.type == BoxType("trak")) {
                walkInMovie(box, [&](const IsoBox& part) {
                    // `!bytes.empty()` guards the version byte that ReadTrackHeader reads first.
                    if (part.type == BoxType("tkhd") &&
                        boxes.ReadBytes(part.payload,
                                        std::min<std::uint64_t>(part.end - part.payload, 256), 256,
                                        bytes) &&
                        !bytes.empty()) {
                        ReadTrackHeader(bytes, facts);
                        if (places != nullptr) {
                            TakeTimes(bytes, part.payload, places->times);
                        }
                    } else if (part.type == BoxType("mdia") && places != nullptr) {
                        walkInMovie(part, [&](const IsoBox& media) {
                            if (media.type == BoxType("mdhd") &&
                                boxes.ReadBytes(
                                    media.payload,
                                    std::min<std::uint64_t>(media.end - media.payload, 32), 32,
                                    bytes)) {
                                TakeTimes(bytes, media.payload, places->times);
                            }
                            return true;
                        });
                    }
                    // Only the track header is wanted, unless the places are.
                    return part.type != BoxType("tkhd") || places != nullptr;
                });
                // The first track for which GoProMetadataTrack gives a value is kept.
                if (!facts.gpsTrack) {
                    facts.gpsTrack = GoProMetadataTrack(boxes, box);
                }
            } else if (box.type == BoxType("meta")) {
                readMeta(box);
            } else if (box.type == BoxType("udta")) {
                walkInMovie(box, [&](const IsoBox& part) {
                    if (part.type == BoxType("meta")) {
                        readMeta(part);
                    } else if (part.type == BoxType("XMP_")) {
                        takeXmp(part);
                    } else {
                        ReadUserDataAtom(boxes, part, facts);
                    }
                    return true;
                });
            }
            return true;
        });
        return true; // a top-level `meta` may follow
    });
    if (places != nullptr) {
        places->movieFound = moovFound;
    }
    if (!moovFound) {
        // If the walk finished there simply was no moov; if it did not, the error comes from the
        // box walker.
        return reader.Fail(walked ? "No moov box in the file" : boxes.Error());
    }
    // A timescale of zero leaves info.duration untouched.
    if (facts.timescale != 0) {
        info.duration = static_cast<double>(facts.duration) / static_cast<double>(facts.timescale);
    }
    info.width = facts.width;
    info.height = facts.height;
    // Any GoPro firmware or metadata sets the make to GoPro. The model falls back to the
    // firmware's, which is empty when the firmware is empty too.
    if (!facts.goproFirmware.empty() || facts.gopro.Any()) {
        facts.gopro.make = "GoPro";
        if (facts.gopro.model.empty()) {
            facts.gopro.model = GoProModelOfFirmware(facts.goproFirmware);
        }
    }
    CameraNames camera;
    // Apple's make or model keys take precedence over every other source. Otherwise the first
    // source with any name is used, and the brand's maker only when none has one.
    if (facts.make || facts.model) {
        camera = {std::string(facts.make ? facts.make->text : std::string_view()),
                  std::string(facts.model ? facts.model->text : std::string_view()),
                  {}};
    } else {
        for (const CameraNames* names :
             {&facts.android, &facts.userData, &facts.sony, &facts.gopro}) {
            if (names->Any()) {
                camera = *names;
                break;
            }
        }
        if (!camera.Any()) {
            camera.make = facts.brandMaker; // the maker at least; its XML file may say more
        }
    }
    CopyText(info.cameraMaker, StillsMakerName(camera.make));
    CopyText(info.cameraModel, camera.model);
    CopyText(info.bodySerialNumber, camera.serial);
    bool timeFound = false;
    // The Keys creation date is preferred over mvhd. Its length of 19 covers only the date and
    // time characters in the file, not a fraction or a zone.
    if (facts.creationDate && WallClockOfIsoText(facts.creationDate->text, info.originalDateTime,
                                                 info.originalTimeOffset)) {
        timeFound = true;
        info.originalDateTimeOffset = facts.creationDate->fileOffset;
        info.originalDateTimeLength = 19;
        info.originalDateTimeFormat = 2;
    } else if (facts.creation) {
        // Times from mvhd count from 1904; a value below Seconds1904To1970 is taken as already
        // counting from 1970.
        const std::uint64_t seconds = *facts.creation >= Seconds1904To1970
                                          ? *facts.creation - Seconds1904To1970
                                          : *facts.creation;
        std::tm local{};
        // Times later than LatestCaptureTime, or ones that cannot be broken down, are treated as
        // no time.
        if (seconds <= static_cast<std::uint64_t>(LatestCaptureTime) &&
            BreakDownCaptureTime(static_cast<CaptureTime>(seconds), local)) {
            timeFound = true;
            FormatWallClock(local, info.originalDateTime);
            info.originalDateTimeOffset = facts.creationOffset;
            info.originalDateTimeLength = facts.creationLength;
            info.originalDateTimeFormat = facts.creationLength == 8 ? 16 : 4;
        }
    }
    // The GPS time is looked up whether or not a creation time was found.
    if (facts.gpsTrack) {
        if (const auto fix = ReadGoProGpsTime(boxes, *facts.gpsTrack)) {
            info.gpsDateStamp = fix->date;
            info.gpsTimeStamp = fix->secondOfDay;
            info.hasGpsTimeStamp = true;
        }
    }
    // A movie without a creation time still succeeds; the reason is only stored for the caller to
    // read.
    info.hasExif = timeFound || camera.Any();
    if (!timeFound) {
        reader.StoreError("No creation time in the file");
    }
    return true;
}

} // namespace velmora
