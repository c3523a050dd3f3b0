// The main window's size: every control where it stood when the window had
// a fixed size, and the window growing with the work: the grid takes the
// room, the controls around it follow its edges.

#include "MainWindowTestBase.h"
#include "app/ThumbnailPreview.h"
#include "platform/GridWidget.h"
#include "platform/GroupFrame.h"

#include <QHeaderView>

namespace velmora::testing {
namespace {

using MainWindowGrowthTest = MainWindowTest;

enum class Grows {
    No,             // keeps its rectangle
    Right,          // moves right with the grid's right edge
    Wider,          // widens with the window
    WiderAndTaller, // the grid and its group
    Down,           // moves down with the grid's bottom edge, widening with the window
    Band,           // below the grid: taller by the thumbnail's growth, narrower by its width
    Thumbnail,      // moves with the bottom-right corner and grows with the thumbnail
};

struct Placed {
    const char* name;
    QRect start; // in pixels, at the window's starting size of 707 x 575
    Grows grows;
};

// Every control of the main window where it stood while the window had a
// fixed size.
const Placed Controls[] = {
    {"sourceGroup", {9, 5, 171, 94}, Grows::No},
    {"destinationGroup", {203, 5, 494, 94}, Grows::Wider},
    {"filesGroup", {9, 99, 555, 257}, Grows::WiderAndTaller},
    {"commandGroup", {567, 99, 129, 211}, Grows::Right},
    {"totalGroup", {569, 306, 126, 47}, Grows::Right},
    {"logGroup", {9, 353, 555, 185}, Grows::Band},
    {"thumbnailFrame", {567, 353, 131, 184}, Grows::Thumbnail},
    {"addFiles", {30, 21, 125, 24}, Grows::No},
    {"browseForFolder", {30, 50, 125, 24}, Grows::No},
    {"includeSubFolders", {30, 80, 125, 16}, Grows::No},
    {"prefixLabel", {219, 26, 63, 13}, Grows::No},
    {"prefix", {296, 21, 137, 26}, Grows::No},
    {"startIndexLabel", {519, 26, 62, 13}, Grows::Right},
    {"startIndex", {587, 20, 90, 26}, Grows::Right},
    {"pathLabel", {221, 65, 27, 13}, Grows::No},
    {"destination", {296, 60, 381, 26}, Grows::Wider},
    {"grid", {14, 114, 546, 237}, Grows::WiderAndTaller},
    {"startExport", {579, 117, 110, 31}, Grows::Right},
    {"clear", {579, 154, 110, 31}, Grows::Right},
    {"pictureInformation", {579, 193, 110, 31}, Grows::Right},
    {"cameras", {579, 229, 110, 31}, Grows::Right},
    {"exit", {579, 265, 110, 31}, Grows::Right},
    {"total", {588, 322, 92, 24}, Grows::Right},
    {"statusLog", {12, 362, 549, 172}, Grows::Band},
    {"progress", {11, 540, 686, 23}, Grows::Down},
};

QWidget* Child(QWidget& window, const char* name) {
    return window.findChild<QWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

TEST_F(MainWindowGrowthTest, AtTheStartingSizeEveryControlStandsWhereItAlwaysStood) {
    auto window = OpenMainWindow();
    EXPECT_EQ(window->size(), QSize(707, 575));
    int controls = 0;
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        controls += child->isWindow() ? 0 : 1;
    }
    EXPECT_EQ(controls, static_cast<int>(std::size(Controls))) << "a control not listed here";
    for (const Placed& control : Controls) {
        SCOPED_TRACE(control.name);
        QWidget* child = Child(*window, control.name);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->geometry(), control.start);
    }
}

// Where `control` belongs when the window is `wider` and `taller` than at its
// start.
QRect Grown(const Placed& control, int wider, int taller) {
    const QRect r = control.start;
    // What the thumbnail gains: a third of the height, at its proportions
    // (120 x 135), at most half the width.
    int bandHeight = taller / 3;
    int bandWidth = bandHeight * 120 / 135;
    if (bandWidth > wider / 2) {
        bandWidth = wider / 2;
        bandHeight = bandWidth * 135 / 120;
    }
    switch (control.grows) {
    case Grows::No:
        return r;
    case Grows::Right:
        return r.translated(wider, 0);
    case Grows::Wider:
        return r.adjusted(0, 0, wider, 0);
    case Grows::WiderAndTaller:
        return r.adjusted(0, 0, wider, taller - bandHeight);
    case Grows::Down:
        return r.translated(0, taller).adjusted(0, 0, wider, 0);
    case Grows::Band:
        return r.translated(0, taller - bandHeight).adjusted(0, 0, wider - bandWidth, bandHeight);
    case Grows::Thumbnail:
        return r.translated(wider - bandWidth, taller - bandHeight)
            .adjusted(0, 0, bandWidth, bandHeight);
    }
    return r;
}

TEST_F(MainWindowGrowthTest, TheGridTakesTheRoomAndTheOtherControlsFollowItsEdges) {
    auto window = OpenMainWindow();
    EXPECT_EQ(window->minimumSize(), QSize(707, 575)) << "the controls would overlap below";
    EXPECT_GT(window->maximumWidth(), 3000);
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    const QSize sizes[] = {{707 + 413, 575 + 260}, {800, 575}, {707, 600}, {1900, 700}, {707, 575}};
    for (const QSize size : sizes) {
        SCOPED_TRACE(size.width());
        window->resize(size);
        ProcessEvents();
        ASSERT_EQ(window->size(), size);
        for (const Placed& control : Controls) {
            SCOPED_TRACE(control.name);
            EXPECT_EQ(Child(*window, control.name)->geometry(),
                      Grown(control, size.width() - 707, size.height() - 575));
        }
        // The Source File column takes the width the grid gains.
        EXPECT_EQ(window->Controls().grid->columnWidth(1), 365 + size.width() - 707);
        // The preview is painted inside its frame wherever the frame goes,
        // and grows as much as the frame does.
        const QRect frame = window->Controls().thumbnailFrame->geometry();
        const QRect preview = ThumbnailPreview::PreviewRect(window->rect());
        EXPECT_TRUE(frame.contains(preview));
        EXPECT_EQ(frame.size() - preview.size(), QSize(131 - 120, 184 - 135));
    }
}

TEST_F(MainWindowGrowthTest, AMaximisedWindowShowsMoreRowsOfTheGrid) {
    auto window = OpenMainWindow();
    GridWidget& grid = *window->Controls().grid;
    const int viewportAtStart = grid.viewport()->height();
    grid.horizontalHeader()->resizeSection(1, 400); // as the user drags it
    window->showMaximized();
    ProcessEvents();
    ASSERT_TRUE(window->isMaximized());
    const QSize size = window->size();
    ASSERT_GT(size.height(), 575) << "a screen larger than the starting size";
    EXPECT_GT(size.width(), 707);
    const int thumbnailGain = ThumbnailPreview::Growth(size).height();
    EXPECT_GT(thumbnailGain, 0) << "the thumbnail grows too";
    EXPECT_EQ(grid.size(), QSize(546, 237 - thumbnailGain) + (size - QSize(707, 575)));
    EXPECT_GT(grid.viewport()->height(), viewportAtStart);
    EXPECT_EQ(window->height() - window->Controls().progress->geometry().bottom(), 575 - 562);
    // The Source File column grows from where the user left it, and the list
    // set up again keeps its growth.
    EXPECT_EQ(grid.columnWidth(1), 400 + size.width() - 707);
    window->SetUpGrid();
    EXPECT_EQ(grid.columnWidth(1), 365 + size.width() - 707);
}

} // namespace
} // namespace velmora::testing
