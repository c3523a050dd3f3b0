#include "export/PartFile.h"

#include "support/FileText.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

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

TEST(PartFile, IsLockedWhileItLivesAndGoesAwayUnlessCommitted) {
    fixture::TemporaryFolder folder;
    {
        PartFile part;
        ASSERT_FALSE(part.create(folder.Path()));
        EXPECT_TRUE(PartFile::IsPartFileName(part.path().filename().string()));
        EXPECT_EQ(part.path().parent_path(), folder.Path());
        // Being written: not abandoned.
        EXPECT_EQ(PartFile::RemoveAbandoned(folder.Path()), 0);
        EXPECT_TRUE(fs::exists(part.path()));
    }
    EXPECT_TRUE(NamesIn(folder.Path()).empty());

    WriteFile(folder / "a.jpg", "an older copy");
    PartFile part;
    ASSERT_FALSE(part.create(folder.Path()));
    ASSERT_EQ(::write(part.descriptor(), "new", 3), 3);
    EXPECT_FALSE(part.commit(folder / "a.jpg"));
    EXPECT_EQ(ReadFile(folder / "a.jpg"), "new");
    EXPECT_EQ(NamesIn(folder.Path()), std::set<std::string>{"a.jpg"});
}

TEST(PartFile, RemovesWhatAKilledCopyLeftAndNothingElse) {
    fixture::TemporaryFolder folder;
    // A copy killed while it writes: its process ends without any clean-up.
    const pid_t child = ::fork();
    if (child == 0) {
        PartFile part;
        if (!part.create(folder.Path()) && ::write(part.descriptor(), "half a picture", 14) == 14) {
            ::raise(SIGKILL);
        }
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::set<std::string> leftover = NamesIn(folder.Path());
    ASSERT_EQ(leftover.size(), 1u);
    ASSERT_TRUE(PartFile::IsPartFileName(*leftover.begin()));

    // Names like ours that are not ours, and places our pattern must not reach.
    const std::set<std::string> notOurs = {
        ".velmora-0123456789ABCDEF.part", // upper-case digits
        ".velmora-0123456789abcde.part",  // fifteen digits
        ".velmora-0123456789abcdef0.part", ".velmora-0123456789abcdeg.part",
        "velmora-0123456789abcdef.part",   ".velmora-0123456789abcdef.part.jpg",
        ".velmora-0123456789abcdef.PART",  "target.jpg",
    };
    for (const std::string& name : notOurs) {
        WriteFile(folder / name, "not ours");
    }
    fs::create_directory(folder / ".velmora-000000000000000d.part");
    fs::create_symlink(folder / "target.jpg", folder / ".velmora-000000000000000e.part");
    WriteFile(folder / "sub" / ".velmora-00000000000000ff.part", "below the folder");
    PartFile writing;
    ASSERT_FALSE(writing.create(folder.Path()));

    EXPECT_EQ(PartFile::RemoveAbandoned(folder.Path()), 1);

    std::set<std::string> expected = notOurs;
    expected.insert({".velmora-000000000000000d.part", ".velmora-000000000000000e.part", "sub",
                     writing.path().filename().string()});
    EXPECT_EQ(NamesIn(folder.Path()), expected);
    EXPECT_TRUE(fs::exists(folder / "sub" / ".velmora-00000000000000ff.part"));
    EXPECT_EQ(ReadFile(folder / "target.jpg"), "not ours");
    EXPECT_EQ(PartFile::RemoveAbandoned(folder / "missing"), 0);
}

} // namespace
} // namespace velmora
