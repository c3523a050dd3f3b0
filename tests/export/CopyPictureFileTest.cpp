#include "export/CopyPictureFile.h"

#include "collection/NativePath.h"
#include "support/FileText.h"
#include "support/PictureFiles.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#endif

namespace velmora {
namespace {

namespace fs = std::filesystem;

std::u16string TextOf(const fs::path& path) {
    return TextOfFileSystemPath(path);
}

using fixture::ReadFile;
using fixture::WriteFile;

// What stands at `target` now, as a plan that replaces it records it.
std::optional<FileStatus> StatusNow(const fs::path& target) {
    std::error_code error;
    return StatusOf(target, false, error);
}

// The names in `folder`, to see that no temporary file is left behind.
std::string NamesIn(const fs::path& folder) {
    std::string names;
    for (const auto& item : fs::directory_iterator(folder)) {
        names += item.path().filename().string() + " ";
    }
    return names;
}

// A copy's result code and the error number of its reason (0 for none).
struct Outcome {
    CopyResult result = static_cast<CopyResult>(-999); // none yet
    int reason = 0;
};

#ifndef _WIN32
// A copy that may replace a file at its target.
Outcome CopyWithReason(const fs::path& source, const fs::path& target) {
    std::error_code reason;
    const CopyResult result = CopyPictureFile(
        TextOf(source), TextOf(target), &reason,
        {.replacing = StatusNow(target), .correction = std::nullopt, .xmpDates = std::nullopt});
    return {result, reason.value()};
}

// Runs `copy` in a child process that first calls `prepare` (which may change
// its user or its limits) and hands back its outcome.
Outcome InChildProcess(const std::function<bool()>& prepare, const std::function<Outcome()>& copy) {
    int channel[2];
    if (::pipe(channel) != 0) {
        ADD_FAILURE() << "pipe failed";
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        Outcome outcome{static_cast<CopyResult>(-998), 0}; // prepare() failed
        if (prepare()) {
            outcome = copy();
        }
        const bool written = ::write(channel[1], &outcome, sizeof outcome) == sizeof outcome;
        ::_exit(written ? 0 : 1);
    }
    ::close(channel[1]);
    Outcome outcome;
    if (::read(channel[0], &outcome, sizeof outcome) != sizeof outcome) {
        ADD_FAILURE() << "no outcome from the child process";
    }
    ::close(channel[0]);
    ::waitpid(child, nullptr, 0);
    return outcome;
}

// Runs `copy` with the permissions of an ordinary user. Tests run as root in
// CI, and root reads and writes whatever the permission bits say; a child
// process that has given up root sees them enforced.
Outcome AsOrdinaryUser(const std::function<Outcome()>& copy) {
    if (::geteuid() != 0) {
        return copy();
    }
    return InChildProcess(
        [] {
            const uid_t nobody = 65534;
            return ::setgid(nobody) == 0 && ::setuid(nobody) == 0;
        },
        copy);
}
#endif

// A device, which is never copied nor replaced.
#ifdef _WIN32
const char16_t* const Device = u"\\\\.\\NUL";
#else
const char16_t* const Device = u"/dev/null";
#endif

class CopyPictureFileTest : public ::testing::Test {
protected:
    fixture::TemporaryFolder folder;
    const fs::path source = folder / "cam" / "IMG_0001.JPG";

