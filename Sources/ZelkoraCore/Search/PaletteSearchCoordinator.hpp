#pragma once

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ZelkPlatform/Base/Date.hpp"
#include "ZelkoraCore/Search/LauncherEngines.hpp"
#include "ZelkoraCore/Models/CalculationResult.hpp"
#include "ZelkoraCore/Models/FrecencyRecord.hpp"
#include "ZelkoraCore/Models/IndexedApplication.hpp"
#include "ZelkoraCore/Models/LaunchCategory.hpp"
#include "ZelkoraCore/Models/LaunchConfig.hpp"
#include "ZelkoraCore/Models/LaunchResultItem.hpp"
#include "ZelkoraCore/Models/TextExpansionSnippet.hpp"
#include "ZelkoraCore/Models/WebSearchShortcut.hpp"

namespace zelkora {

// One search's answer: the calculator's result (also a row, unless the cut dropped it) and the
// ranked rows.
struct PaletteSearchOutput {
    std::optional<CalculationResult> calculation;
    std::vector<LaunchResultItem> items;

    friend bool operator==(const PaletteSearchOutput&, const PaletteSearchOutput&) = default;
};

using FrecencyTable = std::map<std::string, FrecencyRecord, std::less<>>;

// Turns what the user typed into the palette's ranked rows, merging the calculator, a direct web
// search, applications, suite commands, snippets, system commands and web shortcuts.
namespace PaletteSearchCoordinator {

// `filter` absent means every category. `timeZone` is handed to the calculator; empty means the
// system's current zone. A negative `limit` counts as 0.
PaletteSearchOutput search(std::string_view query, std::optional<LaunchCategory> filter,
                           std::span<const IndexedApplication> applications,
                           std::span<const TextExpansionSnippet> snippets,
                           std::span<const WebSearchShortcut> webSearches, const FrecencyTable& frecency,
                           const LaunchConfig& config, const LauncherCalculator& calculator,
                           const LauncherSuiteCatalog& suiteCatalog, zelk::Date now, int limit,
                           const std::string& timeZone = {});

// The final order: higher score first; scores within 0.001 of each other order by title (localized,
// case-insensitive); rows equal under both keep their order. Stable merge sort, since the
// tolerance makes this no strict weak ordering.
void rankRows(std::vector<LaunchResultItem>& rows);

// The title order of near ties: localized, case-insensitive, in `locale` (a locale identifier;
// empty for the current one).
bool titleComesBefore(std::string_view a, std::string_view b, const std::string& locale);

} // namespace PaletteSearchCoordinator

} // namespace zelkora
