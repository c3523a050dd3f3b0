#include "export/PartFile.h"

#include "filesystem/FileSystem.h"
#include "support/FileText.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>

#ifndef _WIN32
#include <cerrno>
#include <cstddef>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace velmora {
namespace {

namespace fs = std::filesystem;

using fixture::ReadFile;
using fixture::WriteFile;

std::set<std::string> NamesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& item : fs::directory_iterator(folder)) {
        names.insert(item.path().filename().string());
    }
    return names;
}

#ifndef _WIN32
// A copy killed while it writes its part file: the child process ends
// without any clean-up.
void KillWhileWriting(const fs::path& folder, PartFile::Naming naming) {
    const pid_t child = ::fork();
    if (child == 0) {
        PartFile part;
        if (!part.create(folder, naming) && !part.file().Write("half a picture", 14)) {
            ::raise(SIGKILL);
        }
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
}

// From now on every close of this process fails with EIO (and closes
// nothing), as a network share's write-back failure shows; false where the
// system refuses such a filter.
bool FailEveryClose() {
    struct sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_close, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EIO),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    struct sock_fprog program = {static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

#endif

TEST(PartFile, PutsTheCopyInPlaceAndLeavesNothingElse) {
    for (const PartFile::Naming naming :
         {PartFile::Naming::UnnamedIfPossible, PartFile::Naming::Named}) {
        SCOPED_TRACE(naming == PartFile::Naming::Named ? "named" : "unnamed");
        fixture::TemporaryFolder folder;
        {
            PartFile dropped;
            ASSERT_FALSE(dropped.create(folder.Path(), naming));
            ASSERT_FALSE(dropped.file().Write("dropped", 7));
        }
        EXPECT_TRUE(NamesIn(folder.Path()).empty());

        PartFile fresh;
        ASSERT_FALSE(fresh.create(folder.Path(), naming));
        ASSERT_FALSE(fresh.file().Write("first", 5));
        EXPECT_FALSE(fresh.commit(folder / "a.jpg"));
        EXPECT_EQ(ReadFile(folder / "a.jpg"), "first");

        // A file at the target is kept unless it is to be replaced; the part
        // file stays usable for another name.
        WriteFile(folder / "b.jpg", "an older copy");
        PartFile replacing;
        ASSERT_FALSE(replacing.create(folder.Path(), naming));
        ASSERT_FALSE(replacing.file().Write("new", 3));
        EXPECT_EQ(replacing.commit(folder / "b.jpg"), std::errc::file_exists);
        EXPECT_EQ(ReadFile(folder / "b.jpg"), "an older copy");
        EXPECT_EQ(replacing.commit(folder / "a.jpg"), std::errc::file_exists);
        std::error_code error;
        EXPECT_FALSE(replacing.commit(folder / "b.jpg", StatusOf(folder / "b.jpg", false, error)));
        EXPECT_EQ(ReadFile(folder / "b.jpg"), "new");
        EXPECT_EQ(ReadFile(folder / "a.jpg"), "first");
        EXPECT_EQ(NamesIn(folder.Path()), (std::set<std::string>{"a.jpg", "b.jpg"}));
    }
}

// A replacing commit replaces the file the plan saw at the target, and no
// other: one that another program (another export, say) put there meanwhile,
// or changed, stays as it is, and the commit fails as if the name had been
// free at the plan. A planned file that is gone leaves the name free.
TEST(PartFile, AReplacingCommitReplacesOnlyTheFileThePlanSaw) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> meanwhile;
        std::string left; // what the target holds afterwards
    };
    const Case cases[] = {
        {"unchanged", [](const fs::path&) {}, "new"},
        {"replaced by another program's file",
         [](const fs::path& target) {
             WriteFile(target.parent_path() / "other", "another program's copy");
             fs::rename(target.parent_path() / "other", target);
         },
         "another program's copy"},
        {"written anew in place", [](const fs::path& target) { WriteFile(target, "rewritten!"); },
         "rewritten!"},
        {"removed", [](const fs::path& target) { fs::remove(target); }, "new"},
    };
    for (const PartFile::Naming naming :
         {PartFile::Naming::UnnamedIfPossible, PartFile::Naming::Named}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) +
                         (naming == PartFile::Naming::Named ? ", named" : ", unnamed"));
            fixture::TemporaryFolder folder;
            const fs::path target = folder / "b.jpg";
            WriteFile(target, "an older copy");
            std::error_code error;
            const std::optional<FileStatus> planned = StatusOf(target, false, error);
            ASSERT_TRUE(planned);
            c.meanwhile(target);
            {
                PartFile part;
                ASSERT_FALSE(part.create(folder.Path(), naming));
                ASSERT_FALSE(part.file().Write("new", 3));
                const std::error_code committed = part.commit(target, planned);
                if (c.left == "new") {
                    EXPECT_FALSE(committed) << committed.message();
                } else {
                    EXPECT_EQ(committed, std::errc::file_exists);
                }
            }
            EXPECT_EQ(ReadFile(target), c.left);
            EXPECT_EQ(NamesIn(folder.Path()), std::set<std::string>{"b.jpg"});
        }
    }
}