    void SetUp() override {
        // Open to every user, for the tests that give up root.
        fs::permissions(folder.Path(), fs::perms::all);
        WriteFile(source, "picture bytes");
        fs::permissions(folder / "cam", fs::perms::all);
    }
};

TEST_F(CopyPictureFileTest, CreatesFoldersAndKeepsTheModificationTime) {
    const auto taken = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    fs::last_write_time(source, taken);
    const fs::path target = folder / "out" / "2011-05-07" / "deep" / "Trip_000001.JPG";

    EXPECT_EQ(CopyPictureFile(TextOf(source), TextOf(target)), CopyResult::Success);
    EXPECT_EQ(ReadFile(target), "picture bytes");
    // The time as the file system keeps it (in steps of 100 ns on Windows).
    EXPECT_EQ(fs::last_write_time(target), fs::last_write_time(source));
    EXPECT_LT(fs::last_write_time(target) - taken, std::chrono::microseconds(1));
    EXPECT_EQ(NamesIn(target.parent_path()), "Trip_000001.JPG ");
    EXPECT_EQ(ReadFile(source), "picture bytes");
}

TEST_F(CopyPictureFileTest, CopiesEveryByteWithinAndAcrossFileSystems) {
    // Larger than the copy buffer and not a multiple of it; the kernel copies
    // within one file system, reading and writing across two (where the
    // shared-memory folder is one of its own).
    std::string bytes(3 * (256 << 10) + 4321, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>((i * 7919) >> 3);
    }
    WriteFile(source, bytes);
    std::vector<fs::path> targets = {folder / "out" / "same.jpg"};
    const fs::path elsewhere =
        fs::path("/dev/shm") / ("velmora-test-" + std::to_string(::getpid()));
    if (fs::is_directory("/dev/shm") && ::access("/dev/shm", W_OK) == 0) {
        targets.push_back(elsewhere / "other.jpg");
    }
    for (const fs::path& target : targets) {
        EXPECT_EQ(CopyPictureFile(TextOf(source), TextOf(target)), CopyResult::Success) << target;
        EXPECT_TRUE(ReadFile(target) == bytes) << target;
        EXPECT_EQ(NamesIn(target.parent_path()), target.filename().string() + " ");
    }
    std::error_code ignored;
    fs::remove_all(elsewhere, ignored);
}

TEST_F(CopyPictureFileTest, KeepsAnExistingFileUnlessToldToReplaceIt) {
    const fs::path target = folder / "out" / "a.jpg";
    WriteFile(target, "an older copy that is longer");
    fs::permissions(target, fs::perms::owner_read);

    std::error_code reason;
    EXPECT_EQ(CopyPictureFile(TextOf(source), TextOf(target), &reason),
              CopyResult::DestinationIsFile);
    EXPECT_EQ(reason, NameTakenError());
    EXPECT_EQ(ReadFile(target), "an older copy that is longer");

#ifdef _WIN32
    // A read-only file keeps its protection on Windows, and so its place.
    EXPECT_NE(
        CopyPictureFile(
            TextOf(source), TextOf(target), &reason,
            {.replacing = StatusNow(target), .correction = std::nullopt, .xmpDates = std::nullopt}),
        CopyResult::Success);
    EXPECT_EQ(reason, std::errc::permission_denied);
    EXPECT_EQ(ReadFile(target), "an older copy that is longer");
#else
    // Even a read-only file is replaced when that is asked for: on Linux the
    // folder's permissions decide, not the file's.
    EXPECT_EQ(
        CopyPictureFile(
            TextOf(source), TextOf(target), &reason,
            {.replacing = StatusNow(target), .correction = std::nullopt, .xmpDates = std::nullopt}),
        CopyResult::Success);
    EXPECT_FALSE(reason);
    EXPECT_EQ(ReadFile(target), "picture bytes");
#endif
    EXPECT_EQ(NamesIn(folder / "out"), "a.jpg ");
}

TEST_F(CopyPictureFileTest, RefusesTargetsItMustNotReplace) {
    fs::create_directories(folder / "out" / "folder.jpg");
    WriteFile(folder / "out" / "folder.jpg" / "inside.jpg", "kept");
    fs::create_hard_link(source, folder / "hardlink.jpg");
#ifndef _WIN32
    fs::create_symlink(source, folder / "symlink.jpg");
#endif
    WriteFile(folder / "plain-file", "kept");

    struct Case {
        const char* what;
        fs::path target;
        CopyResult result;
    };
    const Case cases[] = {
        {"the source itself", source, CopyResult::SameFile},
        {"the source by another spelling", folder / "cam" / "." / "IMG_0001.JPG",
         CopyResult::SameFile},
        {"a hard link of the source", folder / "hardlink.jpg", CopyResult::SameFile},
#ifndef _WIN32
        {"a symbolic link to the source", folder / "symlink.jpg", CopyResult::SameFile},
#endif
        {"a folder", folder / "out" / "folder.jpg", CopyResult::DestinationIsFolder},
        {"a device", fs::path(Device), CopyResult::InvalidPath},
        {"below a file", folder / "plain-file" / "a.jpg", CopyResult::InvalidPath},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CopyPictureFile(TextOf(source), TextOf(c.target)), c.result) << c.what;
    }
    EXPECT_EQ(ReadFile(source), "picture bytes");
    EXPECT_EQ(ReadFile(folder / "out" / "folder.jpg" / "inside.jpg"), "kept");
    EXPECT_EQ(ReadFile(folder / "plain-file"), "kept");
}

TEST_F(CopyPictureFileTest, ReportsSourcesThatCannotBeRead) {
    const fs::path target = folder / "out" / "a.jpg";
    struct Case {
        const char* what;
        std::u16string source;
        CopyResult result;
    };
    // A FIFO source is copied by velmora-cli's test, which guards against a hang.
    const Case cases[] = {
        {"missing", TextOf(folder / "cam" / "missing.jpg"), CopyResult::InvalidPath},
        {"a folder", TextOf(folder / "cam"), CopyResult::InvalidPath},
        {"a device", Device, CopyResult::InvalidPath},
        {"empty", u"", CopyResult::InvalidPath},
        {"an unpaired surrogate", TextOf(folder / "cam") + u"/\xD800.jpg", CopyResult::InvalidPath},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CopyPictureFile(c.source, TextOf(target)), c.result) << c.what;
    }
    EXPECT_FALSE(fs::exists(folder / "out"));

#ifndef _WIN32
    fs::permissions(source, fs::perms::none);
    const Outcome denied = AsOrdinaryUser([&] { return CopyWithReason(source, target); });
    EXPECT_EQ(denied.result, CopyResult::SourceAccessDenied);
    EXPECT_EQ(denied.reason, EACCES);
    EXPECT_FALSE(fs::exists(target));
#endif
}

