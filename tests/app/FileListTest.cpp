// Loading pictures into the main window and the file list grid, on real
// folders of generated JPEG files, with every picker scripted.

#include "FileListTest.h"

#include "ModalDialog.h"
#include "app/CExifInfoShowDlg.h"
#include "app/ResourceIds.h"
#include "app/ThumbnailPreview.h"
#include "app/collection/CAdjustPictureTimeDlg.h"
#include "export/ExportPlan.h"
#include "platform/ControlIds.h"

#include <QBuffer>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include <filesystem>
#include <set>
#include <span>

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;

// Captures the file count of a summary line; the seconds must have exactly three decimals. Built
// once and shared, as matching does not change it.
const QRegularExpression Summary(QStringLiteral("Loaded (\\d+) files in \\d+\\.\\d{3} seconds\\."));

// The fixture's start-up runs a load of nothing; its completion leaves the total at "0", export
// disabled, the window idle, and a grid with three columns and one row, its header, as data rows
// are numbered from 1.
TEST_F(FileListTest, StartUpEndsWithTheCompletionOfAnEmptyRun) {
    EXPECT_EQ(Total(), "0");
    EXPECT_FALSE(window->Controls().startExport->isEnabled());
    EXPECT_TRUE(Idle());
    EXPECT_EQ(Grid().GetRowCount(), 1);
    EXPECT_EQ(Grid().GetColumnCount(), 3);
    EXPECT_EQ(Grid().Model().headerData(2, Qt::Horizontal, Qt::DisplayRole), "Creation Time");
    // The empty run writes nothing to the log.
    EXPECT_EQ(window->StatusLog(), QString());
}

TEST_F(FileListTest, AddFilesLoadsOnlyNewPathsAndLogsExactSummaries) {
    const QString a = Picture("a.jpg", "2011:09:26 16:15:09");
    const QString b = Picture("b.jpg", "2011:09:26 16:15:10");
    const QString c = Picture("c.jpg", "2011:09:26 16:15:11");

    AddFiles({a, b});
    // Each AddFiles shows exactly one file dialog.
    ASSERT_EQ(prompter.Shown().size(), 1u);
    EXPECT_EQ(
        prompter.Shown()[0].filter,
        "JPEG Image files (*.jpg);;All JPEG Image Files (*.jpg *.jpeg *.jpe);;"
        "All Supported Files (*.jpg *.jpeg *.jpe *.heic *.heif *.hif *.avif *.cr2 *.cr3 *.nef "
        "*.nrw *.arw *.sr2 *.dng *.pef *.srw *.orf *.rw2 *.raf *.mp4 *.mov *.m4v *.3gp *.mts "
        "*.m2ts)");
    // The dialog opens on all of them: no picture or video of a folder is hidden.
    EXPECT_TRUE(prompter.Shown()[0].filter.endsWith(";;" + prompter.Shown()[0].selectedFilter));
    EXPECT_TRUE(prompter.Shown()[0].selectedFilter.startsWith("All Supported Files (*.jpg "));
    const QRegularExpressionMatch first = Summary.match(window->StatusLog());
    ASSERT_TRUE(first.hasMatch()) << window->StatusLog().toStdString();
    // Nothing comes before the first summary and one CRLF follows it.
    EXPECT_EQ(window->StatusLog(), first.captured(0) + "\r\n"); // no break before, one after
    EXPECT_EQ(first.captured(1), "2");

    // One known file, one new one chosen twice: one picture joins.
    AddFiles({a, c, c});
    const QString log = window->StatusLog();
    // Starts searching past the first summary and its CRLF, so this finds the second summary.
    const QRegularExpressionMatch second = Summary.match(log, first.captured(0).size() + 2);
    ASSERT_TRUE(second.hasMatch()) << log.toStdString();
    // Once a second entry arrives, two CRLF stand between the summaries and nothing trails the
    // second one.
    EXPECT_EQ(log, first.captured(0) + "\r\n\r\n" + second.captured(0));
    // a was already listed and c was chosen twice, yet the count is 1: duplicates within one
    // choice are dropped too.
    EXPECT_EQ(second.captured(1), "1");
    EXPECT_EQ(ListPaths(), (QStringList{a, b, c}));
    EXPECT_EQ(Total(), "3");
    // Nothing is left pending once the load has finished.
    EXPECT_TRUE(window->PendingPictures().empty());
    EXPECT_TRUE(window->Controls().startExport->isEnabled());

    // Only known files: no summary but the reason, and the window is
    // not left busy.
    AddFiles({a, b});
    // The reason is written on its own line, after a CRLF and a leading space.
    EXPECT_EQ(window->StatusLog(),
              log + "\r\n No pictures were added: the chosen files are all listed already");
    EXPECT_TRUE(Idle());
    // Even when nothing is loaded, no busy cursor is left set.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // A cancelled dialog adds nothing either, and says nothing.
    const QString told = window->StatusLog();
    // An empty list stands for a cancelled dialog.
    AddFiles({});
    EXPECT_EQ(window->StatusLog(), told);
}

