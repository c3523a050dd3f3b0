#include "export/CaptureTimePatch.h"

#include "metadata/ExifTags.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>
#include <unistd.h>

namespace velmora {

namespace {

constexpr std::size_t DateTextLength = 19;
// An EXIF segment is at most 64 KiB; what stands in front of it (APP0 and
// the like) is small. This much of the file is read to find it.
constexpr std::size_t HeadBytes = 256 * 1024;

constexpr std::uint16_t AsciiFormat = 2;

class PatchProblemCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "velmora capture time"; }
    std::string message(int code) const override {
        return code == 1 ? "The copy holds no capture time that could be corrected"
                         : "The corrected capture time read back from the copy is wrong";
    }
};

const PatchProblemCategory& PatchCategory() {
    static const PatchProblemCategory category;
    return category;
}

std::error_code LastError() {
    return {errno != 0 ? errno : EIO, std::generic_category()};
}

// A TIFF block (the part of an EXIF segment behind "Exif\0\0").
class TiffBlock {
public:
    TiffBlock(std::span<const std::uint8_t> bytes, std::uint64_t start)
        : block(bytes), fileOffset(start) {}

    bool Open() {
        if (block.size() < 8) {
            return false;
        }
        if (block[0] == 'I' && block[1] == 'I') {
            bigEndian = false;
        } else if (block[0] == 'M' && block[1] == 'M') {
            bigEndian = true;
        } else {
            return false;
        }
        return Read16(2) == 42;
    }

    std::uint32_t FirstDirectory() const { return Read32(4); }

    // The block offset of an ASCII value of `tag` in the directory at
    // `directory` with at least 19 characters, or of the directory that a
    // pointer tag names; nothing when there is none.
    std::optional<std::uint32_t> Find(std::uint32_t directory, std::uint16_t tag,
                                      bool pointer) const {
        if (std::uint64_t{directory} + 2 > block.size()) {
            return std::nullopt;
        }
        const std::uint32_t count = Read16(directory);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint64_t entry = std::uint64_t{directory} + 2 + 12 * std::uint64_t{i};
            if (entry + 12 > block.size()) {
                return std::nullopt;
            }
            const auto at = static_cast<std::uint32_t>(entry);
            if (Read16(at) != tag) {
                continue;
            }
            if (pointer) {
                return Read32(at + 8);
            }
            const std::uint32_t components = Read32(at + 4);
            if (Read16(at + 2) != AsciiFormat || components < DateTextLength) {
                return std::nullopt;
            }
            const std::uint32_t value = components <= 4 ? at + 8 : Read32(at + 8);
            if (std::uint64_t{value} + DateTextLength > block.size()) {
                return std::nullopt;
            }
            return value;
        }
        return std::nullopt;
    }

    std::uint64_t FileOffset(std::uint32_t offset) const { return fileOffset + offset; }
    std::span<const std::uint8_t> Text(std::uint32_t offset) const {
        return block.subspan(offset, DateTextLength);
    }

private:
    std::uint16_t Read16(std::uint32_t at) const {
        return bigEndian ? static_cast<std::uint16_t>(block[at] << 8 | block[at + 1])
                         : static_cast<std::uint16_t>(block[at + 1] << 8 | block[at]);
    }
    std::uint32_t Read32(std::uint32_t at) const {
        const std::uint32_t b0 = block[at], b1 = block[at + 1], b2 = block[at + 2],
                            b3 = block[at + 3];
        return bigEndian ? (b0 << 24 | b1 << 16 | b2 << 8 | b3)
                         : (b3 << 24 | b2 << 16 | b1 << 8 | b0);
    }

    std::span<const std::uint8_t> block;
    std::uint64_t fileOffset;
    bool bigEndian = false;
};

bool ReadAllAt(int file, std::uint8_t* bytes, std::size_t size, std::uint64_t offset,
               std::size_t& got) {
    got = 0;
    while (got < size) {
        const ssize_t count =
            ::pread(file, bytes + got, size - got, static_cast<off_t>(offset + got));
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (count == 0) {
            break;
        }
        got += static_cast<std::size_t>(count);
    }
    return true;
}

} // namespace

