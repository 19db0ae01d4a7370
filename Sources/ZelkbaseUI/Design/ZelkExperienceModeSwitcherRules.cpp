#include "ZelkbaseUI/Design/ZelkExperienceModeSwitcherRules.hpp"

#include "Zelkbase/Localization/ZelkText.hpp"

namespace zelk::ui {

namespace ZelkExperienceModeSwitcherRules {

std::vector<ZelkExperienceMode> normalizedModes(const std::vector<ZelkExperienceMode>& modes) {
    return modes.empty() ? ZelkExperienceMode::twoTier() : modes;
}

bool isCompact(std::size_t modeCount) { return modeCount > 2; }

ZelkExperienceSegmentMetrics segmentMetrics(bool compact) {
    return compact ? ZelkExperienceSegmentMetrics{3.5, 9.5, 10.5} : ZelkExperienceSegmentMetrics{5, 10, 11.5};
}

ZelkRGBA segmentTint(ZelkExperienceMode mode, const ZelkRGBA& accent) {
    return mode.isUltra() ? ZelkRGBA::fromHex(ultraTintHex) : accent;
}

std::string helpText(std::size_t modeCount, ZelkLanguage language) {
    if (modeCount < 3) {
        return zelkText("Switch between Easy (clean) and Pro (full studio) modes · Ctrl+Shift+E",
                        "Kolay (sade) ve Pro (tam stüdyo) modları arasında geç · Ctrl+Shift+E", std::nullopt, language);
    }
    return zelkText("Switch between Easy, Pro, and Ultra Studio modes · Ctrl+Shift+E",
                    "Kolay, Pro ve Ultra Stüdyo modları arasında geç · Ctrl+Shift+E", std::nullopt, language);
}

} // namespace ZelkExperienceModeSwitcherRules

namespace ZelkDisclosureHeaderRules {

bool showsBadge(bool isExpanded, const std::optional<std::string>& badge) {
    return !isExpanded && badge && !badge->empty();
}

std::string_view chevronSymbol(bool isExpanded) { return isExpanded ? "chevron.down" : "chevron.right"; }

} // namespace ZelkDisclosureHeaderRules

} // namespace zelk::ui
