#include "ZelkbaseUI/Chrome/ZelkUnifiedTitlebarMetrics.hpp"

#include <algorithm>
#include <cmath>

namespace zelk::ui {

ZelkUnifiedTitlebarMetrics ZelkUnifiedTitlebarMetrics::calculate(double trafficLightMaxX,
                                                                 double trafficLightCenterY,
                                                                 double trafficLightBottomY,
                                                                 bool isFullScreen, double fullscreenLeading,
                                                                 double gap, double sidebarVerticalGap) {
    if (isFullScreen) {
        // The buttons are gone in full screen; the header keeps only a margin.
        return {fullscreenLeading, 26, 0, fullscreenLeading, true};
    }
    const double leading =
        trafficLightMaxX > 0 ? std::ceil(trafficLightMaxX + gap) : fallbackLeadingClearance;
    const double centre = trafficLightCenterY > 0 ? trafficLightCenterY : 26;
    const double bottom = trafficLightBottomY > 0 ? trafficLightBottomY : 23;
    return {leading, centre, bottom, std::ceil(bottom + sidebarVerticalGap), false};
}

ZelkUnifiedTitlebarMetrics zelkMeasureTitlebarMetrics(const std::vector<ZelkTitlebarButtonFrame>& buttons,
                                                      bool isFullScreen, double fullscreenLeading,
                                                      double gap) {
    double maxX = 0;
    double centre = 0;
    double bottom = 0;
    if (!isFullScreen) {
        for (const ZelkTitlebarButtonFrame& button : buttons) {
            if (button.isHidden || !(button.frame.width > 0) || !(button.frame.height > 0)) {
                continue;
            }
            maxX = std::max(maxX, button.frame.maxX());
            centre = (button.frame.y + button.frame.maxY()) * 0.5;
            bottom = std::max(bottom, button.frame.maxY());
        }
    }
    return ZelkUnifiedTitlebarMetrics::calculate(maxX, centre, bottom, isFullScreen, fullscreenLeading, gap,
                                                 ZelkUnifiedTitlebarMetrics::sidebarTrafficLightVerticalGap);
}

} // namespace zelk::ui
