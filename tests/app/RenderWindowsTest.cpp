// Renders every window to a PNG under the build folder (rendered/), to look at
// without a display. Run: ctest --preset dev -R velmora_app_tests, or the test
// program with --gtest_filter='RenderWindowsTest.*'.

#include "MainWindowTestBase.h"
#include "app/CPleaseWaitDlg.h"
#include "app/export/CExportIntroPageDlg.h"
#include "app/export/CExportWizard.h"
#include "metadata/CaptureTime.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>

namespace velmora::testing {
namespace {

using RenderWindowsTest = MainWindowTest;

// Each test puts a window into a known state, lets pending events run where the wizard needs them,
// and passes it to RenderToPng under a name; the only check is that the returned path exists.
TEST_F(RenderWindowsTest, MainWindow) {
    auto window = OpenMainWindow();
    // The long log message fills the status log in the render.
    window->AppendLog("\r\n'/home/user/Pictures/gone/' path does not exists. A default path to "
                      "your user pictures folder is set. Please change as you wish.");
    EXPECT_TRUE(QFileInfo::exists(RenderToPng(*window, "main-window")));

    window->EnableInputControls(false);
    EXPECT_TRUE(QFileInfo::exists(RenderToPng(*window, "main-window-busy")));
    // PleaseWait() is non-null only while the window is busy, so the indicator is rendered before
    // input is enabled again.
    EXPECT_TRUE(QFileInfo::exists(RenderToPng(*window->PleaseWait(), "please-wait")));
    window->EnableInputControls(true);
}

TEST_F(RenderWindowsTest, ExportWizardPages) {
    const QString mainFolder =
        MakeFolder(QStringLiteral("Pictures of the summer party")) + QDir::separator();
    Store(QStringLiteral("DestinationPath"), mainFolder);
    auto window = OpenMainWindow();
    // Twelve pictures taken on twelve different days of one month give the date-folders page
    // several days to show.
    for (int day = 1; day <= 12; ++day) {
        window->Pictures().append({u"IMG_0001.JPG", LocalCaptureTime(2011, 5, day, 9, 0, 0), u""});
    }
    window->ProgramExportState().exportDestination.set(mainFolder.toStdU16String());
    CExportWizard wizard(window.get(), prompter, window->ProgramExportState());
    // The intro page reads the pictures through this pointer, so it is set before the wizard is
    // shown.
    wizard.IntroPage()->pictureList = &window->Pictures();
    wizard.show();
    ProcessEvents();
    EXPECT_TRUE(QFileInfo::exists(RenderToPng(wizard, "export-wizard-intro")));

    // The assertion stops a wrong page from being saved under the date-folders name.
    wizard.button(QWizard::NextButton)->click();
    ProcessEvents();
    ASSERT_EQ(wizard.currentId(), CExportWizard::DateFoldersPageId);
    EXPECT_TRUE(QFileInfo::exists(RenderToPng(wizard, "export-wizard-date-folders")));
}

} // namespace
} // namespace velmora::testing
