// The export wizard over the main window: export type, main folder, the
// date-folder plan on its second page and the export that Finish starts.

#include "MainWindowTestBase.h"
#include "app/ResourceIds.h"
#include "app/export/CExportDateFoldersDlg.h"
#include "app/export/CExportDlg.h"
#include "app/export/CExportIntroPageDlg.h"
#include "app/export/CExportWizard.h"
#include "export/DateFolders.h"
#include "metadata/CaptureTime.h"
#include "platform/ControlIds.h"
#include "platform/GridWidget.h"
#include "platform/SettingsBacking.h"
#include "support/TimeZoneOverride.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QSettings>
#include <QTimer>

#include <gmock/gmock.h>

#include <cstdlib>
#include <ctime>
#include <optional>

namespace velmora::testing {
namespace {

using ::testing::ElementsAre;

// Expected folder paths end with the native separator, as the destinations in the list do.
const QString Separator = QDir::separator();

using fixture::TimeZoneOverride;

// Each test starts with an empty main folder "Export" (kept with a trailing separator) and a
// source folder "camera". The window opens only when Open is called, so settings stored before
// that are what it reads at start-up.
class ExportWizardTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        mainFolder = MakeFolder(QStringLiteral("Export")) + Separator;
        sources = MakeFolder(QStringLiteral("camera"));
    }

    void TearDown() override {
        // The wizard is a child of the window, so it is destroyed first; otherwise the window
        // would delete it while the unique_ptr still owns it.
        wizard.reset();
        window.reset();
        MainWindowTest::TearDown();
    }

    void Open() { window = OpenMainWindow(); }
    void Load(const std::vector<std::pair<QString, std::string_view>>& pictures) {
        LoadPictures(*window, pictures, sources);
    }

    // Puts pictures into the list without files (enough for the plan).
    void AddEntry(const QString& name, CaptureTime time) {
        // These files do not exist, and the destination "stale/" shows whether the plan rewrote an
        // entry.
        window->Pictures().append(
            {(WorkFolder() + Separator + name).toStdU16String(), time, u"stale/"});
    }

    // Presses "Start Export" and runs `script` on the wizard once it is open.
    void RunWizard(const std::function<void(CExportWizard&)>& script) {
        bool ran = false;
        // The zero timer fires inside the modal loop that the click below enters, and the click
        // returns only when the wizard closes. A failed ASSERT leaves only this lambda, so `ran`
        // stays false and is reported.
        QTimer::singleShot(0, window.get(), [&] {
            auto* sheet = window->findChild<CExportWizard*>();
            ASSERT_NE(sheet, nullptr);
            ASSERT_TRUE(sheet->isVisible());
            script(*sheet);
            ran = true;
            // Rejecting a wizard that the script left open lets the click return, so the test
            // cannot hang.
            if (sheet->isVisible()) {
                ADD_FAILURE() << "the wizard is still open";
                sheet->reject();
            }
        });
        window->Controls().startExport->click();
        EXPECT_TRUE(ran);
        EXPECT_EQ(window->findChild<CExportWizard*>(), nullptr) << "the wizard is gone";
    }

    // The wizard as the host sets it up, shown without a modal loop.
    CExportWizard& OpenWizard(const QString& destinationPath) {
        // An empty path leaves the state's destination as it is, which lets tests reach the prompt
        // for a missing main folder.
        if (!destinationPath.isEmpty()) {
            window->ProgramExportState().exportDestination.set(destinationPath.toStdU16String());
        }
        // The wizard is built directly rather than through the button, with the fields the host
        // sets, so a test can drive it step by step.
        wizard =
            std::make_unique<CExportWizard>(window.get(), prompter, window->ProgramExportState());
        wizard->IntroPage()->pictureList = &window->Pictures();
        wizard->mainWindow = &window->Messages();
        wizard->show();
        // Lets the first page's work on showing, such as asking for a missing folder, run before
        // the test looks.
        ProcessEvents();
        return *wizard;
    }

