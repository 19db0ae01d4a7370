#include "ZelkbaseUI/Chrome/ZelkUnifiedTitlebarMetrics.hpp"

#include <gtest/gtest.h>

#include "ZelkbaseUI/Chrome/ZelkDesktopWindowSizing.hpp"
#include "ZelkbaseUI/Chrome/ZelkTitlebarDoubleClick.hpp"

namespace zelk::ui {

// GoogleTest finds it beside the type and prints metrics readably in failures.
void PrintTo(const ZelkUnifiedTitlebarMetrics& m, std::ostream* os);
void PrintTo(const ZelkUnifiedTitlebarMetrics& m, std::ostream* os) {
    *os << "(" << m.leadingClearance << ", " << m.trafficLightCenterY << ", " << m.trafficLightBottomY << ", "
        << m.sidebarTopClearance << ", " << (m.isFullScreen ? "full screen" : "windowed") << ")";
}

namespace {

using Metrics = ZelkUnifiedTitlebarMetrics;

TEST(ZelkUnifiedTitlebarMetrics, CalculationFallsBackPerValueAndIgnoresButtonsInFullScreen) {
    EXPECT_EQ(Metrics::calculate(69.5, 0, 0, false, 16, 14, 14), (Metrics{84, 26, 23, 37, false}));
    EXPECT_EQ(Metrics::calculate(0, 0, 0, false, 16, 14, 14), (Metrics{93, 26, 23, 37, false}));
    EXPECT_EQ(Metrics::calculate(74, 26, 33.2, false, 16, 14, 14), (Metrics{88, 26, 33.2, 48, false}));
    EXPECT_EQ(Metrics::calculate(74, 26, 33, true, 16, 14, 14), (Metrics{16, 26, 0, 16, true}));
    EXPECT_EQ(Metrics::calculate(0, 0, 0, true, 16, 14, 14), (Metrics{16, 26, 0, 16, true}));
}

TEST(ZelkUnifiedTitlebarMetrics, EnvironmentDefaultIsTheUnmeasuredWindow) {
    // 33, not the 23 a measurement falls back to.
    EXPECT_EQ(Metrics{}, (Metrics{93, 26, 33, 37, false}));
}

TEST(ZelkUnifiedTitlebarMetrics, MeasuresTheLaidOutButtons) {
    // Buttons 19 to 33 points below the top edge (the desktop's case, already y-down), the zoom
    // button ending at x 74.
    const std::vector<ZelkTitlebarButtonFrame> buttons{
        {{20, 19, 14, 14}}, {{40, 19, 14, 14}}, {{60, 19, 14, 14}}};
    EXPECT_EQ(zelkMeasureTitlebarMetrics(buttons, false, 16, 14), (Metrics{88, 26, 33, 47, false}));

    const std::vector<ZelkTitlebarButtonFrame> hidden{
        {{20, 19, 14, 14}, true}, {{40, 19, 14, 14}, true}, {{60, 19, 14, 14}, true}};
    EXPECT_EQ(zelkMeasureTitlebarMetrics(hidden, false, 16, 14), (Metrics{93, 26, 23, 37, false}));

    // An empty button counts for nothing; the last button taken gives the centre, the lowest edge
    // and the rightmost edge win.
    const std::vector<ZelkTitlebarButtonFrame> mixed{
        {{20, 10, 14, 30}}, {{90, 19, 0, 14}}, {{60, 19, 14, 14}}};
    EXPECT_EQ(zelkMeasureTitlebarMetrics(mixed, false, 16, 14), (Metrics{88, 26, 40, 54, false}));

    EXPECT_EQ(zelkMeasureTitlebarMetrics(buttons, true, 16, 14), (Metrics{16, 26, 0, 16, true}));
}

TEST(ZelkDesktopWindowSizing, CapsThePreferredMinimumByTheScreenButNotBelowTheFloors) {
    struct Case {
        double preferredWidth, preferredHeight, visibleWidth, visibleHeight, width, height;
    };
    for (const Case& c : {Case{1040, 680, 1440, 875, 1040, 680}, Case{1040, 680, 1024, 700, 1000, 660},
                          Case{1040, 680, 800, 500, 880, 520}, Case{600, 400, 800, 500, 600, 400},
                          Case{1040, 680, 1024.7, 700.9, 1000, 660}}) {
        const ZelkSize size = ZelkDesktopWindowSizing::resolveMinimumSize(c.preferredWidth, c.preferredHeight,
                                                                          c.visibleWidth, c.visibleHeight);
        EXPECT_EQ(size, (ZelkSize{c.width, c.height})) << c.visibleWidth << "x" << c.visibleHeight;
    }
}

TEST(ZelkTitlebarDoubleClick, FollowsTheDesktopSettingAndMaximizesByDefault) {
    using Action = ZelkTitlebarDoubleClickAction;
    struct Case {
        const char* setting;
        Action action;
    };
    for (const Case& c :
         {Case{"'toggle-maximize'\n", Action::zoom}, Case{"'minimize'\n", Action::minimize},
          Case{"minimize", Action::minimize}, Case{"'none'\n", Action::none}, Case{"'menu'\n", Action::none},
          Case{"'lower'\n", Action::lower}, Case{"'toggle-maximize-vertically'\n", Action::zoom},
          Case{"", Action::zoom}, Case{"'Minimize-ish'", Action::zoom}}) {
        EXPECT_EQ(ZelkTitlebarDoubleClick::actionForSetting(c.setting), c.action) << c.setting;
    }
}

} // namespace
} // namespace zelk::ui
