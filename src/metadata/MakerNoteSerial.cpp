#include "metadata/MakerNoteSerial.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>

namespace velmora {

namespace {

// Bytes per component of format codes 0..13 (13: a directory offset).
constexpr std::array<std::uint32_t, 14> FormatSize{0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};

struct Value {
    std::uint16_t format = 0;
    std::uint32_t count = 0;
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
};

// One directory of a maker note: its entries lie at `directory` of `base`
// (`baseLength` bytes), values larger than four bytes at offsets counted
// from `offsets` (inside `base`, or `base` itself).
class NoteDirectory {
public:
    NoteDirectory(const std::uint8_t* bytes, std::size_t length, std::size_t valuesAt,
                  bool bigEndianNote)
        : base(bytes), baseLength(length), offsetsAt(valuesAt), bigEndian(bigEndianNote) {}

    std::uint16_t Read16(const std::uint8_t* bytes) const {
        return bigEndian ? static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1])
                         : static_cast<std::uint16_t>(bytes[1] << 8 | bytes[0]);
    }
    std::uint32_t Read32(const std::uint8_t* bytes) const {
        const std::uint32_t b0 = bytes[0], b1 = bytes[1], b2 = bytes[2], b3 = bytes[3];
        return bigEndian ? (b0 << 24 | b1 << 16 | b2 << 8 | b3)
                         : (b3 << 24 | b2 << 16 | b1 << 8 | b0);
    }

    // The value of `tag` in the directory at `directory` (from `base`).
    std::optional<Value> Find(std::size_t directory, std::uint16_t tag) const {
        if (directory > baseLength || baseLength - directory < 2) {
            return std::nullopt;
        }
        const std::uint16_t count = Read16(base + directory);
        if (std::size_t{count} * 12 > baseLength - directory - 2) {
            return std::nullopt;
        }
        for (std::uint16_t i = 0; i < count; ++i) {
            const std::uint8_t* entry = base + directory + 2 + 12 * std::size_t{i};
            if (Read16(entry) != tag) {
                continue;
            }
            Value value;
            value.format = Read16(entry + 2);
            value.count = Read32(entry + 4);
            if (value.format >= FormatSize.size()) {
                return std::nullopt;
            }
            const std::uint64_t size = std::uint64_t{value.count} * FormatSize[value.format];
            if (size <= 4) {
                value.bytes = entry + 8;
            } else {
                const std::uint64_t at = std::uint64_t{offsetsAt} + Read32(entry + 8);
                if (at > baseLength || size > baseLength - at) {
                    return std::nullopt;
                }
                value.bytes = base + at;
            }
            value.size = static_cast<std::size_t>(size);
            return value;
        }
        return std::nullopt;
    }

    // The offset a value gives, counted as directory offsets are.
    std::size_t OffsetsAt() const { return offsetsAt; }

private:
    const std::uint8_t* base;
    std::size_t baseLength;
    std::size_t offsetsAt;
    bool bigEndian;
};

// A text value up to its first zero byte, without trailing spaces.
std::string TextOf(const std::optional<Value>& value) {
    if (!value || value->size == 0) {
        return {};
    }
    const auto* text = reinterpret_cast<const char*>(value->bytes);
    std::string result(text, std::find(text, text + value->size, '\0'));
    while (!result.empty() && result.back() == ' ') {
        result.pop_back();
    }
    return result;
}

bool StartsWith(std::span<const std::uint8_t> note, std::string_view text) {
    return note.size() >= text.size() && std::memcmp(note.data(), text.data(), text.size()) == 0;
}

bool MakeIs(std::string_view make, std::string_view maker) {
    return make.size() >= maker.size() &&
           std::equal(maker.begin(), maker.end(), make.begin(), [](char a, char b) {
               const auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(a) == lower(b);
           });
}

