#include "collection/NativePath.h"
#include "collection/PendingBatch.h"
#include "collection/PictureList.h"
#include "collection/PictureLoading.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace velmora {
namespace {

namespace fs = std::filesystem;

// The file-system path of the UTF-8 name `name`.
fs::path Utf8Name(const std::string& name) {
    return fs::path(std::u8string(name.begin(), name.end()));
}

// `path` with each '/' as the native separator.
std::u16string Native(std::u16string path) {
    std::replace(path.begin(), path.end(), u'/', NativeSeparator);
    return path;
}

// Links and names that are not UTF-8 are Linux's: a Windows build sees only
// the other entries.
#ifdef _WIN32
constexpr std::size_t LinuxOnlyPictures = 0;
#else
constexpr std::size_t LinuxOnlyPictures = 3; // back\slash.jpg, link.jpg, \xff.jpg
#endif

class FolderScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"c.Jpg", "a.jpg", "B.JPG", ".jpg", "d.jpeg", "h.JPE", "e.jpg.txt",
                                 "f_jpg", "sub/g.jpg", "\xc3\xa9t\xc3\xa9.jpg"}) {
            const fs::path path = folder / Utf8Name(name);
            fs::create_directories(path.parent_path());
            std::ofstream(path) << name;
        }
        fs::create_directory(folder / "folder.jpg");
#ifndef _WIN32
        std::ofstream(folder / "back\\slash.jpg") << "a backslash is a name's character here";
        fs::create_symlink(folder / "a.jpg", folder / "link.jpg");
        fs::create_symlink(folder / "missing.jpg", folder / "dangling.jpg");
        fs::create_directory_symlink(folder / "sub", folder / "dirlink.jpg");
        // Not UTF-8: Linux allows any bytes in a name.
        std::ofstream(folder / "\xff.jpg") << "x";
#endif
    }

    std::vector<std::u16string> PendingPaths() const {
        std::vector<std::u16string> paths;
        for (const PictureEntry& entry : pendingList) {
            paths.push_back(entry.sourcePath);
        }
        return paths;
    }

    fixture::TemporaryFolder folder;
    const std::u16string root = TextOfFileSystemPath(folder.Path());
    const std::u16string sep = std::u16string(1, NativeSeparator);
    PictureList pictureList;
    PictureList pendingList;
};

TEST_F(FolderScanTest, TakesTheJpegFilesDirectlyInsideInCodeUnitOrder) {
    PendingBatch batch(pictureList, pendingList);
    const FolderScanResult result = ScanFolder(root, batch);

    const std::vector<std::u16string> expected = {
        root + sep + u".jpg",
        root + sep + u"B.JPG",
        root + sep + u"a.jpg",
#ifndef _WIN32
        root + sep + u"back\\slash.jpg",
#endif
        root + sep + u"c.Jpg",
        root + sep + u"d.jpeg",
        root + sep + u"h.JPE",
#ifndef _WIN32
        root + sep + u"link.jpg",
#endif
        root + sep + u"\u00e9t\u00e9.jpg",
#ifndef _WIN32
        root + sep + u"\xDCFF.jpg",
#endif
    };
    EXPECT_EQ(PendingPaths(), expected);
    EXPECT_EQ(result.found, expected.size());
    EXPECT_EQ(result.added, expected.size());
    EXPECT_TRUE(result.unreadableFolders.empty());
    for (const PictureEntry& entry : pendingList) {
        EXPECT_EQ(entry.captureTime, 0);
        EXPECT_TRUE(entry.destinationPath.empty());
    }
}

// The names a scan of a new folder holding files of `names` (UTF-8) adds, in
// the order it adds them.
std::vector<std::u16string> ScannedNames(const std::vector<std::string>& names) {
    fixture::TemporaryFolder folder;
    for (const std::string& name : names) {
        std::ofstream(folder / Utf8Name(name)) << name;
    }
    PictureList loaded;
    PictureList pending;
    PendingBatch batch(loaded, pending);
    const std::u16string root = TextOfFileSystemPath(folder.Path()) + NativeSeparator;
    ScanFolder(root, batch);
    std::vector<std::u16string> scanned;
    for (const PictureEntry& entry : pending) {
        scanned.push_back(entry.sourcePath.substr(root.size()));
    }
    return scanned;
}

TEST(FolderScanOrder, CharactersBeyondTheBasicPlaneSortByTheirCodeUnits) {
    // In UTF-16 a character beyond U+FFFF (a surrogate pair from U+D800) sorts
    // below U+FF01, although its UTF-8 bytes (from 0xF0) sort above.
    EXPECT_EQ(
        ScannedNames({"x\xef\xbc\x81.jpg", "x\xf0\x9f\x93\xb7.jpg", "x.jpg", "xa.jpg"}),
        (std::vector<std::u16string>{u"x.jpg", u"xa.jpg", u"x\U0001F4F7.jpg", u"x\uFF01.jpg"}));
}

