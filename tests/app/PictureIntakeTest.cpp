// Pictures brought in by dropping files and folders on the main window and by
// "Browse for Folder" with its sub-folders, and the log line of a load that
// adds nothing; on real folder trees of generated pictures.

#include "FileListTest.h"
#include "harness/PlatformDrops.h"
#include "support/IsoFiles.h"

#include <QCheckBox>
#include <QRegularExpression>

#include <functional>
#ifdef __linux__
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;

const QRegularExpression Summary(QStringLiteral("Loaded (\\d+) files in \\d+\\.\\d{3} seconds\\."));
constexpr Qt::DropActions FileManagerOffer = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;

#ifdef __linux__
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
#endif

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
        first = Picture("IMG_0001.JPG", "2011:09:26 16:15:01",
                        QDir::toNativeSeparators(card + "/DCIM/100CANON"));
        second = Picture("IMG_0002.jpeg", "2011:09:26 16:15:02",
                         QDir::toNativeSeparators(card + "/DCIM/101CANON"));
        Picture("thumb.jpg", "2011:09:26 16:15:03",
                QDir::toNativeSeparators(card + "/.thumbnails"));
        fixture::WriteBytes(fs::path(card.toStdU16String()) / "notes.txt", fixture::PlainJpeg());
        return card;
    }

    // Drops `paths` on the middle of `over` (the grid when none) as a file
    // manager does, and waits for a load it starts.
    DragAnswer Drop(const QStringList& paths, QWidget* over = nullptr,
                    Qt::DropActions offered = FileManagerOffer) {
        QWidget* target = over != nullptr ? over : &Grid();
        const auto data = FileDragData(paths);
        const DragAnswer answer = DropAsPlatform(target, target->rect().center(), *data, offered);
        WaitForLoad();
        return answer;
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

TEST_F(PictureIntakeTest, DroppedFoldersAreReadWithTheirTreeAndFilesOnlyWhenPicturesOrVideos) {
    const QString card = Card();
    const QString loose = Picture("loose.JPE", "2011:09:26 16:15:04");
    const QString text = QDir(WorkFolder()).filePath("readme.txt");
    fixture::WriteBytes(fs::path(text.toStdU16String()), fixture::PlainJpeg());
    const QString sidecar = QDir(WorkFolder()).filePath("loose.xmp");
    fixture::WriteBytes(fs::path(sidecar.toStdU16String()), fixture::PlainJpeg());
    // A phone's clip, its creation time 2011-09-26 14:15:05 UTC.
    const QString clip = QDir::toNativeSeparators(QDir(WorkFolder()).filePath("CLIP.MOV"));
    fixture::WriteBytes(fs::path(clip.toStdU16String()),
                        fixture::VideoFile({.brand = "qt  ", .creation = 3399891305}));

    // Over a control that takes text drops itself: the drop is the window's.
    QLineEdit* prefix = window->Controls().prefix;
    const QString prefixText = prefix->text();
    const DragAnswer answer = Drop({loose, card, text, sidecar, clip}, prefix);

    EXPECT_TRUE(answer.accepted);
    EXPECT_EQ(answer.action, Qt::CopyAction) << "never a move: the source keeps its pictures";
    EXPECT_EQ(prefix->text(), prefixText);
    // One batch, drop order.
    EXPECT_EQ(GridColumn(1), (QStringList{loose, top, first, second, clip}));
    EXPECT_NE(GridColumn(2).back(), QStringLiteral("Not Available")) << "the clip has its time";
    EXPECT_EQ(window->StatusLog().count("Loaded "), 1);
    EXPECT_EQ(Summary.match(window->StatusLog()).captured(1), "5");
    EXPECT_TRUE(Idle());
    EXPECT_TRUE(window->PendingPictures().empty());
}

TEST_F(PictureIntakeTest, WhatTheDragOffersDecidesWhetherTheWindowTakesIt) {
    const QString picture = Picture("a.jpg", "2011:09:26 16:15:00");
    struct Case {
        const char* what;
        QStringList urls;
        Qt::DropActions offered;
        bool accepted;
        Qt::DropAction action;
    };
    const Case cases[] = {
        {"a copy is taken as a copy", {picture}, FileManagerOffer, true, Qt::CopyAction},
        {"a link where no copy is offered",
         {picture},
         Qt::MoveAction | Qt::LinkAction,
         true,
         Qt::LinkAction},
        {"never a move alone", {picture}, Qt::MoveAction, false, Qt::IgnoreAction},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto data = FileDragData(c.urls);
        const DragAnswer answer =
            DragOverAsPlatform(&Grid(), Grid().rect().center(), *data, c.offered);
        QDragLeaveEvent leave;
        QApplication::sendEvent(window->windowHandle(), &leave);
        EXPECT_EQ(answer.accepted, c.accepted);
        EXPECT_EQ(answer.action, c.action);
    }
    QMimeData remote;
    remote.setUrls({QUrl("https://example.org/a.jpg")});
    EXPECT_FALSE(DropAsPlatform(&Grid(), Grid().rect().center(), remote).accepted);
    EXPECT_TRUE(window->Pictures().empty());
}

TEST_F(PictureIntakeTest, ADropIsRefusedWhileALoadRuns) {
    QStringList files;
    for (int i = 0; i < 40; ++i) {
        files << Picture(QString("p%1.jpg").arg(i), "2011:09:26 16:15:09");
    }
    const QString card = Card();
    prompter.QueueFilesToOpen(files);
    QTest::mouseClick(window->Controls().addFiles, Qt::LeftButton);
    ASSERT_TRUE(window->Loading().IsRunning());

    const auto data = FileDragData({card});
    // Over the window's background, a disabled control and the grid alike.
    for (QWidget* over :
         {static_cast<QWidget*>(window.get()), static_cast<QWidget*>(window->Controls().prefix),
          static_cast<QWidget*>(&Grid())}) {
        SCOPED_TRACE(over->objectName().toStdString());
        EXPECT_FALSE(DropAsPlatform(over, QPoint(2, 2), *data).accepted);
    }
    WaitForLoad();
    EXPECT_EQ(window->Pictures().size(), 40u);
    EXPECT_EQ(window->StatusLog().count("Loaded "), 1);

    // Idle again: the same drop is taken.
    EXPECT_TRUE(Drop({card}).accepted);
    EXPECT_EQ(window->Pictures().size(), 43u);
}

TEST_F(PictureIntakeTest, FilesHandedFromOutsideLoadLikeADropOnceTheWindowIsFree) {
    QStringList files;
    for (int i = 0; i < 40; ++i) {
        files << Picture(QString("p%1.jpg").arg(i), "2011:09:26 16:15:09");
    }
    const QString card = Card();
    const QString text = QDir(WorkFolder()).filePath("readme.txt");
    fixture::WriteBytes(fs::path(text.toStdU16String()), fixture::PlainJpeg());
    prompter.QueueFilesToOpen(files);
    QTest::mouseClick(window->Controls().addFiles, Qt::LeftButton);
    ASSERT_TRUE(window->Loading().IsRunning());

    window->OpenHandedFiles({card, text}); // a later start's hand-over, mid-load
    WaitForLoad();
    QTRY_COMPARE_WITH_TIMEOUT(window->Pictures().size(), 43u, 5000);
    WaitForLoad();
    QStringList handed = GridColumn(1).mid(40);
    handed.sort();
    QStringList expected{QDir::toNativeSeparators(top), QDir::toNativeSeparators(first),
                         QDir::toNativeSeparators(second)};
    expected.sort();
    EXPECT_EQ(handed, expected);
    EXPECT_EQ(window->StatusLog().count("Loaded "), 2);

    window->OpenHandedFiles({}); // only brought to the front
    ProcessEvents();
    EXPECT_EQ(window->Pictures().size(), 43u);
}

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

#ifdef __linux__
// Linux only: a folder's permissions bind through the capabilities of one
// thread (Windows has neither).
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
#endif

TEST_F(PictureIntakeTest, ALoadThatAddsNothingSaysWhyInOneLine) {
    const QString card = Card();
    const QString empty = MakeFolder("empty");
    fixture::WriteBytes(fs::path(empty.toStdU16String()) / "notes.txt", fixture::PlainJpeg());
    const QString text = QDir(empty).filePath("notes.txt");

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
         none + "no pictures or videos were found in the folder " + empty},
        {"a tree without pictures", [&] { Browse(empty, true); },
         none + "no pictures or videos were found in the folder " + empty + " or its sub-folders"},
        {"a folder listed already", [&] { Browse(card, false); },
         none + "the pictures and videos in the folder " + card + " are all listed already"},
        {"a tree listed already", [&] { Browse(card, true); },
         none + "the pictures and videos in the folder " + card +
             " and its sub-folders are all listed already"},
        {"files listed already",
         [&] {
             AddFiles({top, first});
         },
         none + "the chosen files are all listed already"},
        {"a drop listed already",
         [&] {
             Drop({first, card});
         },
         none + "the dropped pictures are all listed already"},
        {"a drop without pictures",
         [&] {
             Drop({empty, text});
         },
         none + "no pictures or videos were found in what was dropped"},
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