TEST_F(FileListTest, RowsKeepLoadOrderWhileTheListBecomesChronological) {
    // The threshold is 1990-01-01 01:00:00 local time: that second is not
    // available, the next one is.
    const QStringList files = {
        Picture("late.jpg", "2012:06:01 10:00:00"),
        Picture("early.jpg", "2010:01:02 03:04:05"),
        Picture("nodate.jpg", ""),
        Picture("edge.jpg", "1990:01:01 01:00:00"),
        Picture("after.jpg", "1990:01:01 01:00:01"),
        Picture("mid.jpg", "2011:01:01 00:00:00"),
    };
    // gone.jpg is never written, yet it still gets a row.
    const QString gone = QDir(WorkFolder()).filePath("gone.jpg");
    AddFiles(files + QStringList{gone});

    // Column 0 numbers rows 1 to 7 in load order, and column 1 keeps that order too, the missing
    // file last.
    EXPECT_EQ(GridColumn(0), (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(GridColumn(1), files + QStringList{gone});
    // Times are shown with dashes in place of the EXIF colons, and "Not Available" for nodate,
    // edge and gone.
    EXPECT_EQ(GridColumn(2), (QStringList{"2012-06-01 10:00:00", "2010-01-02 03:04:05",
                                          "Not Available", "Not Available", "1990-01-01 01:00:01",
                                          "2011-01-01 00:00:00", "Not Available"}));
    for (int row = 1; row <= 7; ++row) {
        SCOPED_TRACE(row);
        // Odd and even rows alternate two background colours in columns 1 and 2, and column 0 has
        // none, an invalid QColor.
        const QColor stripe = row % 2 != 0 ? QColor(202, 255, 202) : QColor(251, 251, 251);
        EXPECT_EQ(Grid().GetItemBkColour(row, 1), stripe);
        EXPECT_EQ(Grid().GetItemBkColour(row, 2), stripe);
        EXPECT_FALSE(Grid().GetItemBkColour(row, 0).isValid());
        const bool missing = GridColumn(2)[row - 1] == "Not Available";
        EXPECT_EQ(Grid().GetItemFgColour(row, 2),
                  missing ? QColor(254, 0, 0) : QColor()); // loaded rows: default text
    }
    // Exactly these three rows log the no-date line: the undated file, the threshold file and the
    // missing file.
    for (const QString& path : {files[2], files[3], gone}) {
        EXPECT_TRUE(window->StatusLog().contains(
            "\r\n " + path + " file contains no create date time data (EXIF info)"));
    }
    EXPECT_EQ(window->StatusLog().count("file contains no create date time data"), 3);
    // The total counts all seven rows, undated and missing ones included.
    EXPECT_EQ(Total(), "7");

    // The export order is by the value held: -1 (EXIF without a date), 0 (no
    // EXIF), then the times, the threshold second among them.
    EXPECT_EQ(ListPaths(),
              (QStringList{files[2], gone, files[3], files[4], files[1], files[5], files[0]}));
}

TEST_F(FileListTest, RebuildNumbersTheListOrderAndChangesNoPicture) {
    const QStringList files = {Picture("b.jpg", "2012:06:01 10:00:00"), Picture("x.jpg", ""),
                               Picture("a.jpg", "2010:01:02 03:04:05")};
    AddFiles(files);
    // Sets the context row to 2 so that the rebuild can be seen to clear it.
    RightClick(2);
    ASSERT_EQ(window->ContextRow(), 2);
    const QString before = window->StatusLog();

    // RefillGrid rebuilds the rows from the chronological list: x (-1), then a (2010), then b
    // (2012), numbered 1 to 3 afresh.
    window->RefillGrid();
    WaitForLoad();
    EXPECT_EQ(GridColumn(0), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(GridColumn(1), (QStringList{files[1], files[2], files[0]}));
    // x, the undated picture, still shows its time in red after the rebuild.
    EXPECT_EQ(Grid().GetItemFgColour(1, 2), QColor(254, 0, 0));
    // After a rebuild, column 1 carries an explicit text colour.
    EXPECT_EQ(Grid().GetItemFgColour(2, 1), QColor(14, 17, 52));
    EXPECT_EQ(Grid().GetItemBkColour(3, 2), QColor(202, 255, 202));
    // Showing the list again changes no picture: -1 (EXIF without a date) stays.
    EXPECT_EQ(window->Pictures().begin()->captureTime, -1);
    // The rebuild resets the context row to 0.
    EXPECT_EQ(window->ContextRow(), 0);
    // The rebuild logs the no-date line again for x only and writes no new summary.
    EXPECT_EQ(window->StatusLog(),
              before + "\r\n " + files[1] + " file contains no create date time data (EXIF info)");
    EXPECT_EQ(Total(), "3");
}

TEST_F(FileListTest, FolderScanLoadsOnlyTheFolderItselfInAnyLetterCase) {
    const QString folder = MakeFolder("event");
    const QString sub = MakeFolder("event/sub");
    // A folder named like a picture is not taken as one.
    MakeFolder("event/folder.jpg");
    const QString upper = Picture("B.JPG", "2011:09:26 16:15:09", folder);
    const QString lower = Picture("a.jpg", "2011:09:26 16:15:10", folder);
    // c.jpg sits in a subfolder and must not load: the scan does not descend.
    Picture("c.jpg", "2011:09:26 16:15:11", sub);
    // notes.txt holds JPEG bytes but is skipped, so files are chosen by extension, not by content.
    fixture::WriteBytes(fs::path(folder.toStdU16String()) / "notes.txt", fixture::PlainJpeg());

    BrowseFolder(folder);
    ASSERT_EQ(prompter.Shown().size(), 1u);
    EXPECT_EQ(prompter.Shown()[0].title, "Select a Pictures Directory");
    EXPECT_EQ(GridColumn(1), (QStringList{upper, lower})); // code-unit order of the names
    EXPECT_TRUE(Summary.match(window->StatusLog()).hasMatch());
    EXPECT_EQ(Summary.match(window->StatusLog()).captured(1), "2");
    EXPECT_TRUE(Idle());

    // A folder without pictures: no summary but the reason, the busy state
    // left, the total kept.
    const QString log = window->StatusLog();
    const QString empty = MakeFolder("empty");
    BrowseFolder(empty);
    // Cutting off the earlier log leaves only what this scan wrote.
    EXPECT_EQ(window->StatusLog().mid(log.size()),
              "\r\n No pictures were added: no pictures or videos were found in the folder " +
                  empty);
    EXPECT_TRUE(Idle());
    EXPECT_EQ(Total(), "2");

    // A folder that cannot be read says so, and why.
    const QString gone = MakeFolder("gone");
    // The folder is made and then removed, so the path is real-looking but absent when the scan
    // reads it.
    fs::remove(fs::path(gone.toStdU16String()));
    const QString told = window->StatusLog();
    BrowseFolder(gone);
    // The message ends with the system's error text in parentheses.
    EXPECT_EQ(window->StatusLog().mid(told.size()),
              QStringLiteral("\r\n The folder %1 could not be read (No such file or directory)")
                  .arg(gone));
    EXPECT_TRUE(Idle());
    // Failed scans leave the total as it was.
    EXPECT_EQ(Total(), "2");
}

TEST_F(FileListTest, ANameThatIsNotUtf8LoadsAndShowsItsOtherBytesReplaced) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows names files in UTF-16: no name is bytes that are not UTF-8";
#endif
    const QString folder = MakeFolder("odd");
    // Outside Windows a path built from a narrow string keeps these raw bytes, which are not valid
    // UTF-8.
    const fs::path file = fs::path(folder.toStdU16String()) / "a\xff\xfe.jpg";
    fixture::WriteBytes(file, fixture::CameraJpeg());

    BrowseFolder(folder);
    // Each byte that is not UTF-8 shows as U+DC00 plus its value: 0xFF appears as U+DCFF and 0xFE
    // as U+DCFE.
    const QString path = folder + QDir::separator() + QString::fromUtf16(u"a\xDCFF\xDCFE.jpg");
    EXPECT_EQ(GridColumn(1), QStringList{path});
    EXPECT_EQ(GridColumn(2), QStringList{"2011-09-26 16:15:09"});
    // The list keeps the same text path as the grid.
    EXPECT_EQ(ListPaths(), QStringList{path});
    EXPECT_EQ(Summary.match(window->StatusLog()).captured(1), "1");

    // Its menu finds the file, and a new time can be given.
    WhenModalShown<CAdjustPictureTimeDlg>([](CAdjustPictureTimeDlg& dialog) {
        dialog.timePicker->setDateTime(QDateTime(QDate(2012, 1, 2), QTime(3, 4, 5)));
        dialog.accept();
    });
    // menuAnswer scripts the command the menu returns, so this right click runs the adjustment,
    // whose dialog is handled above.
    menuAnswer = CVelmoraDlg::AdjustCommand;
    RightClick(1);
    // The new time reaches the grid only after a load, so the test waits for it.
    WaitForLoad();
    EXPECT_EQ(GridColumn(2), QStringList{"2012-01-02 03:04:05"});

    // Its information window reads the same file.
    int informationRows = 0;
    WhenModalShown<CExifInfoShowDlg>([&informationRows](CExifInfoShowDlg& dialog) {
        informationRows =
            qobject_cast<QTableWidget*>(FindControl(&dialog, IdcExifList))->rowCount();
        dialog.accept();
    });
    // Selects the row first, then runs the information command on it; 29 rows show the raw-byte
    // name was resolved to the file.
    LeftClick(1);
    menuAnswer = CVelmoraDlg::ExifCommand;
    RightClick(1);
    EXPECT_EQ(informationRows, 29);
    fs::remove(file); // the work folder's own clean-up goes by Qt's texts, which miss it
}

#ifndef _WIN32
// The "Picture Information" file dialog finds files by their text: for a name
// of bytes (Linux) that are not UTF-8 it opens in the picture's folder instead
// of naming a file it cannot find.
TEST_F(FileListTest, PictureInformationOpensOnTheFolderOfANameThatIsNotUtf8) {
    const QString folder = MakeFolder("odd-information");
    const fs::path file = fs::path(folder.toStdU16String()) / "b\xe9.jpg";
    fixture::WriteBytes(file, fixture::CameraJpeg());
    BrowseFolder(folder);
    LeftClick(1);
    // An empty answer makes the dialog act as cancelled; only its start folder is checked.
    prompter.QueueFilesToOpen({});
    window->Controls().pictureInformation->click();
    ASSERT_FALSE(prompter.Shown().empty());
    EXPECT_EQ(prompter.Shown().back().startFolder, folder);
    fs::remove(file);
}
#endif

TEST_F(FileListTest, APictureNamedWithBytesThatAreNotUtf8ShowsItsThumbnail) {
    const QString folder = MakeFolder("odd-thumbnail");
    // A solid 400 by 300 picture saved as JPEG at quality 95 into memory, so the thumbnail has
    // known colours.
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(QColor(20, 160, 20));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(picture.save(&buffer, "JPEG", 95));
    // Name bytes 0xE9 and 0xFF are not valid UTF-8 on their own.
    const fs::path file = fs::path(folder.toStdU16String()) / "green \xe9\xff.jpg";
    fixture::WriteBytes(file, std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                        static_cast<std::size_t>(bytes.size())));

    BrowseFolder(folder);
    LeftClick(1);
    ASSERT_TRUE(window->ThumbnailShown());
    // Compared as an fs::path, so the thumbnail must open the original bytes, not the replaced
    // text.
    EXPECT_EQ(window->ThumbnailFile(), file);
    const QRect preview = ThumbnailPreview::PreviewRect(window->rect());
    const QImage shown = window->grab().toImage(); // painting it once threw out of the paint event
    // Samples 4 pixels inside the top-left of the preview and its bottom-right corner; a tolerance
    // of 12 allows for JPEG error around the fill's green 160 and red 20.
    EXPECT_NEAR(shown.pixelColor(preview.topLeft() + QPoint(4, 4)).green(), 160, 12);
    EXPECT_NEAR(shown.pixelColor(preview.bottomRight()).red(), 20, 12);
    fs::remove(file);
}

TEST_F(FileListTest, HeaderSortsOnEachColumnAndToggles) {
    QStringList files;
    for (int i = 1; i <= 10; ++i) {
        // For i from 1 to 10, (i * 7) % 10 gives seconds 17, 14, 11, 18, 15, 12, 19, 16, 13, 10,
        // all distinct, so the time order is unambiguous; p04 gets no date.
        const std::string date = "2011:09:26 16:15:" + std::to_string(10 + (i * 7) % 10);
        // Names are zero-padded (p01 to p10), so name order matches load order.
        files << Picture(QString("p%1.jpg").arg(i, 2, 10, QChar('0')), i == 4 ? "" : date);
    }
    AddFiles(files);

    // After two clicks on the time column, the undated row comes first and the times follow in
    // falling order.
    Grid().ClickHeader(2);
    Grid().ClickHeader(2);
    QStringList times = GridColumn(2);
    EXPECT_EQ(times.first(), "Not Available");
    EXPECT_TRUE(std::is_sorted(times.begin() + 1, times.end(), std::greater<>()));

    // One click on the number column restores load order, the paths with it.
    Grid().ClickHeader(0);
    EXPECT_EQ(GridColumn(0), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    EXPECT_EQ(GridColumn(1), files);

    // After two clicks on the path column the paths are reversed; numbers move with their rows, so
    // "10" is first.
    Grid().ClickHeader(1);
    Grid().ClickHeader(1);
    QStringList reversed = files;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(GridColumn(1), reversed);
    EXPECT_EQ(GridColumn(0).first(), "10");
}

TEST_F(FileListTest, TiesGoTheSameWayInTheListTheGridAndThePlan) {
    // A picture with SubSecTimeOriginal `subSecond` ("" leaves it out), in
    // either byte order.
    const auto write = [this](const std::string& name, std::string_view time,
                              std::string_view subSecond) {
        fixture::CameraPicture picture;
        picture.dateTimeOriginal = time;
        picture.subSecTimeOriginal = subSecond;
        // The first letter's code picks the byte order: 'a' (97) is odd and gives Motorola, 'b'
        // gives Intel, so neighbouring names alternate.
        picture.byteOrder =
            name[0] % 2 == 0 ? fixture::ByteOrder::Intel : fixture::ByteOrder::Motorola;
        const fs::path path = fs::path(WorkFolder().toStdU16String()) / name;
        fixture::WriteBytes(path, fixture::CameraJpeg(picture));
        return QString::fromStdU16String(path.u16string());
    };
    const QString a = write("a.jpg", "2011:09:26 10:00:00", "");
    const QString b = write("b.jpg", "2011:09:26 10:00:00", "5");
    AddFiles({a, b});
    const QString c = write("c.jpg", "2011:09:26 10:00:00", "49"); // .49 before .5
    const QString d = write("d.jpg", "2011:09:26 10:00:00", "");   // after a: loaded later
    const QString e = write("e.jpg", "2011:09:26 10:00:00", "5");  // after b: loaded later
    const QString f = write("f.jpg", "2011:09:26 09:59:59", "9");
    AddFiles({c, d, e, f});
    // f is a second earlier; then a and d with no sub-second, c at .49, and b and e at .5. Equal
    // values keep load order: a before d, b before e.
    const QStringList expected = {f, a, d, c, b, e};

    EXPECT_EQ(ListPaths(), expected);
    // The export plan built from the same list must copy in that same order.
    const ExportPlan plan(window->Pictures(), u"p", 0, ExistingFiles::Replace);
    QStringList planned;
    for (const PlannedCopy& copy : plan.copies()) {
        planned << QString::fromStdU16String(copy.picture->sourcePath);
    }
    EXPECT_EQ(planned, expected);
    Grid().ClickHeader(1); // path order first: ties must not keep it
    Grid().ClickHeader(2);
    EXPECT_EQ(GridColumn(1), expected);
    Grid().ClickHeader(2);
    // The second click reverses everything, ties included: the exact reverse of the expected
    // order.
    EXPECT_EQ(GridColumn(1), (QStringList{e, b, c, d, a, f}));
}

TEST_F(FileListTest, SelectionRulesThatDeleteActsOn) {
    AddFiles({Picture("a.jpg", "2011:09:26 16:15:09"), Picture("b.jpg", "2011:09:26 16:15:10"),
              Picture("c.jpg", "2011:09:26 16:15:11")});
    LeftClick(2);
    // Shift-click extends from row 2 to row 3. The header click below gives {1, 2, 3, 2} for
    // column 2 alone, so these ranges read as first row, first column, last row, last column.
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      Grid().visualRect(Grid().Model().IndexOf(3, 2)).center());
    EXPECT_EQ(Grid().GetSelectedCellRange(), (GridRange{2, 1, 3, 2}));
    // A right click on another row leaves the selection as it was.
    RightClick(1); // a right click does not select
    EXPECT_EQ(Grid().GetSelectedCellRange(), (GridRange{2, 1, 3, 2}));
    Grid().ClickHeader(2); // only the clicked column
    EXPECT_EQ(Grid().GetSelectedCellRange(), (GridRange{1, 2, 3, 2}));
    EXPECT_FALSE(Grid().IsCellSelected(1, 1));
    Grid().ClickHeader(0); // every data cell
    EXPECT_EQ(Grid().GetSelectedCellRange(), (GridRange{1, 1, 3, 2}));
}

TEST_F(FileListTest, GridMenuOpensOnARealRightClickAndFromTheKeyboard) {
    AddFiles({Picture("a.jpg", "2011:09:26 16:15:09"), Picture("b.jpg", "2011:09:26 16:15:10"),
              Picture("c.jpg", "2011:09:26 16:15:11")});

    // Both triggers model how platforms deliver the menu event, and each must open the grid's menu
    // for its row.
    RightClick(2, ContextMenuTrigger::OnPress); // X11 and Wayland
    EXPECT_EQ(window->ContextRow(), 2);
    RightClick(3, ContextMenuTrigger::AfterRelease); // Windows
    EXPECT_EQ(window->ContextRow(), 3);
    // One grid menu per right click, and no other menu.
    EXPECT_EQ(shownMenus.size(), 2u);
    EXPECT_TRUE(otherMenus.empty());

    // The Menu key and Shift+F10 open it for the current row, at that row.
    LeftClick(1);
    QTest::keyClick(&Grid(), Qt::Key_Down);
    ContextMenuKeyAsPlatform(&Grid());
    EXPECT_EQ(window->ContextRow(), 2);
    LeftClick(3);
    QTest::keyClick(&Grid(), Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(window->ContextRow(), 3);
    ASSERT_EQ(shownMenus.size(), 4u);
    // A keyboard menu opens at the bottom-left of the current row's column 1 cell, in global
    // coordinates.
    EXPECT_EQ(menuPoints[3], Grid().viewport()->mapToGlobal(
                                 Grid().visualRect(Grid().Model().IndexOf(3, 1)).bottomLeft()));
    // The menu from the keyboard has the same adjustment entry as one from the mouse.
    EXPECT_EQ(shownMenus[3].count(CVelmoraDlg::AdjustCommand), 1u);
    EXPECT_TRUE(otherMenus.empty());

    // Outside the grid the window's own menu opens, with the About entry.
    RightClickAsPlatform(window->Controls().addFiles, QPoint(5, 5));
    ASSERT_EQ(otherMenus.size(), 1u);
    // Each entry pairs the menu's entries with the widget it opened for, here the main window.
    EXPECT_EQ(otherMenus[0].second, window.get());
    ASSERT_EQ(otherMenus[0].first.size(), 1u);
    EXPECT_EQ(otherMenus[0].first.begin()->second.text, "&About Velmora...");
    EXPECT_EQ(shownMenus.size(), 4u);
}

TEST_F(FileListTest, TheRightClickedRowStandsOutWhileItsMenuIsOpenOnly) {
    QStringList files;
    for (int i = 0; i < 30; ++i) {
        files << Picture(QString("p%1.jpg").arg(i, 2, 10, QChar('0')),
                         "2011:09:26 16:15:" + std::to_string(10 + i));
    }
    AddFiles(files);
    struct Seen {
        GridRange selected;
        int currentRow;
    };
    std::vector<Seen> seen;
    // Records the selection and current row at the moment the menu shows, and returns 0, none of
    // the command ids, so nothing runs.
    window->SetMenuPresenter([&](const ContextMenuTable&, QPoint, QWidget*) {
        seen.push_back({Grid().GetSelectedCellRange(), Grid().currentIndex().row() + 1});
        return std::int32_t{0};
    });

    // The menu of a row far from the current one, the list scrolled to it.
    LeftClick(1);
    const GridRange before = Grid().GetSelectedCellRange();
    Grid().scrollToBottom();
    const int scrolled = Grid().verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    RightClick(28);
    ASSERT_EQ(seen.size(), 1u);
    // While the menu is open, only row 28's data cells are selected and row 28 is current.
    EXPECT_EQ(seen[0].selected, (GridRange{28, 1, 28, 2}));
    EXPECT_EQ(seen[0].currentRow, 28);
    // Closed: the selection and current row from before, the list not moved.
    EXPECT_EQ(Grid().GetSelectedCellRange(), before);
    EXPECT_EQ(Grid().currentIndex().row() + 1, 1);
    // The scroll position is kept, so closing the menu does not move the list.
    EXPECT_EQ(Grid().verticalScrollBar()->value(), scrolled);

    // The same from the keyboard, and with nothing selected before.
    Grid().clearSelection();
    // With nothing selected, the menu key opens on the current row, 1 from the earlier click, and
    // once closed the selection is empty again.
    ContextMenuKeyAsPlatform(&Grid());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].selected, (GridRange{1, 1, 1, 2}));
    EXPECT_FALSE(Grid().GetSelectedCellRange().IsValid());
}

