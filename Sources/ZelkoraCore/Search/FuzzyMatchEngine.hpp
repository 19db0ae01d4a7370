#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zelkora {

// The outcome of a successful match.
struct FuzzyMatchScore {
    double score = 0;
    // For each query character, the target position (in characters) it matched; empty for an empty
    // query and for keyword matches.
    std::vector<int> matchedIndices;

    friend bool operator==(const FuzzyMatchScore&, const FuzzyMatchScore&) = default;
};

// The subsequence matcher behind every ranked list: case-, diacritic- and Turkish-letter-blind,
// preferring word starts and unbroken runs, with a capped recency bonus.
namespace FuzzyMatchEngine {

// A query made ready once and reused for every candidate of one search.
class PreparedQuery {
public:
    explicit PreparedQuery(std::string_view query);

    // The trimmed query's characters, each normalized (as NFC text).
    const std::vector<std::string>& chars() const { return chars_; }
    bool isEmpty() const { return chars_.empty(); }

    // The characters as comparison keys (canonically equivalent characters share a key).
    const std::vector<std::uint32_t>& keys() const { return keys_; }
    // Every character is ASCII, so plain-ASCII targets can be screened byte by byte.
    bool isAscii() const { return isAscii_; }
    // The query's characters as a letterScreen; 0 (which screens nothing out) unless it is ASCII.
    std::uint32_t letterScreen() const { return letterScreen_; }

    friend bool operator==(const PreparedQuery& a, const PreparedQuery& b) { return a.chars_ == b.chars_; }

private:
    std::vector<std::string> chars_;
    std::vector<std::uint32_t> keys_;
    bool isAscii_ = true;
    std::uint32_t letterScreen_ = 0;
};

// Which characters a target holds, as bits (a letter each, digits and the rest in a few shared
// bits): a query whose screen has a bit the target's lacks cannot match it, which a search over
// many stored targets tells without reading them. A target beyond plain ASCII, whose characters
// may fold to other letters, has every bit.
std::uint32_t letterScreen(std::string_view target);

std::optional<FuzzyMatchScore> match(std::string_view query, std::string_view target, double frecencyScore);
std::optional<FuzzyMatchScore> match(const PreparedQuery& preparedQuery, std::string_view target,
                                     double frecencyScore);

// The title's match, else the best keyword match weighted down; keywords are matched without
// recency and get their own, smaller recency bonus.
std::optional<FuzzyMatchScore> scoreItem(std::string_view query, std::string_view title,
                                         std::span<const std::string> keywords, double frecencyScore);
std::optional<FuzzyMatchScore> scoreItem(const PreparedQuery& preparedQuery, std::string_view title,
                                         std::span<const std::string> keywords, double frecencyScore);
std::optional<FuzzyMatchScore> scoreItem(const PreparedQuery& preparedQuery, std::string_view title,
                                         std::span<const std::string_view> keywords, double frecencyScore);

// scoreItem's score alone, without the matched positions; what ranking needs, for less work.
std::optional<double> scoreItemValue(const PreparedQuery& preparedQuery, std::string_view title,
                                     std::span<const std::string_view> keywords, double frecencyScore);

// scoreItemValue in two steps, for a caller whose recency weight costs a look-up that only a
// match needs: whether and how the item matched, then its score for a weight. Together they give
// exactly scoreItemValue's result.
struct ItemMatch {
    enum class Kind : std::uint8_t { emptyQuery, title, keyword };
    Kind kind = Kind::emptyQuery;
    double value = 0; // the score before the recency bonus and the floor
};
std::optional<ItemMatch> matchItem(const PreparedQuery& preparedQuery, std::string_view title,
                                   std::span<const std::string_view> keywords);
double itemScore(const ItemMatch& match, double frecencyScore);

} // namespace FuzzyMatchEngine

} // namespace zelkora
