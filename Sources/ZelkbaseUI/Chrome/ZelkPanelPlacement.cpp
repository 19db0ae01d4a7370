#include "ZelkbaseUI/Chrome/ZelkPanelPlacement.hpp"

#include <algorithm>

namespace zelk::ui::ZelkPanelPlacement {

namespace {

// Half-open like the desktop's own hit test: a pointer on the right or bottom edge belongs to the
// neighbouring screen.
bool contains(const ZelkRect& rect, ZelkPoint point) {
    return point.x >= rect.x && point.x < rect.maxX() && point.y >= rect.y && point.y < rect.maxY();
}

} // namespace

std::optional<std::size_t> chooseScreen(const std::vector<ZelkScreenFrames>& screens, ZelkPoint pointer,
                                        std::optional<std::size_t> primary) {
    if (screens.empty()) {
        return std::nullopt;
    }
    for (std::size_t index = 0; index < screens.size(); ++index) {
        if (contains(screens[index].frame, pointer)) {
            return index;
        }
    }
    if (primary && *primary < screens.size()) {
        return primary;
    }
    return 0;
}

ZelkPoint centeredOrigin(const ZelkRect& visibleFrame, double width, double height) {
    const double x = visibleFrame.midX() - width * 0.5;
    // Upwards means smaller y here; the bottom margin caps how low the top edge may go.
    const double y = std::min(visibleFrame.midY() - height * 0.5 - 40, visibleFrame.maxY() - 24 - height);
    return {x, y};
}

ZelkRect keptInside(const ZelkRect& frame, const ZelkRect& visibleFrame) {
    ZelkRect kept = frame;
    kept.width = std::min(frame.width, visibleFrame.width);
    kept.height = std::min(frame.height, visibleFrame.height);
    kept.x = std::clamp(frame.x, visibleFrame.x, visibleFrame.maxX() - kept.width);
    kept.y = std::clamp(frame.y, visibleFrame.y, visibleFrame.maxY() - kept.height);
    return kept;
}

} // namespace zelk::ui::ZelkPanelPlacement
