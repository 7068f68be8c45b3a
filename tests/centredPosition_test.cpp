#include "centredPosition.hpp"

#include <gtest/gtest.h>

namespace {

TEST(CentredPosition, HalvesTheMarginsTruncatingTowardsZero) {
    struct Case {
        ISize desktop;
        IPoint expected;
    };
    const Case cases[] = {
        {{1024, 768}, {297, 289}},
        {{800, 600}, {185, 205}},
        {{640, 480}, {105, 145}},
        {{1280, 1024}, {425, 417}},
        {{1025, 769}, {297, 289}}, // the odd pixel goes to the right
                                   // and the top
        {{320, 200}, {-55, 5}},    // larger than the desktop: off the screen, not pulled back
        {{429, 190}, {0, 0}},      // -1 / 2 is 0, not -1
        {{427, 187}, {-1, -1}},    // -3 / 2 is -1, not -2
        {{430, 190}, {0, 0}},
    };
    for (const Case& c : cases) {
        IPoint position = centredPosition(c.desktop, ISize(430, 190));
        EXPECT_EQ(position.x(), c.expected.x())
            << c.desktop.width() << " by " << c.desktop.height();
        EXPECT_EQ(position.y(), c.expected.y())
            << c.desktop.width() << " by " << c.desktop.height();
    }
}

} // namespace
