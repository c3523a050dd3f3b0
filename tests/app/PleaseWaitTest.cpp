// The busy state, the please-wait indicator and its placement.

#include "MainWindowTestBase.h"
#include "app/CPleaseWaitDlg.h"
#include "app/CenterOnMainWindow.h"
#include "app/ResourceIds.h"
#include "platform/ControlIds.h"

#include <QImage>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace velmora::testing {
namespace {

using PleaseWaitTest = MainWindowTest;

// Checks that EnableInputControls(false) disables a fixed set of input controls, leaves the rest
// as they were and shows a please-wait indicator of a fixed size. It then checks that
// EnableInputControls(true) removes that indicator, that the indicator is centred on the main
// window, and what it paints. PleaseWait() returns the indicator only between a false call and the
// next true call, and a repeated call with the same value adds nothing.
TEST_F(PleaseWaitTest, BusyStateSwitchesExactlyTheNineInputControls) {
    auto window = OpenMainWindow();
    window->Pictures().append(PictureEntry{u"/p/a.jpg", 0, u""});
    const int switched[] = {IdcAddFiles,    IdcBrowseForFolder, IdcIncludeSubFolders,
                            IdcPrefix,      IdcStartIndex,      IdcDestination,
                            IdcStartExport, IdcClear,           IdcPictureInformation};
    const int untouched[] = {IdcExit, IdcStatusLog, IdcProgress, IdcTotal, IdcGrid};
    // Every switched control starts enabled, so the checks after the false call show that
    // EnableInputControls turned them off rather than that they began disabled.
    for (int id : switched) {
        FindControl(window.get(), id)->setEnabled(true);
    }

    window->EnableInputControls(false);
    for (int id : switched) {
        EXPECT_FALSE(FindControl(window.get(), id)->isEnabled()) << id;
    }
    // These stay enabled through the busy state, so Exit, the log, progress, total and grid keep
    // working while input is blocked.
    for (int id : untouched) {
        EXPECT_TRUE(FindControl(window.get(), id)->isEnabled()) << id;
    }
    CPleaseWaitDlg* indicator = window->PleaseWait();
    ASSERT_NE(indicator, nullptr);
    EXPECT_TRUE(indicator->isVisible());
    // 176 by 52 is the size the painting test grabs and the size used in the centring examples
    // below.
    EXPECT_EQ(indicator->size(), QSize(176, 52));

    window->EnableInputControls(false);
    // Comparing pointers shows that a second busy call reuses the existing indicator instead of
    // making another.
    EXPECT_EQ(window->PleaseWait(), indicator) << "created once";

    window->EnableInputControls(true);
    for (int id : switched) {
        EXPECT_TRUE(FindControl(window.get(), id)->isEnabled()) << id;
    }
    // Back to idle, the indicator is gone and PleaseWait() gives null.
    EXPECT_EQ(window->PleaseWait(), nullptr);

    window->EnableInputControls(true); // idle already: nothing else happens
    EXPECT_EQ(window->PleaseWait(), nullptr);
}

TEST_F(PleaseWaitTest, IndicatorIsCentredOnTheMainWindowsClientArea) {
    // With centre (450, 350) and size 176 by 52 the top left is (450 - 88, 350 - 26) = (362, 324);
    // for 177 by 53 the halves round down to 88 and 26, giving the same point.
    EXPECT_EQ(CentredTopLeft(QPoint(450, 350), QSize(176, 52)), QPoint(362, 324));
    EXPECT_EQ(CentredTopLeft(QPoint(450, 350), QSize(177, 53)), QPoint(362, 324));

    QWidget mainWindow;
    // A 700 by 500 area at (100, 100) has its centre at (450, 350), the centre used above, so the
    // indicator must land at (362, 324).
    mainWindow.setGeometry(100, 100, 700, 500);
    mainWindow.show();
    // The window must be exposed so that its geometry is final before the indicator is centred on
    // it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
    CPleaseWaitDlg indicator(&mainWindow);
    indicator.show();
    CenterOnMainWindow(indicator, &mainWindow);
    EXPECT_EQ(indicator.pos(), QPoint(362, 324));

    // Centring is done once, at the call, and is not kept up as the main window moves.
    mainWindow.move(200, 200); // the indicator stays where it was centred
    EXPECT_EQ(indicator.pos(), QPoint(362, 324));
}

TEST_F(PleaseWaitTest, IndicatorPaintsItsFrameFieldAndRedText) {
    // With no parent and never shown, the widget is grabbed at its own size.
    CPleaseWaitDlg indicator(nullptr);
    const QImage image = indicator.grab().toImage();
    ASSERT_EQ(image.size(), QSize(176, 52));
    const auto colour = [&](int x, int y) { return image.pixelColor(x, y).rgb(); };
    const QRgb blue = qRgb(0, 0, 251);
    const QRgb grey = qRgb(80, 80, 80);
    const QRgb white = qRgb(251, 251, 251);

    EXPECT_EQ(colour(0, 26), grey);   // outline, left
    EXPECT_EQ(colour(175, 26), grey); // outline, right
    EXPECT_EQ(colour(88, 0), grey);   // outline, top
    EXPECT_EQ(colour(88, 51), grey);  // outline, bottom
    // The white field covers x from 10 to 165 and y from 10 to 43, with the blue frame around it
    // and grey on the outermost pixels.
    EXPECT_EQ(colour(5, 26), blue);   // frame, 10 pixels on the left
    EXPECT_EQ(colour(9, 26), blue);
    EXPECT_EQ(colour(10, 26), white);  // field starts at 10
    EXPECT_EQ(colour(165, 26), white); // and ends 10 before the right
    EXPECT_EQ(colour(166, 26), blue);
    EXPECT_EQ(colour(88, 9), blue);
    EXPECT_EQ(colour(88, 43), white); // field ends 8 above the bottom
    EXPECT_EQ(colour(88, 44), blue);
    EXPECT_EQ(colour(12, 12), white); // no text near the field's corner

    // The red text lies around the centre line, between y = 18 and the field's end.
    int red = 0;
    // Left starts at the width and right at zero, so the first red pixel found sets both bounds.
    int left = image.width();
    int right = 0;
    // Only the field is scanned, so the frame and the outline cannot count as text.
    for (int y = 10; y < 44; ++y) {
        for (int x = 10; x < 166; ++x) {
            const QColor c = image.pixelColor(x, y);
            // These loose limits also count anti-aliased edge pixels as red.
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80) {
                ++red;
                left = std::min(left, x);
                right = std::max(right, x);
                EXPECT_GE(y, 18);
            }
        }
    }
    EXPECT_GT(red, 50);
    // The field spans x 10 to 165, so its middle is (10 + 165) / 2 = 87, and the text's extent
    // must be centred within 3 pixels of that.
    EXPECT_LE(std::abs((left + right) / 2 - 87), 3) << "centred on x = 87";
}

} // namespace
} // namespace velmora::testing
