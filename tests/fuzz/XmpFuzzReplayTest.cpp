// The XMP date fuzzer's inputs read again in the test builds: its seeds
// (xmp-seeds/, written by hand) and every input that once made it fail
// (xmp-failures/), each with the edits it must give.

#include "KeptInputs.h"
#include "XmpFuzzInput.h"
#include "support/PictureFiles.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace velmora::fuzz {
namespace {

XmpCheck Check(const std::filesystem::path& path) {
    const std::vector<std::uint8_t> bytes = Contents(path);
    return CheckXmpInput(bytes.data(), bytes.size());
}

TEST(XmpFuzzInput, ChecksTheEditsOfEveryForm) {
    // A fuzz target that never finds a date would run clean and find nothing.
    const KeptTable<std::size_t> seeds = {
        // Attribute values in both quotes, with white space around '=', a
        // date alone, fractional seconds and zones, an element with white
        // space around its value; tiff:DateTime holds another day.
        {"attribute-and-element.xmp", 4},
        // The last reading there is: the correction goes back.
        {"late-year.xmp", 3},
        // No reading in front: 2011-09-26 16:15:09 is taken; '/' and ' '
        // as separators.
        {"default-reading.xmp", 2},
    };
    ExpectKeptOutcomes(VELMORA_XMP_SEEDS, seeds, [](const std::filesystem::path& path) {
        const XmpCheck check = Check(path);
        EXPECT_EQ(check.fault, "");
        return check.edits;
    });

    // The packet's end cuts a value: nothing is read behind it.
    const std::string cut = "2011:09:26 16:15:09 xmp:CreateDate=\"2011-09-26T16:1";
    const XmpCheck cutCheck =
        CheckXmpInput(reinterpret_cast<const std::uint8_t*>(cut.data()), cut.size());
    EXPECT_EQ(cutCheck.fault, "");
    EXPECT_EQ(cutCheck.edits, 0U);
}

TEST(XmpFuzzInput, EveryInputThatOnceFailedGivesItsEdits) {
    const KeptTable<std::size_t> kept = {};
    ExpectKeptOutcomes(VELMORA_XMP_FAILURES, kept, [](const std::filesystem::path& path) {
        const XmpCheck check = Check(path);
        EXPECT_EQ(check.fault, "");
        return check.edits;
    });
}

// The replay's own check: an input kept without its outcome, an outcome
// without its input and a wrong outcome each fail it.
TEST(KeptInputs, EveryKeptInputNeedsItsOutcome) {
    static fixture::TemporaryFolder folder("velmora-kept");
    fixture::WriteBytes(folder / "a", std::vector<std::uint8_t>{1});
    fixture::WriteBytes(folder / ".hidden", std::vector<std::uint8_t>{2});
    static const auto size = [](const std::filesystem::path& path) {
        return Contents(path).size();
    };
    ExpectKeptOutcomes(folder.Path(), KeptTable<std::size_t>{{"a", 1}}, size);
    EXPECT_NONFATAL_FAILURE(ExpectKeptOutcomes(folder.Path(), KeptTable<std::size_t>{}, size),
                            "without its expected outcome");
    EXPECT_NONFATAL_FAILURE(
        ExpectKeptOutcomes(folder.Path(), KeptTable<std::size_t>{{"a", 1}, {"b", 1}}, size),
        "has no file");
    EXPECT_NONFATAL_FAILURE(
        ExpectKeptOutcomes(folder.Path(), KeptTable<std::size_t>{{"a", 2}}, size), "");
}

} // namespace
} // namespace velmora::fuzz
