// The EXIF information window on its own: its rows, the process-wide sort
// direction, the box for pictures without EXIF data and missing files.

#include "app/CExifInfoShowDlg.h"
#include "app/PathText.h"
#include "app/ResourceIds.h"
#include "harness/WindowTest.h"
#include "metadata/ExifPropertyList.h"
#include "platform/ControlIds.h"
#include "support/PictureFiles.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include <filesystem>

namespace velmora {
namespace {

class ExifWindow : public testing::WindowTest {
protected:
    // Looks the list up by its control id on every call, so each window gets its own table;
    // qobject_cast yields null if that control is not a QTableWidget, and callers use the result
    // without a check.
    QTableWidget* Table(CExifInfoShowDlg& window) {
        return qobject_cast<QTableWidget*>(FindControl(&window, IdcExifList));
    }

    // The texts of one column, top to bottom.
    QStringList Column(CExifInfoShowDlg& window, int column) {
        QStringList texts;
        QTableWidget* table = Table(window);
        // Assumes every cell of the column holds an item, as item() has none for a cell never
        // filled; the tests call it only on windows whose table was filled on show.
        for (int row = 0; row < table->rowCount(); ++row) {
            texts << table->item(row, column)->text();
        }
        return texts;
    }

    // Clicks 10 pixels right of the section's left edge and halfway down the header, which stays
    // inside the section while it is wider than 10 pixels; with widths 160 and 180, column 0 is
    // hit at x 10 and column 1 at x 170.
    void ClickHeader(CExifInfoShowDlg& window, int column) {
        QHeaderView* header = Table(window)->horizontalHeader();
        const QPoint centre(header->sectionViewportPosition(column) + 10, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
    }

    // Writes camera.jpg into the work folder with the given capture time and byte order and
    // returns its path as UTF-16 text; the name never changes, so a second call in one test
    // overwrites the first file.
    QString WritePicture(fixture::ByteOrder order) {
        return QString::fromStdU16String(fixture::WritePicture(WorkFolder().toStdU16String(),
                                                               "camera.jpg", "2011:09:26 16:15:09",
                                                               order)
                                             .u16string());
    }
};

// Intel order is little-endian and Motorola big-endian in EXIF, so this runs every check once per
// reader branch.
TEST_F(ExifWindow, ListsTheRowsOfThePictureInBothByteOrders) {
    for (const auto order : {fixture::ByteOrder::Intel, fixture::ByteOrder::Motorola}) {
        // A new window per byte order, destroyed at the end of each pass, so the second pass does
        // not see the first file's rows.
        CExifInfoShowDlg window(prompter);
        window.picturePath = WritePicture(order);
        // The checks below read the table right after show() with no event processing, so the rows
        // must be filled by the time show() returns.
        window.show();
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Image - EXIF Information"));
        EXPECT_EQ(qobject_cast<QLineEdit*>(FindControl(&window, IdcExifPath))->text(),
                  window.picturePath);

        QTableWidget* table = Table(window);
        EXPECT_EQ(table->horizontalHeaderItem(0)->text(), QStringLiteral("Property Name"));
        EXPECT_EQ(table->horizontalHeaderItem(1)->text(), QStringLiteral("Property Value"));
        EXPECT_EQ(table->columnWidth(0), 160);
        EXPECT_EQ(table->columnWidth(1), 180);

        // The expected rows come from BuildExifPropertyList on the same file, so the window must
        // show that list in its order, row for row; any message passed to the callback fails the
        // test.
        ExifPropertyList expected;
        BuildExifPropertyList(FileSystemPathOfText(window.picturePath), expected,
                              [](std::u16string_view) { ADD_FAILURE(); });
        // An assertion rather than an expectation, so a short table stops the test before the loop
        // below indexes past its last row.
        ASSERT_EQ(table->rowCount(), 29);
        int row = 0;
        for (const ExifProperty& property : expected) {
            EXPECT_EQ(table->item(row, 0)->text().toStdU16String(), property.name);
            EXPECT_EQ(table->item(row, 1)->text().toStdU16String(), property.value);
            ++row;
        }
        // Two spot checks that pin known values even if the list builder and the window change
        // together.
        EXPECT_EQ(table->item(1, 1)->text(), QStringLiteral("Velmora Optics"));
        EXPECT_EQ(table->item(3, 1)->text(), QStringLiteral("2011:09:26 16:15:09"));
    }
    // Neither window in either byte order raised a message box.
    EXPECT_TRUE(prompter.Shown().empty());
}

TEST_F(ExifWindow, OpensShowingEveryRowAndItsListTakesTheRoomItGains) {
    CExifInfoShowDlg window(prompter);
    window.picturePath = WritePicture(fixture::ByteOrder::Motorola);
    window.show();
    // Lets layout run, so the geometry and scroll bar states below are final.
    ProcessEvents();
    QTableWidget* table = Table(window);
    ASSERT_EQ(table->rowCount(), 29);
    EXPECT_FALSE(table->verticalScrollBar()->isVisible());
    EXPECT_FALSE(table->horizontalScrollBar()->isVisible());
    // Row index 28 is the last of 29, so the whole list fits the viewport at the opening size.
    EXPECT_LT(table->visualRect(table->model()->index(28, 1)).bottom(),
              table->viewport()->height());

    EXPECT_LT(window.minimumSize().height(), window.height());
    EXPECT_GT(window.maximumHeight(), 3000);
    QWidget* ok = FindControl(&window, IdOk);
    const QRect tableBefore = table->geometry();
    const QRect okBefore = ok->geometry();
    window.resize(window.size() + QSize(200, 100));
    ProcessEvents();
    // All added width and height go to the table, while OK moves by half the added width (100 of
    // 200) and the full added height.
    EXPECT_EQ(table->geometry(), tableBefore.adjusted(0, 0, 200, 100));
    EXPECT_EQ(ok->geometry(), okBefore.translated(100, 100)) << "centred below the list";
    EXPECT_EQ(table->columnWidth(0), 160);
    // Column 0 keeps 160, and column 1 takes the whole gain: 180 + 200 = 380.
    EXPECT_EQ(table->columnWidth(1), 380) << "long values use the width the window gained";
    window.showMaximized();
    ProcessEvents();
    // Maximised, column 1 is its opening 180 plus however much wider the table became.
    EXPECT_EQ(table->columnWidth(1), 180 + table->width() - tableBefore.width());
    window.showNormal();
    window.resize(window.minimumSize());
    ProcessEvents();
    // Back at the minimum size, column 1 returns to 180, so the widening is undone when the room
    // goes away.
    EXPECT_EQ(table->columnWidth(1), 180);
}

TEST_F(ExifWindow, HeaderClicksFlipOneDirectionSharedByAllWindows) {
    // sortAscending is static and outlives every window, so the test sets the start value itself
    // instead of trusting earlier tests.
    CExifInfoShowDlg::sortAscending = false; // as at program start
    const QString path = WritePicture(fixture::ByteOrder::Intel);

    QStringList ascendingNames;
    {
        CExifInfoShowDlg first(prompter);
        first.picturePath = path;
        first.show();
        // The click flips the shared flag from false to true, so this first window sorts
        // ascending.
        ClickHeader(first, 0);
        EXPECT_TRUE(CExifInfoShowDlg::sortAscending);
        ascendingNames = Column(first, 0);
        EXPECT_EQ(ascendingNames.first(), QStringLiteral("Aperture Number"));
        // Letters fold before comparing, so "Camera Maker" sorts before "CCD Width": after the
        // equal first letter, 'a' comes before 'c'.
        EXPECT_EQ(ascendingNames.last(), QStringLiteral("Y resolution"));
        // "CCD Width" before "Camera Maker": letters compare without case.
        EXPECT_LT(ascendingNames.indexOf(QStringLiteral("Camera Maker")),
                  ascendingNames.indexOf(QStringLiteral("CCD Width")));
    }
    {
        // One click happened in the window before: this window's first sorts descending.
        CExifInfoShowDlg second(prompter);
        second.picturePath = path;
        second.show();
        // The flag is still true from the first window, and this click flips it to false; opening
        // a new window does not reset it.
        ClickHeader(second, 0);
        EXPECT_FALSE(CExifInfoShowDlg::sortAscending);
        QStringList reversed = ascendingNames;
        std::reverse(reversed.begin(), reversed.end());
        // Descending gives the exact reverse only because no two names compare equal.
        EXPECT_EQ(Column(second, 0), reversed);
    }
}

// CompareExifProperties is static and reads sortAscending, so every case runs in both directions
// and on both columns, with the other field fixed to "x" so only the tested column decides.
TEST(CompareExifProperties, ComparesWithoutLetterCaseAndTextually) {
    struct Case {
        std::u16string first, second;
        int sign; // ascending
    };
    // Besides folding A to Z, comparison is textual: "10" before "9" since '1' is below '9', "ab"
    // before "abc" as a prefix, and U+00C4 before U+00E4 because they stay unfolded.
    const Case cases[] = {
        {u"abc", u"ABC", 0},        {u"Apple", u"banana", -1}, {u"10", u"9", -1},
        {u"Camera", u"CCD", -1},    {u"Z", u"a", 1},           {u"ab", u"abc", -1},
        {u"_x", u"Ax", -1},         // 'A' compares as 'a' (0x61), after '_' (0x5F)
        {u"\u00c4", u"\u00e4", -1}, // only A to Z fold
    };
    for (const bool ascending : {true, false}) {
        CExifInfoShowDlg::sortAscending = ascending;
        for (const Case& c : cases) {
            for (const int column : {0, 1}) {
                const ExifProperty first =
                    column == 0 ? ExifProperty{c.first, u"x"} : ExifProperty{u"x", c.first};
                const ExifProperty second =
                    column == 0 ? ExifProperty{c.second, u"x"} : ExifProperty{u"x", c.second};
                const int result = CExifInfoShowDlg::CompareExifProperties(first, second, column);
                // Reduces the result to -1, 0 or 1, since only its sign is defined.
                const int sign = (result > 0) - (result < 0);
                // Descending negates the expected sign, so a tie stays 0 in both directions.
                EXPECT_EQ(sign, ascending ? c.sign : -c.sign)
                    << QString::fromStdU16String(c.first).toStdString() << " / "
                    << QString::fromStdU16String(c.second).toStdString();
            }
        }
    }
    // Puts back the program-start value so later tests begin from false.
    CExifInfoShowDlg::sortAscending = false;
}

TEST_F(ExifWindow, PictureWithoutExifShowsTheBoxThenAnEmptyTable) {
    const auto path = std::filesystem::path(WorkFolder().toStdU16String()) / "plain.jpg";
    fixture::WriteBytes(path, fixture::PlainJpeg());
    // The box appears during show(), so its answer has to be queued before the window is built.
    prompter.QueueAnswer(MessageAnswer::Ok);

    CExifInfoShowDlg window(prompter);
    window.picturePath = QString::fromStdU16String(path.u16string());
    window.show();
    ASSERT_EQ(prompter.Shown().size(), 1u);
    EXPECT_EQ(prompter.Shown()[0].text,
              QStringLiteral("Sorry, EXIF Information is not available in this picture."));
    EXPECT_EQ(prompter.Shown()[0].icon, MessageIcon::Warning);
    EXPECT_EQ(prompter.Shown()[0].buttons, MessageButtons::Ok);
    // After the box is dismissed, the table keeps its two columns and holds no rows.
    EXPECT_EQ(Table(window)->rowCount(), 0);
    EXPECT_EQ(Table(window)->columnCount(), 2);
}

TEST_F(ExifWindow, MissingFileShowsAnEmptyTableWithoutABox) {
    CExifInfoShowDlg window(prompter);
    window.picturePath = WorkFolder() + QStringLiteral("/gone.jpg");
    window.show();
    // Unlike a file without EXIF data, a missing file raises no box.
    EXPECT_TRUE(prompter.Shown().empty());
    EXPECT_EQ(Table(window)->rowCount(), 0);
}

TEST_F(ExifWindow, RendersARealCameraPicture) {
    CExifInfoShowDlg window(prompter);
    // The path comes from the VELMORA_GOEXIF_SAMPLE macro, a real camera file, not one written by
    // the fixture.
    window.picturePath = QStringLiteral(VELMORA_GOEXIF_SAMPLE);
    window.show();
    EXPECT_EQ(Table(window)->rowCount(), 29);
    EXPECT_TRUE(prompter.Shown().empty());
    // Saves an image of the window under the name "exif-window".
    testing::RenderToPng(window, QStringLiteral("exif-window"));
}

} // namespace
} // namespace velmora
