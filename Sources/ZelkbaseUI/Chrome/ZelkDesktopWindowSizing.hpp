#pragma once

class QMargins;
class QWindow;

namespace zelk::ui {

struct ZelkSize {
    double width = 0;
    double height = 0;
    friend bool operator==(const ZelkSize&, const ZelkSize&) = default;
};

namespace ZelkDesktopWindowSizing {

// A window's minimum size on a screen: the preferred minimum, capped by the visible area less a
// margin; the caps never go below 880 by 520, a preferred size below those stays as it is.
ZelkSize resolveMinimumSize(double preferredMinWidth, double preferredMinHeight, double screenVisibleWidth,
                            double screenVisibleHeight);

// Applies the rule on the window's screen (else the primary screen, else a 1440 by 900 area) and
// grows the window to it when asked; returns the minimum size set.
ZelkSize zelkApplyDesktopMinimumSize(QWindow& window, double preferredMinWidth, double preferredMinHeight,
                                     bool expandCurrentFrameIfSmaller);

// Keeps a window inside the visible area of the screen it stands on (the screen under its centre,
// else its own, else the primary one): a minimum larger than that area is lowered to it, and the
// window is made no larger than the area and moved the least that puts it inside. Returns whether
// the window's frame changed.
bool keepInsideVisibleArea(QWindow& window);
// The same for what the window shows inside `margins` (a panel inside the room for its shadow):
// that part is kept inside the visible area, the margins may reach past its edges.
bool keepInsideVisibleArea(QWindow& window, const QMargins& margins);

} // namespace ZelkDesktopWindowSizing
} // namespace zelk::ui
