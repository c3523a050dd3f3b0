// The capture-time rewrite fuzzer's inputs read again in the test builds: the
// inputs kept in rewrite-inputs/ with the outcome each must give, and the
// golden samples it starts from.

#include "RewriteFuzzInput.h"
#include "support/PictureFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace velmora::fuzz {
namespace {

std::vector<std::uint8_t> Contents(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

RewriteCheck Check(const std::vector<std::uint8_t>& bytes) {
    return CheckRewriteInput(bytes.data(), bytes.size());
}

// `bytes` with the four bytes that ask for `shift` seconds behind them (the
// reader never reads behind the image data).
std::vector<std::uint8_t> Shifted(std::vector<std::uint8_t> bytes, std::int32_t shift) {
    const auto value = static_cast<std::uint32_t>(shift);
    for (const int move : {24, 16, 8, 0}) {
        bytes.push_back(static_cast<std::uint8_t>(value >> move));
    }
    return bytes;
}

// A fuzz target that never rewrites anything would run clean and find nothing.
TEST(RewriteFuzzInput, RewritesAPictureAndLeavesTheOthers) {
    for (const auto order : {fixture::ByteOrder::Intel, fixture::ByteOrder::Motorola}) {
        const RewriteCheck camera =
            Check(Shifted(fixture::CameraJpeg({.byteOrder = order}), -3600));
        EXPECT_TRUE(camera.sourceHasTime);
        EXPECT_EQ(camera.outcome, RewriteOutcome::Rewritten);
        EXPECT_FALSE(camera.failed);
        EXPECT_EQ(camera.fault, "");
    }
    const RewriteCheck far = Check(Shifted(fixture::CameraJpeg(), INT32_MIN));
    EXPECT_EQ(far.outcome, RewriteOutcome::OutOfRange);
    EXPECT_EQ(far.fault, "");
    const RewriteCheck plain = Check(fixture::PlainJpeg());
    EXPECT_FALSE(plain.sourceHasTime);
    EXPECT_EQ(plain.fault, "");

    // The other kinds it rewrites, and one it does not.
    struct Sample {
        const char* name;
        RewriteOutcome outcome;
    };
    const Sample samples[] = {{"DNG.dng", RewriteOutcome::Rewritten},
                              {"CanonRaw.cr3", RewriteOutcome::Rewritten},
                              {"sony-a7-xavc.MP4", RewriteOutcome::Rewritten},
                              {"QuickTime.mov", RewriteOutcome::Rewritten},
                              {"M2TS.mts", RewriteOutcome::KindNotCorrected}};
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.name);
        const RewriteCheck check = Check(
            Shifted(Contents(std::filesystem::path(VELMORA_FORMAT_SAMPLES) / sample.name), 3600));
        EXPECT_EQ(check.outcome, sample.outcome);
        EXPECT_FALSE(check.failed);
        EXPECT_EQ(check.fault, "");
    }
}

// Each kept input and what it must give: the promises all hold.
TEST(RewriteFuzzInput, EveryKeptInputGivesItsOutcome) {
    struct Kept {
        const char* name;
        bool sourceHasTime;
        RewriteOutcome outcome;
    };
    const Kept kept[] = {
        {"shared-date-values.jpg", true, RewriteOutcome::Rewritten},
        {"xmp-cut-short.jpg", true, RewriteOutcome::Rewritten},
        {"late-segment-fails.jpg", false, RewriteOutcome::NothingToRewrite},
        // QuickTime.heic (tests/metadata/samples) dated by exiftool: a seed
        // of the HEIC rewrite, its Exif item in the file's last bytes.
        {"exiftool-dated.heic", true, RewriteOutcome::Rewritten},
        // A HEIF whose Exif item is split into two extents, apart in the
        // file, inside its DateTimeOriginal: the text moves in both places.
        {"split-date-text.heic", true, RewriteOutcome::Rewritten},
        // sony-a7-xavc.MP4 cut by the fuzzer: its movie header has a time,
        // a track behind it is damaged; no time is moved rather than some.
        {"damaged-track.mp4", true, RewriteOutcome::LimitReached},
        // A movie with XMP in moov's `udta` (`XMP_`) and in the XMP `uuid`
        // box behind the media data, both holding the UTC time.
        {"xmp-boxes.mp4", true, RewriteOutcome::Rewritten},
    };
    const std::filesystem::path folder = VELMORA_REWRITE_INPUTS;
    for (const Kept& input : kept) {
        SCOPED_TRACE(input.name);
        const auto bytes = Contents(folder / input.name);
        ASSERT_FALSE(bytes.empty());
        const RewriteCheck check = Check(bytes);
        EXPECT_EQ(check.fault, "");
        EXPECT_EQ(check.sourceHasTime, input.sourceHasTime);
        EXPECT_EQ(check.outcome, input.outcome);
    }
}

TEST(RewriteFuzzInput, TheSeedsKeepEveryPromise) {
    const std::filesystem::path corpus = VELMORA_GOEXIF_CORPUS;
    std::vector<std::filesystem::path> seeds{corpus / "sample1.jpg"};
    for (const auto& folder : {corpus / "samples", corpus / "corrupt"}) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            seeds.push_back(entry.path());
        }
    }
    for (const auto& path : seeds) {
        SCOPED_TRACE(path.filename().string());
        EXPECT_EQ(Check(Contents(path)).fault, "");
    }
}

} // namespace
} // namespace velmora::fuzz
