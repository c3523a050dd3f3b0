// The metadata fuzzer's inputs read again in the test builds: every input that
// once made it fail (metadata-failures/) with its expected outcome, and its seeds, the golden
// samples and the maker notes and GPS directories of metadata-seeds/.

#include "KeptInputs.h"
#include "MetadataFuzzInput.h"
#include "support/PictureFiles.h"
#include "support/TiffBuilder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace velmora::fuzz {
namespace {

using fixture::ByteOrder;

MetadataReading Read(const std::vector<std::uint8_t>& bytes) {
    return ReadMetadataInput(bytes.data(), bytes.size());
}

std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
    return KeptFiles(folder);
}

// A fuzz target that never reaches the reader would run clean and find nothing.
TEST(MetadataFuzzInput, ReachesTheReaderAsFileAndAsSegmentInBothByteOrders) {
    for (const ByteOrder order : {ByteOrder::Intel, ByteOrder::Motorola}) {
        SCOPED_TRACE(order == ByteOrder::Intel ? "Intel" : "Motorola");
        const MetadataReading file = Read(fixture::CameraJpeg({.byteOrder = order}));
        EXPECT_TRUE(file.fileHasExif);
        EXPECT_FALSE(file.segmentHasExif) << "a file beginning with 0xFF is no EXIF segment";

        const MetadataReading segment = Read(fixture::ExifPayload(
            fixture::TiffBuilder(order).Build(fixture::CameraDirectory({.byteOrder = order}))));
        EXPECT_TRUE(segment.segmentHasExif);
        EXPECT_FALSE(segment.fileHasExif);
    }
    const MetadataReading plain = Read(fixture::PlainJpeg());
    EXPECT_FALSE(plain.fileHasExif);
    EXPECT_FALSE(plain.segmentHasExif);
}

// Each input that once made the reader fail, and whether it must read as a
// picture with EXIF data and as an EXIF segment alone.
TEST(MetadataFuzzInput, EveryInputThatOnceFailedGivesItsOutcome) {
    struct Outcome {
        bool fileHasExif = false;
        bool segmentHasExif = false;
        bool operator==(const Outcome&) const = default;
    };
    const KeptTable<Outcome> kept = {};
    ExpectKeptOutcomes(VELMORA_FUZZ_FAILURES, kept, [](const std::filesystem::path& path) {
        const MetadataReading reading = Read(Contents(path));
        return Outcome{reading.fileHasExif, reading.segmentHasExif};
    });
}

TEST(MetadataFuzzInput, TheSeedsReadWithoutFault) {
    const std::filesystem::path corpus = VELMORA_GOEXIF_CORPUS;
    ASSERT_TRUE(std::filesystem::is_directory(corpus / "samples"))
        << corpus
        << " is missing: install golang-github-rwcarlsen-goexif-dev (scripts/install-deps)";
    EXPECT_TRUE(Read(Contents(corpus / "sample1.jpg")).fileHasExif);
    for (const auto& path : FilesIn(corpus / "samples")) {
        SCOPED_TRACE(path.filename().string());
        const MetadataReading reading = Read(Contents(path));
        if (path.extension() == ".jpg") {
            EXPECT_TRUE(reading.fileHasExif);
        } else {
            EXPECT_TRUE(reading.segmentHasExif); // raw.exif: a segment's payload alone
        }
    }
    for (const auto& path : FilesIn(corpus / "corrupt")) {
        SCOPED_TRACE(path.filename().string());
        Read(Contents(path));
    }
    // Pictures with the maker notes that hold body serial numbers.
    for (const auto& path : FilesIn(VELMORA_METADATA_SEEDS)) {
        SCOPED_TRACE(path.filename().string());
        EXPECT_TRUE(Read(Contents(path)).fileHasExif);
    }
}

} // namespace
} // namespace velmora::fuzz
