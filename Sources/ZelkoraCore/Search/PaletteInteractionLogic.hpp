#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "ZelkPlatform/Crypto/Crypto.hpp"
#include "ZelkPlatform/Base/Date.hpp"
#include "ZelkoraCore/Search/LauncherEngines.hpp"
#include "ZelkoraCore/Models/CalculationResult.hpp"
#include "ZelkoraCore/Models/LaunchCategory.hpp"
#include "ZelkoraCore/Models/LaunchResultItem.hpp"
#include "ZelkoraCore/Models/TextExpansionSnippet.hpp"

namespace zelkora {

// What a key pressed with Command alone means in the palette.
struct PaletteShortcutAction {
    struct ExecuteIndex {
        int index = 0; // 0 to 8
        friend bool operator==(const ExecuteIndex&, const ExecuteIndex&) = default;
    };
    struct CopyActiveResult {
        friend bool operator==(const CopyActiveResult&, const CopyActiveResult&) = default;
    };

    static PaletteShortcutAction executeIndex(int index) { return {ExecuteIndex{index}}; }
    static PaletteShortcutAction copyActiveResult() { return {CopyActiveResult{}}; }

    friend bool operator==(const PaletteShortcutAction&, const PaletteShortcutAction&) = default;

    std::variant<ExecuteIndex, CopyActiveResult> payload;
};

// What the copy shortcut puts on the clipboard and how it names it.
struct PaletteCopyPayload {
    std::string text;
    std::string displayLabel;
    // Set only when a snippet was expanded, so the caller can count its use.
    std::optional<zelk::crypto::Uuid> expandedSnippetID;

    friend bool operator==(const PaletteCopyPayload&, const PaletteCopyPayload&) = default;
};

// The palette's keyboard and copy rules, apart from any window.
namespace PaletteInteractionLogic {

bool shouldShowCategoryFilterBar(std::string_view query, std::optional<LaunchCategory> activeFilter,
                                 bool hasCalculation);

// "Ctrl+1" to "Ctrl+9" for rows 0 to 8.
std::optional<std::string> shortcutLabel(int rowIndex);

std::optional<PaletteShortcutAction> resolveCommandShortcut(std::optional<std::string_view> charactersIgnoringModifiers,
                                                            bool hasOnlyCommandModifier, bool hasTextSelection);

// `clipboard` is the empty text when the clipboard holds none. Snippet templates are expanded by
// `expander` with random UUIDs and the given (or current) locale and time zone.
std::optional<PaletteCopyPayload> resolveCopyPayload(const std::optional<CalculationResult>& calculation,
                                                     const std::optional<LaunchResultItem>& selectedItem,
                                                     std::span<const TextExpansionSnippet> snippets, zelk::Date now,
                                                     std::string_view clipboard,
                                                     const LauncherPlaceholderExpander& expander,
                                                     const std::string& locale = {},
                                                     const std::string& timeZone = {});

} // namespace PaletteInteractionLogic

} // namespace zelkora
