#pragma once

// Builds the bytes of a JPEG file marker by marker: start of image, APP0,
// APP1 EXIF, comments, frame headers, tables, start of scan with scan bytes,
// end of image, fill bytes and anything else a test needs to put in between.
//
// A plain value type for tests and benchmarks; any thread.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace velmora::fixture {

class JpegBuilder {
public:
    JpegBuilder& StartOfImage(); // FF D8
    JpegBuilder& EndOfImage();   // FF D9
    // FF `marker`, the big-endian length (payload + 2) and the payload.
    JpegBuilder& Segment(std::uint8_t marker, std::span<const std::uint8_t> payload);
    JpegBuilder& Segment(std::uint8_t marker, std::string_view payload);
    // FF `marker` and a length field that need not match what follows.
    JpegBuilder& SegmentHeader(std::uint8_t marker, std::uint16_t length);
    JpegBuilder& Jfif();                                      // APP0 "JFIF\0" version 1.1
    JpegBuilder& Exif(const std::vector<std::uint8_t>& tiff); // APP1 "Exif\0\0" + TIFF block
    JpegBuilder& Comment(std::string_view text);              // COM
    // Frame header (baseline C0 by default): precision 8, height, width and
    // `components` component entries (id, sampling, table).
    JpegBuilder& Frame(std::uint16_t height, std::uint16_t width, std::uint8_t components = 3,
                       std::uint8_t marker = 0xC0);
    JpegBuilder& QuantisationTables(); // DQT with two 8-bit tables
    JpegBuilder& HuffmanTables();      // DHT with one DC and one AC table
    // SOS for three components followed by `scanBytes` bytes of entropy-coded
    // data (every 0xFF stuffed with a zero byte, so no marker appears in it).
    JpegBuilder& StartOfScan(std::size_t scanBytes = 64, std::uint32_t seed = 1);
    JpegBuilder& Fill(std::size_t count); // `count` extra 0xFF before the next marker
    JpegBuilder& Bytes(std::span<const std::uint8_t> bytes);
    JpegBuilder& Bytes(std::string_view bytes);

    const std::vector<std::uint8_t>& Data() const { return data; }

private:
    JpegBuilder& Marker(std::uint8_t marker);

    std::vector<std::uint8_t> data;
};

} // namespace velmora::fixture
