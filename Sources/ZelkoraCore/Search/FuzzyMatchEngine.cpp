#include "ZelkoraCore/Search/FuzzyMatchEngine.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

#include <unicode/uchar.h>

#include "ZelkPlatform/Text/UnicodeText.hpp"

namespace zelkora::FuzzyMatchEngine {
namespace {

// Characters are compared by key: a character whose NFC form is one scalar is keyed by that
// scalar; longer clusters get an interned number above the scalar range, so canonically
// equivalent characters always share a key.
constexpr std::uint32_t kInternedBase = 0x200000;

class ClusterInterner {
public:
    std::uint32_t intern(const std::string& nfcCluster) {
        const std::lock_guard lock(mutex_);
        const auto [it, inserted] =
            ids_.try_emplace(nfcCluster, kInternedBase + static_cast<std::uint32_t>(ids_.size()));
        return it->second;
    }

private:
    std::mutex mutex_;
    std::unordered_map<std::string, std::uint32_t> ids_;
};

ClusterInterner& interner() {
    static ClusterInterner shared;
    return shared;
}

std::uint32_t keyOf(const std::string& nfcCluster) {
    const std::u32string scalars = zelk::unicode::codePoints(nfcCluster);
    if (scalars.size() == 1) {
        return scalars[0];
    }
    return interner().intern(nfcCluster);
}

bool isAsciiSeparator(unsigned char c) {
    return c == ' ' || c == '-' || c == '_' || c == '.' || c == '/' || c == ';' || c == ':';
}

char32_t turkishPlainLetter(char32_t c) {
    switch (c) {
    case 0x0130: case 0x0131: return U'i';
    case 0x015E: case 0x015F: return U's';
    case 0x011E: case 0x011F: return U'g';
    case 0x00DC: case 0x00FC: return U'u';
    case 0x00D6: case 0x00F6: return U'o';
    case 0x00C7: case 0x00E7: return U'c';
    default: return 0;
    }
}

// One character's comparison form, as NFC text.
std::string normalizeChar(const std::string& cluster) {
    if (cluster == "\r\n") {
        return cluster;
    }
    if (cluster.size() == 1 && static_cast<unsigned char>(cluster[0]) < 128) {
        const char c = cluster[0];
        return std::string(1, (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c);
    }
    const std::string composed = zelk::unicode::nfc(cluster);
    const std::u32string scalars = zelk::unicode::codePoints(composed);
    if (scalars.size() == 1) {
        if (const char32_t plain = turkishPlainLetter(scalars[0])) {
            return std::string(1, static_cast<char>(plain));
        }
    }
    const std::string folded = zelk::unicode::fold(cluster, true, true);
    if (folded.empty()) {
        return composed;
    }
    const std::vector<std::string> clusters = zelk::unicode::graphemes(folded);
    return clusters.empty() ? composed : zelk::unicode::nfc(clusters.front());
}

bool isUpperCluster(const std::string& cluster) {
    const std::u32string scalars = zelk::unicode::codePoints(cluster);
    if (scalars.size() == 1 && u_hasBinaryProperty(static_cast<UChar32>(scalars[0]), UCHAR_UPPERCASE)) {
        return true;
    }
    return zelk::unicode::uppercased(cluster) == cluster && zelk::unicode::lowercased(cluster) != cluster;
}

bool isLowerCluster(const std::string& cluster) {
    const std::u32string scalars = zelk::unicode::codePoints(cluster);
    if (scalars.size() == 1 && u_hasBinaryProperty(static_cast<UChar32>(scalars[0]), UCHAR_LOWERCASE)) {
        return true;
    }
    return zelk::unicode::lowercased(cluster) == cluster && zelk::unicode::uppercased(cluster) != cluster;
}

bool isSeparatorCluster(const std::string& cluster) {
    return cluster.size() == 1 && isAsciiSeparator(static_cast<unsigned char>(cluster[0]));
}

// A character as matching sees it. Invisible format characters (a zero-width space, a joiner or
// non-joiner, a bidirectional control, a variation selector) do not show, so a character made of
// nothing else is dropped (empty result), and one that carries them inside compares without them:
// a Persian letter before a non-joiner is that letter. A joiner that holds visible characters
// together (an emoji sequence) makes one character of them, which stays whole.
std::string visibleCluster(const std::string& cluster) {
    std::string visible = zelk::unicode::removingDefaultIgnorables(cluster);
    if (visible.size() == cluster.size() || visible.empty()) {
        return visible;
    }
    return zelk::unicode::graphemes(visible).size() == 1 ? visible : cluster;
}

// Per target position: the normalized key and what kind of word start it is.
enum : std::uint8_t { noBoundary = 0, camelHump = 1, wordBoundary = 2 };

struct TargetArrays {
    std::vector<std::uint32_t> keys;
    std::vector<std::uint8_t> starts;
    // For each key, the target character it stands for; empty while they are the same (only
    // characters that are nothing but invisible format characters are left out).
    std::vector<int> characters;
};

bool isPlainAscii(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // CR LF is one character, which the byte-wise path would count as two.
        if (c >= 128 || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            return false;
        }
    }
    return true;
}

// A plain-ASCII byte's comparison key: the byte, lower-cased.
std::uint32_t asciiKey(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32u : c; }

// The screen bit of one ASCII key (already lower-cased).
std::uint32_t screenBit(std::uint32_t key) {
    if (key >= 'a' && key <= 'z') {
        return std::uint32_t{1} << (key - 'a');
    }
    if (key >= '0' && key <= '9') {
        return std::uint32_t{1} << (26 + (key - '0') % 5);
    }
    return std::uint32_t{1} << 31;
}

enum class Screen { rejected, asciiCandidate, needsUnicode };

// One pass over the raw bytes: is the target plain ASCII, and does it hold the ASCII query as a
// subsequence at all? Most candidates of a search stop here without any array being built.
Screen screenAscii(const std::vector<std::uint32_t>& query, std::string_view target) {
    std::size_t i = 0;
    const std::size_t m = query.size();
    for (std::size_t p = 0; p < target.size(); ++p) {
        const auto c = static_cast<unsigned char>(target[p]);
        if (c >= 128 || (c == '\r' && p + 1 < target.size() && target[p + 1] == '\n')) {
            return Screen::needsUnicode;
        }
        if (i < m && asciiKey(c) == query[i]) {
            ++i;
        }
    }
    return i == m ? Screen::asciiCandidate : Screen::rejected;
}

std::shared_ptr<const TargetArrays> buildUnicode(std::string_view target) {
    auto arrays = std::make_shared<TargetArrays>();
    const std::vector<std::string> raw = zelk::unicode::graphemes(target);
    arrays->keys.reserve(raw.size());
    arrays->starts.reserve(raw.size());
    bool previousLower = false;
    bool previousSeparator = false;
    bool skipped = false;
    for (std::size_t p = 0; p < raw.size(); ++p) {
        // An invisible character neither matches nor keeps a match apart.
        const std::string cluster = visibleCluster(raw[p]);
        if (cluster.empty()) {
            if (!skipped) {
                skipped = true;
                arrays->characters.reserve(raw.size());
                for (std::size_t kept = 0; kept < arrays->keys.size(); ++kept) {
                    arrays->characters.push_back(static_cast<int>(kept));
                }
            }
            continue;
        }
        if (skipped) {
            arrays->characters.push_back(static_cast<int>(p));
        }
        const bool first = arrays->keys.empty();
        arrays->keys.push_back(keyOf(normalizeChar(cluster)));
        const bool upper = isUpperCluster(cluster);
        if (first || previousSeparator) {
            arrays->starts.push_back(wordBoundary);
        } else {
            arrays->starts.push_back(upper && previousLower ? camelHump : noBoundary);
        }
        previousLower = isLowerCluster(cluster);
        previousSeparator = isSeparatorCluster(cluster);
    }
    return arrays;
}

// Texts beyond ASCII cost a grapheme split and ICU folding per character; the same titles come
// back on every keystroke, so their arrays are kept. The cache is dropped whole when it fills.
class UnicodeTargetCache {
public:
    std::shared_ptr<const TargetArrays> arrays(std::string_view target) {
        {
            const std::lock_guard lock(mutex_);
            if (const auto it = entries_.find(target); it != entries_.end()) {
                return it->second;
            }
        }
        auto built = buildUnicode(target);
        const std::lock_guard lock(mutex_);
        if (entries_.size() >= kCapacity) {
            entries_.clear();
        }
        entries_.emplace(std::string(target), built);
        return built;
    }

private:
    // Looked up by view, so a hit builds no key string.
    struct ViewHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const noexcept {
            return std::hash<std::string_view>{}(text);
        }
    };

