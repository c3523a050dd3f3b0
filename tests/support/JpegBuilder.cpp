/*
 * Appends JPEG bytes to one growing vector, `data`, with each call returning the builder so calls
 * chain in file order. The named segments each build a payload and hand it to Segment, which adds
 * marker and length. SegmentHeader, Fill and Bytes write without checks, so tests can build
 * malformed files. Nothing checks marker order; the caller sets it.
 */
#include "support/JpegBuilder.h"

#include "support/ByteOrder.h"
#include "support/TiffBuilder.h"

#include <stdexcept>

namespace velmora::fixture {

JpegBuilder& JpegBuilder::Marker(std::uint8_t marker) {
    data.push_back(0xFF);
    data.push_back(marker);
    return *this;
}

JpegBuilder& JpegBuilder::StartOfImage() {
    return Marker(0xD8);
}

JpegBuilder& JpegBuilder::EndOfImage() {
    return Marker(0xD9);
}

JpegBuilder& JpegBuilder::Segment(std::uint8_t marker, std::span<const std::uint8_t> payload) {
    // The length counts its own two bytes, so a 65533-byte payload gives 65535; one byte more
    // throws before anything is appended.
    if (payload.size() + 2 > 0xFFFF) {
        throw std::length_error("JPEG segment payload longer than 65533 bytes");
    }
    SegmentHeader(marker, static_cast<std::uint16_t>(payload.size() + 2));
    // This calls the member Bytes, which appends the payload and returns *this.
    return Bytes(payload);
}

JpegBuilder& JpegBuilder::Segment(std::uint8_t marker, std::string_view payload) {
    const auto* first = reinterpret_cast<const std::uint8_t*>(payload.data());
    return Segment(marker, std::span(first, payload.size()));
}

JpegBuilder& JpegBuilder::SegmentHeader(std::uint8_t marker, std::uint16_t length) {
    Marker(marker);
    AppendBigEndian16(data, length);
    return *this;
}

JpegBuilder& JpegBuilder::Jfif() {
    using namespace std::string_view_literals;
    return Segment(0xE0, "JFIF\0\x01\x01\x01\x00\x48\x00\x48\x00\x00"sv);
}

JpegBuilder& JpegBuilder::Exif(const std::vector<std::uint8_t>& tiff) {
    return Segment(0xE1, ExifPayload(tiff));
}

JpegBuilder& JpegBuilder::Comment(std::string_view text) {
    return Segment(0xFE, text);
}

JpegBuilder& JpegBuilder::Frame(std::uint16_t height, std::uint16_t width, std::uint8_t components,
                                std::uint8_t marker) {
    // Braces make this a one-element vector holding the precision 8, not eight zero bytes.
    std::vector<std::uint8_t> payload{8};
    AppendBigEndian16(payload, height);
    AppendBigEndian16(payload, width);
    payload.push_back(components);
    // Component 1 gets sampling 0x22 and table 0, the others 0x11 and table 1; three components
    // give a payload of 6 + 3 × 3 = 15 bytes.
    for (std::uint8_t c = 1; c <= components; ++c) {
        payload.insert(payload.end(), {c, static_cast<std::uint8_t>(c == 1 ? 0x22 : 0x11),
                                       static_cast<std::uint8_t>(c == 1 ? 0 : 1)});
    }
    return Segment(marker, payload);
}

JpegBuilder& JpegBuilder::QuantisationTables() {
    std::vector<std::uint8_t> payload;
    for (std::uint8_t table = 0; table < 2; ++table) {
        payload.push_back(table);
        for (int i = 0; i < 64; ++i) {
            // Values stay in 1 to 50, never zero; for table 1, entry 0 is 1 + 3 % 50 = 4. Two
            // tables of id plus 64 values make 130 bytes.
            payload.push_back(static_cast<std::uint8_t>(1 + (i + table * 3) % 50));
        }
    }
    return Segment(0xDB, payload);
}

JpegBuilder& JpegBuilder::HuffmanTables() {
    std::vector<std::uint8_t> payload;
    for (const std::uint8_t tableClass : {0x00, 0x10}) {
        payload.push_back(tableClass);
        // These sixteen counts sum to 12, matching the twelve symbols pushed below; changing one
        // needs the other.
        const std::vector<std::uint8_t> counts{0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
        payload.insert(payload.end(), counts.begin(), counts.end());
        for (std::uint8_t symbol = 0; symbol < 12; ++symbol) {
            payload.push_back(symbol);
        }
    }
    return Segment(0xC4, payload);
}

JpegBuilder& JpegBuilder::StartOfScan(std::size_t scanBytes, std::uint32_t seed) {
    Segment(0xDA, std::vector<std::uint8_t>{3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0});
    // Xorshift from a zero state stays zero forever, so seed 0 is replaced by 1.
    std::uint32_t state = seed == 0 ? 1 : seed;
    // `scanBytes` counts bytes before stuffing; each 0xFF drawn adds one zero byte, and the extra
    // 1/128 reserves room for those.
    data.reserve(data.size() + scanBytes + scanBytes / 128);
    for (std::size_t i = 0; i < scanBytes; ++i) {
        state ^= state << 13; // xorshift: cheap bytes that do not compress away
        state ^= state >> 17;
        state ^= state << 5;
        const auto byte = static_cast<std::uint8_t>(state >> 24);
        data.push_back(byte);
        if (byte == 0xFF) {
            data.push_back(0x00);
        }
    }
    return *this;
}

JpegBuilder& JpegBuilder::Fill(std::size_t count) {
    data.insert(data.end(), count, 0xFF);
    return *this;
}

JpegBuilder& JpegBuilder::Bytes(std::span<const std::uint8_t> bytes) {
    data.insert(data.end(), bytes.begin(), bytes.end());
    return *this;
}

JpegBuilder& JpegBuilder::Bytes(std::string_view bytes) {
    data.insert(data.end(), bytes.begin(), bytes.end());
    return *this;
}

} // namespace velmora::fixture
