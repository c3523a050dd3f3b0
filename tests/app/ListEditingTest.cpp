// Editing the loaded collection through the main window: a new capture time
// for one picture, deleting selected rows, Clear, and the context menu's EXIF
// entry. Real folders of generated JPEG files, every prompt scripted.

#include "FileListTest.h"
#include "ModalDialog.h"
#include "app/CExifInfoShowDlg.h"
#include "app/ResourceIds.h"
#include "app/ThumbnailPreview.h"
#include "app/collection/CAdjustPictureTimeDlg.h"
#include "platform/ControlIds.h"

#include <QDateTimeEdit>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <ctime>

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;

class ListEditingTest : public FileListTest {
protected:
    // Five pictures a..e, one second apart, loaded in that order.
    void LoadFive() {
        for (const char* name : {"a", "b", "c", "d", "e"}) {
            files << Picture(QString("%1.jpg").arg(name),
                             "2011:07:14 10:00:0" + std::to_string(files.size()));
        }
        AddFiles(files);
    }

    // Selects the data cells of `firstRow` to `lastRow` in columns 1 and 2,
    // as a click and a shift-click do.
    void SelectRows(int firstRow, int lastRow) {
        LeftClick(firstRow);
        QTest::mouseClick(Grid().viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          Grid().visualRect(Grid().Model().IndexOf(lastRow, 2)).center());
    }

    void PressDelete() {
        QTest::keyClick(&Grid(), Qt::Key_Delete);
        WaitForLoad();
    }

    // Right-clicks `row` and chooses `command` in the context menu.
    void ContextCommand(int row, std::int32_t command) {
        menuAnswer = command;
        RightClick(row);
        WaitForLoad();
    }

    // Runs the adjustment of `row`; `act` works the dialog and ends it.
    void Adjust(int row, std::function<void(CAdjustPictureTimeDlg&)> act) {
        WhenModalShown<CAdjustPictureTimeDlg>(std::move(act));
        ContextCommand(row, CVelmoraDlg::AdjustCommand);
    }

    // The value mktime gives for a wall-clock time on the local clock.
    static CaptureTime LocalTime(int year, int month, int day, int hour, int minute, int second) {
        std::tm fields{};
        fields.tm_year = year - 1900;
        fields.tm_mon = month - 1;
        fields.tm_mday = day;
        fields.tm_hour = hour;
        fields.tm_min = minute;
        fields.tm_sec = second;
        fields.tm_isdst = -1;
        return std::mktime(&fields);
    }

    CaptureTime TimeOf(const QString& path) const {
        for (const PictureEntry& entry : window->Pictures()) {
            if (entry.sourcePath == path.toStdU16String()) {
                return entry.captureTime;
            }
        }
        ADD_FAILURE() << path.toStdString() << " is not listed";
        return -2;
    }

    QStringList files;
};

TEST_F(ListEditingTest, AdjustedTimeIsStoredOnTheLocalClockAndKeepsTheRow) {
    LoadFive();
    const QString log = window->StatusLog();
    const std::size_t runs = window->Loading().RunsStarted();

    QString mirrored;
    Adjust(2, [&](CAdjustPictureTimeDlg& dialog) {
        EXPECT_EQ(dialog.filePath, files[1]);
        EXPECT_EQ(dialog.timeText, "2011-07-14 10:00:01");
        dialog.timePicker->setDateTime(QDateTime(QDate(2011, 7, 14), QTime(18, 5, 9)));
        mirrored = qobject_cast<QLineEdit*>(FindControl(&dialog, IdcAdjustTimeText))->text();
        dialog.accept();
    });

    EXPECT_EQ(mirrored, "2011-07-14 18:05:09");
    EXPECT_EQ(TimeOf(files[1]), LocalTime(2011, 7, 14, 18, 5, 9));
    // The others keep their times, also the pictures a second before and after.
    EXPECT_EQ(TimeOf(files[0]), LocalTime(2011, 7, 14, 10, 0, 0));
    EXPECT_EQ(TimeOf(files[2]), LocalTime(2011, 7, 14, 10, 0, 2));
    // The rebuilt grid keeps the old row, the completed run the time order.
    EXPECT_EQ(GridColumn(1), files);
    EXPECT_EQ(Grid().GetItemText(2, 2), "2011-07-14 18:05:09");
    EXPECT_EQ(ListPaths(), (QStringList{files[0], files[2], files[3], files[4], files[1]}));
    Grid().ClickHeader(2);
    EXPECT_EQ(Grid().GetItemText(5, 1), files[1]);
    EXPECT_EQ(window->StatusLog(), log); // nothing is logged
    // The grid was redrawn: no loader run, and the window is idle at once.
    EXPECT_EQ(window->Loading().RunsStarted(), runs);
    EXPECT_FALSE(window->IsBusy());

    // The dialog opens at the time the picture has now; OK without touching
    // the picker keeps it.
    const int row = static_cast<int>(GridColumn(1).indexOf(files[1])) + 1;
    Adjust(row, [](CAdjustPictureTimeDlg& dialog) {
        EXPECT_EQ(dialog.timeText, "2011-07-14 18:05:09");
        dialog.accept();
    });
    EXPECT_EQ(TimeOf(files[1]), LocalTime(2011, 7, 14, 18, 5, 9));
    EXPECT_EQ(ListPaths(), (QStringList{files[0], files[2], files[3], files[4], files[1]}));
}