    static constexpr std::size_t kCapacity = 16384;
    std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<const TargetArrays>, ViewHash, std::equal_to<>> entries_;
};

UnicodeTargetCache& unicodeCache() {
    static UnicodeTargetCache shared;
    return shared;
}

double clamped(double value, double high) { return std::min(std::max(value, 0.0), high); }

// The matcher reads a target through one of two views: the arrays built for a text beyond ASCII,
// or a plain-ASCII text's own bytes, whose keys (lower-cased bytes) and word starts are worked out
// as they are read, so that no array is filled for it.
struct ArrayTarget {
    const TargetArrays& arrays;
    std::size_t size() const { return arrays.keys.size(); }
    std::uint32_t key(std::size_t p) const { return arrays.keys[p]; }
    std::uint8_t start(std::size_t p) const { return arrays.starts[p]; }
};

struct AsciiTarget {
    std::string_view text;
    std::size_t size() const { return text.size(); }
    std::uint32_t key(std::size_t p) const { return asciiKey(static_cast<unsigned char>(text[p])); }
    std::uint8_t start(std::size_t p) const {
        if (p == 0) {
            return wordBoundary;
        }
        const auto c = static_cast<unsigned char>(text[p]);
        const auto before = static_cast<unsigned char>(text[p - 1]);
        if (isAsciiSeparator(before)) {
            return wordBoundary;
        }
        return (c >= 'A' && c <= 'Z') && (before >= 'a' && before <= 'z') ? camelHump : noBoundary;
    }
};

template <typename Target>
bool isSubsequence(const std::uint32_t* q, std::size_t m, const Target& t, std::size_t from) {
    const std::size_t n = t.size();
    std::size_t i = 0;
    for (std::size_t p = from; p < n && i < m; ++p) {
        if (t.key(p) == q[i]) {
            ++i;
        }
    }
    return i == m;
}

template <typename Target>
bool alignSubsequence(const std::uint32_t* q, std::size_t m, const Target& t, std::vector<int>& chosen) {
    const std::size_t n = t.size();
    chosen.clear();
    std::size_t start = 0;
    for (std::size_t i = 0; i < m; ++i) {
        const std::size_t last = n - m + i;
        if (start > last) {
            return false;
        }
        if (i > 0 && t.key(start) == q[i]) {
            chosen.push_back(static_cast<int>(start));
            start += 1;
            continue;
        }
        std::size_t firstHit = n;
        std::size_t pick = n;
        for (std::size_t p = start; p <= last; ++p) {
            if (t.key(p) != q[i]) {
                continue;
            }
            if (firstHit == n) {
                firstHit = p;
            }
            if (t.start(p) != noBoundary && isSubsequence(q + i + 1, m - i - 1, t, p + 1)) {
                pick = p;
                break;
            }
        }
        if (pick == n) {
            pick = firstHit;
        }
        if (pick == n) {
            return false;
        }
        chosen.push_back(static_cast<int>(pick));
        start = pick + 1;
    }
    return true;
}

// Whether the query's keys equal the target's from position `from` on.
template <typename Target>
bool equalsAt(const std::uint32_t* q, std::size_t m, const Target& t, std::size_t from) {
    for (std::size_t k = 0; k < m; ++k) {
        if (t.key(from + k) != q[k]) {
            return false;
        }
    }
    return true;
}

template <typename Target>
bool containsContiguous(const std::uint32_t* q, std::size_t m, const Target& t) {
    const std::size_t n = t.size();
    if (m == 0 || n < m) {
        return false;
    }
    for (std::size_t s = 0; s + m <= n; ++s) {
        if (equalsAt(q, m, t, s)) {
            return true;
        }
    }
    return false;
}

template <typename Target>
double baseScore(const std::uint32_t* q, std::size_t m, const Target& t) {
    const bool prefix = equalsAt(q, m, t, 0);
    if (prefix && t.size() == m) {
        return 150;
    }
    if (prefix) {
        return 85;
    }
    return containsContiguous(q, m, t) ? 48 : 10;
}

template <typename Target>
double alignmentScore(const Target& t, const std::vector<int>& positions) {
    double score = 0;
    int previous = -1;
    int streak = 0;
    for (std::size_t k = 0; k < positions.size(); ++k) {
        const int p = positions[k];
        score += 6;
        const std::uint8_t start = t.start(static_cast<std::size_t>(p));
        if (start == wordBoundary) {
            score += 24;
        } else if (start == camelHump) {
            score += 22;
        }
        if (k == 0) {
            score += std::max(12.0 - 0.8 * p, 0.0);
        } else if (p == previous + 1) {
            streak += 1;
            score += 15 + 3 * std::min(streak, 6);
        } else {
            score -= 1.4 * (p - previous - 1);
            streak = 0;
        }
        previous = p;
    }
    return score;
}

// The positions of the last successful alignment on this thread.
std::vector<int>& lastPositions() {
    thread_local std::vector<int> positions;
    return positions;
}

// The match's score before the recency bonus and the floor (see finishedTitleScore).
template <typename Target>
std::optional<double> scoreAgainst(const PreparedQuery& query, const Target& t) {
    const std::uint32_t* q = query.keys().data();
    const std::size_t m = query.keys().size();
    const std::size_t n = t.size();
    if (n == 0 || n < m || !isSubsequence(q, m, t, 0)) {
        return std::nullopt;
    }
    std::vector<int>& positions = lastPositions();
    if (!alignSubsequence(q, m, t, positions)) {
        return std::nullopt;
    }
    double score = baseScore(q, m, t);
    score += alignmentScore(t, positions);
    score -= std::min(0.25 * static_cast<double>(n - m), 18.0);
    return score;
}

double finishedTitleScore(double raw, double frecency) { return std::max(raw + clamped(12 * frecency, 55), 1.0); }

double emptyQueryScore(double frecency) { return clamped(12 * frecency, 60); }

// A non-empty query's match score before the recency bonus and the floor; `lastPositions()` holds
// its alignment. Nothing is allocated, which matters for the thousands of candidates of every
// search.
std::optional<double> rawMatchValue(const PreparedQuery& preparedQuery, std::string_view target) {
    // A character is at least one byte, so a target with fewer bytes than the query has
    // characters cannot hold it.
    if (target.size() < preparedQuery.keys().size()) {
        return std::nullopt;
    }
    const Screen screen = preparedQuery.isAscii() ? screenAscii(preparedQuery.keys(), target)
                                                  : (isPlainAscii(target) ? Screen::asciiCandidate : Screen::needsUnicode);
    if (screen == Screen::rejected) {
        return std::nullopt;
    }
    if (screen == Screen::asciiCandidate) {
        return scoreAgainst(preparedQuery, AsciiTarget{target});
    }
    const auto arrays = unicodeCache().arrays(target);
    const auto value = scoreAgainst(preparedQuery, ArrayTarget{*arrays});
    if (value && !arrays->characters.empty()) {
        for (int& position : lastPositions()) {
            position = arrays->characters[static_cast<std::size_t>(position)];
        }
    }
    return value;
}

// A match's score alone; `lastPositions()` holds its alignment.
std::optional<double> matchValue(const PreparedQuery& preparedQuery, std::string_view target, double frecencyScore) {
    if (preparedQuery.isEmpty()) {
        lastPositions().clear();
        return emptyQueryScore(frecencyScore);
    }
    const auto raw = rawMatchValue(preparedQuery, target);
    if (!raw) {
        return std::nullopt;
    }
    return finishedTitleScore(*raw, frecencyScore);
}

double finishedKeywordScore(double best, double frecency) { return best + clamped(10 * frecency, 45); }

// The item's match without its recency weight; a title match leaves its alignment in
// `lastPositions()`.
template <typename Keywords>
std::optional<ItemMatch> itemMatch(const PreparedQuery& query, std::string_view title, const Keywords& keywords) {
    if (query.isEmpty()) {
        lastPositions().clear();
        return ItemMatch{ItemMatch::Kind::emptyQuery, 0};
    }
    if (const auto titleScore = rawMatchValue(query, title)) {
        return ItemMatch{ItemMatch::Kind::title, *titleScore};
    }
    double best = 0;
    for (const auto& keyword : keywords) {
        if (std::string_view(keyword).empty()) {
            continue;
        }
        if (const auto keywordScore = rawMatchValue(query, keyword)) {
            // A keyword is matched without recency: its score is the floored raw one.
            best = std::max(best, 0.58 * finishedTitleScore(*keywordScore, 0));
        }
    }
    if (best > 0) {
        return ItemMatch{ItemMatch::Kind::keyword, best};
    }
    return std::nullopt;
}

double finishedItemScore(const ItemMatch& match, double frecency) {
    switch (match.kind) {
    case ItemMatch::Kind::emptyQuery: return emptyQueryScore(frecency);
    case ItemMatch::Kind::title: return finishedTitleScore(match.value, frecency);
    case ItemMatch::Kind::keyword: return finishedKeywordScore(match.value, frecency);
    }
    return 0;
}

// The item score; `titleMatched` tells whether it came from the title (whose alignment is then
// in `lastPositions()`).
template <typename Keywords>
std::optional<double> itemValue(const PreparedQuery& query, std::string_view title, const Keywords& keywords,
                                double frecency, bool& titleMatched) {
    const auto match = itemMatch(query, title, keywords);
    titleMatched = match && match->kind != ItemMatch::Kind::keyword;
    if (!match) {
        return std::nullopt;
    }
    return finishedItemScore(*match, frecency);
}

template <typename Keywords>
std::optional<FuzzyMatchScore> scoreItemImpl(const PreparedQuery& query, std::string_view title,
                                             const Keywords& keywords, double frecency) {
    bool titleMatched = false;
    const auto value = itemValue(query, title, keywords, frecency, titleMatched);
    if (!value) {
        return std::nullopt;
    }
    return FuzzyMatchScore{*value, titleMatched ? lastPositions() : std::vector<int>{}};
}

} // namespace