    static QAbstractButton* VisibleButton(CExportWizard& sheet, QWizard::WizardButton which) {
        QAbstractButton* button = sheet.button(which);
        // A hidden button gives null, so tests can check which of Finish, Next or Back is offered.
        return button->isVisible() ? button : nullptr;
    }

    static QRadioButton* Radio(CExportWizard& sheet, int id) {
        // qobject_cast gives null if the control with that id is not a radio button.
        return qobject_cast<QRadioButton*>(FindControl(&sheet, id));
    }

    static QLineEdit* MainFolderEdit(CExportWizard& sheet) {
        return qobject_cast<QLineEdit*>(FindControl(&sheet, IdcMainFolder));
    }

    QStringList Destinations() const {
        QStringList folders;
        // Returns the destinations in list order: one folder per picture, as the plan set them.
        for (const PictureEntry& entry : window->Pictures()) {
            folders << QString::fromStdU16String(entry.destinationPath);
        }
        return folders;
    }

    // A QDir built from a path sorts by name, so expected lists are given in index order.
    static QStringList Files(const QString& folder) { return QDir(folder).entryList(QDir::Files); }

    std::unique_ptr<CVelmoraDlg> window;
    std::unique_ptr<CExportWizard> wizard;
    QString mainFolder;
    QString sources;
};

TEST_F(ExportWizardTest, OneFolderFinishCopiesEveryPictureIntoTheMainFolder) {
    // The main window's destination as typed, without its trailing separator.
    Store(QStringLiteral("DestinationPath"), mainFolder.chopped(1));
    // A stored 1 selects the one-folder export; the table test further down shows that any other
    // value selects date folders.
    Store(QStringLiteral("LastExportType"), 1);
    Open();
    Load({{QStringLiteral("a.jpg"), "2011:05:07 09:00:00"},
          {QStringLiteral("bb.jpg"), "2011:05:08 09:00:00"},
          {QStringLiteral("c.jpg"), "2011:05:09 09:00:00"}});

    RunWizard([&](CExportWizard& sheet) {
        EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Velmora - Export Wizard"));
        EXPECT_TRUE(Radio(sheet, IdcOneFolderRadio)->isChecked());
        EXPECT_FALSE(Radio(sheet, IdcDateFoldersRadio)->isChecked());
        EXPECT_NE(VisibleButton(sheet, QWizard::FinishButton), nullptr);
        // With one folder there is no second page, so Finish replaces Next.
        EXPECT_EQ(VisibleButton(sheet, QWizard::NextButton), nullptr);
        EXPECT_EQ(VisibleButton(sheet, QWizard::BackButton), nullptr);
        sheet.button(QWizard::FinishButton)->click();
    });
    // The copying goes on in the worker after the wizard closes, so the test waits for it to end.
    WaitForExportEnd(*window);

    // The state's folder gained the trailing separator that the stored setting lacked.
    EXPECT_EQ(window->ProgramExportState().exportDestination.folder(), mainFolder.toStdU16String());
    EXPECT_THAT(Destinations(), ElementsAre(mainFolder, mainFolder, mainFolder));
    // With no prefix or start index stored, the names run from image_000000 to image_000002 in
    // list order.
    EXPECT_EQ(Files(mainFolder),
              (QStringList{QStringLiteral("image_000000.jpg"), QStringLiteral("image_000001.jpg"),
                           QStringLiteral("image_000002.jpg")}));
    EXPECT_TRUE(window->StatusLog().contains(QStringLiteral("You copied 3 files in")));
    // A clean export asks nothing.
    EXPECT_TRUE(prompter.Shown().empty());
}

