#pragma once

#include <optional>
#include <vector>

namespace zelk::ui {

// Geometry in Qt's screen coordinates: y grows downwards, (x, y) is the top-left corner.
struct ZelkPoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const ZelkPoint&, const ZelkPoint&) = default;
};

struct ZelkRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    double midX() const { return x + width * 0.5; }
    double midY() const { return y + height * 0.5; }
    friend bool operator==(const ZelkRect&, const ZelkRect&) = default;
};

struct ZelkScreenFrames {
    ZelkRect frame;        // the whole screen
    ZelkRect visibleFrame; // without panels and docks
};

namespace ZelkPanelPlacement {

// The screen a centred panel goes to: the first whose frame holds the pointer, else the primary
// screen, else the first; none without screens. `primary` indexes `screens` (may be out of range).
std::optional<std::size_t> chooseScreen(const std::vector<ZelkScreenFrames>& screens, ZelkPoint pointer,
                                        std::optional<std::size_t> primary);

// The top-left corner of a panel of `width` by `height` centred on `visibleFrame`: 40 points above
// the centre, its bottom edge never closer than 24 points to the frame's bottom edge. The top and
// the sides are not clamped, so an oversized panel grows upwards off the frame.
ZelkPoint centeredOrigin(const ZelkRect& visibleFrame, double width, double height);

// A window's frame kept inside a screen's visible frame: no larger than it, and moved the least
// that puts every edge inside. A frame that already fits is returned as it is.
ZelkRect keptInside(const ZelkRect& frame, const ZelkRect& visibleFrame);

} // namespace ZelkPanelPlacement
} // namespace zelk::ui
