// The Cameras window opened from the main window: offsets typed, suggested
// and taken from two pictures, applied to the collection and remembered.

#include "FileListTest.h"
#include "ModalDialog.h"
#include "app/ResourceIds.h"
#include "app/collection/CAdjustPictureTimeDlg.h"
#include "app/collection/CCamerasDlg.h"
#include "app/collection/CSameMomentDlg.h"
#include "app/export/CExportIntroPageDlg.h"
#include "app/export/CExportWizard.h"
#include "collection/CameraOffsets.h"
#include "metadata/CaptureTime.h"
#include "platform/ControlIds.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;

// These helpers write real JPEG fixtures with a camera make, a model and capture times. They add
// the files through the main window and drive the modal Cameras window, using the main window and
// the answer queue from FileListTest.
class CamerasWindowTest : public FileListTest {
protected:
    // Writes a picture of camera `model` taken at `date` into `folder`.
    QString CameraPicture(const QString& folder, const QString& name, std::string_view model,
                          const std::string& date) {
        fixture::CameraPicture picture;
        picture.dateTimeOriginal = date;
        picture.make = "Velmora";
        picture.model = model;
        // The byte order follows whether the name length is even. For example, "a1.jpg" (6
        // characters) is written Intel and "A10.jpg" (7) is written Motorola, so a run covers both
        // EXIF byte orders.
        picture.byteOrder =
            name.size() % 2 == 0 ? fixture::ByteOrder::Intel : fixture::ByteOrder::Motorola;
        const fs::path path = fs::path(folder.toStdU16String()) / name.toStdU16String();
        fixture::WriteBytes(path, fixture::CameraJpeg(picture));
        // The path goes through UTF-16 in both directions, so the returned string names exactly
        // the file that was written.
        return QString::fromStdU16String(path.u16string());
    }

    // One event: `moments` shared moments seconds apart, each taken by both
    // cameras; camera "B" runs `fastBy` seconds fast.
    QStringList TwoCameraEvent(int moments, int fastBy) {
        const QString folder = MakeFolder(QStringLiteral("event"));
        QStringList files;
        // Every moment is an offset in seconds from this start time, so adding fastBy moves camera
        // B's clock by that many seconds.
        const CaptureTime start = ParseExifDateTime(u"2026:06:20 14:00:00");
        for (int i = 0; i < moments; ++i) {
            // Irregular gaps: the activity has a shape to line up.
            const CaptureTime moment = start + i * 97 + (i * i * 31) % 600;
            files << CameraPicture(folder, QStringLiteral("A%1.jpg").arg(i), "A", ExifText(moment));
            files << CameraPicture(folder, QStringLiteral("B%1.jpg").arg(i), "B",
                                   ExifText(moment + fastBy));
        }
        // Both cameras' files go into a single AddFiles call. With moments = 30 that is 60
        // pictures, which the suggestion test asserts.
        AddFiles(files);
        return files;
    }

    // Turns the formatted capture time into the EXIF form the fixture writes. Each dash becomes a
    // colon, so the date part of "2026-06-20 14:00:00" becomes "2026:06:20". Every other UTF-16
    // unit is narrowed to a char, which is enough for digits, spaces and colons.
    static std::string ExifText(CaptureTime time) {
        std::string text;
        for (const char16_t c : FormatCaptureTime(time)) {
            text += c == u'-' ? ':' : static_cast<char>(c);
        }
        return text;
    }

    // Opens the Cameras window with the button and hands it to `act`.
    void WithCamerasWindow(std::function<void(CCamerasDlg&)> act) {
        // The handler must be registered before the click. The click opens the window modally, and
        // the handler runs inside that modal loop.
        WhenModalShown<CCamerasDlg>(std::move(act));
        QTest::mouseClick(window->Controls().cameras, Qt::LeftButton);
        WaitForLoad(); // an applied offset rebuilds the grid
    }