std::uint32_t letterScreen(std::string_view target) {
    if (!isPlainAscii(target)) {
        return ~std::uint32_t{0};
    }
    std::uint32_t bits = 0;
    for (const char c : target) {
        bits |= screenBit(asciiKey(static_cast<unsigned char>(c)));
    }
    return bits;
}

PreparedQuery::PreparedQuery(std::string_view query) {
    std::string trimmed = zelk::unicode::trimWhitespaceAndNewlines(query);
    if (!isPlainAscii(trimmed)) {
        // Invisible characters go before the trimming, so that spaces behind them go too.
        std::string visible;
        visible.reserve(trimmed.size());
        for (const std::string& cluster : zelk::unicode::graphemes(trimmed)) {
            visible += visibleCluster(cluster);
        }
        trimmed = zelk::unicode::trimWhitespaceAndNewlines(visible);
    }
    if (isPlainAscii(trimmed)) {
        for (const char c : trimmed) {
            const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
            chars_.emplace_back(1, lower);
            keys_.push_back(static_cast<unsigned char>(lower));
            letterScreen_ |= screenBit(keys_.back());
        }
        return;
    }
    for (const std::string& cluster : zelk::unicode::graphemes(trimmed)) {
        chars_.push_back(normalizeChar(cluster));
        keys_.push_back(keyOf(chars_.back()));
        isAscii_ = isAscii_ && keys_.back() < 128 && chars_.back() != "\r\n";
    }
    if (isAscii_) {
        for (const std::uint32_t key : keys_) {
            letterScreen_ |= screenBit(key);
        }
    }
}

