#pragma once

// Runs ExifReader::DecodeExifSegment over a TIFF block built in a test.

#include "metadata/ExifReader.h"
#include "support/TiffBuilder.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velmora {

struct DecodeSegment {
    explicit DecodeSegment(const std::vector<std::uint8_t>& tiff)
        : reader(std::make_unique<ExifReader>(info)) {
        // An allocation of exactly the segment's size, so that the address
        // sanitizer sees any read behind it.
        const auto bytes = fixture::ExifPayload(tiff);
        payload = std::make_unique<std::uint8_t[]>(bytes.size());
        std::copy(bytes.begin(), bytes.end(), payload.get());
        size = bytes.size();
        result = reader->DecodeExifSegment(payload.get(), static_cast<int>(size + 2));
        lastError = reader->LastError();
    }
    DecodeSegment(const DecodeSegment&) = delete;
    DecodeSegment& operator=(const DecodeSegment&) = delete;

    ExifInfo info{};
    std::unique_ptr<std::uint8_t[]> payload; // "Exif\0\0" and the block, as in a retained section
    std::size_t size = 0;
    std::unique_ptr<ExifReader> reader;
    bool result = false;
    std::string lastError;
};

} // namespace velmora