TEST_F(ExportWizardTest, VerifyTheCopiesReadsThemBackLeavesAManifestAndIsRemembered) {
    Store(QStringLiteral("DestinationPath"), mainFolder);
    Store(QStringLiteral("LastExportType"), 1);
    Open();
    Load({{QStringLiteral("a.jpg"), "2011:05:07 09:00:00"},
          {QStringLiteral("bb.jpg"), "2011:05:08 09:00:00"}});

    RunWizard([&](CExportWizard& sheet) {
        QCheckBox* verify = sheet.IntroPage()->VerifyBox();
        EXPECT_EQ(verify->text(), QStringLiteral("Verify the copies"));
        EXPECT_TRUE(verify->isVisible());
        EXPECT_FALSE(verify->isChecked()); // off until chosen
        verify->click();
        sheet.button(QWizard::FinishButton)->click();
    });
    WaitForExportEnd(*window);

    // The choice is stored as the integer 1.
    EXPECT_EQ(Stored(QStringLiteral("VerifyCopies")).toInt(), 1);
    EXPECT_EQ(Files(mainFolder),
              (QStringList{QStringLiteral("image_000000.jpg"), QStringLiteral("image_000001.jpg"),
                           QStringLiteral("velmora-manifest.csv")}));
    QFile manifest(mainFolder + QStringLiteral("velmora-manifest.csv"));
    ASSERT_TRUE(manifest.open(QIODevice::ReadOnly));
    const QByteArray rows = manifest.readAll();
    // The manifest starts with a header row ending in CRLF, and its first data row starts with the
    // first copy's name.
    EXPECT_TRUE(
        rows.startsWith("copy,source,size,sha256,capture_time,offset\r\nimage_000000.jpg,"));
    // The capture time is followed by an empty offset column.
    EXPECT_TRUE(rows.contains(",2011:05:08 09:00:00,\r\n"));
    EXPECT_TRUE(window->StatusLog().contains(
        QStringLiteral("All 2 copies were read back from the disk and equal their sources")));
    EXPECT_TRUE(prompter.Shown().empty());

    // The next run offers the choice made; unchecked, it is stored so.
    RunWizard([&](CExportWizard& sheet) {
        QCheckBox* verify = sheet.IntroPage()->VerifyBox();
        EXPECT_TRUE(verify->isChecked());
        // The state follows the check box at once, not only at Finish.
        EXPECT_TRUE(window->ProgramExportState().verifyCopies);
        verify->click();
        EXPECT_FALSE(window->ProgramExportState().verifyCopies);
        sheet.reject();
    });
    // Rejecting the wizard does not undo the choice, because it was stored when the box was
    // clicked.
    EXPECT_EQ(Stored(QStringLiteral("VerifyCopies")).toInt(), 0);
}

