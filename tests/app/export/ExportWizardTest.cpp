// The export wizard: export type, main folder, the date-folder plan on its
// second page and what Finish hands to the main window.

#include "ExportTestWindow.h"
#include "app/export/CExportDateFoldersDlg.h"
#include "app/export/CExportDlg.h"
#include "app/export/CExportIntroPageDlg.h"
#include "app/export/CExportWizard.h"
#include "app/export/WizardSettings.h"
#include "export/DateFolders.h"
#include "harness/WindowTest.h"
#include "metadata/CaptureTime.h"
#include "platform/ControlIds.h"
#include "platform/GridWidget.h"
#include "platform/SettingsBacking.h"

#include <QAbstractButton>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gmock/gmock.h>

#include <cstdlib>
#include <ctime>
#include <optional>

namespace velmora::testing {
namespace {

using ::testing::ElementsAre;

const QString Separator = QDir::separator();

// Sets TZ for the life of the object.
class TimeZoneOverride {
public:
    explicit TimeZoneOverride(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            previous = old;
        }
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~TimeZoneOverride() {
        if (previous) {
            ::setenv("TZ", previous->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

private:
    std::optional<std::string> previous;
};

class ExportWizardTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        window = std::make_unique<ExportTestWindow>(prompter);
        mainFolder = MakeFolder(QStringLiteral("Export")) + Separator;
    }

    void TearDown() override {
        wizard.reset();
        window.reset();
        WindowTest::TearDown();
    }

    void AddPicture(const QString& name, CaptureTime time) {
        window->AddPicture(WorkFolder() + Separator + name, time, QStringLiteral("stale/"));
    }

    // The wizard as the host sets it up, shown without a modal loop.
    CExportWizard& OpenWizard(const QString& destinationPath) {
        if (!destinationPath.isEmpty()) {
            window->exportState.exportDestination.set(destinationPath.toStdU16String());
        }
        wizard = std::make_unique<CExportWizard>(window.get(), prompter, window->exportState);
        wizard->IntroPage()->pictureList = &window->pictureList;
        wizard->mainWindow = &window->Messages();
        wizard->show();
        ProcessEvents();
        return *wizard;
    }

    QAbstractButton* VisibleButton(QWizard::WizardButton which) const {
        QAbstractButton* button = wizard->button(which);
        return button->isVisible() ? button : nullptr;
    }

    QRadioButton* Radio(int id) const {
        return qobject_cast<QRadioButton*>(FindControl(wizard.get(), id));
    }

    QStringList Destinations() const {
        QStringList folders;
        for (const PictureEntry& entry : window->pictureList) {
            folders << QString::fromStdU16String(entry.destinationPath);
        }
        return folders;
    }

    std::unique_ptr<ExportTestWindow> window;
    std::unique_ptr<CExportWizard> wizard;
    QString mainFolder;
};

TEST_F(ExportWizardTest, OneFolderFinishSendsEveryPictureToTheMainFolderAndStartsTheExport) {
    WriteDestinationPathSetting(mainFolder);
    WriteLastExportTypeSetting(1);
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
        AddPicture(QString::fromLatin1(name), LocalCaptureTime(2011, 5, 7, 9, 0, 0));
    }
    CExportWizard& sheet = OpenWizard(mainFolder);

    EXPECT_TRUE(Radio(1037)->isChecked());
    EXPECT_FALSE(Radio(1038)->isChecked());
    EXPECT_NE(VisibleButton(QWizard::FinishButton), nullptr);
    EXPECT_EQ(VisibleButton(QWizard::NextButton), nullptr);
    EXPECT_EQ(VisibleButton(QWizard::BackButton), nullptr);
    EXPECT_EQ(qobject_cast<QLineEdit*>(FindControl(&sheet, 1039))->text(), mainFolder);
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Velmora - Export Wizard"));

