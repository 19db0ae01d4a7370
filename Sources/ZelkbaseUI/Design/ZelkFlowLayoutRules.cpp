#include "ZelkbaseUI/Design/ZelkFlowLayoutRules.hpp"

#include <algorithm>
#include <cmath>

namespace zelk::ui::ZelkFlowLayoutRules {

ZelkFlowSize measure(const std::vector<ZelkFlowSize>& items, double availableWidth, double spacing,
                     double lineSpacing) {
    double x = 0;
    double finishedHeight = 0;
    double lineHeight = 0;
    double widest = 0;
    for (const ZelkFlowSize& item : items) {
        if (x > 0 && x + item.width > availableWidth) {
            finishedHeight += lineHeight + lineSpacing;
            lineHeight = 0;
            x = 0;
        }
        widest = std::max(widest, x + item.width);
        lineHeight = std::max(lineHeight, item.height);
        x += item.width + spacing;
    }
    const double width = std::isfinite(availableWidth) ? availableWidth : widest;
    return {width, finishedHeight + lineHeight};
}

std::vector<ZelkFlowPoint> place(const std::vector<ZelkFlowSize>& items, ZelkFlowRect bounds, double spacing,
                                 double lineSpacing) {
    std::vector<ZelkFlowPoint> origins;
    origins.reserve(items.size());
    const double maxX = bounds.x + bounds.width;
    double x = bounds.x;
    double y = bounds.y;
    double lineHeight = 0;
    for (const ZelkFlowSize& item : items) {
        // Half a point of tolerance keeps rounding in the parent's width from breaking a line
        // that measuring just fitted.
        if (x > bounds.x && x + item.width - maxX > 0.5) {
            y += lineSpacing + lineHeight;
            x = bounds.x;
            lineHeight = 0;
        }
        origins.push_back({x, y});
        lineHeight = std::max(lineHeight, item.height);
        x += item.width + spacing;
    }
    return origins;
}

} // namespace zelk::ui::ZelkFlowLayoutRules
