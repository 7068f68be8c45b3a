/*
 * Checks that IRectangle turns any two opposite corners into the same bottom-left and top-right
 * corners, and that its width and height are corner differences. It also checks that IPair's
 * minimum and maximum work per component on signed values.
 */
#include "IRectangle.hpp"

#include <gtest/gtest.h>

namespace {

TEST(IRectangle, CornersInAnyOrderGiveTheSameRectangle) {
    const IRectangle expected(IPoint(190, 137), IPoint(423, 150));
    const std::pair<IPoint, IPoint> orders[] = {
        {{423, 150}, {190, 137}},
        {{190, 150}, {423, 137}},
        {{423, 137}, {190, 150}},
    };
    for (const auto& [first, second] : orders)
        EXPECT_EQ(IRectangle(first, second), expected) << first.x() << "," << first.y();
    EXPECT_EQ(expected.bottomLeft(), IPoint(190, 137));
    EXPECT_EQ(expected.topRight(), IPoint(423, 150));
}

TEST(IRectangle, TheUpperRightCornerLiesJustOutside) {
    IRectangle label(IPoint(50, 135), IPoint(175, 155));
    EXPECT_EQ(label.width(), 125);
    EXPECT_EQ(label.height(), 20);
    // The corner-and-size form with 125 by 20 reaches (175, 155), so it equals the two-corner
    // form.
    EXPECT_EQ(IRectangle(IPoint(50, 135), ISize(125, 20)), label);
}

TEST(IPair, MinimumAndMaximumAreComponentWiseAndSigned) {
    IPair a(-5, 7);
    IPair b(3, -9);
    EXPECT_EQ(a.minimum(b), IPair(-5, -9));
    EXPECT_EQ(a.maximum(b), IPair(3, 7));
}

} // namespace
