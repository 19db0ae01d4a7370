#pragma once

#include <optional>

namespace zelk::ui {

// What a brand mark shows: an app's emblem, the running app's emblem, or the suite mark alone.
enum class ZelkBrandMarkStyle { app, currentApp, quorraSuite };

// The brand mark's sizing rules, in points.
namespace ZelkBrandMarkMetrics {

inline constexpr double automaticLockupMinSize = 18;

// Whether the suite mark, a divider and the emblem are shown side by side. `identityResolved` is
// whether the style has an app to show (always true for `app`; for `currentApp`, whether the
// running app's identity resolved).
bool rendersSuiteLockup(ZelkBrandMarkStyle style, bool identityResolved, std::optional<bool> showSuiteMark,
                        double size);
// The suite mark's edge in a lockup: the ceiling of size × 1.18.
double suiteMarkSize(double size);
double lockupSpacing(double size);
double dividerHeight(double size);
inline constexpr double dividerWidth = 1;
inline constexpr double dividerOpacity = 0.24;

} // namespace ZelkBrandMarkMetrics

} // namespace zelk::ui
