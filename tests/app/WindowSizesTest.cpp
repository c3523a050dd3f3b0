// The sizes the windows were left at: kept in the settings (group
// WindowSizes) and given back at their next opening, within the screen.

#include "FileListTest.h"
#include "ModalDialog.h"
#include "app/CExifInfoShowDlg.h"
#include "app/collection/CCamerasDlg.h"

#include <QGuiApplication>
#include <QScreen>

namespace velmora::testing {
namespace {

using WindowSizesTest = FileListTest;

TEST_F(WindowSizesTest, TheMainWindowOpensAsItWasLeftNormalOrMaximised) {
    window->resize(780, 700);
    window->close();
    EXPECT_EQ(Stored("WindowSizes/Main").toSize(), QSize(780, 700));
    EXPECT_FALSE(Stored("WindowSizes/MainMaximized").toBool());
    window = OpenMainWindow();
    EXPECT_EQ(window->size(), QSize(780, 700));
    EXPECT_FALSE(window->isMaximized());

    // Left maximised: the size it had before is kept for when it is restored.
    window->showMaximized();
    ProcessEvents();
    window->close();
    EXPECT_EQ(Stored("WindowSizes/Main").toSize(), QSize(780, 700));
    EXPECT_TRUE(Stored("WindowSizes/MainMaximized").toBool());
    window = OpenMainWindow();
    EXPECT_TRUE(window->isMaximized());
    window->showNormal();
    ProcessEvents();
    EXPECT_EQ(window->size(), QSize(780, 700));
}

TEST_F(WindowSizesTest, ARememberedSizeStaysWithinTheScreenAndTheLeastSize) {
    window.reset();
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    ASSERT_GT(screen.width(), 707);
    ASSERT_GT(screen.height(), 575);
    struct Case {
        const char* name;
        QVariant stored;
        QSize opened;
    };
    const Case cases[] = {
        {"larger than the screen", QSize(5000, 4000), screen},
        {"wider than the screen", QSize(5000, 600), QSize(screen.width(), 600)},
        {"below the least size", QSize(300, 200), QSize(707, 575)},
        {"no size", QStringLiteral("wide"), QSize(707, 575)},
        {"an empty size", QSize(0, 0), QSize(707, 575)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store("WindowSizes/Main", c.stored);
        window = OpenMainWindow(); // destroyed, not closed: nothing is remembered
        EXPECT_EQ(window->size(), c.opened);
        window.reset();
    }
}

TEST_F(WindowSizesTest, TheCamerasAndPictureInformationWindowsOpenAsTheyWereLeft) {
    const QString picture = Picture("a.jpg", "2011:09:26 16:15:09");
    AddFiles({picture});
    using Act = std::function<void(QDialog&)>;
    struct Window {
        QString name;
        std::function<void(Act)> open;
        // The test screen is narrower than the Cameras window, which cannot
        // become narrower than its table: it grows in height only.
        QSize growth;
    };
    const Window windows[] = {
        {"Cameras",
         [&](Act act) {
             WhenModalShown<CCamerasDlg>([act](CCamerasDlg& dialog) { act(dialog); });
             QTest::mouseClick(window->Controls().cameras, Qt::LeftButton);
         },
         {0, 40}},
        {"Exif",
         [&](Act act) {
             WhenModalShown<CExifInfoShowDlg>([act](CExifInfoShowDlg& dialog) { act(dialog); });
             prompter.QueueFilesToOpen({picture});
             QTest::mouseClick(window->Controls().pictureInformation, Qt::LeftButton);
         },
         {60, 40}},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.name.toStdString());
        QSize first;
        w.open([&](QDialog& dialog) {
            first = dialog.size();
            dialog.resize(first + w.growth);
        });
        EXPECT_EQ(Stored("WindowSizes/" + w.name).toSize(), first + w.growth);
        QSize second;
        w.open([&](QDialog& dialog) { second = dialog.size(); });
        EXPECT_EQ(second, first + w.growth);
    }
}

} // namespace
} // namespace velmora::testing