    // The main window's own destination is missing: its start question shows
    // that Finish asked it to start; No keeps it from starting.
    window->destinationPath = WorkFolder() + Separator + QStringLiteral("gone");
    prompter.QueueAnswer(MessageAnswer::No);
    sheet.button(QWizard::FinishButton)->click();

    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_THAT(Destinations(), ElementsAre(mainFolder, mainFolder, mainFolder));
    EXPECT_THAT(prompter.MessageTexts(),
                ElementsAre(QStringLiteral("Destination folder path does not exists. If it's "
                                           "possible, the new path will be created. Do you wish to "
                                           "continue?")));
    EXPECT_EQ(window->reloadSettingsCalls, 0);
    EXPECT_FALSE(window->Export().ExportInProgress());
}

TEST_F(ExportWizardTest, OneFolderThroughTheButtonCopiesIntoTheMainFolder) {
    WriteDestinationPathSetting(mainFolder);
    WriteLastExportTypeSetting(1);
    const QString source = MakeFolder(QStringLiteral("cam")) + Separator + QStringLiteral("p.jpg");
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("picture bytes");
    }
    window->AddPicture(source, LocalCaptureTime(2011, 5, 7, 9, 0, 0), QStringLiteral("stale/"));
    window->destinationPath = mainFolder.chopped(1); // as typed, without the separator

    QTimer::singleShot(0, window.get(), [&] {
        auto* sheet = window->findChild<CExportWizard*>();
        ASSERT_NE(sheet, nullptr);
        sheet->button(QWizard::FinishButton)->click();
    });
    window->ExportButton()->click();
    ASSERT_TRUE(window->WaitForExportEnd());

    EXPECT_EQ(window->exportState.exportDestination.folder(), mainFolder.toStdU16String());
    EXPECT_THAT(Destinations(), ElementsAre(mainFolder));
    EXPECT_TRUE(QFile::exists(mainFolder + QStringLiteral("image_000001.jpg")));
    EXPECT_TRUE(window->statusLog.contains(QStringLiteral("You copied 1 files in")));
}

TEST_F(ExportWizardTest, DateFoldersShowOneRowPerDayAndSetEveryDestination) {
    WriteDestinationPathSetting(mainFolder);
    AddPicture(QStringLiteral("a.jpg"), LocalCaptureTime(2011, 5, 7, 9, 0, 0));
    AddPicture(QStringLiteral("b.jpg"), LocalCaptureTime(2011, 5, 7, 23, 59, 59));
    AddPicture(QStringLiteral("c.jpg"), LocalCaptureTime(2011, 5, 8, 0, 0, 0));
    CExportWizard& sheet = OpenWizard(mainFolder);
    EXPECT_TRUE(Radio(1038)->isChecked());
    ASSERT_NE(VisibleButton(QWizard::NextButton), nullptr);

    sheet.button(QWizard::NextButton)->click();
    ProcessEvents();

    ASSERT_EQ(sheet.currentId(), CExportWizard::DateFoldersPageId);
    EXPECT_NE(VisibleButton(QWizard::FinishButton), nullptr);
    EXPECT_EQ(VisibleButton(QWizard::BackButton), nullptr);
    const QString day1 = mainFolder + QStringLiteral("2011-05-07") + Separator;
    const QString day2 = mainFolder + QStringLiteral("2011-05-08") + Separator;
    EXPECT_THAT(Destinations(), ElementsAre(day1, day1, day2));
    GridWidget& grid = sheet.DateFoldersPage()->Grid();
    ASSERT_EQ(grid.GetRowCount(), 3);
    ASSERT_EQ(grid.GetColumnCount(), 3);
    const QStringList expected[] = {{QStringLiteral("No."), QStringLiteral("Date Time Folders"),
                                     QStringLiteral("Full Destination")},
                                    {QStringLiteral("1"), QStringLiteral("2011-05-07"), day1},
                                    {QStringLiteral("2"), QStringLiteral("2011-05-08"), day2}};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            EXPECT_EQ(grid.GetItemText(row, column), expected[row][column]) << row << "," << column;
        }
    }
    EXPECT_EQ(grid.columnWidth(0), 50);
    EXPECT_EQ(grid.columnWidth(1), 110);
    EXPECT_EQ(grid.columnWidth(2), 360);
    for (int column : {1, 2}) {
        EXPECT_EQ(grid.GetItemBkColour(1, column), QColor(200, 212, 230));
        EXPECT_EQ(grid.GetItemBkColour(2, column), QColor(241, 241, 241));
    }

    RenderToPng(sheet, QStringLiteral("export-wizard-date-folders"));

    // Finish asks the main window to start; its own destination is missing
    // here, and No keeps it from starting.
    prompter.QueueAnswer(MessageAnswer::No);
    sheet.button(QWizard::FinishButton)->click();
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(prompter.Shown().size(), 1u);
    EXPECT_EQ(window->reloadSettingsCalls, 0);
}