TEST_F(ListEditingTest, AnAdjustedPictureIsExportedInItsNewPlace) {
    LoadFive();
    Adjust(1, [](CAdjustPictureTimeDlg& dialog) {
        dialog.timePicker->setDateTime(QDateTime(QDate(2011, 7, 14), QTime(18, 5, 9)));
        dialog.accept();
    });
    // Each picture goes to the destination its entry took when it was loaded.
    const QDir exportFolder(window->DestinationPath());
    ASSERT_EQ(window->Messages().StartExport(), 1);
    WaitForExportEnd(*window);

    const auto bytes = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QStringList order = {files[1], files[2], files[3], files[4], files[0]};
    for (int i = 0; i < order.size(); ++i) {
        const QString copy =
            exportFolder.filePath(QString("image_%1.jpg").arg(i, 6, 10, QChar('0')));
        EXPECT_EQ(bytes(copy), bytes(order[i])) << copy.toStdString();
    }
}

TEST_F(ListEditingTest, CancelledOrImpossibleAdjustmentsChangeNothing) {
    LoadFive();
    const QString log = window->StatusLog();
    const QStringList shown = GridColumn(2);

    Adjust(1, [](CAdjustPictureTimeDlg& dialog) {
        dialog.timePicker->setDateTime(QDateTime(QDate(2020, 1, 1), QTime(12, 0, 0)));
        dialog.reject();
    });
    EXPECT_EQ(TimeOf(files[0]), LocalTime(2011, 7, 14, 10, 0, 0));
    EXPECT_EQ(GridColumn(2), shown);

    // A picker emptied of its value: the picture keeps its time, not -1.
    Adjust(1, [](CAdjustPictureTimeDlg& dialog) {
        dialog.timePicker->setDateTime(dialog.timePicker->minimumDateTime());
        ASSERT_TRUE(dialog.PickerHoldsNoValue());
        dialog.accept();
    });
    EXPECT_EQ(TimeOf(files[0]), LocalTime(2011, 7, 14, 10, 0, 0));
    EXPECT_EQ(GridColumn(2), shown);

    // A picture taken out of the list behind the grid's back: its row shows
    // no picture any more, so the command opens nothing and changes nothing.
    window->Pictures().remove(*window->Pictures().begin());
    bool staleOpened = false;
    QTimer::singleShot(0, [&staleOpened] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            staleOpened = true;
            dialog->reject();
        }
    });
    ContextCommand(1, CVelmoraDlg::AdjustCommand);
    ProcessEvents();
    EXPECT_FALSE(staleOpened);
    EXPECT_EQ(window->Pictures().size(), 4u);
    EXPECT_EQ(GridColumn(2), shown); // no rebuild

    // While an export walks the list the command is refused: no dialog.
    bool opened = false;
    QTimer::singleShot(0, [&opened] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            opened = true;
            dialog->reject();
        }
    });
    WhileExporting(*window, [&] {
        ContextCommand(1, CVelmoraDlg::AdjustCommand);
        ProcessEvents();
        EXPECT_EQ(window->StatusLog(), log);
    });
    EXPECT_FALSE(opened);
}

