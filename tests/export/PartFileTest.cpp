#include "export/PartFile.h"

#include "support/FileText.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>

#ifndef _WIN32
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
        EXPECT_FALSE(fresh.commit(folder / "a.jpg", PartFile::Existing::Keep));
        EXPECT_EQ(ReadFile(folder / "a.jpg"), "first");

        // A file at the target is kept unless it is to be replaced; the part
        // file stays usable for another name.
        WriteFile(folder / "b.jpg", "an older copy");
        PartFile replacing;
        ASSERT_FALSE(replacing.create(folder.Path(), naming));
        ASSERT_FALSE(replacing.file().Write("new", 3));
        EXPECT_EQ(replacing.commit(folder / "b.jpg", PartFile::Existing::Keep),
                  std::errc::file_exists);
        EXPECT_EQ(ReadFile(folder / "b.jpg"), "an older copy");
        EXPECT_EQ(replacing.commit(folder / "a.jpg", PartFile::Existing::Keep),
                  std::errc::file_exists);
        EXPECT_FALSE(replacing.commit(folder / "b.jpg", PartFile::Existing::Replace));
        EXPECT_EQ(ReadFile(folder / "b.jpg"), "new");
        EXPECT_EQ(ReadFile(folder / "a.jpg"), "first");
        EXPECT_EQ(NamesIn(folder.Path()), (std::set<std::string>{"a.jpg", "b.jpg"}));
    }
}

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