TEST_F(ExportWizardTest, DateFoldersShowOneRowPerDayAndTheCopiesGoIntoThem) {
    Store(QStringLiteral("DestinationPath"), mainFolder);
    // No LastExportType is stored, so the wizard opens on date folders.
    Open();
    // 23:59:59 still falls on the first day, and 00:00:00 starts the second: two folders for three
    // pictures.
    Load({{QStringLiteral("a.jpg"), "2011:05:07 09:00:00"},
          {QStringLiteral("bb.jpg"), "2011:05:07 23:59:59"},
          {QStringLiteral("c.jpg"), "2011:05:08 00:00:00"}});
    const QString day1 = mainFolder + QStringLiteral("2011-05-07") + Separator;
    const QString day2 = mainFolder + QStringLiteral("2011-05-08") + Separator;

    RunWizard([&](CExportWizard& sheet) {
        EXPECT_TRUE(Radio(sheet, IdcDateFoldersRadio)->isChecked());
        ASSERT_NE(VisibleButton(sheet, QWizard::NextButton), nullptr);
        sheet.button(QWizard::NextButton)->click();
        ProcessEvents();

        // Next leads to the date-folder page, which offers Finish and no Back.
        ASSERT_EQ(sheet.currentId(), CExportWizard::DateFoldersPageId);
        EXPECT_NE(VisibleButton(sheet, QWizard::FinishButton), nullptr);
        EXPECT_EQ(VisibleButton(sheet, QWizard::BackButton), nullptr);
        // The plan is made when the page opens, before anything is copied.
        EXPECT_THAT(Destinations(), ElementsAre(day1, day1, day2));
        GridWidget& grid = sheet.DateFoldersPage()->Grid();
        // One header row plus one row per day, with six columns.
        ASSERT_EQ(grid.GetRowCount(), 3);
        ASSERT_EQ(grid.GetColumnCount(), 6);
        // Each folder's preview: how many pictures, the first and the last name.
        const QStringList expected[] = {
            {QStringLiteral("No."), QStringLiteral("Date Time Folders"),
             QStringLiteral("Full Destination"), QStringLiteral("Pictures"),
             QStringLiteral("First File"), QStringLiteral("Last File")},
            {QStringLiteral("1"), QStringLiteral("2011-05-07"), day1, QStringLiteral("2"),
             QStringLiteral("image_000000.jpg"), QStringLiteral("image_000001.jpg")},
            {QStringLiteral("2"), QStringLiteral("2011-05-08"), day2, QStringLiteral("1"),
             QStringLiteral("image_000000.jpg"), QStringLiteral("image_000000.jpg")}};
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 6; ++column) {
                EXPECT_EQ(grid.GetItemText(row, column), expected[row][column])
                    << row << "," << column;
            }
        }
        EXPECT_EQ(grid.columnWidth(0), 50);
        EXPECT_EQ(grid.columnWidth(1), 110);
        EXPECT_EQ(grid.columnWidth(2), 360);
        for (int column = 1; column < 6; ++column) {
            // Columns 1 to 5 of the two folder rows take different backgrounds; column 0 is not
            // checked.
            EXPECT_EQ(grid.GetItemBkColour(1, column), QColor(200, 212, 230));
            EXPECT_EQ(grid.GetItemBkColour(2, column), QColor(241, 241, 241));
        }
        EXPECT_EQ(sheet.DateFoldersPage()->Summary().text(),
                  QStringLiteral("3 pictures will be copied into 2 folders."));
        RenderToPng(sheet, QStringLiteral("export-wizard-date-folders"));
        sheet.button(QWizard::FinishButton)->click();
    });
    WaitForExportEnd(*window);

    // The index starts again in every date folder.
    EXPECT_EQ(Files(day1), (QStringList{QStringLiteral("image_000000.jpg"),
                                        QStringLiteral("image_000001.jpg")}));
    EXPECT_EQ(Files(day2), QStringList{QStringLiteral("image_000000.jpg")});
    // Files lists only files, so the day subfolders do not count: nothing lands in the main folder
    // itself.
    EXPECT_TRUE(Files(mainFolder).isEmpty());
    EXPECT_TRUE(window->StatusLog().contains(QStringLiteral("You copied 3 files in")));
}

TEST_F(ExportWizardTest, PicturesWithoutAUsableDayGoToTodayOrStayInTheMainFolder) {
#ifdef _WIN32
    GTEST_SKIP() << "needs a zone ahead of UTC, and Windows reads times in the system's zone";
#endif
    const TimeZoneOverride tokyo("Asia/Tokyo"); // ahead of UTC: time 0 has no local day start
    Store(QStringLiteral("DestinationPath"), mainFolder);
    Open();
    // Time 0 leaves the picture in the main folder (first destination below).
    AddEntry(QStringLiteral("no-exif.jpg"), 0);
    // Time -1 sends the picture to today's folder (second destination below).
    AddEntry(QStringLiteral("no-date.jpg"), -1);
    AddEntry(QStringLiteral("dated.jpg"), LocalCaptureTime(2011, 5, 7, 9, 0, 0));
    CExportWizard& sheet = OpenWizard(mainFolder);

    sheet.button(QWizard::NextButton)->click();
    ProcessEvents();

    // Today's folder name is worked out from the current time, with the same functions the plan
    // uses.
    const QString today = QString::fromStdU16String(DateFolderText(DayStartOf(std::time(nullptr))));
    EXPECT_THAT(Destinations(), ElementsAre(mainFolder, mainFolder + today + Separator,
                                            mainFolder + QStringLiteral("2011-05-07") + Separator));
    GridWidget& grid = sheet.DateFoldersPage()->Grid();
    ASSERT_EQ(grid.GetRowCount(), 4);
    // The dated folders follow the day, 2011-05-07 before today, and not the list order.
    EXPECT_EQ(grid.GetItemText(1, 0), QStringLiteral("1"));
    EXPECT_EQ(grid.GetItemText(1, 1), QStringLiteral("2011-05-07"));
    EXPECT_EQ(grid.GetItemText(2, 0), QStringLiteral("2"));
    EXPECT_EQ(grid.GetItemText(2, 1), today);
    // The picture without a day stays in the main folder: a last row without
    // a number shows it, so that the preview accounts for every picture.
    EXPECT_EQ(grid.GetItemText(3, 0), QString());
    EXPECT_EQ(grid.GetItemText(3, 1), QStringLiteral("(no date)"));
    EXPECT_EQ(grid.GetItemText(3, 2), mainFolder);
    EXPECT_EQ(grid.GetItemText(3, 3), QStringLiteral("1"));
    // The main folder, holding the picture without a day, counts as the third folder.
    EXPECT_EQ(sheet.DateFoldersPage()->Summary().text(),
              QStringLiteral("3 pictures will be copied into 3 folders."));
}

