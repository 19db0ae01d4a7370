#include "ZelkoraApp/ViewModels/Studio/SuiteHubRules.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "ZelkoraCore/Search/FuzzyMatchEngine.hpp"

namespace zelkora::SuiteHubRules {
namespace {

// The horizontal white space of Unicode (tab and the space separators), as UTF-8.
constexpr std::array<std::string_view, 19> horizontalSpaces{
    "\t", " ", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005",
    "\u2006", "\u2007", "\u2008", "\u2009", "\u200A", "\u202F", "\u205F", "\u3000", "\u180E"};

std::size_t leadingSpaceLength(std::string_view text) {
    for (const std::string_view space : horizontalSpaces) {
        if (text.starts_with(space)) {
            return space.size();
        }
    }
    return 0;
}

std::size_t trailingSpaceLength(std::string_view text) {
    for (const std::string_view space : horizontalSpaces) {
        if (text.ends_with(space)) {
            return space.size();
        }
    }
    return 0;
}

std::string_view trimHorizontalSpace(std::string_view text) {
    while (const std::size_t n = leadingSpaceLength(text)) {
        text.remove_prefix(n);
    }
    while (const std::size_t n = trailingSpaceLength(text)) {
        text.remove_suffix(n);
    }
    return text;
}

std::optional<double> scoreApp(const FuzzyMatchEngine::PreparedQuery& query, const IndexedApplication& app) {
    const std::array<std::string_view, 1> keywords{app.bundleID};
    return FuzzyMatchEngine::scoreItemValue(query, app.name, keywords, 0);
}

} // namespace

std::string filterQuery(std::string_view filterText) {
    return zelk::unicode::trimWhitespaceAndNewlines(filterText);
}

bool hasGridFilter(std::string_view filterText) {
    return !trimHorizontalSpace(filterText).empty();
}

bool isMacGridVisible(bool showAllMacApps, std::string_view filterText) {
    return showAllMacApps || hasGridFilter(filterText);
}

std::vector<std::size_t> filteredQuorraApps(const std::vector<IndexedApplication>& quorraApps,
                                            std::string_view filterText) {
    const std::string q = filterQuery(filterText);
    std::vector<std::size_t> kept;
    kept.reserve(quorraApps.size());
    if (q.empty()) {
        for (std::size_t i = 0; i < quorraApps.size(); ++i) {
            kept.push_back(i);
        }
        return kept;
    }
    const FuzzyMatchEngine::PreparedQuery query(q);
    for (std::size_t i = 0; i < quorraApps.size(); ++i) {
        if (scoreApp(query, quorraApps[i])) {
            kept.push_back(i);
        }
    }
    return kept;
}

std::vector<std::size_t> filteredMacApps(const std::vector<IndexedApplication>& standardApps,
                                         std::string_view filterText) {
    const std::string q = filterQuery(filterText);
    std::vector<std::size_t> kept;
    if (q.empty()) {
        const std::size_t count = std::min(standardApps.size(), macAppTileLimit);
        for (std::size_t i = 0; i < count; ++i) {
            kept.push_back(i);
        }
        return kept;
    }
    const FuzzyMatchEngine::PreparedQuery query(q);
    std::vector<std::pair<double, std::size_t>> scored;
    for (std::size_t i = 0; i < standardApps.size(); ++i) {
        if (const auto score = scoreApp(query, standardApps[i])) {
            scored.emplace_back(*score, i);
        }
    }
    // Stable: equal scores keep their index order, with no further key.
    std::ranges::stable_sort(scored, [](const auto& a, const auto& b) { return a.first > b.first; });
    const std::size_t count = std::min(scored.size(), macAppTileLimit);
    kept.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        kept.push_back(scored[i].second);
    }
    return kept;
}

std::size_t runningSuiteCount(const std::vector<IndexedApplication>& quorraApps,
                              const std::set<std::string>& runningBundleIDs) {
    return static_cast<std::size_t>(std::ranges::count_if(quorraApps, [&](const IndexedApplication& app) {
        return !app.bundleID.empty() && runningBundleIDs.contains(zelk::unicode::lowercased(app.bundleID));
    }));
}

std::size_t enabledSnippetCount(const std::vector<TextExpansionSnippet>& snippets) {
    return static_cast<std::size_t>(
        std::ranges::count_if(snippets, [](const TextExpansionSnippet& snippet) { return snippet.isEnabled; }));
}

AdaptiveColumns adaptiveColumns(double availableWidth, double minimumItemWidth, double spacing) {
    // A window still laying itself out reports odd widths; they get one column, never a crash.
    if (!std::isfinite(availableWidth) || !std::isfinite(minimumItemWidth) || !std::isfinite(spacing) ||
        availableWidth <= 0 || minimumItemWidth <= 0 || spacing < 0) {
        return {1, std::isfinite(availableWidth) ? std::max(availableWidth, 0.0) : 0.0};
    }
    const double fitting = std::floor((availableWidth + spacing) / (minimumItemWidth + spacing));
    // A grid wider than any screen would need: bounded before the conversion.
    const int count = static_cast<int>(std::clamp(fitting, 1.0, 1000.0));
    const double width = (availableWidth - spacing * (count - 1)) / count;
    return {count, std::max(width, 0.0)};
}

} // namespace zelkora::SuiteHubRules