TEST_F(FileListTest, ContextMenuEntriesFollowTheFilesTimeAndTheBusyState) {
    const QString dated = Picture("a.jpg", "2011:09:26 16:15:09");
    const QString undated = Picture("b.jpg", "");
    const QString removed = Picture("c.jpg", "2011:09:26 16:15:11");
    AddFiles({dated, undated, removed});
    // c.jpg is deleted after loading, so its row stays but its file is gone.
    fs::remove(fs::path(removed.toStdU16String()));

    const auto enabled = [&](std::size_t menu) {
        std::vector<std::int32_t> commands;
        for (const auto& [command, entry] : shownMenus.at(menu)) {
            if (!entry.separator && entry.enabled) {
                commands.push_back(command);
            }
        }
        return commands;
    };
    RightClick(1);
    RightClick(2);
    RightClick(3); // the file is gone: no menu
    EXPECT_EQ(window->ContextRow(), 3);
    // During an export a right click still shows a menu, with fewer commands enabled.
    WhileExporting(*window, [&] { RightClick(1); }); // an export walks the list

    // Three menus: rows 1 and 2, and the one shown during the export; row 3 showed none.
    ASSERT_EQ(shownMenus.size(), 3u);
    // The dated row enables 100, 102 and 104; the undated row only 100; during the export only
    // 102.
    EXPECT_EQ(enabled(0), (std::vector<std::int32_t>{100, 102, 104}));
    EXPECT_EQ(enabled(1), (std::vector<std::int32_t>{100}));
    EXPECT_EQ(enabled(2), (std::vector<std::int32_t>{102}));
    QStringList texts;
    // Separators are shown as "-", so the check covers both the entries and their order.
    for (const auto& [command, entry] : shownMenus[0]) {
        texts << (entry.separator ? "-" : entry.text);
    }
    EXPECT_EQ(texts, (QStringList{"Delete", "-", "Picture Information (EXIF)", "-",
                                  "Picture Creation Time Adjustment"}));
    EXPECT_FALSE(window->ThumbnailShown()); // right clicks never choose the thumbnail
}

