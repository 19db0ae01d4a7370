#include "ZelkoraCore/Search/PaletteInteractionLogic.hpp"

#include <algorithm>

#include "ZelkPlatform/Base/PreferredLanguages.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"

namespace zelkora::PaletteInteractionLogic {
namespace {

std::optional<PaletteCopyPayload> calculationPayload(const std::optional<CalculationResult>& calculation) {
    if (!calculation) {
        return std::nullopt;
    }
    return PaletteCopyPayload{calculation->rawCopyValue, calculation->formattedAnswer, std::nullopt};
}

std::optional<PaletteCopyPayload> snippetPayload(const zelk::crypto::Uuid& id,
                                                 std::span<const TextExpansionSnippet> snippets, zelk::Date now,
                                                 std::string_view clipboard,
                                                 const LauncherPlaceholderExpander& expander, const std::string& locale,
                                                 const std::string& timeZone) {
    const auto snippet =
        std::find_if(snippets.begin(), snippets.end(), [&](const TextExpansionSnippet& s) { return s.id == id; });
    if (snippet == snippets.end()) {
        return std::nullopt;
    }
    const std::string text = expander.expandPlaceholders(
        snippet->templateText,
        PlaceholderContext{.now = now,
                           .clipboard = std::string(clipboard),
                           .uuidProvider = {},
                           .locale = locale.empty() ? zelk::platform::currentLocaleIdentifier() : locale,
                           .timeZone = timeZone.empty() ? zelk::platform::currentTimeZoneIdentifier() : timeZone});
    return PaletteCopyPayload{text, snippet->trigger, snippet->id};
}

} // namespace

bool shouldShowCategoryFilterBar(std::string_view query, std::optional<LaunchCategory> activeFilter,
                                 bool hasCalculation) {
    if (activeFilter) {
        return true;
    }
    if (hasCalculation) {
        return false;
    }
    return zelk::unicode::trimWhitespaceAndNewlines(query).empty();
}

std::optional<std::string> shortcutLabel(int rowIndex) {
    if (rowIndex < 0 || rowIndex > 8) {
        return std::nullopt;
    }
    // Row keys are Ctrl+digit on this desktop (Command has no key here), so the badge names Ctrl.
    return "Ctrl+" + std::to_string(rowIndex + 1);
}

std::optional<PaletteShortcutAction> resolveCommandShortcut(std::optional<std::string_view> charactersIgnoringModifiers,
                                                            bool hasOnlyCommandModifier, bool hasTextSelection) {
    if (!hasOnlyCommandModifier || !charactersIgnoringModifiers) {
        return std::nullopt;
    }
    const std::vector<std::string> characters = zelk::unicode::graphemes(*charactersIgnoringModifiers);
    if (characters.size() != 1) {
        return std::nullopt;
    }
    const char32_t first = zelk::unicode::codePoints(characters.front()).front();
    if (first >= U'1' && first <= U'9') {
        return PaletteShortcutAction::executeIndex(static_cast<int>(first - U'1'));
    }
    if (zelk::unicode::lowercased(characters.front()) == "c") {
        if (hasTextSelection) {
            return std::nullopt;
        }
        return PaletteShortcutAction::copyActiveResult();
    }
    return std::nullopt;
}

std::optional<PaletteCopyPayload> resolveCopyPayload(const std::optional<CalculationResult>& calculation,
                                                     const std::optional<LaunchResultItem>& selectedItem,
                                                     std::span<const TextExpansionSnippet> snippets, zelk::Date now,
                                                     std::string_view clipboard,
                                                     const LauncherPlaceholderExpander& expander,
                                                     const std::string& locale, const std::string& timeZone) {
    if (!selectedItem) {
        return calculationPayload(calculation);
    }
    const LaunchResultAction& action = selectedItem->action;
    if (const auto* copy = action.as<LaunchResultAction::CopyCalculation>()) {
        return PaletteCopyPayload{copy->rawValue, copy->formatted, std::nullopt};
    }
    if (const auto* expand = action.as<LaunchResultAction::ExpandSnippet>()) {
        if (auto payload = snippetPayload(expand->snippetID, snippets, now, clipboard, expander, locale, timeZone)) {
            return payload;
        }
        return calculationPayload(calculation);
    }
    if (calculation) {
        return calculationPayload(calculation);
    }
    if (const auto* launch = action.as<LaunchResultAction::LaunchApplication>()) {
        return PaletteCopyPayload{launch->path, selectedItem->title, std::nullopt};
    }
    if (const auto* web = action.as<LaunchResultAction::OpenWebSearch>()) {
        return PaletteCopyPayload{web->resolvedURL, selectedItem->title, std::nullopt};
    }
    return PaletteCopyPayload{selectedItem->title, selectedItem->title, std::nullopt};
}

} // namespace zelkora::PaletteInteractionLogic