// The first page previews a one-folder export with the main window's prefix
// and start index: the count, the folder and its first and last name, and
// names already taken there; Finish then asks about them.
TEST_F(ExportWizardTest, TheFirstPagePreviewsTheOneFolderExport) {
    Store(QStringLiteral("DestinationPath"), mainFolder);
    Store(QStringLiteral("LastExportType"), 1);
    Store(QStringLiteral("PicturePrefix"), QStringLiteral("Trip_"));
    Store(QStringLiteral("StartIndex"), 5);
    {
        // This name is the second of the three the export will use (Trip_000005 to Trip_000007),
        // so one name is taken.
        QFile earlier(mainFolder + QStringLiteral("Trip_000006.jpg"));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    }
    Open();
    Load({{QStringLiteral("a.jpg"), "2011:05:07 09:00:00"},
          {QStringLiteral("bb.jpg"), "2011:05:08 09:00:00"},
          {QStringLiteral("c.jpg"), "2011:05:09 09:00:00"}});
    prompter.QueueChoice(2); // "Cancel" at the question

    RunWizard([&](CExportWizard& sheet) {
        auto* preview = qobject_cast<QLabel*>(FindControl(&sheet, IdcExportPreview));
        ASSERT_NE(preview, nullptr);
        // Prefix Trip_ and start index 5 give 5, 6 and 7 for three pictures; the preview names the
        // folder and its first and last name.
        EXPECT_EQ(preview->text(),
                  QStringLiteral("3 pictures will be copied into 1 folder. 1 of their names is "
                                 "taken: Finish asks what to do.\n") +
                      mainFolder + QStringLiteral(": Trip_000005.jpg to Trip_000007.jpg"));
        RenderToPng(sheet, QStringLiteral("export-wizard-preview"));

        Radio(sheet, IdcDateFoldersRadio)->click();
        // With date folders the preview gives only the count, since the folders appear on the next
        // page.
        EXPECT_EQ(preview->text(), QStringLiteral("3 pictures will be copied into the folders of "
                                                  "their days; Next shows them."));
        Radio(sheet, IdcOneFolderRadio)->click();
        EXPECT_TRUE(preview->text().endsWith(QStringLiteral("Trip_000005.jpg to Trip_000007.jpg")));
        sheet.button(QWizard::FinishButton)->click();
    });

    // Finish asked one question, naming the taken path. The Cancel answer left no export running
    // and no new files.
    ASSERT_EQ(prompter.Shown().size(), 1u);
    EXPECT_TRUE(prompter.Shown()[0].text.contains(mainFolder + QStringLiteral("Trip_000006.jpg")));
    EXPECT_FALSE(window->ExportInProgress());
    EXPECT_EQ(Files(mainFolder), QStringList{QStringLiteral("Trip_000006.jpg")});
}

