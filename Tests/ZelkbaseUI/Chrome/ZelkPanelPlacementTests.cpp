#include "ZelkbaseUI/Chrome/ZelkPanelPlacement.hpp"

#include <gtest/gtest.h>

namespace zelk::ui {
namespace {

// The desktop's cases are written with y growing upwards on a 900-point-high screen; the rule
// works in Qt's y-down space. Inputs go in converted, results come back converted, and the
// expected values stay as the desktop states them.
constexpr double screenHeight = 900;

ZelkRect fromYUp(double x, double y, double width, double height) {
    return {x, screenHeight - y - height, width, height};
}

ZelkPoint toYUpOrigin(ZelkPoint topLeft, double panelHeight) {
    return {topLeft.x, screenHeight - (topLeft.y + panelHeight)};
}

TEST(ZelkPanelPlacement, CentresFortyPointsAboveTheMiddleAndKeepsTheBottomMargin) {
    struct Case {
        double width, height, expectedX, expectedY;
    };
    const ZelkRect visible = fromYUp(0, 25, 1440, 875);
    for (const Case& c : {Case{680, 460, 380, 272.5}, Case{680, 1000, 380, 49}, Case{680, 900, 380, 52.5}}) {
        const ZelkPoint origin =
            toYUpOrigin(ZelkPanelPlacement::centeredOrigin(visible, c.width, c.height), c.height);
        EXPECT_DOUBLE_EQ(origin.x, c.expectedX) << c.width << "x" << c.height;
        EXPECT_DOUBLE_EQ(origin.y, c.expectedY) << c.width << "x" << c.height;
    }
}

TEST(ZelkPanelPlacement, ChoosesTheScreenUnderThePointerElseThePrimaryElseTheFirst) {
    const std::vector<ZelkScreenFrames> screens{
        {{0, 0, 1440, 900}, {0, 0, 1440, 875}},
        {{1440, 0, 1920, 1080}, {1440, 24, 1920, 1056}},
    };
    EXPECT_EQ(ZelkPanelPlacement::chooseScreen(screens, {2000, 500}, 0), 1u);
    EXPECT_EQ(ZelkPanelPlacement::chooseScreen(screens, {10, 10}, 1), 0u);
    // The right edge of the first screen is the second screen's first column.
    EXPECT_EQ(ZelkPanelPlacement::chooseScreen(screens, {1440, 10}, 0), 1u);
    EXPECT_EQ(ZelkPanelPlacement::chooseScreen(screens, {-50, -50}, 1), 1u);
    EXPECT_EQ(ZelkPanelPlacement::chooseScreen(screens, {-50, -50}, std::nullopt), 0u);
    EXPECT_EQ(ZelkPanelPlacement::chooseScreen(screens, {-50, -50}, 7), 0u);
    EXPECT_EQ(ZelkPanelPlacement::chooseScreen({}, {10, 10}, 0), std::nullopt);
}

TEST(ZelkPanelPlacement, AFrameIsKeptInsideTheVisibleFrameAndNoLargerThanIt) {
    const ZelkRect visible{0, 0, 640, 480};
    struct Case {
        ZelkRect frame;
        ZelkRect expected;
    };
    const Case cases[] = {
        // Fits already: unchanged.
        {{10, 20, 300, 200}, {10, 20, 300, 200}},
        // The palette's centred origin on a small screen, wider and above the top.
        {{-20, -30, 680, 460}, {0, 0, 640, 460}},
        // Off the trailing edges: moved back the least.
        {{500, 400, 300, 200}, {340, 280, 300, 200}},
        // The studio's default size: shrunk to the whole area.
        {{40, 20, 1200, 760}, {0, 0, 640, 480}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZelkPanelPlacement::keptInside(c.frame, visible), c.expected) << c.frame.x << "," << c.frame.y;
    }
    // A visible frame that does not start at the origin (a panel along the top).
    EXPECT_EQ(ZelkPanelPlacement::keptInside({0, 0, 100, 100}, {0, 24, 640, 456}), (ZelkRect{0, 24, 100, 100}));
}

} // namespace
} // namespace zelk::ui