TEST_F(ExportWizardTest, PicturesWithoutAUsableDayGoToTodayOrStayInTheMainFolder) {
    const TimeZoneOverride tokyo("Asia/Tokyo"); // ahead of UTC: time 0 has no local day start
    WriteDestinationPathSetting(mainFolder);
    AddPicture(QStringLiteral("no-exif.jpg"), 0);
    AddPicture(QStringLiteral("no-date.jpg"), -1);
    AddPicture(QStringLiteral("dated.jpg"), LocalCaptureTime(2011, 5, 7, 9, 0, 0));
    CExportWizard& sheet = OpenWizard(mainFolder);

    sheet.button(QWizard::NextButton)->click();
    ProcessEvents();

    const QString today = QString::fromStdU16String(DateFolderText(DayStartOf(std::time(nullptr))));
    EXPECT_THAT(Destinations(), ElementsAre(mainFolder, mainFolder + today + Separator,
                                            mainFolder + QStringLiteral("2011-05-07") + Separator));
    GridWidget& grid = sheet.DateFoldersPage()->Grid();
    ASSERT_EQ(grid.GetRowCount(), 3);
    EXPECT_EQ(grid.GetItemText(1, 0), QStringLiteral("1"));
    EXPECT_EQ(grid.GetItemText(1, 1), QStringLiteral("2011-05-07"));
    EXPECT_EQ(grid.GetItemText(2, 0), QStringLiteral("2"));
    EXPECT_EQ(grid.GetItemText(2, 1), today);
}

TEST_F(ExportWizardTest, TheStoredExportTypeChoosesTheRadioAndTheButton) {
    struct Case {
        std::optional<QVariant> stored;
        bool oneFolder;
    };
    const Case cases[] = {{QVariant(1), true},
                          {QVariant(0), false},
                          {std::nullopt, false},
                          {QVariant(7), false},
                          {QVariant(QStringLiteral("one")), false}};
    WriteDestinationPathSetting(mainFolder);
    for (const Case& c : cases) {
        {
            const auto settings = OpenUserSettings();
            settings->remove(QStringLiteral("LastExportType"));
            if (c.stored) {
                settings->setValue(QStringLiteral("LastExportType"), *c.stored);
            }
        }
        OpenWizard(mainFolder);
        EXPECT_EQ(Radio(1037)->isChecked(), c.oneFolder);
        EXPECT_EQ(Radio(1038)->isChecked(), !c.oneFolder);
        EXPECT_EQ(VisibleButton(QWizard::FinishButton) != nullptr, c.oneFolder);
        EXPECT_EQ(VisibleButton(QWizard::NextButton) != nullptr, !c.oneFolder);
    }

    // The radios store the type and switch the button.
    Radio(1037)->click();
    EXPECT_EQ(ReadLastExportTypeSetting(), 1);
    EXPECT_NE(VisibleButton(QWizard::FinishButton), nullptr);
    Radio(1038)->click();
    EXPECT_EQ(ReadLastExportTypeSetting(), 0);
    EXPECT_NE(VisibleButton(QWizard::NextButton), nullptr);
    RenderToPng(*wizard, QStringLiteral("export-wizard-intro"));
}

TEST_F(ExportWizardTest, BrowseKeepsTheFirstChoiceWhenTheSecondIsCancelledAndFinishReloads) {
    WriteDestinationPathSetting(mainFolder);
    WriteLastExportTypeSetting(1);
    AddPicture(QStringLiteral("a.jpg"), LocalCaptureTime(2011, 5, 7, 9, 0, 0));
    const QString chosen = MakeFolder(QStringLiteral("Chosen"));
    CExportWizard& sheet = OpenWizard(mainFolder);

    prompter.QueueFolder(chosen);
    qobject_cast<QAbstractButton*>(FindControl(&sheet, 1040))->click();
    prompter.QueueFolder(QString());
    qobject_cast<QAbstractButton*>(FindControl(&sheet, 1040))->click();

    const QString expected = chosen + Separator;
    EXPECT_EQ(qobject_cast<QLineEdit*>(FindControl(&sheet, 1039))->text(), expected);
    EXPECT_EQ(ReadDestinationPathSetting(), expected);
    EXPECT_EQ(window->exportState.exportDestination.folder(), expected.toStdU16String());
    EXPECT_THAT(Destinations(), ElementsAre(expected));
    ASSERT_EQ(prompter.Shown().size(), 2u);
    EXPECT_EQ(prompter.Shown()[0].title, QStringLiteral("Select a Destination Folder"));

    window->destinationPath = expected;
    sheet.button(QWizard::FinishButton)->click();
    EXPECT_EQ(window->reloadSettingsCalls, 1);
    ASSERT_TRUE(window->WaitForExportEnd());
}