TEST(FolderScanOrder, NamesSharingTheirFirstBytesSortByTheRest) {
    EXPECT_EQ(ScannedNames({"IMG_00010.jpg", "IMG_0001.jpg", "IMG_00019.JPG", "IMG_0001a.jpg",
                            "IMG_000.jpg", "IMG_0001 .jpg", "IMG.jpg", "IMG_0001.jpeg"}),
              (std::vector<std::u16string>{u"IMG.jpg", u"IMG_000.jpg", u"IMG_0001 .jpg",
                                           u"IMG_0001.jpeg", u"IMG_0001.jpg", u"IMG_00010.jpg",
                                           u"IMG_00019.JPG", u"IMG_0001a.jpg"}));
}

TEST_F(FolderScanTest, AddsOnlyUnknownPathsAndNeverDoublesTheSeparator) {
    pictureList.append({root + sep + u"a.jpg", 5, {}});
    pendingList.append({root + sep + u"c.Jpg", 0, {}});
    PendingBatch batch(pictureList, pendingList);

    // A folder text ending with the separator gives the same paths.
    const std::size_t pictures = 7 + LinuxOnlyPictures;
    const FolderScanResult first = ScanFolder(root + sep, batch);
    EXPECT_EQ(first.found, pictures);
    EXPECT_EQ(first.added, pictures - 2);
    // All found, none new: the folder was listed already.
    const FolderScanResult again = ScanFolder(root, batch);
    EXPECT_EQ(again.found, pictures);
    EXPECT_EQ(again.added, 0u);
    EXPECT_EQ(pendingList.size(), pictures - 1);
    EXPECT_EQ(PendingPaths()[1], root + sep + u".jpg");
    EXPECT_EQ(batch.offeredCount(), 2 * pictures);
    EXPECT_EQ(batch.addedCount(), pictures - 2);

    // Nothing found: a folder without JPEG files.
    fs::create_directory(folder / "empty");
    std::ofstream(folder / "empty" / "notes.txt") << "x";
    const FolderScanResult empty = ScanFolder(root + sep + u"empty", batch);
    EXPECT_EQ(empty.found, 0u);
    EXPECT_FALSE(empty.error);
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
        for (const SubFolders subFolders : {SubFolders::Skip, SubFolders::Include}) {
            const FolderScanResult result = ScanFolder(c.path, batch, subFolders);
            EXPECT_EQ(result.found, 0u);
            EXPECT_EQ(result.error, c.error) << c.error.message();
            EXPECT_TRUE(result.unreadableFolders.empty());
        }
    }
    EXPECT_TRUE(pendingList.empty());
    EXPECT_FALSE(ScanFolder(root, batch).error);
}

TEST(FolderScanKinds, TakesHeifRawAndVideoFilesButNoSidecars) {
    const std::vector<std::u16string> expected = {
        u"C0001.MP4", u"DSCF1.raf", u"IMG_1.HEIC", u"IMG_1.JPG",
        u"IMG_2.CR3", u"IMG_3.dng", u"MVI_1.MOV",  u"P1.RW2",
    };
    EXPECT_EQ(ScannedNames({"IMG_1.HEIC", "IMG_1.JPG", "IMG_1.HEIC.xmp", "IMG_2.CR3", "IMG_2.xmp",
                            "MVI_1.MOV", "MVI_1.THM", "MVI_1.WAV", "C0001.MP4", "P1.RW2",
                            "DSCF1.raf", "IMG_3.dng", "notes.txt"}),
              expected);

    // The same with the sub-folders of a phone's dump.
    fixture::TemporaryFolder folder;
    for (const char* name : {"DCIM/100APPLE/IMG_1.HEIC", "DCIM/100APPLE/IMG_1.AAE",
                             "DCIM/100APPLE/IMG_2.MOV", "DCIM/101APPLE/IMG_3.HEIC.xmp"}) {
        fs::create_directories((folder / name).parent_path());
        std::ofstream(folder / name) << name;
    }
    PictureList loaded;
    PictureList pending;
    PendingBatch batch(loaded, pending);
    const FolderScanResult result =
        ScanFolder(TextOfFileSystemPath(folder.Path()), batch, SubFolders::Include);
    EXPECT_EQ(result.found, 2U);
    ASSERT_EQ(pending.size(), 2U);
    EXPECT_TRUE(pending.begin()->sourcePath.ends_with(u"IMG_1.HEIC"));
}