#ifndef _WIN32
TEST_F(CopyPictureFileTest, AFailedCopyKeepsTheFileThatStoodThere) {
    const fs::path out = folder / "out";
    WriteFile(out / "a.jpg", "the good copy");
    fs::permissions(out, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);

    const Outcome denied = AsOrdinaryUser([&] { return CopyWithReason(source, out / "a.jpg"); });
    EXPECT_EQ(denied.result, CopyResult::DestinationFailure);
    EXPECT_EQ(denied.reason, EACCES);
    EXPECT_EQ(ReadFile(out / "a.jpg"), "the good copy");
    EXPECT_EQ(NamesIn(out), "a.jpg ");
    fs::permissions(out, fs::perms::all);
}

TEST_F(CopyPictureFileTest, AWriteThatFailsInTheMiddleIsTheDestinationsFullMedium) {
    // A file-size limit makes the writes fail part-way through the file, as
    // a disk that fills up does: first a short write, then an error.
    WriteFile(source, std::string(1 << 20, 'p'));
    const fs::path out = folder / "out";
    WriteFile(out / "a.jpg", "the good copy");
    const Outcome full = InChildProcess(
        [] {
            const struct ::rlimit limit = {64 << 10, 64 << 10};
            return std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR &&
                   ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        },
        [&] { return CopyWithReason(source, out / "a.jpg"); });

    EXPECT_EQ(full.result, CopyResult::TooLarge);
    EXPECT_EQ(full.reason, EFBIG);
    EXPECT_EQ(ReadFile(out / "a.jpg"), "the good copy");
    EXPECT_EQ(NamesIn(out), "a.jpg ");
}

TEST_F(CopyPictureFileTest, BlamesASourceThatChangesWhileItIsCopied) {
    // Files of the kernel whose size says something else than the bytes
    // they give stand for a source that grew or shrank during its copy.
    const fs::path out = folder / "out";
    for (const fs::path changing :
         {"/proc/self/status", "/sys/kernel/mm/transparent_hugepage/enabled"}) {
        if (!fs::is_regular_file(changing)) {
            continue;
        }
        std::error_code reason;
        EXPECT_EQ(CopyPictureFile(TextOf(changing), TextOf(out / "a.jpg"), &reason),
                  CopyResult::UnknownFailure)
            << changing;
        EXPECT_EQ(reason, SourceChangedError()) << changing;
        EXPECT_EQ(NamesIn(out), "") << changing;
    }
}
#endif

