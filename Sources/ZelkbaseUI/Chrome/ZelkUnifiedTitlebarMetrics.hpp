#pragma once

#include <vector>

#include "ZelkbaseUI/Chrome/ZelkPanelPlacement.hpp"

namespace zelk::ui {

enum class ZelkUnifiedTitlebarMode {
    unifiedHeader,     // a header row beside the window buttons
    fullHeightSidebar, // a sidebar from the top edge, its content below the buttons
};

// Where a main window's own buttons (close, minimize, zoom) sit, so that headers and sidebars line
// up with them. Vertical values are distances below the window's top edge.
struct ZelkUnifiedTitlebarMetrics {
    double leadingClearance = 93;
    double trafficLightCenterY = 26;
    double trafficLightBottomY = 33;
    double sidebarTopClearance = 37;
    bool isFullScreen = false;

    static constexpr double standardHeight = 52;
    static constexpr double fallbackLeadingClearance = 93;
    static constexpr double fullscreenLeadingMargin = 16;
    static constexpr double trafficLightGap = 14;
    static constexpr double sidebarTrafficLightVerticalGap = 14;

    static ZelkUnifiedTitlebarMetrics calculate(double trafficLightMaxX, double trafficLightCenterY,
                                                double trafficLightBottomY, bool isFullScreen,
                                                double fullscreenLeading, double gap,
                                                double sidebarVerticalGap);

    friend bool operator==(const ZelkUnifiedTitlebarMetrics&, const ZelkUnifiedTitlebarMetrics&) = default;
};

// One of the window's buttons as laid out, in window coordinates (y down).
struct ZelkTitlebarButtonFrame {
    ZelkRect frame;
    bool isHidden = false;
};

// The measurement of a window's buttons (close, minimize, zoom, in that order): hidden and empty
// buttons count for nothing, the last button taken gives the centre, the largest edges win.
ZelkUnifiedTitlebarMetrics zelkMeasureTitlebarMetrics(const std::vector<ZelkTitlebarButtonFrame>& buttons,
                                                      bool isFullScreen, double fullscreenLeading,
                                                      double gap);

} // namespace zelk::ui
