#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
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

// What the palette search reads of every application, worked out once for a list of applications
// so that a search over tens of thousands of them touches little more than these arrays: which
// characters each name and bundle identifier holds, the names' order among themselves (in the
// locale current when it was made), the family flag and the recency keys. Made again whenever the
// list changes; a search handed an index that does not describe its applications ignores it.
class PaletteSearchIndex {
public:
    PaletteSearchIndex() = default;
    explicit PaletteSearchIndex(std::span<const IndexedApplication> applications);

    // Made from this very list (the same elements, unchanged since).
    bool describes(std::span<const IndexedApplication> applications) const {
        return !applications.empty() && applications.data() == first_ && applications.size() == size_;
    }

    struct Entry {
        std::uint32_t nameScreen = 0; // FuzzyMatchEngine::letterScreen of the name
        std::uint32_t idScreen = 0;   // and of the bundle identifier
        std::uint32_t titleRank = 0;  // equal names share a rank; lower ranks order first
        bool isQuorraApp = false;
    };
    const std::vector<Entry>& entries() const { return entries_; }
    // Application `i`'s name, from one block that holds all of them in list order: a search that
    // reads every name reads it front to back.
    std::string_view name(std::size_t i) const {
        return std::string_view(names_).substr(nameStarts_[i], nameStarts_[i + 1] - nameStarts_[i]);
    }
    // Every application, ordered by title rank and then by place in the list.
    const std::vector<std::uint32_t>& byTitle() const { return byTitle_; }
    // The family apps' places in the list.
    const std::vector<std::uint32_t>& quorraApps() const { return quorraApps_; }
    const std::string& locale() const { return locale_; }

    // The applications whose recency key, without "app:", may be `key`, in list order; the caller
    // compares the keys themselves.
    template <typename Visit> void forEachCandidateWithKey(std::string_view key, Visit visit) const {
        const std::uint64_t hash = keyHash(key);
        auto it = std::lower_bound(keys_.begin(), keys_.end(), std::pair<std::uint64_t, std::uint32_t>{hash, 0});
        for (; it != keys_.end() && it->first == hash; ++it) {
            visit(it->second);
        }
    }

private:
    static std::uint64_t keyHash(std::string_view key);

    const IndexedApplication* first_ = nullptr;
    std::size_t size_ = 0;
    std::string locale_;
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> byTitle_;
    std::string names_;
    std::vector<std::size_t> nameStarts_;
    std::vector<std::uint32_t> quorraApps_;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> keys_; // (hash of the key, application), sorted
};

// Turns what the user typed into the palette's ranked rows, merging the calculator, a direct web
// search, applications, suite commands, snippets, system commands and web shortcuts.
namespace PaletteSearchCoordinator {

// `filter` absent means every category. `timeZone` is handed to the calculator; empty means the
// system's current zone. A negative `limit` counts as 0. `index`, when it describes
// `applications`, makes the search cheaper and changes nothing of its result.
PaletteSearchOutput search(std::string_view query, std::optional<LaunchCategory> filter,
                           std::span<const IndexedApplication> applications,
                           std::span<const TextExpansionSnippet> snippets,
                           std::span<const WebSearchShortcut> webSearches, const FrecencyTable& frecency,
                           const LaunchConfig& config, const LauncherCalculator& calculator,
                           const LauncherSuiteCatalog& suiteCatalog, zelk::Date now, int limit,
                           const std::string& timeZone = {}, const PaletteSearchIndex* index = nullptr);

// The final order: higher score first; scores within 0.001 of each other order by title (localized,
// case-insensitive); rows equal under both keep their order. Stable merge sort, since the
// tolerance makes this no strict weak ordering.
void rankRows(std::vector<LaunchResultItem>& rows);

// The title order of near ties: localized, case-insensitive, in `locale` (a locale identifier;
// empty for the current one).
bool titleComesBefore(std::string_view a, std::string_view b, const std::string& locale);

} // namespace PaletteSearchCoordinator

} // namespace zelkora
