#include "ZelkbaseUI/Credits/ZelkCompactProgressBarRules.hpp"

#include <algorithm>
#include <cmath>

namespace zelk::ui {

double compactProgressRatio(double ratio) {
    if (std::isnan(ratio)) {
        return 0;
    }
    return std::clamp(ratio, 0.0, 1.0);
}

double compactProgressFillWidth(double ratio, double width) {
    const double r = compactProgressRatio(ratio);
    if (r <= 0 || !std::isfinite(width) || width <= 0) {
        return 0;
    }
    return std::min(std::max(r * width, 4.0), width);
}

} // namespace zelk::ui