TEST_F(ExportWizardTest, TheStoredExportTypeChoosesTheRadioAndTheButton) {
    struct Case {
        std::optional<QVariant> stored;
        bool oneFolder;
    };
    // Only an integer 1 selects one folder; 0, a missing value, 7 and a string all select date
    // folders.
    const Case cases[] = {{QVariant(1), true},
                          {QVariant(0), false},
                          {std::nullopt, false},
                          {QVariant(7), false},
                          {QVariant(QStringLiteral("one")), false}};
    Store(QStringLiteral("DestinationPath"), mainFolder);
    Open();
    for (const Case& c : cases) {
        {
            // The settings object is scoped so that it is destroyed, and its changes written,
            // before the wizard reads them.
            const std::unique_ptr<QSettings> settings = OpenUserSettings();
            settings->remove(QStringLiteral("LastExportType"));
            if (c.stored) {
                settings->setValue(QStringLiteral("LastExportType"), *c.stored);
            }
        }
        // Each OpenWizard replaces the previous wizard in the unique_ptr, which destroys the old
        // one.
        CExportWizard& sheet = OpenWizard(mainFolder);
        EXPECT_EQ(Radio(sheet, IdcOneFolderRadio)->isChecked(), c.oneFolder);
        EXPECT_EQ(Radio(sheet, IdcDateFoldersRadio)->isChecked(), !c.oneFolder);
        EXPECT_EQ(VisibleButton(sheet, QWizard::FinishButton) != nullptr, c.oneFolder);
        EXPECT_EQ(VisibleButton(sheet, QWizard::NextButton) != nullptr, !c.oneFolder);
    }

    // The radios store the type and switch the button.
    Radio(*wizard, IdcOneFolderRadio)->click();
    // The last wizard opened on date folders (the string case), so this click really changes the
    // stored type to 1.
    EXPECT_EQ(Stored(QStringLiteral("LastExportType")).toInt(), 1);
    EXPECT_NE(VisibleButton(*wizard, QWizard::FinishButton), nullptr);
    Radio(*wizard, IdcDateFoldersRadio)->click();
    EXPECT_EQ(Stored(QStringLiteral("LastExportType")).toInt(), 0);
    EXPECT_NE(VisibleButton(*wizard, QWizard::NextButton), nullptr);
}

TEST_F(ExportWizardTest, BrowseKeepsTheFirstChoiceWhenTheSecondIsCancelledAndFinishReloads) {
    Store(QStringLiteral("DestinationPath"), mainFolder);
    Store(QStringLiteral("LastExportType"), 1);
    Open();
    Load({{QStringLiteral("a.jpg"), "2011:05:07 09:00:00"}});
    const QString chosen = MakeFolder(QStringLiteral("Chosen"));
    const QString expected = chosen + Separator;

    RunWizard([&](CExportWizard& sheet) {
        // The first browse picks a folder; the second is cancelled with an empty answer, and the
        // first choice must survive it.
        prompter.QueueFolder(chosen);
        qobject_cast<QAbstractButton*>(FindControl(&sheet, IdcMainFolderBrowse))->click();
        prompter.QueueFolder(QString());
        qobject_cast<QAbstractButton*>(FindControl(&sheet, IdcMainFolderBrowse))->click();

        EXPECT_EQ(MainFolderEdit(sheet)->text(), expected);
        // Browsing stores the folder with a separator at once and plans the destinations again.
        EXPECT_EQ(Stored(QStringLiteral("DestinationPath")), expected);
        EXPECT_EQ(window->ProgramExportState().exportDestination.folder(),
                  expected.toStdU16String());
        EXPECT_THAT(Destinations(), ElementsAre(expected));
        // Both folder dialogs count as shown, the cancelled one too.
        ASSERT_EQ(prompter.Shown().size(), 2u);
        EXPECT_EQ(prompter.Shown()[0].title, QStringLiteral("Select a Destination Folder"));
        sheet.button(QWizard::FinishButton)->click();
    });
    WaitForExportEnd(*window);

    // The main window took the new destination from the settings.
    EXPECT_EQ(window->DestinationPath(), expected);
    EXPECT_EQ(window->Controls().destination->text(), expected);
    EXPECT_EQ(Files(expected), QStringList{QStringLiteral("image_000000.jpg")});
    EXPECT_TRUE(Files(mainFolder).isEmpty());
}