std::string ExifDateTimeText(CaptureTime time) {
    std::tm fields{};
    if (!BreakDownCaptureTime(time, fields)) {
        return {};
    }
    std::array<char, 32> text{};
    const std::size_t length =
        std::strftime(text.data(), text.size(), "%Y:%m:%d %H:%M:%S", &fields);
    return length == DateTextLength ? std::string(text.data(), length) : std::string();
}

std::vector<std::uint64_t> CaptureTimeTextOffsets(std::span<const std::uint8_t> head) {
    if (head.size() < 4 || head[0] != 0xFF || head[1] != 0xD8) {
        return {};
    }
    std::size_t position = 2;
    while (position + 4 <= head.size()) {
        if (head[position] != 0xFF) {
            return {};
        }
        while (position < head.size() && head[position] == 0xFF) {
            ++position; // fill bytes
        }
        if (position + 3 > head.size()) {
            return {};
        }
        const std::uint8_t marker = head[position];
        if (marker == 0xDA || marker == 0xD9) {
            return {};
        }
        const std::size_t length = std::size_t{head[position + 1]} << 8 | head[position + 2];
        const std::size_t payload = position + 3;
        if (length < 2 || payload + length - 2 > head.size()) {
            return {};
        }
        if (marker == 0xE1 && length >= 8 && std::memcmp(&head[payload], "Exif\0\0", 6) == 0) {
            TiffBlock tiff(head.subspan(payload + 6, length - 8), payload + 6);
            if (!tiff.Open()) {
                return {};
            }
            const std::uint32_t first = tiff.FirstDirectory();
            const auto exif = tiff.Find(first, tag::ExifPointer, true);
            const auto original =
                exif ? tiff.Find(*exif, tag::DateTimeOriginal, false) : std::nullopt;
            if (!original) {
                return {};
            }
            std::vector<std::uint64_t> offsets{tiff.FileOffset(*original)};
            const auto sameText = [&](std::optional<std::uint32_t> other) {
                return other && *other != *original &&
                       std::ranges::equal(tiff.Text(*other), tiff.Text(*original));
            };
            const auto digitized = tiff.Find(*exif, tag::DateTimeDigitized, false);
            if (sameText(digitized)) {
                offsets.push_back(tiff.FileOffset(*digitized));
            }
            const auto modified = tiff.Find(first, tag::DateTime, false);
            if (sameText(modified)) {
                offsets.push_back(tiff.FileOffset(*modified));
            }
            return offsets;
        }
        position = payload + length - 2;
    }
    return {};
}

std::error_code CaptureTimePatchError() {
    return {1, PatchCategory()};
}

std::error_code PatchCaptureTime(int file, CaptureTime time) {
    const std::string text = ExifDateTimeText(time);
    if (text.size() != DateTextLength) {
        return CaptureTimePatchError();
    }
    std::vector<std::uint8_t> head(HeadBytes);
    std::size_t got = 0;
    if (!ReadAllAt(file, head.data(), head.size(), 0, got)) {
        return LastError();
    }
    head.resize(got);
    const std::vector<std::uint64_t> offsets = CaptureTimeTextOffsets(head);
    if (offsets.empty()) {
        return CaptureTimePatchError();
    }
    for (const std::uint64_t offset : offsets) {
        std::size_t written = 0;
        while (written < text.size()) {
            const ssize_t count = ::pwrite(file, text.data() + written, text.size() - written,
                                           static_cast<off_t>(offset + written));
            if (count < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return LastError();
            }
            written += static_cast<std::size_t>(count);
        }
    }
    // Read back what the file now holds at each place.
    for (const std::uint64_t offset : offsets) {
        std::array<std::uint8_t, DateTextLength> check{};
        if (!ReadAllAt(file, check.data(), check.size(), offset, got)) {
            return LastError();
        }
        if (got != check.size() || !std::equal(check.begin(), check.end(), text.begin())) {
            return {2, PatchCategory()};
        }
    }
    return {};
}

} // namespace velmora
