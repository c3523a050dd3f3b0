// The container fuzzers' inputs read again in the test builds: the real
// sample files they start from and every input that once made a walker fail
// (container-failures/<walker>/), each with its expected outcome.

#include "ContainerFuzzInput.h"
#include "KeptInputs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace velmora::fuzz {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> KeptFolders(const fs::path& folder) {
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_directory()) {
            folders.push_back(entry.path());
        }
    }
    return folders;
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

// Each input that once made a walker fail, and whether the walker must find
// metadata in it (info.hasExif); a walker's folder holds nothing else.
TEST(ContainerFuzzInput, EveryInputThatOnceFailedGivesItsOutcome) {
    const std::map<std::string, KeptTable<bool>> kept = {
        {"heif", {}}, {"tiffraw", {}}, {"cr3", {}}, {"raf", {}}, {"video", {}},
    };
    for (const Walker& walker : Walkers()) {
        SCOPED_TRACE(walker.folder);
        ExpectKeptOutcomes(fs::path(VELMORA_CONTAINER_FAILURES) / walker.folder,
                           kept.at(walker.folder),
                           [&walker](const fs::path& path) { return Read(walker.kind, path); });
    }
    // No folder of a walker that is not fuzzed.
    for (const fs::path& folder : KeptFolders(VELMORA_CONTAINER_FAILURES)) {
        EXPECT_TRUE(kept.contains(folder.filename().string())) << folder;
    }
}

} // namespace
} // namespace velmora::fuzz
