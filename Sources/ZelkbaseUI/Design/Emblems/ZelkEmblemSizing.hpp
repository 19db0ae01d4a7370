#pragma once

#include <optional>
#include <string>

#include "Zelkbase/Identity/ZelkAppIdentity.hpp"

namespace zelk {

// The sizes of one emblem request: the image's size in points and its bitmap's side in pixels.
struct ZelkEmblemSize {
    double pointSize = 0;
    int pixelSize = 0;

    friend bool operator==(const ZelkEmblemSize&, const ZelkEmblemSize&) = default;
};

namespace ZelkEmblemSizing {

inline constexpr double minimumPointSize = 10;
inline constexpr int minimumPixelSize = 16;
// Beyond this side a bitmap would take more than 64 MiB; no emblem is ever shown that large.
inline constexpr int maximumPixelSize = 4096;

// Points raised to 10, the scale clamped to 1...3 (a scale that is not a number counts as 3),
// pixels rounded half away from zero and raised to 16. A point size that is not finite, or pixels
// beyond the maximum, give nothing.
std::optional<ZelkEmblemSize> size(double pointSize, double scale);

// "zelkruso_32_glass", or "_tpl" at the end for template images.
std::string cacheKey(ZelkAppIdentity identity, int pixelSize, bool asTemplate);

} // namespace ZelkEmblemSizing

} // namespace zelk
