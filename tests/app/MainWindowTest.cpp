// The main window's controls, keys and About entry.

#include "MainWindowTestBase.h"
#include "app/ResourceIds.h"
#include "platform/ControlIds.h"
#include "platform/DialogUnits.h"
#include "platform/FolderBrowseEdit.h"
#include "platform/GroupFrame.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace velmora::testing {
namespace {

using MainWindowLayoutTest = MainWindowTest;

// Checks the main window's layout and keys. Each control's geometry, tool tip and caption are
// compared against a table given in dialog units. Return, Enter and Escape must neither click a
// button nor close the window. The window must carry exactly one action, the About entry on F1.
// Each test opens its own window through the fixture's OpenMainWindow, which returns only after
// the start-up load has completed.
TEST_F(MainWindowLayoutTest, ControlsSitWhereTheTemplatePutsThem) {
    // One expected control: its id for FindControl, the caption compared only on buttons and group
    // frames, the rectangle in dialog units, and the exact tool tip, where an empty string means
    // none.
    struct Control {
        int id;
        QString text;
        QRect units;
        QString tooltip;
    };
    // The tool tips of the commands name their keys.
    const Control table[] = {
        {IdcAddFiles,
         "Add Files...",
         {20, 13, 83, 15},
         "Add files - individual browse for file (Ctrl+O)"},
        {IdcBrowseForFolder,
         "Browse for Folder",
         {20, 31, 83, 15},
         "Add files - browse for folder (non-recursive) (Ctrl+Shift+O)"},
        {IdcIncludeSubFolders,
         "Include sub-folders",
         {20, 49, 83, 10},
         "Browse for Folder reads the sub-folders of the chosen folder too"},
        {IdcPrefix, "", {197, 13, 91, 16}, "New file name prefix"},
        {IdcStartIndex, "", {391, 12, 60, 16}, "Started index"},
        {IdcDestination, "", {197, 37, 254, 16}, "Browse for export/destination folder"},
        {IdcGrid,
         "",
         {9, 70, 364, 146},
         "Import files using Source region buttons; Ctrl+T adjusts the current row's time"},
        {IdcStartExport, "Start Export", {386, 72, 73, 19}, "Start data export (Ctrl+E)"},
        {IdcClear, "Clear", {386, 95, 73, 19}, "Clear the list"},
        {IdcPictureInformation,
         "Picture Information",
         {386, 119, 73, 19},
         "External picture EXIF information (Ctrl+I: of the current row)"},
        {IdcCameras,
         "Cameras...",
         {386, 141, 73, 19},
         "Put every camera of the event on one clock (Ctrl+K)"},
        {IdcExit, "E&xit", {386, 163, 73, 19}, "Close application"},
        {IdcTotal, "", {392, 198, 61, 15}, ""},
        {IdcStatusLog, "", {8, 223, 366, 106}, ""},
        {IdcThumbnailFrame, "Tumbnail", {378, 217, 87, 113}, ""},
        {IdcProgress, "", {7, 332, 457, 14}, ""},
    };
    // Opened shown and active, with start-up finished, so geometry and tool tips are final when
    // read.
    auto window = OpenMainWindow();
    EXPECT_EQ(window->windowTitle(), "Velmora");
    // DialogSize converts dialog units to pixels, so the expectation follows the same conversion
    // the window uses rather than fixed pixel numbers.
    EXPECT_EQ(window->size(), DialogSize(471, 354));
    EXPECT_EQ(window->minimumSize(), window->size()) << "the starting size is the smallest";

    for (const Control& c : table) {
        // Tags any failure inside this iteration with the control id, since the loop checks many
        // controls with the same lines.
        SCOPED_TRACE(c.id);
        QWidget* control = FindControl(window.get(), c.id);
        // Stops the test here because the lines below dereference the control.
        ASSERT_NE(control, nullptr);
        // Converted in the same way as the window size, so Add Files expects DialogRect(20, 13,
        // 83, 15) in pixels.
        EXPECT_EQ(control->geometry(),
                  DialogRect(c.units.x(), c.units.y(), c.units.width(), c.units.height()));
        EXPECT_EQ(control->toolTip(), c.tooltip);
        // Only buttons and group frames have their caption compared, so the empty text given for
        // edits, the grid and the progress bar is never checked.
        if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            EXPECT_EQ(button->text(), c.text);
        } else if (auto* group = dynamic_cast<GroupFrame*>(control)) {
            EXPECT_EQ(group->Title(), c.text);
        }
    }
    // Destination, total and status log must reject typing; their text is set by the window alone.
    EXPECT_TRUE(window->Controls().destination->isReadOnly());
    EXPECT_TRUE(window->Controls().total->isReadOnly());
    EXPECT_TRUE(window->Controls().statusLog->isReadOnly());
}

TEST_F(MainWindowLayoutTest, EnterAndEscapeDoNothingAnywhere) {
    auto window = OpenMainWindow();
    // Counts clicks of any button, so a default or auto-default button fired by Return shows up as
    // a non-zero count.
    int clicks = 0;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        QObject::connect(button, &QAbstractButton::clicked, [&clicks] { ++clicks; });
    }
    // The window itself, the two edits, two buttons and the status log, so each kind of focus
    // holder gets the keys.
    QWidget* targets[] = {window.get(),
                          window->Controls().prefix,
                          window->Controls().startIndex,
                          window->Controls().exit,
                          window->Controls().startExport,
                          window->Controls().statusLog};
    for (QWidget* target : targets) {
        SCOPED_TRACE(target->objectName().toStdString());
        // A widget that cannot take focus still gets the key events sent straight to it.
        if (target->focusPolicy() != Qt::NoFocus) {
            target->setFocus();
        }
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QTest::keyClick(target, key);
            // Runs the events the key may have posted before the next key, so a delayed click or
            // close is seen.
            ProcessEvents();
        }
        // Escape on a dialog would normally close it; the window must still be shown after each
        // target.
        EXPECT_TRUE(window->isVisible());
    }
    EXPECT_EQ(clicks, 0);
    // No message box or file dialog went through the prompter either.
    EXPECT_TRUE(prompter.Shown().empty());
}

TEST_F(MainWindowLayoutTest, AboutEntryIsInTheWindowsActionsOnF1) {
    auto window = OpenMainWindow();
    const auto actions = window->actions();
    // Asserted first so that indexing the first action is valid.
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0]->text(), "&About Velmora...");
    EXPECT_EQ(actions[0]->shortcut(), QKeySequence(Qt::Key_F1));
}

} // namespace
} // namespace velmora::testing