// A camera card and a phone dump in one tree, with the traps a walk meets.
class FolderTreeScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name :
             {"b.jpg", "Z.jpg", "notes.txt", "A/x.jpg", "A/deep/y.JPEG", "a/z.jpe",
              ".thumbnails/t.jpg", "A/.trash/old.jpg", "c.jpg/w.jpg", "empty-day/readme.txt"}) {
            fs::create_directories((folder / name).parent_path());
            std::ofstream(folder / name) << name;
        }
        std::ofstream(outside / "o.jpg") << "o";
#ifndef _WIN32
        // A loop back to the top, a second way into a folder walked before,
        // a link that leaves the tree and a link that points at itself.
        fs::create_directory_symlink(folder.Path(), folder / "A" / "deep" / "up");
        fs::create_directory_symlink(folder / "A", folder / "a" / "again");
        fs::create_directory_symlink(outside.Path(), folder / "outside");
        fs::create_directory_symlink(folder / "a" / "self", folder / "a" / "self");
#endif
    }

    std::vector<std::u16string> Scan(const std::u16string& path, SubFolders subFolders) {
        PictureList pictureList;
        PictureList pendingList;
        PendingBatch batch(pictureList, pendingList);
        last = ScanFolder(path, batch, subFolders);
        std::vector<std::u16string> paths;
        for (const PictureEntry& entry : pendingList) {
            paths.push_back(entry.sourcePath.substr(root.size()));
        }
        return paths;
    }

    fixture::TemporaryFolder folder;
    fixture::TemporaryFolder outside;
    const std::u16string root = TextOfFileSystemPath(folder.Path());
    FolderScanResult last;
};

TEST_F(FolderTreeScanTest, WalksDepthFirstEnteringEveryFolderOnceAndNoHiddenOne) {
#ifdef _WIN32
    // Names differing in case only name one folder, and there are no links.
    const std::vector<std::u16string> tree = {
        u"/Z.jpg", u"/b.jpg", u"/A/x.jpg", u"/A/z.jpe", u"/A/deep/y.JPEG", u"/c.jpg/w.jpg",
    };
#else
    const std::vector<std::u16string> tree = {
        u"/Z.jpg",   u"/b.jpg",       u"/A/x.jpg",       u"/A/deep/y.JPEG",
        u"/a/z.jpe", u"/c.jpg/w.jpg", u"/outside/o.jpg",
    };
#endif
    std::vector<std::u16string> nativeTree;
    for (const std::u16string& path : tree) {
        nativeTree.push_back(Native(path));
    }
    EXPECT_EQ(Scan(root, SubFolders::Include), nativeTree);
    EXPECT_EQ(last.found, tree.size());
    EXPECT_EQ(last.added, tree.size());
    EXPECT_FALSE(last.error);
    EXPECT_TRUE(last.unreadableFolders.empty());

    // Without sub-folders only the top folder's own pictures.
    EXPECT_EQ(Scan(root, SubFolders::Skip),
              std::vector<std::u16string>({Native(u"/Z.jpg"), Native(u"/b.jpg")}));

    // A hidden folder that was chosen itself is read.
    EXPECT_EQ(Scan(root + Native(u"/.thumbnails"), SubFolders::Include),
              std::vector<std::u16string>({Native(u"/.thumbnails/t.jpg")}));
}

#ifndef _WIN32
// Reading a folder without permission needs a user that permissions bind, so
// the scan runs in a child process that gives up root first when it has it.
TEST_F(FolderTreeScanTest, ReportsUnreadableFoldersAndScansTheRest) {
    fs::create_directories(folder / "b-locked");
    std::ofstream(folder / "b-locked" / "hidden-from-us.jpg") << "x";
    fs::permissions(folder / "b-locked", fs::perms::none);
    fs::permissions(folder.Path(), fs::perms::all);
    fs::permissions(outside.Path(), fs::perms::all);

    EXPECT_EXIT(
        {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
                std::exit(3);
            }
            const std::vector<std::u16string> paths = Scan(root, SubFolders::Include);
            const bool ok = paths.size() == 7 && paths[2] == u"/A/x.jpg" && !last.error &&
                            last.unreadableFolders.size() == 1 &&
                            last.unreadableFolders[0].path == root + u"/b-locked" &&
                            last.unreadableFolders[0].error == std::errc::permission_denied;
            // The chosen folder itself unreadable: the scan says so in `error`.
            const std::vector<std::u16string> none = Scan(root + u"/b-locked", SubFolders::Include);
            std::exit(ok && none.empty() && last.error == std::errc::permission_denied &&
                              last.unreadableFolders.empty()
                          ? 0
                          : 1);
        },
        ::testing::ExitedWithCode(0), "");
    fs::permissions(folder / "b-locked", fs::perms::owner_all);
}
#endif

} // namespace
} // namespace velmora