TEST_F(ExportWizardTest, AMissingMainFolderIsAskedForWhenThePageOpens) {
    Open();
    AddEntry(QStringLiteral("a.jpg"), LocalCaptureTime(2011, 5, 7, 9, 0, 0));
    const QString picked = MakeFolder(QStringLiteral("Picked"));
    // Ok answers the message about the invalid path; the queued folder answers the folder dialog
    // that follows.
    prompter.QueueAnswer(MessageAnswer::Ok);
    prompter.QueueFolder(picked);

    // An empty path leaves the destination unset, so showing the page triggers both prompts.
    CExportWizard& sheet = OpenWizard(QString());

    ASSERT_EQ(prompter.Shown().size(), 2u);
    EXPECT_EQ(prompter.Shown()[0].text,
              QStringLiteral("Destination path file is invalid or does not exists. Please enter a "
                             "valid destination path and try again."));
    EXPECT_EQ(prompter.Shown()[0].icon, MessageIcon::Information);
    EXPECT_EQ(prompter.Shown()[1].title, QStringLiteral("Select Export Folder"));
    const QString expected = picked + Separator;
    EXPECT_EQ(window->ProgramExportState().exportDestination.folder(), expected.toStdU16String());
    EXPECT_EQ(MainFolderEdit(sheet)->text(), expected);
    EXPECT_EQ(Stored(QStringLiteral("DestinationPath")), expected);
    // The main window reloaded its settings at once.
    EXPECT_EQ(window->Controls().destination->text(), expected);

    sheet.button(QWizard::NextButton)->click();
    // Next plans into the picked folder, one date folder below it.
    EXPECT_THAT(Destinations(), ElementsAre(expected + QStringLiteral("2011-05-07") + Separator));
}

TEST_F(ExportWizardTest, NextWithoutAMainFolderStaysOnTheFirstPage) {
    Open();
    AddEntry(QStringLiteral("a.jpg"), LocalCaptureTime(2011, 5, 7, 9, 0, 0));
    prompter.QueueAnswer(MessageAnswer::Ok);
    prompter.QueueFolder(QString()); // the activation prompt is cancelled
    CExportWizard& sheet = OpenWizard(QString());
    // Forgets the prompts from opening, so only those caused by Next are checked.
    prompter.ClearShown();

    // Ok answers the error that Next shows.
    prompter.QueueAnswer(MessageAnswer::Ok);
    sheet.button(QWizard::NextButton)->click();

    EXPECT_EQ(sheet.currentId(), CExportWizard::IntroPageId);
    EXPECT_THAT(
        prompter.MessageTexts(),
        ElementsAre(QStringLiteral("Cannot export data. The destination path is not available.")));
    EXPECT_EQ(prompter.Shown()[0].icon, MessageIcon::Error);
    // Finish is offered now; it closes the wizard without an export.
    ASSERT_NE(VisibleButton(sheet, QWizard::FinishButton), nullptr);
    prompter.QueueAnswer(MessageAnswer::Ok);
    sheet.button(QWizard::FinishButton)->click();
    // Finish accepts the wizard, but no export starts and the placeholder destination stays
    // unplanned.
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_FALSE(window->ExportInProgress());
    EXPECT_THAT(Destinations(), ElementsAre(QStringLiteral("stale/")));
}

TEST_F(ExportWizardTest, TheHostAddsTheSeparatorToTheMainWindowsDestination) {
    Open();
    // Building the host sets the state's destination, adding the separator the given path lacks.
    CExportDlg host(mainFolder.chopped(1), nullptr, prompter, window->ProgramExportState(),
                    window.get());
    EXPECT_EQ(window->ProgramExportState().exportDestination.folder(), mainFolder.toStdU16String());
    // An empty path leaves the destination set earlier unchanged.
    CExportDlg emptyHost(QString(), nullptr, prompter, window->ProgramExportState(), window.get());
    EXPECT_EQ(window->ProgramExportState().exportDestination.folder(), mainFolder.toStdU16String());
}

} // namespace
} // namespace velmora::testing
