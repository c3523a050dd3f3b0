// Pictures brought in by "Browse for Folder" with its sub-folders, and the log
// line of a load that adds nothing; on real folder trees of generated pictures.

#include "FileListTest.h"

#include <QCheckBox>

#include <functional>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;

// While it lives, the calling thread (the window's, which scans folders)
// lacks the capabilities that read any folder whatever its permissions
// (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH), so that permissions bind it even
// when the tests run as the super-user. Capabilities belong to each thread:
// the rest of the process keeps its own.
class PermissionsBindThisThread {
public:
    PermissionsBindThisThread() {
        if (syscall(SYS_capget, &header, saved) != 0) {
            return;
        }
        __user_cap_data_struct lowered[2] = {saved[0], saved[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        active = syscall(SYS_capset, &header, lowered) == 0;
    }
    ~PermissionsBindThisThread() {
        if (active) {
            syscall(SYS_capset, &header, saved);
        }
    }
    PermissionsBindThisThread(const PermissionsBindThisThread&) = delete;
    PermissionsBindThisThread& operator=(const PermissionsBindThisThread&) = delete;

    bool Active() const { return active; }

private:
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved[2] = {};
    bool active = false;
};

class PictureIntakeTest : public FileListTest {
protected:
    // A camera card: pictures directly in it, in two picture folders below
    // DCIM (one of them ".jpeg"), in a hidden thumbnail folder, and a file
    // that is no picture. Returns the card's folder.
    QString Card() {
        const QString card = MakeFolder("card");
        MakeFolder("card/DCIM/100CANON");
        MakeFolder("card/DCIM/101CANON");
        MakeFolder("card/.thumbnails");
        top = Picture("top.jpg", "2011:09:26 16:15:00", card);
        first = Picture("IMG_0001.JPG", "2011:09:26 16:15:01", card + "/DCIM/100CANON");
        second = Picture("IMG_0002.jpeg", "2011:09:26 16:15:02", card + "/DCIM/101CANON");
        Picture("thumb.jpg", "2011:09:26 16:15:03", card + "/.thumbnails");
        fixture::WriteBytes(fs::path(card.toStdU16String()) / "notes.txt", fixture::PlainJpeg());
        return card;
    }

    QString NewLog(const QString& before) const { return window->StatusLog().mid(before.size()); }

    // Browses for `folder` with the check box as `subFolders` says (clicked
    // as a user does) and returns what the load added to the log.
    QString Browse(const QString& folder, bool subFolders) {
        if (window->Controls().includeSubFolders->isChecked() != subFolders) {
            QTest::mouseClick(window->Controls().includeSubFolders, Qt::LeftButton, {},
                              QPoint(6, window->Controls().includeSubFolders->height() / 2));
        }
        const QString before = window->StatusLog();
        BrowseFolder(folder);
        return NewLog(before);
    }

    QString top, first, second;
};

TEST_F(PictureIntakeTest, BrowseReadsSubFoldersOnlyWhenTheBoxIsCheckedAndRemembersIt) {
    const QString card = Card();
    EXPECT_FALSE(window->Controls().includeSubFolders->isChecked());

    Browse(card, false);
    EXPECT_EQ(GridColumn(1), (QStringList{top}));
    EXPECT_FALSE(Stored("IncludeSubFolders").isValid()) << "written only when the user clicks";

    Browse(card, true);
    EXPECT_EQ(GridColumn(1), (QStringList{top, first, second})); // the hidden folder is skipped
    EXPECT_EQ(Stored("IncludeSubFolders").toString(), "1");
    EXPECT_EQ(Stored("PicturePrefix").toString(), "image_") << "the other values are kept";

    // The next start shows the choice remembered, and unchecking is stored too.
    window.reset();
    window = OpenMainWindow();
    QCheckBox* box = window->Controls().includeSubFolders;
    EXPECT_TRUE(box->isChecked());
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    EXPECT_EQ(Stored("IncludeSubFolders").toString(), "0");
}

TEST_F(PictureIntakeTest, UnreadableSubFoldersAreLoggedAndTheRestIsLoaded) {
    const QString card = Card();
    const QString locked = QDir::toNativeSeparators(card + "/DCIM/101CANON");
    fs::permissions(fs::path(locked.toStdU16String()), fs::perms::none);
    QString added;
    {
        const PermissionsBindThisThread bind;
        ASSERT_TRUE(bind.Active());
        added = Browse(card, true);
    }
    fs::permissions(fs::path(locked.toStdU16String()), fs::perms::owner_all);

    EXPECT_TRUE(added.startsWith(
        QStringLiteral("\r\n The folder %1 could not be read (Permission denied)").arg(locked)))
        << added.toStdString();
    EXPECT_EQ(added.count("\r\n"), 2) << "no other line than the summary";
    EXPECT_EQ(GridColumn(1), (QStringList{top, first}));
}

TEST_F(PictureIntakeTest, ALoadThatAddsNothingSaysWhyInOneLine) {
    const QString card = Card();
    const QString empty = MakeFolder("empty");
    fixture::WriteBytes(fs::path(empty.toStdU16String()) / "notes.txt", fixture::PlainJpeg());

    Browse(card, true);
    ASSERT_EQ(window->Pictures().size(), 3u);
    const QString none = "\r\n No pictures were added: ";
    struct Case {
        const char* what;
        std::function<void()> load;
        QString line;
    };
    const Case cases[] = {
        {"a folder without pictures", [&] { Browse(empty, false); },
         none + "no JPEG files were found in the folder " + empty},
        {"a tree without pictures", [&] { Browse(empty, true); },
         none + "no JPEG files were found in the folder " + empty + " or its sub-folders"},
        {"a folder listed already", [&] { Browse(card, false); },
         none + "the JPEG files in the folder " + card + " are all listed already"},
        {"a tree listed already", [&] { Browse(card, true); },
         none + "the JPEG files in the folder " + card +
             " and its sub-folders are all listed already"},
        {"files listed already",
         [&] {
             AddFiles({top, first});
         },
         none + "the chosen files are all listed already"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = window->StatusLog();
        c.load();
        EXPECT_EQ(NewLog(before), c.line);
        EXPECT_TRUE(Idle());
        EXPECT_EQ(Total(), "3");
    }
    EXPECT_EQ(window->Pictures().size(), 3u);
}

} // namespace
} // namespace velmora::testing
