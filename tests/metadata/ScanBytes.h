#pragma once

// Runs the JPEG walker and its ExifReader over bytes built in a test, by the
// walker's calling protocol, through a file in a temporary folder.

#include "metadata/ExifReader.h"
#include "metadata/JpegWalker.h"
#include "metadata/PictureFile.h"
#include "support/PictureFiles.h"
#include "support/TemporaryFolder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velmora {

struct ScanBytes {
    explicit ScanBytes(const std::vector<std::uint8_t>& bytes) {
        static const fixture::TemporaryFolder folder("velmora-scan");
        const auto path = folder / "scan.jpg";
        fixture::WriteBytes(path, bytes);
        reader = std::make_unique<ExifReader>(
            info, [this](std::string_view line) { output.emplace_back(line); });
        walker = std::make_unique<JpegWalker>(*reader);
        PictureFile file(path);
        if (file.Get() == 0xFF) {
            scanned = true;
            result = walker->ReadSections(file);
        }
        stoppedAt = file.Position();
    }
    ScanBytes(const ScanBytes&) = delete;
    ScanBytes& operator=(const ScanBytes&) = delete;

    std::vector<int> Markers() const {
        std::vector<int> markers;
        for (int i = 0; i < walker->SectionCount(); ++i) {
            markers.push_back(walker->Section(i).marker);
        }
        return markers;
    }
    std::string LastError() const { return std::string(reader->LastError()); }

    ExifInfo info{};
    std::vector<std::string> output; // the reader's diagnostic lines
    std::unique_ptr<ExifReader> reader;
    std::unique_ptr<JpegWalker> walker; // after the reader it borrows
    bool scanned = false;
    bool result = false;
    std::uint64_t stoppedAt = 0; // bytes the reader took from the file
};

} // namespace velmora
