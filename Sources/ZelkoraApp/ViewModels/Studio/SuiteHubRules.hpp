#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ZelkoraCore/Models/IndexedApplication.hpp"
#include "ZelkoraCore/Models/TextExpansionSnippet.hpp"

namespace zelkora {

// The suite hub page's lists and counts: which suite apps and which other apps the filter keeps,
// whether the grid of other apps is open, how many suite apps run. Computed afresh on every
// change; results are positions into the lists passed in, in the order to show.
namespace SuiteHubRules {

// The grid of other apps never holds more tiles than this, however many match.
inline constexpr std::size_t macAppTileLimit = 24;

// The filter as the lists use it: white space and line breaks trimmed from both ends.
std::string filterQuery(std::string_view filterText);
// The filter as the grid's visibility sees it: only spaces and tabs trimmed, so a line break
// alone opens the grid.
bool hasGridFilter(std::string_view filterText);
bool isMacGridVisible(bool showAllMacApps, std::string_view filterText);

// Every suite app whose name or bundle identifier matches, in index order; all of them for an
// empty query. No limit, no ranking.
std::vector<std::size_t> filteredQuorraApps(const std::vector<IndexedApplication>& quorraApps,
                                            std::string_view filterText);
// The first 24 other apps in index order for an empty query; otherwise the 24 best matches,
// highest score first, equal scores in index order. A bundle-identifier match scores 0.58 of a
// name match.
std::vector<std::size_t> filteredMacApps(const std::vector<IndexedApplication>& standardApps,
                                         std::string_view filterText);

// Suite apps with a non-empty bundle identifier whose lower-cased form is running.
std::size_t runningSuiteCount(const std::vector<IndexedApplication>& quorraApps,
                              const std::set<std::string>& runningBundleIDs);
std::size_t enabledSnippetCount(const std::vector<TextExpansionSnippet>& snippets);

// An adaptive grid: as many columns of at least `minimumItemWidth` as fit in `availableWidth`
// with `spacing` between them (at least one), sharing the width equally.
struct AdaptiveColumns {
    int count = 1;
    double itemWidth = 0;

    friend bool operator==(const AdaptiveColumns&, const AdaptiveColumns&) = default;
};
AdaptiveColumns adaptiveColumns(double availableWidth, double minimumItemWidth, double spacing);

} // namespace SuiteHubRules

} // namespace zelkora
