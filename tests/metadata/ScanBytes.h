#pragma once

// Runs an ExifReader over bytes built in a test, by the reader's calling
// protocol, through a temporary stdio stream.

#include "metadata/ExifReader.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace velmora {

struct ScanBytes {
    explicit ScanBytes(const std::vector<std::uint8_t>& bytes) {
        reader = std::make_unique<ExifReader>(
            info, [this](std::string_view line) { output.emplace_back(line); });
        std::FILE* file = std::tmpfile();
        if (file == nullptr) {
            throw std::runtime_error("no temporary file");
        }
        if (!bytes.empty()) {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
        }
        std::rewind(file);
        if (std::getc(file) == 0xFF) {
            scanned = true;
            result = reader->ReadSections(file);
        }
        stoppedAt = std::ftell(file);
        std::fclose(file);
    }
    ScanBytes(const ScanBytes&) = delete;
    ScanBytes& operator=(const ScanBytes&) = delete;

    std::vector<int> Markers() const {
        std::vector<int> markers;
        for (int i = 0; i < reader->SectionCount(); ++i) {
            markers.push_back(reader->Section(i).marker);
        }
        return markers;
    }
    std::string LastError() const { return std::string(reader->LastError()); }

    ExifInfo info{};
    std::vector<std::string> output; // the reader's diagnostic lines
    std::unique_ptr<ExifReader> reader;
    bool scanned = false;
    bool result = false;
    long stoppedAt = 0; // stream position when the reader returned
};

} // namespace velmora
