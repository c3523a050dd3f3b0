/*
 * Checks that dialog units convert to pixels with one scale per axis, 1.5 across and 1.625 down,
 * rounding halves away from zero, and that sizes and rectangles convert each value on its own
 * axis.
 */
#include "platform/DialogUnits.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(DialogUnitsTest, ConvertsWithTheDialogFontBaseUnitsRoundingHalvesUp) {
    struct Case {
        int units;
        int pixelsX;
        int pixelsY;
    };
    // Worked case: 117 gives 175.5, rounded to 176 across, and 190.125, rounded to 190 down; -1
    // gives -1.5, rounded to -2.
    const Case cases[] = {
        {0, 0, 0}, {4, 6, 7},       {8, 12, 13},  {1, 2, 2}, // 1.5 -> 2, 1.625 -> 2
        {3, 5, 5}, {117, 176, 190}, {32, 48, 52}, {471, 707, 765}, {354, 531, 575}, {-1, -2, -2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DialogUnitsToPixelsX(c.units), c.pixelsX) << c.units;
        EXPECT_EQ(DialogUnitsToPixelsY(c.units), c.pixelsY) << c.units;
    }
    EXPECT_EQ(DialogSize(117, 32), QSize(176, 52));
    // Width and height are scaled on their own, as 91 gives 136.5, rounded to 137, and 16 gives
    // exactly 26.
    EXPECT_EQ(DialogRect(197, 13, 91, 16), QRect(296, 21, 137, 26));
}

} // namespace
} // namespace velmora
