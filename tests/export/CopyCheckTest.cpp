// A copy read back against what it was made of: its source's digest taken as
// the bytes passed, and the edits of a corrected capture time.

#include "export/CopyCheck.h"

#include "export/CopyPictureFile.h"
#include "support/FileText.h"
#include "support/PictureFiles.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace velmora {
namespace {

namespace fs = std::filesystem;
using fixture::ReadFile;
using fixture::WriteFile;

class CopyCheckTest : public ::testing::Test {
protected:
    fixture::TemporaryFolder folder;
    const fs::path source = folder / "IMG_0001.JPG";
    const fs::path copy = folder / "out" / "image_000001.jpg";

    CopyRecord Copy(const CopyOptions& options = {}) {
        CopyRecord record;
        RewriteOutcome rewrite = RewriteOutcome::NothingToRewrite;
        EXPECT_EQ(CopyPictureFile(source, copy, nullptr, options, &rewrite, &record),
                  CopyResult::Success);
        return record;
    }

    // Flips the bits of the copy's byte at `offset`.
    void Flip(std::size_t offset) {
        std::string bytes = ReadFile(copy);
        bytes[offset] = static_cast<char>(~bytes[offset]);
        WriteFile(copy, bytes);
    }
};

TEST_F(CopyCheckTest, ACopyEqualsItsSourceUntilAByteOrItsSizeChanges) {
    const std::string content(3 << 20, 'q'); // more than one block read
    WriteFile(source, content + "tail");
    const CopyRecord record = Copy();
    EXPECT_EQ(record.size, content.size() + 4);
    EXPECT_TRUE(record.edits.empty());
    Sha256 hash;
    hash.add(content + "tail");
    EXPECT_EQ(record.sourceDigest, hash.finish());

    CopyCheck check = CheckCopy(copy, record);
    EXPECT_EQ(check.outcome, CopyCheckOutcome::Equal);
    EXPECT_EQ(check.copy.digest, record.sourceDigest);
    EXPECT_EQ(check.copy.size, record.size);

    Flip(content.size() + 1);
    EXPECT_EQ(CheckCopy(copy, record).outcome, CopyCheckOutcome::Differs);
    WriteFile(copy, content + "tail" + "more");
    EXPECT_EQ(CheckCopy(copy, record).outcome, CopyCheckOutcome::Differs);
    EXPECT_TRUE(fs::exists(copy)); // a check never touches the copy
}

TEST_F(CopyCheckTest, ACorrectedCopyEqualsItsSourceWithTheNewTimeInItsPlaces) {
    fixture::WriteBytes(source, fixture::CameraJpeg({.dateTimeDigitized = "2011:09:26 16:15:09"}));
    const CopyRecord record =
        Copy({.replacing = std::nullopt,
              .correction = TimeCorrection{.calendarShift = 3600, .setTo = std::nullopt},
              .xmpDates = std::nullopt});
    ASSERT_GE(record.edits.size(), 2u);
    EXPECT_EQ(CheckCopy(copy, record).outcome, CopyCheckOutcome::Equal);
    EXPECT_NE(CheckCopy(copy, record).copy.digest, record.sourceDigest);

    // The first edit's place holding the source's bytes again: not what was written.
    const DateTextEdit& edit = record.edits.front();
    std::string bytes = ReadFile(copy);
    bytes.replace(edit.offset, edit.before.size(), edit.before);
    WriteFile(copy, bytes);
    EXPECT_EQ(CheckCopy(copy, record).outcome, CopyCheckOutcome::Differs);

    // And a byte elsewhere.
    std::error_code unused;
    Copy({.replacing = StatusOf(copy, false, unused),
          .correction = TimeCorrection{.calendarShift = 3600, .setTo = std::nullopt},
          .xmpDates = std::nullopt});
    EXPECT_EQ(CheckCopy(copy, record).outcome, CopyCheckOutcome::Equal);
    Flip(bytes.size() - 10);
    EXPECT_EQ(CheckCopy(copy, record).outcome, CopyCheckOutcome::Differs);
}

TEST_F(CopyCheckTest, ACopyThatIsGoneOrNoFileCannotBeReadAndNeverMakesTheCheckWait) {
    WriteFile(source, "abc");
    const CopyRecord record = Copy();
    fs::remove(copy);
    CopyCheck check = CheckCopy(copy, record);
    EXPECT_EQ(check.outcome, CopyCheckOutcome::Unreadable);
    EXPECT_EQ(check.copy.error, std::errc::no_such_file_or_directory);

#ifndef _WIN32 // FIFOs, and symbolic links made without special rights, are POSIX's
    ASSERT_EQ(::mkfifo(copy.c_str(), 0600), 0); // a reader would wait for a writer
    check = CheckCopy(copy, record);
    EXPECT_EQ(check.outcome, CopyCheckOutcome::Unreadable);
    EXPECT_EQ(check.copy.error, NotRegularFileError());
    EXPECT_EQ(DigestOfFile(copy).error, NotRegularFileError());

    fs::remove(copy);
    fs::create_symlink(source, copy); // not followed
    EXPECT_EQ(CheckCopy(copy, record).outcome, CopyCheckOutcome::Unreadable);
#endif
}

} // namespace
} // namespace velmora
