// Renders every window to a PNG under the build folder (rendered/), to look at
// without a display. Run: ctest --preset dev -R velmora_app_tests, or the test
// program with --gtest_filter='RenderWindowsTest.*'.

#include "MainWindowTestBase.h"
#include "app/CPleaseWaitDlg.h"

#include <QFileInfo>

namespace velmora::testing {
namespace {

using RenderWindowsTest = MainWindowTest;

TEST_F(RenderWindowsTest, MainWindow) {
    auto window = OpenMainWindow();
    window->AppendLog("\r\n'/home/user/Pictures/gone/' path does not exists. A default path to "
                      "your user pictures folder is set. Please change as you wish.");
    EXPECT_TRUE(QFileInfo::exists(RenderToPng(*window, "main-window")));

    window->EnableInputControls(false);
    EXPECT_TRUE(QFileInfo::exists(RenderToPng(*window, "main-window-busy")));
    EXPECT_TRUE(QFileInfo::exists(RenderToPng(*window->PleaseWait(), "please-wait")));
    window->EnableInputControls(true);
}

} // namespace
} // namespace velmora::testing
