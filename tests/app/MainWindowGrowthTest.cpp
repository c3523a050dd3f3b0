// The main window's size: every control where it stood when the window had
// a fixed size.

#include "MainWindowTestBase.h"

namespace velmora::testing {
namespace {

using MainWindowGrowthTest = MainWindowTest;

struct Placed {
    const char* name;
    QRect start; // in pixels, at the window's starting size of 707 x 575
};

// Every control of the main window where it stood while the window had a
// fixed size.
const Placed Controls[] = {
    {"sourceGroup", {9, 5, 171, 94}},
    {"destinationGroup", {203, 5, 494, 94}},
    {"filesGroup", {9, 99, 555, 257}},
    {"commandGroup", {567, 99, 129, 211}},
    {"totalGroup", {569, 306, 126, 47}},
    {"logGroup", {9, 353, 555, 185}},
    {"thumbnailFrame", {567, 353, 131, 184}},
    {"addFiles", {30, 21, 125, 24}},
    {"browseForFolder", {30, 50, 125, 24}},
    {"includeSubFolders", {30, 80, 125, 16}},
    {"prefixLabel", {219, 26, 63, 13}},
    {"prefix", {296, 21, 137, 26}},
    {"startIndexLabel", {519, 26, 62, 13}},
    {"startIndex", {587, 20, 90, 26}},
    {"pathLabel", {221, 65, 27, 13}},
    {"destination", {296, 60, 381, 26}},
    {"grid", {14, 114, 546, 237}},
    {"startExport", {579, 117, 110, 31}},
    {"clear", {579, 154, 110, 31}},
    {"pictureInformation", {579, 193, 110, 31}},
    {"cameras", {579, 229, 110, 31}},
    {"exit", {579, 265, 110, 31}},
    {"total", {588, 322, 92, 24}},
    {"statusLog", {12, 362, 549, 172}},
    {"progress", {11, 540, 686, 23}},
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

} // namespace
} // namespace velmora::testing
