#include "metadata/MtsReader.h"

#include "metadata/ByteOrder.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace velmora {

namespace {

constexpr std::array<std::uint8_t, 20> MdpmMark = {0x17, 0xEE, 0x8C, 0x60, 0xF8, 0x4D, 0x11,
                                                   0xD9, 0x8C, 0xD6, 0x08, 0x00, 0x20, 0x0C,
                                                   0x9A, 0x66, 'M',  'D',  'P',  'M'};
constexpr std::size_t ChunkSize = 64 * 1024;
// A message's entries: a count, then at most 255 entries of 5 bytes.
constexpr std::size_t MessageSize = 1 + 255 * 5;

// Two BCD digits; -1 when a nibble is no digit.
int Bcd(std::uint8_t byte) {
    const int high = byte >> 4;
    const int low = byte & 0xF;
    return high > 9 || low > 9 ? -1 : high * 10 + low;
}

// The message behind an MDPM mark as the H.264 stream means it: an encoder
// that meets two zero bytes followed by a byte of 0 to 3 puts an emulation
// prevention byte (3) between them, which is not part of the message. Each
// byte kept remembers where it lies in the file.
struct Message {
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint64_t> fileOffsets;
};

Message Unescaped(const std::uint8_t* raw, std::size_t size, std::uint64_t fileOffset) {
    Message message;
    message.bytes.reserve(std::min(size, MessageSize));
    message.fileOffsets.reserve(message.bytes.capacity());
    int zeros = 0;
    for (std::size_t i = 0; i < size && message.bytes.size() < MessageSize; ++i) {
        if (zeros >= 2 && raw[i] == 3) {
            zeros = 0;
            continue;
        }
        zeros = raw[i] == 0 ? zeros + 1 : 0;
        message.bytes.push_back(raw[i]);
        message.fileOffsets.push_back(fileOffset + i);
    }
    return message;
}

// The makers AVCHD camcorders name by their code (tag 0xE0's first two bytes).
std::string_view MakerOfCode(unsigned code) {
    switch (code) {
    case 0x0103:
        return "Panasonic";
    case 0x0108:
        return "SONY"; // as its still pictures name it
    case 0x1011:
        return "Canon";
    case 0x1104:
        return "JVC";
    default:
        return {};
    }
}

// The date (and the maker, when its code is known) of `message`, whose first
// byte is the entry count; false when tags 0x18 and 0x19 are not both there
// and valid.
bool ReadMessage(const Message& message, ExifInfo& info) {
    const std::uint8_t* entries = message.bytes.data();
    const std::size_t size = message.bytes.size();
    if (size == 0) {
        return false;
    }
    const std::size_t count = entries[0];
    std::size_t dateAt = 0;
    std::size_t timeAt = 0;
    std::size_t makerAt = 0;
    for (std::size_t i = 0; i < count && 1 + 5 * (i + 1) <= size; ++i) {
        const std::size_t at = 1 + 5 * i;
        if (entries[at] == 0x18 && dateAt == 0) {
            dateAt = at;
        } else if (entries[at] == 0x19 && timeAt == 0) {
            timeAt = at;
        } else if (entries[at] == 0xE0 && makerAt == 0) {
            makerAt = at;
        }
    }
    if (dateAt == 0 || timeAt == 0) {
        return false;
    }
    const std::uint8_t* date = entries + dateAt + 1; // zone, century, year, month
    const std::uint8_t* time = entries + timeAt + 1; // day, hour, minute, second
    const int values[] = {Bcd(date[1]), Bcd(date[2]), Bcd(date[3]), Bcd(time[0]),
                          Bcd(time[1]), Bcd(time[2]), Bcd(time[3])};
    if (std::any_of(std::begin(values), std::end(values), [](int v) { return v < 0; }) ||
        values[2] < 1 || values[2] > 12 || values[3] < 1 || values[3] > 31 || values[4] > 23 ||
        values[5] > 59 || values[6] > 59) {
        return false;
    }
    std::snprintf(info.originalDateTime.data(), info.originalDateTime.size(),
                  "%02d%02d:%02d:%02d %02d:%02d:%02d", values[0], values[1], values[2], values[3],
                  values[4], values[5], values[6]);
    // The two entries have one place in the file only when they follow each
    // other there with no byte taken out between them.
    const std::uint64_t first = message.fileOffsets[dateAt];
    const bool adjacent = timeAt == dateAt + 5 && message.fileOffsets[dateAt + 9] == first + 9;
    info.originalDateTimeOffset = adjacent ? first : 0;
    info.originalDateTimeLength = adjacent ? 10 : 0;
    info.originalDateTimeFormat = 0;
    if (makerAt != 0) {
        const std::string_view maker = MakerOfCode(BigEndian16(entries + makerAt + 1));
        std::copy(maker.begin(), maker.end(), info.cameraMaker.begin());
        info.cameraMaker[maker.size()] = '\0';
    }
    return true;
}

} // namespace

bool ReadMtsHeader(PictureFile& file, ExifReader& reader, ExifInfo& info) {
    // Chunks overlap by a whole message, so one that straddles two is seen.
    const std::size_t overlap = MdpmMark.size() + MessageSize;
    std::vector<std::uint8_t> chunk(ChunkSize + overlap);
    const std::uint64_t end = std::min(file.Size(), MtsScanLimit);
    for (std::uint64_t start = 0; start < end; start += ChunkSize) {
        const auto size =
            static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), file.Size() - start));
        if (!file.ReadAt(start, chunk.data(), size)) {
            return reader.Fail("Premature end of file?");
        }
        const auto last = chunk.begin() + static_cast<long>(size);
        for (auto found = std::search(chunk.begin(), last, MdpmMark.begin(), MdpmMark.end());
             found != last;
             found = std::search(found + 1, last, MdpmMark.begin(), MdpmMark.end())) {
            const auto at = static_cast<std::size_t>(found - chunk.begin()) + MdpmMark.size();
            if (at < size &&
                ReadMessage(Unescaped(chunk.data() + at, size - at, start + at), info)) {
                info.hasExif = true;
                return true;
            }
        }
    }
    return reader.Fail("No recording time in the file");
}

} // namespace velmora
