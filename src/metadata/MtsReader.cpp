#include "metadata/MtsReader.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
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

// The date of the message whose entries (count first) are `entries`
// (`size` bytes); false when tags 0x18 and 0x19 are not both there and valid.
bool ReadMessage(const std::uint8_t* entries, std::size_t size, std::uint64_t fileOffset,
                 ExifInfo& info) {
    const std::size_t count = entries[0];
    std::size_t dateAt = 0;
    std::size_t timeAt = 0;
    for (std::size_t i = 0; i < count && 1 + 5 * (i + 1) <= size; ++i) {
        const std::size_t at = 1 + 5 * i;
        if (entries[at] == 0x18 && dateAt == 0) {
            dateAt = at;
        } else if (entries[at] == 0x19 && timeAt == 0) {
            timeAt = at;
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
    const bool adjacent = timeAt == dateAt + 5;
    info.originalDateTimeOffset = adjacent ? fileOffset + dateAt : 0;
    info.originalDateTimeLength = adjacent ? 10 : 0;
    info.originalDateTimeFormat = 0;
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
            if (at < size && ReadMessage(chunk.data() + at, size - at, start + at, info)) {
                info.hasExif = true;
                return true;
            }
        }
    }
    return reader.Fail("No recording time in the file");
}

} // namespace velmora