#ifdef _WIN32
// Paths are long paths (\\?\) for the system: only a name longer than the file
// system takes is too long.
TEST_F(CopyPictureFileTest, CopiesAlongPathsLongerThanMaxPath) {
    fs::path longPath = folder.Path();
    for (int i = 0; i < 6; ++i) {
        longPath /= std::string(100, 'd');
    }
    longPath /= "a.jpg";
    ASSERT_GT(longPath.native().size(), 600u);
    EXPECT_EQ(CopyPictureFile(TextOf(source), TextOf(longPath)), CopyResult::Success);
    EXPECT_EQ(CopyPictureFile(TextOf(longPath), TextOf(folder / "b.jpg")), CopyResult::Success);
    EXPECT_EQ(ReadFile(folder / "b.jpg"), "picture bytes");
    const fs::path longName = folder / "out" / (std::string(300, 'n') + ".jpg");
    EXPECT_NE(CopyPictureFile(TextOf(source), TextOf(longName)), CopyResult::Success);
}
#else
TEST_F(CopyPictureFileTest, ReportsPathsTheFileSystemRefusesAsTooLong) {
    const fs::path longName = folder / "out" / (std::string(300, 'n') + ".jpg");
    fs::path longPath = folder.Path();
    for (int i = 0; i < 30; ++i) {
        longPath /= std::string(200, 'd');
    }
    longPath /= "a.jpg";
    for (const fs::path& target : {longName, longPath}) {
        EXPECT_EQ(CopyPictureFile(TextOf(source), TextOf(target)), CopyResult::PathTooLong);
    }
    EXPECT_EQ(CopyPictureFile(TextOf(longPath), TextOf(folder / "b.jpg")), CopyResult::PathTooLong);
    // A name that fits is copied, however long: the temporary name is short.
    const fs::path fits = folder / "out" / (std::string(250, 'n') + ".jpg");
    EXPECT_EQ(CopyPictureFile(TextOf(source), TextOf(fits)), CopyResult::Success);
}
#endif

// A corrected capture time changes the copy's date texts that hold the
// recorded reading and nothing else; a copy with nothing to correct is made
// unchanged and says so. Both byte orders.
TEST_F(CopyPictureFileTest, ACorrectionChangesOnlyTheDateTextsOfTheRecordedReading) {
    for (const auto order : {fixture::ByteOrder::Intel, fixture::ByteOrder::Motorola}) {
        fixture::CameraPicture picture;
        picture.byteOrder = order;
        picture.dateTimeOriginal = "2011:09:26 16:15:09";
        picture.dateTimeDigitized = "2011:09:26 16:15:09";
        picture.dateTime = "2011:09:27 08:00:00"; // edited later: kept
        const fs::path dated = folder / "dated.jpg";
        fixture::WriteBytes(dated, fixture::CameraJpeg(picture));
        const std::string before = ReadFile(dated);
        const fs::path target = folder / "out" / "copy.jpg";
        fs::remove(target);
        RewriteOutcome outcome = RewriteOutcome::NothingToRewrite;
        ASSERT_EQ(CopyPictureFile(
                      TextOf(dated), TextOf(target), nullptr,
                      {.replacing = std::nullopt,
                       .correction = TimeCorrection{.calendarShift = -3792, .setTo = std::nullopt},
                       .xmpDates = std::nullopt},
                      &outcome),
                  CopyResult::Success);
        EXPECT_EQ(outcome, RewriteOutcome::Rewritten);
        EXPECT_EQ(ReadFile(dated), before);
        std::string expected = before;
        for (auto at = expected.find("2011:09:26 16:15:09"); at != std::string::npos;
             at = expected.find("2011:09:26 16:15:09")) {
            expected.replace(at, 19, "2011:09:26 15:11:57");
        }
        EXPECT_TRUE(ReadFile(target) == expected);
    }

    const fs::path plain = folder / "plain.jpg";
    fixture::WriteBytes(plain, fixture::PlainJpeg());
    std::error_code reason;
    RewriteOutcome outcome = RewriteOutcome::Rewritten;
    EXPECT_EQ(
        CopyPictureFile(TextOf(plain), TextOf(folder / "out" / "plain.jpg"), &reason,
                        {.replacing = std::nullopt,
                         .correction = TimeCorrection{.calendarShift = 60, .setTo = std::nullopt},
                         .xmpDates = std::nullopt},
                        &outcome),
        CopyResult::Success);
    EXPECT_FALSE(reason);
    EXPECT_EQ(outcome, RewriteOutcome::NothingToRewrite);
    EXPECT_TRUE(ReadFile(folder / "out" / "plain.jpg") == ReadFile(plain));
}