// The grid shows the collection: whatever changes it through its edits, the
// rows follow at once, numbered afresh, without a loader run.
TEST_F(ListEditingTest, TheGridFollowsEachEditOfTheCollection) {
    LoadFive();
    PictureCollection& collection = window->Collection();
    const std::size_t runs = window->Loading().RunsStarted();

    collection.Remove({files[1].toStdU16String(), files[3].toStdU16String()});
    EXPECT_EQ(GridColumn(0), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(GridColumn(1), (QStringList{files[0], files[2], files[4]}));
    EXPECT_EQ(Total(), "3");

    // The first picture latest: its row keeps its place, its time is new.
    PictureEntry& first = *collection.Pictures().begin();
    collection.SetCaptureTime(first, ParseExifDateTime(u"2011:07:14 11:00:00"));
    EXPECT_EQ(GridColumn(1), (QStringList{files[0], files[2], files[4]}));
    EXPECT_EQ(ListPaths(), (QStringList{files[2], files[4], files[0]}));

    PictureList kept;
    kept.append(PictureEntry(files[4].toStdU16String(), 0, {}));
    collection.Replace(std::move(kept), {});
    EXPECT_EQ(GridColumn(1), (QStringList{files[4]}));
    EXPECT_EQ(Total(), "1");

    collection.Clear();
    EXPECT_EQ(Total(), "0");
    EXPECT_TRUE(GridColumn(1).isEmpty());
    EXPECT_FALSE(window->Controls().startExport->isEnabled());
    EXPECT_EQ(window->Loading().RunsStarted(), runs);
    EXPECT_FALSE(window->IsBusy());
}

TEST_F(ListEditingTest, DeletingSelectedRowsLogsTheirCount) {
    LoadFive();
    const QString log = window->StatusLog();

    SelectRows(2, 4);
    prompter.QueueAnswer(MessageAnswer::No);
    PressDelete();
    ASSERT_EQ(prompter.Shown().size(), 2u); // the file dialog, then the question
    EXPECT_EQ(prompter.Shown()[1].text, "Are you sure you want to delete this files from list?");
    EXPECT_EQ(prompter.Shown()[1].buttons, MessageButtons::YesNo);
    EXPECT_EQ(prompter.Shown()[1].icon, MessageIcon::Question);
    EXPECT_EQ(window->Pictures().size(), 5u);
    EXPECT_EQ(window->StatusLog(), log);

    const std::size_t runs = window->Loading().RunsStarted();
    prompter.QueueAnswer(MessageAnswer::Yes);
    PressDelete();
    EXPECT_EQ(window->Loading().RunsStarted(), runs); // a redraw, no loader run
    EXPECT_FALSE(window->IsBusy());
    EXPECT_EQ(GridColumn(0), (QStringList{"1", "2"}));
    EXPECT_EQ(GridColumn(1), (QStringList{files[0], files[4]}));
    EXPECT_EQ(ListPaths(), (QStringList{files[0], files[4]}));
    EXPECT_EQ(Total(), "2");
    EXPECT_EQ(window->StatusLog(), log + "\r\n3 files where successful deleted from files list!");

    // One row through the context menu; the thumbnail showed it, so the
    // placeholder returns.
    LeftClick(2);
    ASSERT_EQ(window->ThumbnailPath(), files[4]);
    prompter.QueueAnswer(MessageAnswer::Yes);
    ContextCommand(2, CVelmoraDlg::DeleteCommand);
    EXPECT_EQ(ListPaths(), (QStringList{files[0]}));
    EXPECT_FALSE(window->ThumbnailShown());
    EXPECT_EQ(window->ThumbnailPath(), QString());
    EXPECT_TRUE(window->StatusLog().endsWith(
        "files list!\r\nOne file was successul deleted from files list!"));
}

TEST_F(ListEditingTest, WhatTheSelectionDecides) {
    LoadFive();
    const QString log = window->StatusLog();

    // Nothing selected: nothing asked.
    PressDelete();
    EXPECT_EQ(prompter.Shown().size(), 1u);

    // Only "Creation Time" selected: asked, nothing removed, nothing logged.
    Grid().ClickHeader(2);
    prompter.QueueAnswer(MessageAnswer::Yes);
    PressDelete();
    EXPECT_EQ(prompter.Shown().size(), 2u);
    EXPECT_EQ(window->Pictures().size(), 5u);
    EXPECT_EQ(window->StatusLog(), log);

    // While busy the Delete key is ignored.
    Grid().ClickHeader(1);
    WhileExporting(*window, [&] { PressDelete(); });
    EXPECT_EQ(prompter.Shown().size(), 2u);
    EXPECT_EQ(window->Pictures().size(), 5u);
    const QString logAfterExport = window->StatusLog();

    // "Source File" selects every picture: all of them go.
    Grid().ClickHeader(1);
    prompter.QueueAnswer(MessageAnswer::Yes);
    PressDelete();
    EXPECT_TRUE(window->Pictures().empty());
    EXPECT_EQ(Grid().GetRowCount(), 1);
    EXPECT_EQ(Total(), "0");
    EXPECT_FALSE(window->Controls().startExport->isEnabled());
    EXPECT_EQ(window->StatusLog(),
              logAfterExport + "\r\n5 files where successful deleted from files list!");
}

TEST_F(ListEditingTest, ClearReturnsToAFreshStartWithTheStoredSettings) {
    LoadFive();
    LeftClick(1);
    ASSERT_TRUE(window->ThumbnailShown());
    Store("PicturePrefix", "party_");
    Store("StartIndex", "12");
    window->Controls().prefix->setText("typed_"); // not saved: the field was not left
    const std::size_t runs = window->Loading().RunsStarted();

    QTest::mouseClick(window->Controls().clear, Qt::LeftButton);
    // A redraw: no loader run, and the window is idle at once.
    EXPECT_EQ(window->Loading().RunsStarted(), runs);
    EXPECT_FALSE(window->IsBusy());
    WaitForLoad(); // the log's control follows its text on a short timer

    EXPECT_TRUE(window->Pictures().empty());
    EXPECT_EQ(Grid().GetRowCount(), 1);
    EXPECT_EQ(Grid().GetColumnCount(), 3);
    EXPECT_EQ(window->StatusLog(), "\r\nClean data...");
    EXPECT_EQ(window->Controls().statusLog->toPlainText(), "\nClean data...");
    EXPECT_EQ(Total(), "0");
    EXPECT_FALSE(window->Controls().startExport->isEnabled());
    EXPECT_EQ(window->Controls().prefix->text(), "party_");
    EXPECT_EQ(window->Controls().startIndex->text(), "12");
    EXPECT_FALSE(window->ThumbnailShown());
    EXPECT_EQ(window->ThumbnailPath(), QString());
    const QRect preview = ThumbnailPreview::PreviewRect(window->rect());
    EXPECT_EQ(window->grab().toImage().pixelColor(preview.topLeft() + QPoint(4, 4)),
              QColor(181, 181, 221));
    EXPECT_TRUE(Idle());

    // The collection starts afresh: the same files load again.
    AddFiles(files);
    EXPECT_EQ(window->Pictures().size(), 5u);
}

TEST_F(ListEditingTest, ContextMenuExifEntryNeedsASelectionAndAnExistingFile) {
    LoadFive();

    // A right click does not select: with nothing selected the entry warns.
    prompter.QueueAnswer(MessageAnswer::Ok);
    ContextCommand(1, CVelmoraDlg::ExifCommand);
    ASSERT_EQ(prompter.Shown().size(), 2u);
    EXPECT_EQ(prompter.Shown()[1].text, "No item was selected. Please select a current list file.");
    EXPECT_EQ(prompter.Shown()[1].icon, MessageIcon::Warning);

    // Another row selected: the window shows the right-clicked picture.
    LeftClick(3);
    QString shownPath;
    WhenModalShown<CExifInfoShowDlg>([&](CExifInfoShowDlg& exif) {
        shownPath = qobject_cast<QLineEdit*>(FindControl(&exif, IdcExifPath))->text();
        exif.accept();
    });
    ContextCommand(1, CVelmoraDlg::ExifCommand);
    EXPECT_EQ(shownPath, files[0]);

    // The file goes while the menu is open.
    window->SetMenuPresenter([&](const ContextMenuTable&, QPoint, QWidget*) {
        fs::remove(fs::path(files[1].toStdU16String()));
        return CVelmoraDlg::ExifCommand;
    });
    prompter.QueueAnswer(MessageAnswer::Ok);
    RightClick(2);
    ASSERT_EQ(prompter.Shown().size(), 3u);
    EXPECT_EQ(prompter.Shown()[2].text,
              "Sorry, the selected file doesn't exists. Please select a other file from list.");
    EXPECT_EQ(prompter.Shown()[2].icon, MessageIcon::Warning);
}

// The keyboard alone: Ctrl+O asks for files, Tab leaves the grid, the
// thumbnail follows the current row as the keys move it, and Ctrl+T and
// Ctrl+I act on the current row.
TEST_F(ListEditingTest, TheKeyboardAloneReachesTheCommands) {
    LoadFive();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    prompter.ClearShown();
    prompter.QueueFilesToOpen({});
    QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(prompter.Shown().size(), 1u);
    EXPECT_EQ(prompter.Shown()[0].kind, ShownPrompt::Kind::FilesToOpen);

    Grid().setFocus();
    LeftClick(1);
    QTest::keyClick(&Grid(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(window->ThumbnailFile(), fs::path(files[4].toStdU16String()));
    QTest::keyClick(&Grid(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(window->ThumbnailFile(), fs::path(files[0].toStdU16String()));

    QString adjusted;
    WhenModalShown<CAdjustPictureTimeDlg>([&](CAdjustPictureTimeDlg& dialog) {
        adjusted = dialog.filePath;
        dialog.reject();
    });
    QTest::keyClick(&Grid(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(adjusted, files[0]);
    // A desktop gives the window back its activation when the dialog closes.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    QString shown;
    WhenModalShown<CExifInfoShowDlg>([&](CExifInfoShowDlg& exif) {
        shown = qobject_cast<QLineEdit*>(FindControl(&exif, IdcExifPath))->text();
        exif.accept();
    });
    QTest::keyClick(&Grid(), Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(shown, files[0]);

    QTest::keyClick(&Grid(), Qt::Key_Tab);
    EXPECT_FALSE(Grid().hasFocus());
    EXPECT_EQ(Grid().currentIndex().row(), 0);
}

} // namespace
} // namespace velmora::testing
