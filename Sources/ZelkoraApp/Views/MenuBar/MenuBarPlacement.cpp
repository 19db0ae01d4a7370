#include "ZelkoraApp/Views/MenuBar/MenuBarPlacement.hpp"

#include <algorithm>

namespace zelkora {
namespace {

// Space between the icon (or the pointer) and the popover's edge.
constexpr int gap = 4;

int clampedInto(int start, int length, int areaStart, int areaLength) {
    // A popover larger than the area keeps its leading edge visible.
    return std::max(areaStart, std::min(start, areaStart + areaLength - length));
}

} // namespace

QPoint menuBarPopoverOrigin(const std::optional<QRect>& iconGeometry, QPoint pointer, QSize popover,
                            const QRect& screen) {
    int x = 0;
    int y = 0;
    if (iconGeometry && iconGeometry->isValid() && !iconGeometry->isEmpty()) {
        const QRect& icon = *iconGeometry;
        x = icon.center().x() - popover.width() / 2;
        const bool iconInLowerHalf = icon.center().y() > screen.center().y();
        y = iconInLowerHalf ? icon.top() - gap - popover.height() : icon.bottom() + 1 + gap;
    } else {
        x = pointer.x() + gap;
        y = pointer.y() + gap;
        if (x + popover.width() > screen.right() + 1) {
            x = pointer.x() - gap - popover.width();
        }
        if (y + popover.height() > screen.bottom() + 1) {
            y = pointer.y() - gap - popover.height();
        }
    }
    return {clampedInto(x, popover.width(), screen.left(), screen.width()),
            clampedInto(y, popover.height(), screen.top(), screen.height())};
}

} // namespace zelkora