TEST_F(ExportWizardTest, AMissingMainFolderIsAskedForWhenThePageOpens) {
    AddPicture(QStringLiteral("a.jpg"), LocalCaptureTime(2011, 5, 7, 9, 0, 0));
    const QString picked = MakeFolder(QStringLiteral("Picked"));
    prompter.QueueAnswer(MessageAnswer::Ok);
    prompter.QueueFolder(picked);

    CExportWizard& sheet = OpenWizard(QString());

    ASSERT_EQ(prompter.Shown().size(), 2u);
    EXPECT_EQ(prompter.Shown()[0].text,
              QStringLiteral("Destination path file is invalid or does not exists. Please enter a "
                             "valid destination path and try again."));
    EXPECT_EQ(prompter.Shown()[0].icon, MessageIcon::Information);
    EXPECT_EQ(prompter.Shown()[1].title, QStringLiteral("Select Export Folder"));
    const QString expected = picked + Separator;
    EXPECT_EQ(window->exportState.exportDestination.folder(), expected.toStdU16String());
    EXPECT_EQ(qobject_cast<QLineEdit*>(FindControl(&sheet, 1039))->text(), expected);
    EXPECT_EQ(ReadDestinationPathSetting(), expected);
    EXPECT_EQ(window->reloadSettingsCalls, 1);

    sheet.button(QWizard::NextButton)->click();
    EXPECT_THAT(Destinations(), ElementsAre(expected + QStringLiteral("2011-05-07") + Separator));
}

TEST_F(ExportWizardTest, NextWithoutAMainFolderStaysOnTheFirstPage) {
    AddPicture(QStringLiteral("a.jpg"), LocalCaptureTime(2011, 5, 7, 9, 0, 0));
    prompter.QueueAnswer(MessageAnswer::Ok);
    prompter.QueueFolder(QString()); // the activation prompt is cancelled
    CExportWizard& sheet = OpenWizard(QString());
    prompter.ClearShown();

    prompter.QueueAnswer(MessageAnswer::Ok);
    sheet.button(QWizard::NextButton)->click();

    EXPECT_EQ(sheet.currentId(), CExportWizard::IntroPageId);
    EXPECT_THAT(
        prompter.MessageTexts(),
        ElementsAre(QStringLiteral("Cannot export data. The destination path is not available.")));
    EXPECT_EQ(prompter.Shown()[0].icon, MessageIcon::Error);
    // Finish is offered now; it closes the wizard without an export.
    ASSERT_NE(VisibleButton(QWizard::FinishButton), nullptr);
    EXPECT_TRUE(sheet.button(QWizard::FinishButton)->isEnabled());
    prompter.QueueAnswer(MessageAnswer::Ok);
    sheet.button(QWizard::FinishButton)->click();
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_FALSE(window->Export().ExportInProgress());
    EXPECT_THAT(Destinations(), ElementsAre(QStringLiteral("stale/")));
}

TEST_F(ExportWizardTest, TheHostAddsTheSeparatorToTheMainWindowsDestination) {
    CExportDlg host(mainFolder.chopped(1), nullptr, prompter, window->exportState, window.get());
    EXPECT_EQ(window->exportState.exportDestination.folder(), mainFolder.toStdU16String());
    CExportDlg emptyHost(QString(), nullptr, prompter, window->exportState, window.get());
    EXPECT_EQ(window->exportState.exportDestination.folder(), mainFolder.toStdU16String());
}

} // namespace
} // namespace velmora::testing