#ifndef _WIN32
// A file system that reports a failure only when the file is closed (a
// network share's write-back): the commit finds it before the file takes the
// target's place, so the copy that stood there stays. The child process has
// every close fail with EIO.
TEST(PartFile, AFailureTheCloseReportsLeavesTheReplacedFileInPlace) {
    fixture::TemporaryFolder folder;
    const fs::path target = folder / "a.jpg";
    WriteFile(target, "the only good copy");
    std::error_code error;
    const std::optional<FileStatus> planned = StatusOf(target, false, error);
    ASSERT_TRUE(planned);
    for (const PartFile::Naming naming :
         {PartFile::Naming::UnnamedIfPossible, PartFile::Naming::Named}) {
        const pid_t child = ::fork();
        if (child == 0) {
            int result = 2;
            {
                PartFile part;
                if (!part.create(folder.Path(), naming) && !part.file().Write("unconfirmed", 11) &&
                    FailEveryClose()) {
                    result = part.commit(target, planned) == std::errc::io_error ? 0 : 1;
                }
            }
            ::_exit(result);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 2) {
            GTEST_SKIP() << "closes cannot be made to fail here";
        }
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the commit did not report the failed close";
        EXPECT_EQ(ReadFile(target), "the only good copy");
        EXPECT_EQ(NamesIn(folder.Path()), std::set<std::string>{"a.jpg"});
    }
}
#endif

TEST(PartFile, ANamedFileIsLockedWhileItLives) {
    fixture::TemporaryFolder folder;
    PartFile part;
    ASSERT_FALSE(part.create(folder.Path(), PartFile::Naming::Named));
    EXPECT_TRUE(PartFile::IsPartFileName(part.path().filename().string()));
    EXPECT_EQ(part.path().parent_path(), folder.Path());
    // Being written: not abandoned.
    EXPECT_EQ(PartFile::RemoveAbandoned(folder.Path()), 0);
    EXPECT_TRUE(fs::exists(part.path()));
}

#ifndef _WIN32
TEST(PartFile, AnUnnamedFileIsSeenOnlyOnceItIsInPlace) {
    fixture::TemporaryFolder folder;
    PartFile part;
    ASSERT_FALSE(part.create(folder.Path()));
    if (!part.path().empty()) {
        GTEST_SKIP() << "this file system has no unnamed files";
    }
    ASSERT_FALSE(part.file().Write("being written", 13));
    EXPECT_TRUE(NamesIn(folder.Path()).empty());
    EXPECT_EQ(PartFile::RemoveAbandoned(folder.Path()), 0);

    KillWhileWriting(folder.Path(), PartFile::Naming::UnnamedIfPossible);
    EXPECT_TRUE(NamesIn(folder.Path()).empty()) << "a killed copy leaves nothing behind";
}
#endif

TEST(PartFile, RemovesWhatAKilledCopyLeftAndNothingElse) {
    fixture::TemporaryFolder folder;
#ifdef _WIN32
    // What a killed copy leaves: a part file that nobody holds.
    WriteFile(folder / ".velmora-00000000000000aa.part", "half a picture");
#else
    KillWhileWriting(folder.Path(), PartFile::Naming::Named);
#endif
    const std::set<std::string> leftover = NamesIn(folder.Path());
    ASSERT_EQ(leftover.size(), 1u);
    ASSERT_TRUE(PartFile::IsPartFileName(*leftover.begin()));

    // Names like ours that are not ours, and places our pattern must not reach.
    const std::set<std::string> notOurs = {
        ".velmora-0123456789ABCDEF.part", // upper-case digits
        ".velmora-0123456789abcde.part",  // fifteen digits
        ".velmora-0123456789abcdef0.part",
        ".velmora-0123456789abcdeg.part",
        "velmora-0123456789abcdef.part",
        ".velmora-0123456789abcdef.part.jpg",
        "target.jpg",
#ifndef _WIN32 // one name with the one above where case does not count
        ".velmora-0123456789abcdef.PART",
#endif
    };
    for (const std::string& name : notOurs) {
        WriteFile(folder / name, "not ours");
    }
    fs::create_directory(folder / ".velmora-000000000000000d.part");
#ifndef _WIN32
    fs::create_symlink(folder / "target.jpg", folder / ".velmora-000000000000000e.part");
#endif
    WriteFile(folder / "sub" / ".velmora-00000000000000ff.part", "below the folder");
    PartFile writing;
    ASSERT_FALSE(writing.create(folder.Path(), PartFile::Naming::Named));

    EXPECT_EQ(PartFile::RemoveAbandoned(folder.Path()), 1);

    std::set<std::string> expected = notOurs;
    expected.insert({".velmora-000000000000000d.part", "sub", writing.path().filename().string()});
#ifndef _WIN32
    expected.insert(".velmora-000000000000000e.part");
#endif
    EXPECT_EQ(NamesIn(folder.Path()), expected);
    EXPECT_TRUE(fs::exists(folder / "sub" / ".velmora-00000000000000ff.part"));
    EXPECT_EQ(ReadFile(folder / "target.jpg"), "not ours");
    EXPECT_EQ(PartFile::RemoveAbandoned(folder / "missing"), 0);
}

} // namespace
} // namespace velmora