    // Lets the window's event loop run until the suggestion has come in.
    static void WaitForSuggestions(CCamerasDlg& cameras) {
        // Suggestions are worked out away from the window's thread. Events are pumped in 5 ms
        // slices so their result can arrive, for at most 30 seconds.
        QDeadlineTimer deadline(std::chrono::seconds(30));
        while (cameras.SuggestionRunning() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        // A failed ASSERT here only returns from this helper. The failure is still recorded on the
        // test.
        ASSERT_FALSE(cameras.SuggestionRunning());
    }

    static int RowOf(CCamerasDlg& cameras, const std::u16string& camera) {
        for (int row = 0; row < cameras.Table()->rowCount(); ++row) {
            if (cameras.CameraOfRow(row) == camera) {
                return row;
            }
        }
        // -1 means no row shows that camera name. Callers check for it with ASSERT_GE before they
        // use the row.
        return -1;
    }
};

// Camera B is one hour fast: b1 and b2 say 15:05 and 15:15 for moments that really were 14:05 and
// 14:15. A -01:00:00 offset therefore interleaves them with A's 14:00 and 14:10.
TEST_F(CamerasWindowTest, AnAppliedOffsetPutsACameraOnTheOtherOnesClockAndIsRemembered) {
    const QString folder = MakeFolder(QStringLiteral("cards"));
    const QString a1 = CameraPicture(folder, "a1.jpg", "A", "2026:06:20 14:00:00");
    const QString a2 = CameraPicture(folder, "a2.jpg", "A", "2026:06:20 14:10:00");
    const QString b1 = CameraPicture(folder, "b1.jpg", "B", "2026:06:20 15:05:00"); // 14:05
    const QString b2 = CameraPicture(folder, "b2.jpg", "B", "2026:06:20 15:15:00"); // 14:15
    // An empty date gives a picture with no capture time. It is listed before the dated ones, both
    // before and after the offset is applied.
    const QString undated = CameraPicture(folder, "b3.jpg", "B", "");
    AddFiles({a1, a2, b1, b2, undated});
    ASSERT_EQ(ListPaths(), (QStringList{undated, a1, a2, b1, b2}));
    // The loader run count is noted here so the test can later show that applying the offset did
    // not start another load.
    const std::size_t runs = window->Loading().RunsStarted();

    WithCamerasWindow([&](CCamerasDlg& cameras) {
        QTableWidget& table = *cameras.Table();
        ASSERT_EQ(table.rowCount(), 2);
        const int rowB = RowOf(cameras, u"Velmora B");
        ASSERT_GE(rowB, 0);
        // The count is 3 because the undated b3.jpg is counted for camera B along with b1 and b2.
        EXPECT_EQ(table.item(rowB, CCamerasDlg::PicturesColumn)->text(), "3");
        EXPECT_EQ(table.item(rowB, CCamerasDlg::FirstColumn)->text(), "2026-06-20 15:05:00");
        EXPECT_EQ(table.item(rowB, CCamerasDlg::OffsetColumn)->text(), "+00:00:00");
        // Typing the offset and accepting are enough to apply it. The reference camera A keeps
        // +00:00:00.
        cameras.SetOffsetText(rowB, QStringLiteral("-01:00:00"));
        cameras.accept();
    });

    // True order; the undated picture is never shifted. Apply redrew the
    // grid: no loader run, and the window is idle at once.
    EXPECT_EQ(window->Loading().RunsStarted(), runs);
    EXPECT_FALSE(window->IsBusy());
    EXPECT_EQ(ListPaths(), (QStringList{undated, a1, b1, a2, b2}));
    // Index 2 is b1, after the undated picture and a1. Its 15:05:00 minus one hour shows as
    // 14:05:00.
    EXPECT_EQ(GridColumn(2).at(2), "2026-06-20 14:05:00");
    EXPECT_TRUE(window->StatusLog().endsWith(
        "\r\nCamera Velmora B: clock offset -01:00:00 applied to 3 pictures"));

    // The export offers to write the corrected times into the copies.
    bool offered = false;
    // Only the intro page's checkbox is read. The handler does not accept the wizard.
    WhenModalShown<CExportWizard>(
        [&](CExportWizard& wizard) { offered = wizard.IntroPage()->WriteTimesBox()->isChecked(); });
    QTest::mouseClick(window->Controls().startExport, Qt::LeftButton);
    EXPECT_TRUE(offered);

    // A fresh load of the same camera: the remembered offset is offered,
    // not applied.
    QTest::mouseClick(window->Controls().clear, Qt::LeftButton);
    WaitForLoad();
    // Only a1 and b1 are loaded this time. Camera B is recognised again by its make and model, and
    // its stored offset appears in the table.
    AddFiles({a1, b1});
    WithCamerasWindow([&](CCamerasDlg& cameras) {
        const int rowB = RowOf(cameras, u"Velmora B");
        EXPECT_EQ(cameras.Table()->item(rowB, CCamerasDlg::OffsetColumn)->text(), "-01:00:00");
        cameras.reject();
    });
    EXPECT_EQ(ListPaths(), (QStringList{a1, b1}));
    // The second picture is b1. After reject it still has its camera time of 15:05, so a
    // remembered offset is shown but never changes a picture until it is applied.
    EXPECT_EQ(std::next(window->Pictures().begin())->captureTime,
              ParseExifDateTime(u"2026:06:20 15:05:00"));
}

TEST_F(CamerasWindowTest, AnOffsetThatIsNoOffsetKeepsTheWindowOpenAndChangesNothing) {
    const QString folder = MakeFolder(QStringLiteral("cards"));
    AddFiles({CameraPicture(folder, "a.jpg", "A", "2026:06:20 14:00:00"),
              CameraPicture(folder, "b.jpg", "B", "2026:06:20 15:00:00")});
    const QStringList before = ListPaths();
    WithCamerasWindow([&](CCamerasDlg& cameras) {
        // "an hour" is not in the ±HH:MM:SS form. Accepting shows a message box, answered with the
        // queued Ok, and the window stays open.
        cameras.SetOffsetText(RowOf(cameras, u"Velmora B"), QStringLiteral("an hour"));
        prompter.QueueAnswer(MessageAnswer::Ok);
        cameras.accept();
        EXPECT_TRUE(cameras.isVisible());
        ASSERT_FALSE(prompter.Shown().empty());
        EXPECT_TRUE(prompter.Shown().back().text.startsWith(
            "The offset of Velmora B is not a clock offset."));
    });
    EXPECT_EQ(ListPaths(), before);
}

TEST_F(CamerasWindowTest, SuggestionsAndTwoPicturesOfOneMomentGiveTheOffset) {
    // 3792 s is 3600 + 180 + 12, that is 1 h 03 min 12 s. To line up with A, B needs the negative
    // of that offset, -01:03:12.
    TwoCameraEvent(30, 3792); // B runs 1 h 03 min 12 s fast
    ASSERT_EQ(window->Pictures().size(), 60u);
    WithCamerasWindow([&](CCamerasDlg& cameras) {
        const int rowA = RowOf(cameras, u"Velmora A");
        const int rowB = RowOf(cameras, u"Velmora B");
        // Marking another reference cancels a suggestion still being worked out.
        cameras.SuggestOffsets();
        // MarkReference is called while the suggestion is still being worked out. The run is
        // expected to stop at once.
        cameras.MarkReference(rowB);
        EXPECT_FALSE(cameras.SuggestionRunning());
        // The 100 ms wait gives a cancelled result a chance to arrive late. The loop then checks
        // that no suggested offset reached either row.
        QTest::qWait(100);
        for (const int row : {rowA, rowB}) {
            const QString shown = cameras.Table()->item(row, CCamerasDlg::SuggestedColumn)->text();
            EXPECT_TRUE(shown.isEmpty() || shown == "reference") << shown.toStdString();
        }

        cameras.MarkReference(rowA);
        // With A as the reference, the suggestion for B is measured against A's clock.
        cameras.SuggestOffsets();
        EXPECT_TRUE(cameras.SuggestionRunning()) << "worked out off the window's thread";
        WaitForSuggestions(cameras);
        QTableWidget& table = *cameras.Table();
        EXPECT_EQ(table.item(rowA, CCamerasDlg::SuggestedColumn)->text(), "reference");
        // Every moment taken to the second by both: the least uncertainty.
        EXPECT_EQ(table.item(rowB, CCamerasDlg::SuggestedColumn)->text(), "-01:03:12 +/- 1 s");
        EXPECT_EQ(table.item(rowB, CCamerasDlg::OffsetColumn)->text(), "+00:00:00")
            << "a suggestion is only taken when the user takes it";
        // UseSuggestion copies the suggested value into the Offset column. Until then the offset
        // stays at +00:00:00.
        cameras.UseSuggestion(rowB);
        EXPECT_EQ(table.item(rowB, CCamerasDlg::OffsetColumn)->text(), "-01:03:12");

        // The same from two pictures: the lists open at two pictures of one
        // moment, and any other two of one moment give it too.
        cameras.SetOffsetText(rowB, QStringLiteral("+00:00:00"));
        std::optional<std::int64_t> opened;
        WhenModalShown<CSameMomentDlg>([&](CSameMomentDlg& pick) {
            // ChosenOffset is read before any selection changes. It shows that the lists opened on
            // a pair that already gives -3792 seconds.
            opened = pick.ChosenOffset();
            // Row 4 is picked in both lists. The test expects that pair to be one moment for both
            // cameras and so to give the same offset.
            pick.CameraList()->setCurrentRow(4);
            pick.ReferenceList()->setCurrentRow(4);
            pick.accept();
        });
        cameras.SetFromTwoPictures(rowB);
        EXPECT_EQ(opened, -3792);
        EXPECT_EQ(table.item(rowB, CCamerasDlg::OffsetColumn)->text(), "-01:03:12");
        cameras.reject();
    });
}

TEST_F(CamerasWindowTest, UseSuggestionWithoutASelectionTakesEverySuggestionShown) {
    // -125 s means B runs 2 min 5 s slow, so the offset that puts B on A's clock is +00:02:05.
    TwoCameraEvent(30, -125); // B runs 2 min 5 s slow
    WithCamerasWindow([&](CCamerasDlg& cameras) {
        QTableWidget& table = *cameras.Table();
        QPushButton* use = nullptr;
        // The button is found by its caption. If several buttons carried it, the loop would keep
        // the last one.
        for (QPushButton* button : cameras.findChildren<QPushButton*>()) {
            use = button->text() == "Use Suggestion" ? button : use;
        }
        ASSERT_NE(use, nullptr);
        table.clearSelection();
        // Nothing suggested yet: a box says so.
        prompter.QueueAnswer(MessageAnswer::Ok);
        QTest::mouseClick(use, Qt::LeftButton);
        // With no suggestions worked out yet, the button shows this one message and changes no
        // offset.
        EXPECT_EQ(prompter.MessageTexts(),
                  QStringList{"There is no suggestion to use yet: click Suggest first."});

        cameras.SuggestOffsets();
        WaitForSuggestions(cameras);
        const int rowB = RowOf(cameras, u"Velmora B");
        ASSERT_FALSE(table.selectionModel()->hasSelection());
        QTest::mouseClick(use, Qt::LeftButton);
        // The count stays at 1: with no row selected, the button takes every suggestion shown and
        // opens no new box.
        EXPECT_EQ(prompter.MessageTexts().size(), 1);
        EXPECT_EQ(table.item(rowB, CCamerasDlg::OffsetColumn)->text(), "+00:02:05");
        // There are only two rows, so 1 - rowB is camera A's row. A is the reference, so its
        // offset stays at +00:00:00.
        EXPECT_EQ(table.item(1 - rowB, CCamerasDlg::OffsetColumn)->text(), "+00:00:00");

        // The reference selected: it has no suggestion of its own.
        table.selectRow(1 - rowB);
        prompter.QueueAnswer(MessageAnswer::Ok);
        QTest::mouseClick(use, Qt::LeftButton);
        ASSERT_EQ(prompter.MessageTexts().size(), 2);
        EXPECT_EQ(prompter.MessageTexts()[1], "There is no suggestion for Velmora A.");
        cameras.reject();
    });
}

TEST_F(CamerasWindowTest, AnOffsetWithoutItsSignIsRefused) {
    const QString folder = MakeFolder(QStringLiteral("cards"));
    AddFiles({CameraPicture(folder, "a.jpg", "A", "2026:06:20 14:00:00"),
              CameraPicture(folder, "b.jpg", "B", "2026:06:21 15:00:00")});
    WithCamerasWindow([&](CCamerasDlg& cameras) {
        const int rowB = RowOf(cameras, u"Velmora B");
        // "25:00:00" has no leading sign and is refused, even though its digits would be a valid
        // offset.
        cameras.SetOffsetText(rowB, QStringLiteral("25:00:00"));
        prompter.QueueAnswer(MessageAnswer::Ok);
        cameras.accept();
        EXPECT_TRUE(cameras.isVisible());
        EXPECT_EQ(
            prompter.MessageTexts(),
            QStringList{"The offset of Velmora B is not a clock offset. Write it as +HH:MM:SS or "
                        "-HH:MM:SS, for example -01:03:12."});
        // With its sign it is taken.
        cameras.SetOffsetText(rowB, QStringLiteral(" -25:00:00"));
        cameras.accept();
    });
    // Both pictures now show the same time. The sort keeps them in their earlier order, a then b.
    EXPECT_EQ(GridColumn(2), (QStringList{"2026-06-20 14:00:00", "2026-06-20 14:00:00"}));
}

TEST_F(CamerasWindowTest, TwoBodiesOfOneModelAreSplitByFolder) {
    const QString first = MakeFolder(QStringLiteral("card1"));
    const QString second = MakeFolder(QStringLiteral("card2"));
    // All three pictures are camera A, so the table starts with one row. The card folders alone
    // tell the two bodies apart.
    AddFiles({CameraPicture(first, "a.jpg", "A", "2026:06:20 14:00:00"),
              CameraPicture(second, "b.jpg", "A", "2026:06:20 15:00:00"),
              CameraPicture(second, "c.jpg", "A", "2026:06:20 15:01:00")});
    WithCamerasWindow([&](CCamerasDlg& cameras) {
        ASSERT_EQ(cameras.Table()->rowCount(), 1);
        // Splitting adds a row named after the folder. Row 0 is the only row before the split.
        cameras.SplitByFolder(0);
        ASSERT_EQ(cameras.Table()->rowCount(), 2);
        const int row = RowOf(cameras, u"Velmora A [card2]");
        ASSERT_GE(row, 0);
        EXPECT_EQ(cameras.Table()->item(row, CCamerasDlg::PicturesColumn)->text(), "2");
        cameras.SetOffsetText(row, QStringLiteral("-01:00:00"));
        cameras.accept();
    });
    // Only the card2 row gets the offset: b moves from 15:00 to 14:00 and c from 15:01 to 14:01. a
    // on card1 keeps 14:00.
    EXPECT_EQ(GridColumn(2),
              (QStringList{"2026-06-20 14:00:00", "2026-06-20 14:00:00", "2026-06-20 14:01:00"}));
}

// Two A bodies on two cards and one C camera. The split and the chosen reference should be brought
// back when the same files are loaded again.
TEST_F(CamerasWindowTest, SplitsAndAChosenReferenceAreOfferedAtTheNextLoad) {
    const QString first = MakeFolder(QStringLiteral("card1"));
    const QString second = MakeFolder(QStringLiteral("card2"));
    const QStringList files{CameraPicture(first, "a.jpg", "A", "2026:06:20 14:00:00"),
                            CameraPicture(second, "b.jpg", "A", "2026:06:20 15:00:00"),
                            CameraPicture(second, "c.jpg", "A", "2026:06:20 15:01:00"),
                            CameraPicture(second, "d.jpg", "C", "2026:06:20 15:02:00")};
    AddFiles(files);
    WithCamerasWindow([&](CCamerasDlg& cameras) {
        // A has three pictures against C's one, so it is the default reference, and the line gives
        // that reason.
        EXPECT_EQ(cameras.ReferenceLine()->text(),
                  "Reference: Velmora A (the camera with the most pictures)");
        cameras.SplitByFolder(RowOf(cameras, u"Velmora A"));
        cameras.MarkReference(RowOf(cameras, u"Velmora A [card1]"));
        EXPECT_EQ(cameras.ReferenceLine()->text(), "Reference: Velmora A [card1] (chosen by you)");
        cameras.SetOffsetText(RowOf(cameras, u"Velmora A [card2]"), QStringLiteral("-01:00:00"));
        cameras.accept();
    });
    QTest::mouseClick(window->Controls().clear, Qt::LeftButton);
    WaitForLoad();
    AddFiles(files);
    WithCamerasWindow([&](CCamerasDlg& cameras) {
        // Three rows come back: A on card1, A on card2, and C. The split is restored without
        // splitting again.
        ASSERT_EQ(cameras.Table()->rowCount(), 3);
        const int row = RowOf(cameras, u"Velmora A [card2]");
        ASSERT_GE(row, 0);
        EXPECT_EQ(cameras.Table()->item(row, CCamerasDlg::OffsetColumn)->text(), "-01:00:00");
        EXPECT_EQ(cameras.ReferenceRow(), RowOf(cameras, u"Velmora A [card1]"));
        EXPECT_EQ(cameras.ReferenceLine()->text(),
                  "Reference: Velmora A [card1] (chosen at an earlier event)");
        cameras.reject();
    });
    // Nothing was applied: the pictures keep their camera and times.
    EXPECT_EQ(GridColumn(2).at(1), "2026-06-20 15:00:00");
}

TEST_F(CamerasWindowTest, GpsTimesMeasureAClockAndMakeAPhoneTheReference) {
    const QString folder = MakeFolder(QStringLiteral("gps"));
    const CaptureTime start = ParseExifDateTime(u"2026:06:20 14:00:00");
    QStringList files;
    // B (1 h 10 min 7 s fast, most pictures) and a phone, both with GPS times.
    for (int i = 0; i < 12; ++i) {
        // The moments are evenly 97 s apart here, since GPS times give an absolute measure and
        // need no irregular shape to line up.
        const CaptureTime moment = start + i * 97;
        std::tm utc{};
        // The moment is handed to gmtime as seconds. The resulting UTC fields become both the GPS
        // date stamp and the GPS time stamp of each picture.
        const std::time_t time = static_cast<std::time_t>(moment);
#ifdef _WIN32
        gmtime_s(&utc, &time);
#else
        gmtime_r(&time, &utc);
#endif
        char date[32];
        std::snprintf(date, sizeof date, "%04d:%02d:%02d", utc.tm_year + 1900, utc.tm_mon + 1,
                      utc.tm_mday);
        for (const bool phone : {false, true}) {
            // The phone skips i = 3, 7 and 11, leaving 9 phone pictures against B's 12. That is
            // why B has the most pictures while the reference line counts 9.
            if (phone && i % 4 == 3) {
                continue;
            }
            fixture::CameraPicture picture;
            // The phone's clock equals the moment, which matches its GPS time. B adds 4207 s, that
            // is 1 h 10 min 7 s.
            const std::string when = ExifText(moment + (phone ? 0 : 4207));
            picture.dateTimeOriginal = when;
            picture.make = phone ? "Apple" : "Velmora";
            picture.model = phone ? "iPhone 15" : "B";
            picture.gpsDateStamp = date;
            picture.gpsTimeStamp = {static_cast<std::uint32_t>(utc.tm_hour),
                                    static_cast<std::uint32_t>(utc.tm_min),
                                    static_cast<std::uint32_t>(utc.tm_sec * 100 + 40)};
            const fs::path path = fs::path(folder.toStdU16String()) /
                                  (std::string(phone ? "p" : "b") + std::to_string(i) + ".jpg");
            fixture::WriteBytes(path, fixture::CameraJpeg(picture));
            files << QString::fromStdU16String(path.u16string());
        }
    }
    AddFiles(files);
    WithCamerasWindow([&](CCamerasDlg& cameras) {
        const int rowB = RowOf(cameras, u"Velmora B");
        // B is in row 0 because it has the most pictures, yet the phone becomes the reference
        // because its clock agrees with GPS.
        ASSERT_EQ(rowB, 0) << "the most pictures";
        EXPECT_EQ(cameras.ReferenceRow(), RowOf(cameras, u"Apple iPhone 15"));
        EXPECT_EQ(cameras.ReferenceLine()->text(),
                  "Reference: Apple iPhone 15 (its clock agrees with GPS time on 9 pictures)");
        cameras.SuggestOffsets();
        WaitForSuggestions(cameras);
        QTableWidget& table = *cameras.Table();
        EXPECT_EQ(table.item(rowB, CCamerasDlg::SuggestedColumn)->text(),
                  "-01:10:07 (GPS, 12 pictures)");
        // The confidence text comes from the GPS-based suggestion, shown with two decimals.
        EXPECT_EQ(table.item(rowB, CCamerasDlg::ConfidenceColumn)->text(), "1.00");
        // The window grew to show the suggestion whole.
        ProcessEvents();
        const QHeaderView& header = *table.horizontalHeader();
        // The right edge of the Confidence column must lie inside the viewport, which shows that
        // the window widened to fit the longer suggestion text.
        EXPECT_LE(header.sectionViewportPosition(CCamerasDlg::ConfidenceColumn) +
                      header.sectionSize(CCamerasDlg::ConfidenceColumn),
                  table.viewport()->width());
        EXPECT_FALSE(table.horizontalScrollBar()->isVisible());
        cameras.UseSuggestion(rowB);
        EXPECT_EQ(table.item(rowB, CCamerasDlg::OffsetColumn)->text(), "-01:10:07");
        cameras.accept();
    });
    // After B's -01:10:07, its first picture and the phone's first picture both show 14:00:00 at
    // the top of the grid.
    EXPECT_EQ(GridColumn(2).at(0), "2026-06-20 14:00:00");
    EXPECT_EQ(GridColumn(2).at(1), "2026-06-20 14:00:00");
}

TEST_F(CamerasWindowTest, TheTimeAdjustmentOpensAtTheCorrectedTimeAndOkKeepsTheCorrection) {
    const QString folder = MakeFolder(QStringLiteral("cards"));
    AddFiles({CameraPicture(folder, "b.jpg", "B", "2026:06:20 15:00:00")});
    WithCamerasWindow([&](CCamerasDlg& cameras) {
        cameras.SetOffsetText(0, QStringLiteral("-01:00:00"));
        cameras.accept();
    });
    const PictureEntry& entry = *window->Pictures().begin();
    const CaptureTime corrected = ParseExifDateTime(u"2026:06:20 14:00:00");
    // The camera offset changed the picture's capture time itself. It was not only displayed
    // differently.
    ASSERT_EQ(entry.captureTime, corrected);

    QString opened;
    // The handler records the time text the dialog was opened with and accepts it unchanged.
    WhenModalShown<CAdjustPictureTimeDlg>([&](CAdjustPictureTimeDlg& dialog) {
        opened = dialog.timeText;
        dialog.accept();
    });
    // menuAnswer makes the right-click menu return the adjust command without a real menu being
    // shown.
    menuAnswer = CVelmoraDlg::AdjustCommand;
    RightClick(1);
    WaitForLoad();

    EXPECT_EQ(opened, "2026-06-20 14:00:00");
    EXPECT_EQ(entry.captureTime, corrected);
    // Accepting the corrected time as it stands does not mark it as set by hand, so a later camera
    // offset still applies to it.
    EXPECT_FALSE(entry.timeReplaced); // a new offset still shifts it
    EXPECT_EQ(GridColumn(2), QStringList{"2026-06-20 14:00:00"});
}

TEST_F(CamerasWindowTest, ATimeAdjustedByHandIsNotShiftedAndTheButtonFollowsTheBusyState) {
    prompter.QueueAnswer(MessageAnswer::Ok);
    // With no pictures loaded, the Cameras button shows a box instead of opening the window.
    QTest::mouseClick(window->Controls().cameras, Qt::LeftButton); // nothing loaded: a box
    ASSERT_EQ(prompter.Shown().size(), 1u);
    EXPECT_TRUE(prompter.Shown()[0].text.startsWith("There are no pictures yet."));

    const QString folder = MakeFolder(QStringLiteral("cards"));
    const QString b = CameraPicture(folder, "b.jpg", "B", "2026:06:20 15:00:00");
    AddFiles({b});
    // EnableInputControls toggles the Cameras button together with the other input controls.
    window->EnableInputControls(false);
    EXPECT_FALSE(window->Controls().cameras->isEnabled());
    window->EnableInputControls(true);
    EXPECT_TRUE(window->Controls().cameras->isEnabled());

    // This time is set as if by hand. The -01:00:00 offset applied below must leave it at
    // 12:00:00.
    ReplaceCaptureTime((*window->Pictures().begin()), ParseExifDateTime(u"2026:06:20 12:00:00"));
    WithCamerasWindow([&](CCamerasDlg& cameras) {
        cameras.SetOffsetText(0, QStringLiteral("-01:00:00"));
        cameras.accept();
    });
    EXPECT_EQ((*window->Pictures().begin()).captureTime, ParseExifDateTime(u"2026:06:20 12:00:00"));
}

TEST_F(CamerasWindowTest, OpensShowingEveryColumnWholeAndTwentyCamerasAndGrows) {
    const QString folder = MakeFolder(QStringLiteral("cards"));
    QStringList files;
    // 22 distinct long model names give 22 rows with wide camera names, more rows than the window
    // shows at once.
    for (int camera = 0; camera < 22; ++camera) {
        files << CameraPicture(folder, QStringLiteral("c%1.jpg").arg(camera),
                               "Body Model Number " + std::to_string(1000 + camera),
                               "2026:06:20 14:00:00");
    }
    AddFiles(files);
    WithCamerasWindow([&](CCamerasDlg& cameras) {
        cameras.SuggestOffsets(); // the Suggested and Confidence columns filled
        WaitForSuggestions(cameras);
        ProcessEvents();
        QTableWidget& table = *cameras.Table();
        ASSERT_EQ(table.rowCount(), 22);
        const QHeaderView& header = *table.horizontalHeader();
        for (int column = 0; column < CCamerasDlg::ColumnCount; ++column) {
            SCOPED_TRACE(column);
            // Each column must be at least its size hint, so its header and cells are shown whole.
            EXPECT_GE(header.sectionSize(column), header.sectionSizeHint(column));
            EXPECT_LE(header.sectionViewportPosition(column) + header.sectionSize(column),
                      table.viewport()->width());
        }
        // The last column reaches the table's edge.
        const auto lastEdge = [&] {
            const int last = CCamerasDlg::ColumnCount - 1;
            return header.sectionViewportPosition(last) + header.sectionSize(last);
        };
        EXPECT_EQ(lastEdge(), table.viewport()->width());
        EXPECT_FALSE(table.horizontalScrollBar()->isVisible());
        // Row 19, the twentieth, ends inside the viewport, so twenty cameras are visible without
        // scrolling.
        EXPECT_LE(table.visualRect(table.model()->index(19, 0)).bottom(),
                  table.viewport()->height());

        const QSize before = table.size();
        // Growing the window by 120×80 must grow the table by exactly that much, and the last
        // column must still reach the table's edge.
        cameras.resize(cameras.size() + QSize(120, 80));
        ProcessEvents();
        EXPECT_EQ(table.size(), before + QSize(120, 80));
        EXPECT_EQ(lastEdge(), table.viewport()->width());
    });
}

} // namespace
} // namespace velmora::testing
