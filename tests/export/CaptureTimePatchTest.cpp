// Corrected capture times written into copies: only the date texts change.

#include "export/CaptureTimePatch.h"

#include "export/CopyPictureFile.h"
#include "support/FileText.h"
#include "support/PictureFiles.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace velmora {
namespace {

namespace fs = std::filesystem;
using fixture::ReadFile;

// Sets TZ to UTC before each test, so that any conversion through the C library's local time gives
// the same result on every machine.
class CaptureTimePatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    // Each test writes its source files and copies under this folder.
    fixture::TemporaryFolder folder;
};

TEST_F(CaptureTimePatchTest, OnlyTheDateTextsThatMatchTheOriginalChange) {
    // The same patch is checked for both byte orders of the picture's tags.
    for (const auto order : {fixture::ByteOrder::Intel, fixture::ByteOrder::Motorola}) {
        fixture::CameraPicture picture;
        picture.byteOrder = order;
        picture.dateTimeOriginal = "2011:09:26 16:15:09";
        picture.dateTimeDigitized = "2011:09:26 16:15:09";
        picture.dateTime = "2011:09:27 08:00:00"; // edited later: kept
        const fs::path source = folder / "source.jpg";
        const fs::path target = folder / "out" / "copy.jpg";
        fixture::WriteBytes(source, fixture::CameraJpeg(picture));
        const std::string before = ReadFile(source);
        const CaptureTime corrected = ParseExifDateTime(u"2011:09:26 15:11:57");
        ASSERT_EQ(
            CopyPictureFile(source.u16string(), target.u16string(), nullptr,
                            {.existing = PartFile::Existing::Replace, .correctedTime = corrected}),
            CopyResult::Success);
        EXPECT_EQ(ReadFile(source), before);
        std::string expected = before;
        // Every occurrence of the original 19-character date text is replaced by the corrected
        // text of the same length, so the copy must match the source byte for byte everywhere
        // else.
        for (auto at = expected.find("2011:09:26 16:15:09"); at != std::string::npos;
             at = expected.find("2011:09:26 16:15:09")) {
            expected.replace(at, 19, "2011:09:26 15:11:57");
        }
        EXPECT_EQ(ReadFile(target), expected);
        // DateTime holds a different text, so it does not match the original and must survive
        // unchanged.
        EXPECT_NE(ReadFile(target).find("2011:09:27 08:00:00"), std::string::npos);
        // Reading the copy back must give the corrected time.
        EXPECT_EQ(ReadCaptureTime(target.u16string()), corrected);
    }
}

TEST_F(CaptureTimePatchTest, ACopyWithoutADateToCorrectFailsAndLeavesNothing) {
    const fs::path source = folder / "plain.jpg";
    fixture::WriteBytes(source, fixture::PlainJpeg());
    const fs::path target = folder / "out" / "copy.jpg";
    std::error_code reason;
    // The plain JPEG carries no date text, so there is nothing to patch; with Keep set, the copy
    // fails with DestinationFailure.
    EXPECT_EQ(CopyPictureFile(source.u16string(), target.u16string(), &reason,
                              {.existing = PartFile::Existing::Keep,
                               .correctedTime = ParseExifDateTime(u"2011:09:26 15:11:57")}),
              CopyResult::DestinationFailure);
    EXPECT_EQ(reason, CaptureTimePatchError());
    EXPECT_FALSE(fs::exists(target));
    // fs::is_empty throws if "out" does not exist, so this also requires the folder to be left in
    // place, holding no part file.
    EXPECT_TRUE(fs::is_empty(folder / "out")); // no part file left behind
}

} // namespace
} // namespace velmora
