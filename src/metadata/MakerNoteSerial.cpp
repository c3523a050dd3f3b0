#include "metadata/MakerNoteSerial.h"

#include "metadata/TiffEntry.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>

namespace velmora {

namespace {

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
                  ByteOrder noteOrder)
        : base(bytes), baseLength(length), offsetsAt(valuesAt), order(noteOrder) {}

    std::uint32_t Read32(const std::uint8_t* bytes) const { return order.U32(bytes); }

    // The value of `tag` in the directory at `directory` (from `base`).
    std::optional<Value> Find(std::size_t directory, std::uint16_t tag) const {
        if (directory > baseLength || baseLength - directory < 2) {
            return std::nullopt;
        }
        const std::uint16_t count = order.U16(base + directory);
        if (TiffEntriesSize(count) > baseLength - directory) {
            return std::nullopt;
        }
        for (std::uint16_t i = 0; i < count; ++i) {
            const TiffEntry entry = TiffEntryAt(base + directory, i, order);
            if (entry.tag != tag) {
                continue;
            }
            Value value;
            value.format = entry.format;
            value.count = entry.components;
            if (value.format >= TiffFormatSize.size()) {
                return std::nullopt;
            }
            const std::uint64_t size = entry.byteCount;
            if (entry.Inline()) {
                value.bytes = entry.field;
            } else {
                const std::uint64_t at = std::uint64_t{offsetsAt} + entry.Offset();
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
    ByteOrder order;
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
                        ByteOrder order) {
    // The directory starts the note; offsets count from the TIFF block.
    const NoteDirectory directory(block.data(), block.size(), 0, order);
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
    const NoteDirectory directory(tiff.data(), tiff.size(), 0, ByteOrder::OfTiffMark(tiff[0]));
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
    const NoteDirectory directory(note.data(), note.size(), 0,
                                  ByteOrder::OfTiffMark(note[header - 4]));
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
    const ByteOrder order = bigEndian ? ByteOrder::Big() : ByteOrder::Little();
    if (StartsWith(note, std::string_view("Nikon\0\x02", 7))) {
        return SerialBehindOwnHeader(note, 10, {0x001D, 0x00A0});
    }
    if (StartsWith(note, "FUJIFILM") && note.size() >= 12) {
        // Always little-endian; the directory's offset follows the name and
        // values count from the note's start.
        const NoteDirectory directory(note.data(), note.size(), 0, ByteOrder::Little());
        return TextOf(directory.Find(directory.Read32(note.data() + 8), 0x0010));
    }
    if (StartsWith(note, std::string_view("Panasonic\0\0\0", 12))) {
        // Values count from the TIFF block, as the EXIF directory's do.
        const NoteDirectory directory(block.data(), block.size(), 0, order);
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
        return CanonSerial(block, noteOffset, order);
    }
    return {};
}

} // namespace velmora
