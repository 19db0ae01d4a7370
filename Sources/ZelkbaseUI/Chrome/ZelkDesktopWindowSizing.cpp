#include "ZelkbaseUI/Chrome/ZelkDesktopWindowSizing.hpp"

#include <algorithm>
#include <cmath>

#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWindow>

#include "ZelkbaseUI/Chrome/ZelkPanelPlacement.hpp"

namespace zelk::ui::ZelkDesktopWindowSizing {

namespace {

// Qt's own limit on a window side; a preference outside it (or not a number) cannot be honoured.
int windowLength(double points) {
    constexpr double largest = 16777215;
    if (!std::isfinite(points) || points <= 0) {
        return points > 0 ? static_cast<int>(largest) : 0;
    }
    return static_cast<int>(std::min(std::ceil(points), largest));
}

} // namespace

ZelkSize resolveMinimumSize(double preferredMinWidth, double preferredMinHeight, double screenVisibleWidth,
                            double screenVisibleHeight) {
    const double widthCap = std::max(std::floor(screenVisibleWidth - 24), 880.0);
    const double heightCap = std::max(std::floor(screenVisibleHeight - 40), 520.0);
    return {std::min(preferredMinWidth, widthCap), std::min(preferredMinHeight, heightCap)};
}

ZelkSize zelkApplyDesktopMinimumSize(QWindow& window, double preferredMinWidth, double preferredMinHeight,
                                     bool expandCurrentFrameIfSmaller) {
    QSize visible(1440, 900);
    if (QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen()) {
        visible = screen->availableGeometry().size();
    }
    const ZelkSize minimum =
        resolveMinimumSize(preferredMinWidth, preferredMinHeight, visible.width(), visible.height());
    // Rounding up keeps a fractional preference from shrinking below what was asked.
    const QSize minimumSize(windowLength(minimum.width), windowLength(minimum.height));
    window.setMinimumSize(minimumSize);
    if (expandCurrentFrameIfSmaller &&
        (window.width() < minimumSize.width() || window.height() < minimumSize.height())) {
        window.resize(std::max(window.width(), minimumSize.width()),
                      std::max(window.height(), minimumSize.height()));
    }
    return minimum;
}

bool keepInsideVisibleArea(QWindow& window) { return keepInsideVisibleArea(window, QMargins()); }

bool keepInsideVisibleArea(QWindow& window, const QMargins& margins) {
    const QRect inner = window.geometry().marginsRemoved(margins);
    QScreen* screen = QGuiApplication::screenAt(inner.center());
    if (screen == nullptr) {
        screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return false;
    }
    const QRect area = screen->availableGeometry();
    const QSize room = area.size().grownBy(margins);
    const QSize minimum = window.minimumSize().boundedTo(room);
    if (minimum != window.minimumSize()) {
        window.setMinimumSize(minimum);
    }
    const ZelkRect kept = ZelkPanelPlacement::keptInside(
        {double(inner.x()), double(inner.y()), double(inner.width()), double(inner.height())},
        {double(area.x()), double(area.y()), double(area.width()), double(area.height())});
    const QRect next = QRect(int(kept.x), int(kept.y), int(kept.width), int(kept.height)).marginsAdded(margins);
    if (next == window.geometry()) {
        return false;
    }
    window.setGeometry(next);
    return true;
}

} // namespace zelk::ui::ZelkDesktopWindowSizing