std::optional<FuzzyMatchScore> match(std::string_view query, std::string_view target, double frecencyScore) {
    return match(PreparedQuery(query), target, frecencyScore);
}

std::optional<FuzzyMatchScore> match(const PreparedQuery& preparedQuery, std::string_view target,
                                     double frecencyScore) {
    const auto value = matchValue(preparedQuery, target, frecencyScore);
    if (!value) {
        return std::nullopt;
    }
    return FuzzyMatchScore{*value, lastPositions()};
}

std::optional<double> scoreItemValue(const PreparedQuery& preparedQuery, std::string_view title,
                                     std::span<const std::string_view> keywords, double frecencyScore) {
    bool titleMatched = false;
    return itemValue(preparedQuery, title, keywords, frecencyScore, titleMatched);
}

std::optional<ItemMatch> matchItem(const PreparedQuery& preparedQuery, std::string_view title,
                                   std::span<const std::string_view> keywords) {
    return itemMatch(preparedQuery, title, keywords);
}

double itemScore(const ItemMatch& match, double frecencyScore) { return finishedItemScore(match, frecencyScore); }

std::optional<FuzzyMatchScore> scoreItem(std::string_view query, std::string_view title,
                                         std::span<const std::string> keywords, double frecencyScore) {
    return scoreItem(PreparedQuery(query), title, keywords, frecencyScore);
}

std::optional<FuzzyMatchScore> scoreItem(const PreparedQuery& preparedQuery, std::string_view title,
                                         std::span<const std::string> keywords, double frecencyScore) {
    return scoreItemImpl(preparedQuery, title, keywords, frecencyScore);
}

std::optional<FuzzyMatchScore> scoreItem(const PreparedQuery& preparedQuery, std::string_view title,
                                         std::span<const std::string_view> keywords, double frecencyScore) {
    return scoreItemImpl(preparedQuery, title, keywords, frecencyScore);
}

} // namespace zelkora::FuzzyMatchEngine