std::string CanonSerial(std::span<const std::uint8_t> block, std::size_t noteOffset,
                        bool bigEndian) {
    // The directory starts the note; offsets count from the TIFF block.
    const NoteDirectory directory(block.data(), block.size(), 0, bigEndian);
    const std::optional<Value> serial = directory.Find(noteOffset, 0x000C);
    if (!serial || serial->format != 4 || serial->count != 1) {
        return {};
    }
    char text[16];
    std::snprintf(text, sizeof text, "%010u",
                  static_cast<unsigned>(directory.Read32(serial->bytes)));
    return text;
}

// A note with a TIFF header of its own at `at` ("II" or "MM", 42, the first
// directory's offset), its offsets counted from that header.
std::string SerialBehindOwnHeader(std::span<const std::uint8_t> note, std::size_t at,
                                  std::initializer_list<std::uint16_t> tags) {
    if (note.size() < at + 8) {
        return {};
    }
    const std::span<const std::uint8_t> tiff = note.subspan(at);
    if (!(tiff[0] == tiff[1] && (tiff[0] == 'I' || tiff[0] == 'M'))) {
        return {};
    }
    const NoteDirectory directory(tiff.data(), tiff.size(), 0, tiff[0] == 'M');
    const std::uint32_t first = directory.Read32(tiff.data() + 4);
    for (const std::uint16_t tag : tags) {
        std::string serial = TextOf(directory.Find(first, tag));
        if (!serial.empty()) {
            return serial;
        }
    }
    return {};
}

std::string OlympusSerial(std::span<const std::uint8_t> note, std::size_t header) {
    // The byte order follows the maker's name; offsets count from the note.
    if (note.size() < header + 2) {
        return {};
    }
    const bool bigEndian = note[header - 4] == 'M';
    const NoteDirectory directory(note.data(), note.size(), 0, bigEndian);
    const std::optional<Value> equipment = directory.Find(header, 0x2010);
    if (!equipment || equipment->size < 4) {
        return {};
    }
    // The Equipment directory: its offset (format LONG or IFD), or its bytes
    // in place (UNDEFINED).
    const std::size_t at = equipment->format == 7
                               ? static_cast<std::size_t>(equipment->bytes - note.data())
                               : directory.Read32(equipment->bytes);
    return TextOf(directory.Find(at, 0x0101));
}

} // namespace

std::string MakerNoteSerial(std::string_view make, std::span<const std::uint8_t> block,
                            std::size_t noteOffset, std::size_t noteLength, bool bigEndian) {
    if (noteOffset > block.size() || noteLength > block.size() - noteOffset) {
        return {};
    }
    const std::span<const std::uint8_t> note = block.subspan(noteOffset, noteLength);
    if (StartsWith(note, std::string_view("Nikon\0\x02", 7))) {
        return SerialBehindOwnHeader(note, 10, {0x001D, 0x00A0});
    }
    if (StartsWith(note, "FUJIFILM") && note.size() >= 12) {
        // Always little-endian; the directory's offset follows the name and
        // values count from the note's start.
        const NoteDirectory directory(note.data(), note.size(), 0, false);
        return TextOf(directory.Find(directory.Read32(note.data() + 8), 0x0010));
    }
    if (StartsWith(note, std::string_view("Panasonic\0\0\0", 12))) {
        // Values count from the TIFF block, as the EXIF directory's do.
        const NoteDirectory directory(block.data(), block.size(), 0, bigEndian);
        return TextOf(directory.Find(noteOffset + 12, 0x0025));
    }
    if (StartsWith(note, std::string_view("OLYMPUS\0II", 10)) ||
        StartsWith(note, std::string_view("OLYMPUS\0MM", 10))) {
        return OlympusSerial(note, 12);
    }
    if (StartsWith(note, std::string_view("OM SYSTEM\0\0\0II", 14)) ||
        StartsWith(note, std::string_view("OM SYSTEM\0\0\0MM", 14))) {
        return OlympusSerial(note, 16);
    }
    if (MakeIs(make, "Canon")) {
        return CanonSerial(block, noteOffset, bigEndian);
    }
    return {};
}

} // namespace velmora
