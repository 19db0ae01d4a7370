#pragma once

#include <string>
#include <vector>

#include "Zelkbase/Appearance/ZelkExperienceMode.hpp"
#include "Zelkbase/Appearance/ZelkGlassTokens.hpp"
#include "Zelkbase/Localization/ZelkLanguage.hpp"

namespace zelk::ui {

// Sizes of one switcher segment's label, in points.
struct ZelkExperienceSegmentMetrics {
    double labelSpacing = 0;
    double symbolPointSize = 0;
    double titlePointSize = 0;
    friend constexpr bool operator==(const ZelkExperienceSegmentMetrics&,
                                     const ZelkExperienceSegmentMetrics&) = default;
};

// The experience-mode switcher's rules, kept out of QML so they can be tested.
namespace ZelkExperienceModeSwitcherRules {

inline constexpr double stackSpacing = 3;
inline constexpr double stackPadding = 3;
inline constexpr double cornerRadius = 9;
inline constexpr double backgroundWhiteOpacity = 0.07;
inline constexpr double segmentCornerRadius = 7;
inline constexpr double segmentVerticalPadding = 6;
inline constexpr double selectedTintOpacity = 0.38;
inline constexpr double minimumTitleScale = 0.85;
// Ultra keeps its own orange whatever the app's accent is.
inline constexpr std::uint32_t ultraTintHex = 0xFF7A45;

// An empty list shows Easy and Pro.
std::vector<ZelkExperienceMode> normalizedModes(const std::vector<ZelkExperienceMode>& modes);
// More than two segments make every segment compact.
bool isCompact(std::size_t modeCount);
ZelkExperienceSegmentMetrics segmentMetrics(bool compact);
ZelkRGBA segmentTint(ZelkExperienceMode mode, const ZelkRGBA& accent);
// The tooltip; it names the shortcut the app binds, the switcher itself binds none.
std::string helpText(std::size_t modeCount, ZelkLanguage language);

} // namespace ZelkExperienceModeSwitcherRules

// The tools disclosure header's rules.
namespace ZelkDisclosureHeaderRules {

// The badge shows only while collapsed, and only when it has text.
bool showsBadge(bool isExpanded, const std::optional<std::string>& badge);
// Swapped, not rotated.
std::string_view chevronSymbol(bool isExpanded);

} // namespace ZelkDisclosureHeaderRules

} // namespace zelk::ui
