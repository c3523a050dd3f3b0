// The container fuzzers' inputs read again in the test builds: the real
// sample files they start from and every input that once made a walker fail
// (container-failures/<walker>/).

#include "ContainerFuzzInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace velmora::fuzz {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> Contents(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

bool Read(FileKind kind, const fs::path& path) {
    const std::vector<std::uint8_t> bytes = Contents(path);
    return ReadContainerInput(kind, bytes.data(), bytes.size());
}

struct Walker {
    const char* folder; // under container-failures/, and scripts/fuzz's name
    FileKind kind;
    std::vector<const char*> samples; // seeds that must read
};

const std::vector<Walker>& Walkers() {
    static const std::vector<Walker> walkers = {
        {"heif", FileKind::Heif, {"pug.heic", "xiaomi.heic"}},
        {"tiffraw", FileKind::TiffRaw, {"CanonRaw.cr2", "DNG.dng", "Nikon.nef", "Panasonic.rw2"}},
        {"cr3", FileKind::Cr3, {"CanonRaw.cr3", "canon-r6.cr3"}},
        {"raf", FileKind::Raf, {"FujiFilm.raf"}},
        {"video",
         FileKind::Video,
         {"meta.mov", "QuickTime.mov", "sony-a7-xavc.MP4", "M2TS.mts", "gopro-hero5-karma.mp4",
          "gopro-max.mp4", "gopro-max-gps.mp4"}},
    };
    return walkers;
}

// A fuzz target that never reaches its walker's metadata would run clean and
// find nothing.
TEST(ContainerFuzzInput, EachWalkerReadsItsSeeds) {
    for (const Walker& walker : Walkers()) {
        for (const char* sample : walker.samples) {
            SCOPED_TRACE(sample);
            EXPECT_TRUE(Read(walker.kind, fs::path(VELMORA_FORMAT_SAMPLES) / sample));
        }
    }
}

// The seeds built in code (container-seeds/<walker>/: the camera atoms of
// videos, an AVCHD message with an emulation prevention byte) read too.
TEST(ContainerFuzzInput, EachWalkerReadsTheSeedsBuiltForIt) {
    for (const Walker& walker : Walkers()) {
        const fs::path folder = fs::path(VELMORA_CONTAINER_SEEDS) / walker.folder;
        if (!fs::is_directory(folder)) {
            continue;
        }
        for (const auto& entry : fs::directory_iterator(folder)) {
            SCOPED_TRACE(entry.path().string());
            EXPECT_TRUE(Read(walker.kind, entry.path()));
        }
    }
}

TEST(ContainerFuzzInput, EveryInputThatOnceFailedReadsWithoutFault) {
    for (const Walker& walker : Walkers()) {
        const fs::path folder = fs::path(VELMORA_CONTAINER_FAILURES) / walker.folder;
        if (!fs::is_directory(folder)) {
            continue;
        }
        std::vector<fs::path> inputs;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.is_regular_file() && entry.path().filename().string().front() != '.') {
                inputs.push_back(entry.path());
            }
        }
        std::sort(inputs.begin(), inputs.end());
        for (const fs::path& input : inputs) {
            SCOPED_TRACE(input.string());
            Read(walker.kind, input);
        }
    }
}

} // namespace
} // namespace velmora::fuzz
