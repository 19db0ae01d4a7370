#include "ZelkbaseUI/Design/ZelkBrandMarkMetrics.hpp"

#include <algorithm>
#include <cmath>

namespace zelk::ui::ZelkBrandMarkMetrics {

bool rendersSuiteLockup(ZelkBrandMarkStyle style, bool identityResolved, std::optional<bool> showSuiteMark,
                        double size) {
    if (style == ZelkBrandMarkStyle::quorraSuite) {
        return false;
    }
    if (style == ZelkBrandMarkStyle::currentApp && !identityResolved) {
        return false;
    }
    if (showSuiteMark) {
        return *showSuiteMark;
    }
    return size >= automaticLockupMinSize;
}

double suiteMarkSize(double size) { return std::ceil(size * 1.18); }

// std::round rounds halves away from zero, as the lockup's rule asks.
double lockupSpacing(double size) { return std::max(std::round(size * 0.24), 5.0); }

double dividerHeight(double size) { return std::max(std::round(size * 0.62), 12.0); }

} // namespace zelk::ui::ZelkBrandMarkMetrics