TEST(CopyResultMapping, MapsEveryOperatingSystemFailureToTheClosestCode) {
    struct Case {
        std::errc error;
        CopyResult fromSource;
        CopyResult fromDestination;
    };
    const Case cases[] = {
        {std::errc::permission_denied, CopyResult::SourceAccessDenied,
         CopyResult::DestinationFailure},
        {std::errc::operation_not_permitted, CopyResult::SourceAccessDenied,
         CopyResult::DestinationFailure},
        {std::errc::read_only_file_system, CopyResult::UnknownFailure,
         CopyResult::DestinationFailure},
        {std::errc::filename_too_long, CopyResult::PathTooLong, CopyResult::PathTooLong},
        {std::errc::no_such_file_or_directory, CopyResult::InvalidPath, CopyResult::InvalidPath},
        {std::errc::not_a_directory, CopyResult::InvalidPath, CopyResult::InvalidPath},
        {std::errc::invalid_argument, CopyResult::InvalidPath, CopyResult::InvalidPath},
        {std::errc::too_many_symbolic_link_levels, CopyResult::InvalidPath,
         CopyResult::InvalidPath},
        {std::errc::illegal_byte_sequence, CopyResult::InvalidPath, CopyResult::InvalidPath},
        {std::errc::is_a_directory, CopyResult::InvalidPath, CopyResult::DestinationIsFolder},
        {std::errc::file_exists, CopyResult::UnknownFailure, CopyResult::InvalidPath},
        {std::errc::no_space_on_device, CopyResult::UnknownFailure, CopyResult::TooLarge},
        {std::errc::file_too_large, CopyResult::UnknownFailure, CopyResult::TooLarge},
        {std::errc::io_error, CopyResult::UnknownFailure, CopyResult::DestinationFailure},
    };
    for (const Case& c : cases) {
        const std::error_code error = std::make_error_code(c.error);
        EXPECT_EQ(CopyResultOfSourceError(error), c.fromSource) << error.message();
        EXPECT_EQ(CopyResultOfDestinationError(error), c.fromDestination) << error.message();
    }
#ifdef EDQUOT
    const std::error_code quota(EDQUOT, std::generic_category());
    EXPECT_EQ(CopyResultOfDestinationError(quota), CopyResult::TooLarge);
#endif
}

TEST(CopyErrorText, GivesTheTextOfEachResult) {
    struct Case {
        CopyResult result;
        std::u16string_view text;
    };
    const Case cases[] = {
        {CopyResult::Success, u""},
        {CopyResult::SameFile, u"The source and destination file is the same file."},
        {CopyResult::SourceAccessDenied, u"Security settings denied access to the source."},
        {CopyResult::PathTooLong,
         u"The source or destination path exceeded or would exceed MAX_PATH."},
        {CopyResult::InvalidPath, u"The path in the source or destination or both was invalid."},
        {CopyResult::DestinationIsFile, u"The destination path is an existing file."},
        {CopyResult::DestinationIsFolder, u"The destination path is an existing folder."},
        {CopyResult::TooLarge, u"The file involved in the operation is too large for the "
                               u"destination media or file system."},
        {CopyResult::DestinationFailure, u"An unspecified error occurred on the destination."},
        {CopyResult::UnknownFailure, u"Unknown Error."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CopyErrorText(c.result), c.text) << static_cast<int>(c.result);
    }
}

} // namespace
} // namespace velmora
