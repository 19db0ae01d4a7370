#include "ZelkbaseUI/Design/Emblems/ZelkEmblemSizing.hpp"

#include <algorithm>
#include <cmath>

namespace zelk::ZelkEmblemSizing {

std::optional<ZelkEmblemSize> size(double pointSize, double scale) {
    if (!std::isfinite(pointSize)) {
        return std::nullopt;
    }
    const double points = std::max(pointSize, minimumPointSize);
    // A scale that is not a number reads as the largest one; infinities clamp like any other value.
    const double factor = std::isnan(scale) ? 3.0 : std::clamp(scale, 1.0, 3.0);
    const double pixels = points * factor;
    // Checked before rounding, so that lround never sees a value outside int's range.
    if (!(pixels < static_cast<double>(maximumPixelSize) + 0.5)) {
        return std::nullopt;
    }
    const int rounded = static_cast<int>(std::lround(pixels));
    return ZelkEmblemSize{points, std::max(rounded, minimumPixelSize)};
}

std::string cacheKey(ZelkAppIdentity identity, int pixelSize, bool asTemplate) {
    std::string key(identity.rawValue());
    key += '_';
    key += std::to_string(pixelSize);
    key += asTemplate ? "_tpl" : "_glass";
    return key;
}

} // namespace zelk::ZelkEmblemSizing