TEST_F(FileListTest, ClicksAndArrowKeysChooseTheThumbnail) {
    const QStringList files = {Picture("a.jpg", "2011:09:26 16:15:09"),
                               Picture("b.jpg", "2011:09:26 16:15:10")};
    AddFiles(files);
    Grid().ClickHeader(1); // a header click never chooses
    // A click at (5, 5) in the header's viewport does not choose a thumbnail either.
    QTest::mouseClick(Grid().horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(window->ThumbnailShown());

    LeftClick(1);
    EXPECT_TRUE(window->ThumbnailShown());
    EXPECT_EQ(window->ThumbnailPath(), files[0]);
    // Arrow keys move the current row, and the thumbnail follows it.
    QTest::keyClick(&Grid(), Qt::Key_Down);
    EXPECT_EQ(window->ThumbnailPath(), files[1]);
    QTest::keyClick(&Grid(), Qt::Key_Up);
    EXPECT_EQ(window->ThumbnailPath(), files[0]);
}

TEST_F(FileListTest, ARebuildDuringALoadStartsNoSecondLoader) {
    QStringList files;
    for (int i = 0; i < 40; ++i) {
        files << Picture(QString("p%1.jpg").arg(i), "2011:09:26 16:15:09");
    }
    prompter.QueueFilesToOpen(files);
    QTest::mouseClick(window->Controls().addFiles, Qt::LeftButton);
    // Polls until 5 rows show, so the 40-file load is still running when the rebuild comes.
    while (Grid().GetRowCount() < 5) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    window->RefillGrid(); // would join the running loader, which waits for this thread
    WaitForLoad();
    const QRegularExpressionMatch summary = Summary.match(window->StatusLog());
    ASSERT_TRUE(summary.hasMatch());
    EXPECT_EQ(summary.captured(1), "40");
    // A single "Loaded " entry: the rebuild started no second loader.
    EXPECT_EQ(window->StatusLog().count("Loaded "), 1);
    // All 40 pictures arrived, none twice and none left pending.
    EXPECT_EQ(window->Pictures().size(), 40u);
    EXPECT_TRUE(window->PendingPictures().empty());
}

TEST_F(FileListTest, ClosingDuringALongLoadStopsTheLoaderBeforeItsNextPicture) {
    QStringList files;
    // 2000 files, so the load is likely still running when the close arrives.
    constexpr int Count = 2000;
    for (int i = 0; i < Count; ++i) {
        files << Picture(QString("p%1.jpg").arg(i), "2011:09:26 16:15:09");
    }
    prompter.QueueFilesToOpen(files);
    QTest::mouseClick(window->Controls().addFiles, Qt::LeftButton);
    while (Grid().GetRowCount() < 10) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // The loader reads in batches from a pool and may be through before the
    // close comes; only a load still running can be cut short.
    const bool stillLoading = window->Loading().IsRunning();
    // close() returns true: the window closes even while a load is running.
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
    if (stillLoading) {
        // Checked only if the load was running before the close; the loader then stops before
        // filling every row.
        EXPECT_LT(Grid().GetRowCount(), Count);
    }
    window.reset(); // joins the loader
}

TEST_F(FileListTest, RenderWithTwentyPictures) {
    QStringList files;
    for (int i = 1; i <= 20; ++i) {
        // IMG_4001 to IMG_4020, with times 16:11:09 to 16:30:09; the seventh has no date, so one
        // row shows "Not Available".
        files << Picture(QString("IMG_%1.jpg").arg(4000 + i),
                         i == 7 ? "" : "2011:09:26 16:" + std::to_string(10 + i) + ":09");
    }
    AddFiles(files);
    // Selecting row 3 puts its thumbnail into the picture.
    LeftClick(3);
    // RenderToPng returns the path it wrote, which must then exist.
    EXPECT_TRUE(QFileInfo::exists(RenderToPng(*window, "main-window-20-pictures")));
}

} // namespace
} // namespace velmora::testing
