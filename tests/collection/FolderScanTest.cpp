#include "collection/NativePath.h"
#include "collection/PendingBatch.h"
#include "collection/PictureList.h"
#include "collection/PictureLoading.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace velmora {
namespace {

namespace fs = std::filesystem;

class FolderScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"c.Jpg", "a.jpg", "B.JPG", ".jpg", "d.jpeg", "e.jpg.txt", "f_jpg",
                                 "sub/g.jpg", "back\\slash.jpg", "\xc3\xa9t\xc3\xa9.jpg"}) {
            fs::create_directories((folder / name).parent_path());
            std::ofstream(folder / name) << name;
        }
        fs::create_directory(folder / "folder.jpg");
        fs::create_symlink(folder / "a.jpg", folder / "link.jpg");
        fs::create_symlink(folder / "missing.jpg", folder / "dangling.jpg");
        fs::create_directory_symlink(folder / "sub", folder / "dirlink.jpg");
        // Not UTF-8: Linux allows any bytes in a name.
        std::ofstream(folder / "\xff.jpg") << "x";
    }

    std::vector<std::u16string> PendingPaths() const {
        std::vector<std::u16string> paths;
        for (const PictureEntry& entry : pendingList) {
            paths.push_back(entry.sourcePath);
        }
        return paths;
    }

    fixture::TemporaryFolder folder;
    const std::u16string root = *TextOfFileSystemPath(folder.Path());
    const std::u16string sep = std::u16string(1, NativeSeparator);
    PictureList pictureList;
    PictureList pendingList;
};

TEST_F(FolderScanTest, TakesTheJpgFilesDirectlyInsideInCodeUnitOrder) {
    PendingBatch batch(pictureList, pendingList);
    const FolderScanResult result = ScanFolder(root, batch);

    const std::vector<std::u16string> expected = {
        root + sep + u".jpg",
        root + sep + u"B.JPG",
        root + sep + u"a.jpg",
        root + sep + u"back\\slash.jpg",
        root + sep + u"c.Jpg",
        root + sep + u"link.jpg",
        root + sep + u"\u00e9t\u00e9.jpg",
    };
    EXPECT_EQ(PendingPaths(), expected);
    EXPECT_EQ(result.added, expected.size());
    EXPECT_EQ(result.skippedNames, 1u);
    for (const PictureEntry& entry : pendingList) {
        EXPECT_EQ(entry.captureTime, 0);
        EXPECT_TRUE(entry.destinationPath.empty());
    }
}

TEST_F(FolderScanTest, AddsOnlyUnknownPathsAndNeverDoublesTheSeparator) {
    pictureList.append({root + sep + u"a.jpg", 5, {}});
    pendingList.append({root + sep + u"c.Jpg", 0, {}});
    PendingBatch batch(pictureList, pendingList);

    // A folder text ending with the separator gives the same paths.
    EXPECT_EQ(ScanFolder(root + sep, batch).added, 5u);
    EXPECT_EQ(ScanFolder(root, batch).added, 0u);
    EXPECT_EQ(pendingList.size(), 6u);
    EXPECT_EQ(PendingPaths()[1], root + sep + u".jpg");
}

TEST_F(FolderScanTest, SaysWhyItCannotListAFolder) {
    fs::create_directory(folder / "removed");
    fs::remove(folder / "removed");
    struct Case {
        std::u16string path;
        std::error_code error;
    };
    const Case cases[] = {
        {std::u16string(), {}},
        {root + sep + u"removed", std::make_error_code(std::errc::no_such_file_or_directory)},
        {root + sep + u"a.jpg", std::make_error_code(std::errc::not_a_directory)},
        {root + sep + u"\xD800", std::make_error_code(std::errc::invalid_argument)},
    };
    PendingBatch batch(pictureList, pendingList);
    for (const Case& c : cases) {
        const FolderScanResult result = ScanFolder(c.path, batch);
        EXPECT_EQ(result.added, 0u);
        EXPECT_EQ(result.error, c.error) << c.error.message();
    }
    EXPECT_TRUE(pendingList.empty());
    EXPECT_FALSE(ScanFolder(root, batch).error);
}

} // namespace
} // namespace velmora
