#include "ZelkoraCore/Search/PaletteSearchCoordinator.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include <unicode/uchar.h>

#include "ZelkPlatform/Base/PreferredLanguages.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "Zelkbase/Localization/ZelkText.hpp"
#include "ZelkoraCore/Search/FuzzyMatchEngine.hpp"
#include "ZelkoraCore/Search/RankedPrefix.hpp"
#include "ZelkoraCore/Search/StableMergeSort.hpp"
#include "ZelkoraCore/Models/SystemCommandKind.hpp"
#include "ZelkoraCore/Models/TextReplacing.hpp"
#include "ZelkoraCore/Apps/AppIndexerService.hpp"

namespace zelkora::PaletteSearchCoordinator {
namespace {

using zelk::ZelkLanguage;
using FuzzyMatchEngine::PreparedQuery;

constexpr double tieTolerance = 0.001;
constexpr std::uint32_t noIndex = 0xFFFFFFFF;

// A ranked entry before its row exists: applications are the bulk of every search, so their rows
// are built only for the few that survive the cut. Other sources build their rows at once.
struct Candidate {
    double score;
    std::uint32_t app = noIndex; // index into the applications
    std::uint32_t row = noIndex; // index into the prebuilt rows
    // See isPlainTitle (false when the locale does not collate as root); -1 until a comparison
    // needs it, since only the candidates near the front are ever compared by title.
    mutable std::int8_t plainTitle = -1;
};

// Which keys a set of recency keys may hold, from a cheap hash of each key's length and last bytes:
// most applications have no record, and this answers "none" for nearly all of them without the
// full hash of the map's look-up.
class KeyScreen {
public:
    void add(std::string_view key) { bits_[slot(key) / 64] |= std::uint64_t{1} << (slot(key) % 64); }
    bool mayHold(std::string_view key) const { return (bits_[slot(key) / 64] >> (slot(key) % 64)) & 1u; }

private:
    static std::size_t slot(std::string_view key) {
        std::uint64_t tail = 0;
        const std::size_t take = std::min<std::size_t>(key.size(), 8);
        for (std::size_t i = 0; i < take; ++i) {
            tail = (tail << 8) | static_cast<unsigned char>(key[key.size() - 1 - i]);
        }
        const std::uint64_t mixed = (tail ^ (key.size() * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull;
        return static_cast<std::size_t>(mixed >> 52); // 12 bits
    }

    std::array<std::uint64_t, 64> bits_{};
};

constexpr std::array<bool, 256> makePlainTitleTable() {
    std::array<bool, 256> table{};
    table[' '] = true;
    for (int c = '0'; c <= '9'; ++c) {
        table[static_cast<std::size_t>(c)] = true;
    }
    for (int c = 'a'; c <= 'z'; ++c) {
        table[static_cast<std::size_t>(c)] = true;
        table[static_cast<std::size_t>(c - 32)] = true;
    }
    return table;
}
constexpr std::array<bool, 256> plainTitleTable = makePlainTitleTable();

// ASCII letters, digits and spaces only.
bool isPlainTitle(std::string_view text) {
    for (const char c : text) {
        if (!plainTitleTable[static_cast<unsigned char>(c)]) {
            return false;
        }
    }
    return true;
}

// Under the root collation (which English uses unchanged) plain titles order, ignoring case,
// exactly like their lower-cased bytes: space before digits before letters, no digit runs read as
// numbers. Ties among application names are mostly such titles, and this spares the collator
// most of a search's comparisons.
bool plainTitleBefore(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char x = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] + 32) : a[i];
        const char y = (b[i] >= 'A' && b[i] <= 'Z') ? static_cast<char>(b[i] + 32) : b[i];
        if (x != y) {
            return x < y;
        }
    }
    return a.size() < b.size();
}

bool usesRootCollation(const std::string& locale) {
    return locale.empty() || locale == "C" || locale == "POSIX" || locale == "en_US_POSIX" || locale == "en" ||
           locale.starts_with("en_") || locale.starts_with("en-");
}

// `bothPlain`: both titles are plain and the locale collates like the root.
bool orderTitles(std::string_view a, std::string_view b, const std::string& locale, bool bothPlain) {
    if (bothPlain) {
        return plainTitleBefore(a, b);
    }
    return zelk::unicode::localizedCaseInsensitiveCompare(a, b, locale) < 0;
}

// Kept from one search to the next on each thread: an empty query over tens of thousands of
// applications makes as many candidates, and fresh memory for them costs more than the search.
std::vector<Candidate>& candidateBuffer() {
    thread_local std::vector<Candidate> buffer;
    buffer.clear();
    return buffer;
}

struct Search {
    std::string trimmed;
    PreparedQuery prepared;
    std::optional<LaunchCategory> filter;
    const FrecencyTable& frecency;
    const LaunchConfig& config;
    ZelkLanguage language;
    bool turkish;
    zelk::Date now;
    std::vector<LaunchResultItem> rows;
    // The thread's buffer (see candidateBuffer), empty at the start of each search.
    std::vector<Candidate>& candidates;
    // Every record's weight, computed once and hashed: thousands of candidates look theirs up.
    // Applications are keyed without the "app:" prefix, so no key string is built for each.
    std::unordered_map<std::string_view, double> weights;
    std::unordered_map<std::string_view, double> appWeights;
    KeyScreen appKeys;
    // With an index, application weights are found from the records' side instead: a bit per
    // application that has one, and the weights by application.
    const PaletteSearchIndex* index = nullptr;
    std::vector<std::uint64_t> weightedApps;
    std::unordered_map<std::uint32_t, double> weightByApp;
    std::string locale;
    bool titleRanks = false; // the index's name order holds in `locale`
    // The application candidates' stretch of `candidates`, and whether it holds only those that
    // an empty query can bring to the front (see addEmptyQueryApplicationCandidates).
    std::size_t appsBegin = 0;
    std::size_t appsEnd = 0;
    bool fewApps = false;

    void addRow(LaunchResultItem item) {
        candidates.push_back({item.score, noIndex, static_cast<std::uint32_t>(rows.size())});
        rows.push_back(std::move(item));
    }

    bool includes(LaunchCategory category) const { return !filter || *filter == category; }
    bool emptyQuery() const { return prepared.isEmpty(); }

    double indexedWeight(std::uint32_t app) const {
        if (((weightedApps[app / 64] >> (app % 64)) & 1u) == 0) {
            return 0.0;
        }
        return weightByApp.at(app);
    }

    double applicationWeight(const IndexedApplication& app) const {
        const std::string_view key = app.bundleID.empty() ? app.path : app.bundleID;
        if (!appKeys.mayHold(key)) {
            return 0.0;
        }
        const auto it = appWeights.find(key);
        return it == appWeights.end() ? 0.0 : it->second;
    }

    void prepareWeights(std::span<const IndexedApplication> applications) {
        weights.reserve(frecency.size());
        if (index) {
            weightedApps.assign((applications.size() + 63) / 64, 0);
        }
        for (const auto& [key, record] : frecency) {
            const double value = record.score(now);
            weights.emplace(key, value);
            if (!std::string_view(key).starts_with("app:")) {
                continue;
            }
            const std::string_view appKey = std::string_view(key).substr(4);
            if (!index) {
                appWeights.emplace(appKey, value);
                appKeys.add(appKey);
                continue;
            }
            index->forEachCandidateWithKey(appKey, [&](std::uint32_t i) {
                const IndexedApplication& app = applications[i];
                if ((app.bundleID.empty() ? app.path : app.bundleID) == appKey) {
                    weightedApps[i / 64] |= std::uint64_t{1} << (i % 64);
                    weightByApp[i] = value;
                }
            });
        }
    }

    double weight(std::string_view key) const {
        const auto it = weights.find(key);
        return it == weights.end() ? 0.0 : it->second;
    }
    std::string text(std::string_view en, std::string_view tr) const {
        return zelk::zelkText(en, tr, std::nullopt, language);
    }
};

bool isHorizontalSpace(char32_t c) { return c == U'\t' || u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR; }

std::string trimHorizontalWhitespace(std::string_view text) {
    const std::u32string scalars = zelk::unicode::codePoints(text);
    std::size_t begin = 0;
    std::size_t end = scalars.size();
    while (begin < end && isHorizontalSpace(scalars[begin])) {
        ++begin;
    }
    while (end > begin && isHorizontalSpace(scalars[end - 1])) {
        --end;
    }
    return zelk::unicode::fromCodePoints(std::u32string_view(scalars).substr(begin, end - begin));
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return zelk::unicode::fold(a, true, false) == zelk::unicode::fold(b, true, false);
}

void addCalculatorRow(Search& s, const CalculationResult& result) {
    s.addRow({
        "calc:" + result.expression,
        LaunchCategory::calculator,
        result.formattedAnswer,
        result.expression + "  ·  " + result.detail,
        result.kind.label(s.language),
        std::string(result.kind.symbolName()),
        std::nullopt,
        1200,
        LaunchResultAction::copyCalculation(result.formattedAnswer, result.rawCopyValue),
    });
}

void addDirectWebRow(Search& s, std::span<const WebSearchShortcut> webSearches) {
    const std::size_t space = s.trimmed.find(' ');
    if (space == std::string::npos || space == 0 || space + 1 >= s.trimmed.size()) {
        return;
    }
    // The keyword is matched, so what does not show of it does not count; the term goes to the
    // web as typed.
    const std::string keyword =
        zelk::unicode::removingDefaultIgnorables(std::string_view(s.trimmed).substr(0, space));
    const std::string term = trimHorizontalWhitespace(std::string_view(s.trimmed).substr(space + 1));
    if (term.empty()) {
        return;
    }
    const auto shortcut = std::find_if(webSearches.begin(), webSearches.end(),
                                       [&](const WebSearchShortcut& w) { return equalsIgnoringCase(w.keyword, keyword); });
    if (shortcut == webSearches.end()) {
        return;
    }
    const auto address = shortcut->resolvedURL(term);
    if (!address) {
        return;
    }
    const std::string id = shortcut->id.string();
    s.addRow({
        "web-direct:" + id + ":" + term,
        LaunchCategory::webSearch,
        shortcut->title + ": " + term,
        *address,
        zelk::unicode::uppercased(shortcut->keyword),
        "globe",
        std::nullopt,
        1050,
        LaunchResultAction::openWebSearch(shortcut->id, term, *address),
    });
}

// An empty query's score for an application: family apps first when the configuration says so,
// then by recency.
double emptyQueryApplicationScore(bool suiteBoost, double weight) {
    return (suiteBoost ? 220.0 : 100.0) + 14 * weight;
}

// `weight()` gives the application's recency weight; it is asked for only once the application
// has matched.
template <typename Weight>
std::optional<double> applicationScore(const Search& s, const IndexedApplication& app, const QuorraAppMeta* meta,
                                       Weight weight) {
    const bool suiteBoost = app.isQuorraApp && s.config.showSuiteFirst;
    if (s.emptyQuery()) {
        return emptyQueryApplicationScore(suiteBoost, weight());
    }
    std::optional<FuzzyMatchEngine::ItemMatch> match;
    if (meta) {
        const std::array<std::string_view, 4> keywords{app.bundleID, meta->taglineEN, meta->taglineTR, "halvero"};
        match = FuzzyMatchEngine::matchItem(s.prepared, app.name, std::span<const std::string_view>(keywords));
    } else {
        const std::array<std::string_view, 1> keywords{app.bundleID};
        match = FuzzyMatchEngine::matchItem(s.prepared, app.name, std::span<const std::string_view>(keywords));
    }
    if (!match) {
        return std::nullopt;
    }
    return FuzzyMatchEngine::itemScore(*match, weight()) + (suiteBoost ? 28.0 : 0.0);
}

LaunchResultItem makeApplicationItem(const Search& s, const IndexedApplication& app, double score) {
    LaunchResultItem row{"app:" + app.id(),   LaunchCategory::application, app.name, app.path, "v" + app.version,
                         "app.fill",          app.path,                    score,
                         LaunchResultAction::launchApplication(app.path, app.bundleID)};
    if (app.isQuorraApp) {
        const QuorraAppMeta meta = AppIndexerService::quorraMeta(app.name);
        row.category = LaunchCategory::quorraSuite;
        row.subtitle = std::string(s.turkish ? meta.taglineTR : meta.taglineEN);
        row.badge = "Halvero";
        row.symbolName = std::string(meta.symbolName);
    }
    return row;
}

// The same candidates as below, reading the index for most applications: an ordinary application
// whose name and bundle identifier both lack a letter of the query cannot match, and one with no
// recency record has weight 0.
void addIndexedApplicationCandidates(Search& s, std::span<const IndexedApplication> applications) {
    const std::vector<PaletteSearchIndex::Entry>& entries = s.index->entries();
    const std::uint32_t screen = s.prepared.letterScreen();
    const bool ordinaryIncluded = s.includes(LaunchCategory::application);
    for (std::size_t i = 0; i < applications.size(); ++i) {
        const PaletteSearchIndex::Entry& entry = entries[i];
        const auto at = static_cast<std::uint32_t>(i);
        if (entry.isQuorraApp) {
            if (!s.includes(LaunchCategory::quorraSuite)) {
                continue;
            }
            const IndexedApplication& app = applications[i];
            const QuorraAppMeta meta = AppIndexerService::quorraMeta(app.name);
            if (const auto score = applicationScore(s, app, &meta, [&] { return s.indexedWeight(at); })) {
                s.candidates.push_back({*score, at, noIndex});
            }
            continue;
        }
        if (!ordinaryIncluded) {
            continue;
        }
        if (s.emptyQuery()) {
            s.candidates.push_back({emptyQueryApplicationScore(false, s.indexedWeight(at)), at, noIndex});
            continue;
        }
        const bool nameMayMatch = (screen & ~entry.nameScreen) == 0;
        const bool idMayMatch = (screen & ~entry.idScreen) == 0;
        if (!nameMayMatch && !idMayMatch) {
            continue;
        }
        // A text that cannot match is left out: an empty title matches no query, and neither
        // does a missing keyword.
        const IndexedApplication& app = applications[i];
        const std::array<std::string_view, 1> keywords{app.bundleID};
        const auto match = FuzzyMatchEngine::matchItem(
            s.prepared, nameMayMatch ? s.index->name(i) : std::string_view(),
            std::span<const std::string_view>(keywords.data(), idMayMatch ? 1 : 0));
        if (match) {
            s.candidates.push_back({FuzzyMatchEngine::itemScore(*match, s.indexedWeight(at)), at, noIndex});
        }
    }
}

// An empty query scores every ordinary application without a recency record exactly 100, so of
// those only the first `cut` in title order can reach the front: the others are left out, with
// every application that has a record and every family app. Whether leaving them out changed
// nothing is settled when the rows are ranked (rankCandidates).
void addEmptyQueryApplicationCandidates(Search& s, std::size_t cut) {
    const PaletteSearchIndex& index = *s.index;
    const bool ordinaryIncluded = s.includes(LaunchCategory::application);
    std::vector<std::uint32_t> chosen;
    if (s.includes(LaunchCategory::quorraSuite)) {
        chosen = index.quorraApps();
    }
    for (const auto& [app, weight] : s.weightByApp) {
        if (!index.entries()[app].isQuorraApp && ordinaryIncluded) {
            chosen.push_back(app);
        }
    }
    if (ordinaryIncluded) {
        std::size_t taken = 0;
        for (std::size_t k = 0; k < index.byTitle().size() && taken < cut; ++k) {
            const std::uint32_t app = index.byTitle()[k];
            if (!index.entries()[app].isQuorraApp && !s.weightByApp.contains(app)) {
                chosen.push_back(app);
                ++taken;
            }
        }
    }
    std::sort(chosen.begin(), chosen.end());
    for (const std::uint32_t app : chosen) {
        const bool suiteBoost = index.entries()[app].isQuorraApp && s.config.showSuiteFirst;
        s.candidates.push_back({emptyQueryApplicationScore(suiteBoost, s.indexedWeight(app)), app, noIndex});
    }
}

void addAllApplicationCandidates(Search& s, std::span<const IndexedApplication> applications) {
    for (std::size_t i = 0; i < applications.size(); ++i) {
        const IndexedApplication& app = applications[i];
        const LaunchCategory category = app.isQuorraApp ? LaunchCategory::quorraSuite : LaunchCategory::application;
        if (!s.includes(category)) {
            continue;
        }
        std::optional<QuorraAppMeta> meta;
        if (app.isQuorraApp) {
            meta = AppIndexerService::quorraMeta(app.name);
        }
        const auto weight = [&] { return s.applicationWeight(app); };
        if (const auto score = applicationScore(s, app, meta ? &*meta : nullptr, weight)) {
            s.candidates.push_back({*score, static_cast<std::uint32_t>(i), noIndex});
        }
    }
}

void addApplicationCandidates(Search& s, std::span<const IndexedApplication> applications, std::size_t cut) {
    s.appsBegin = s.candidates.size();
    if (s.index && s.emptyQuery() && s.titleRanks) {
        addEmptyQueryApplicationCandidates(s, cut);
        s.fewApps = true;
    } else if (s.index) {
        addIndexedApplicationCandidates(s, applications);
    } else {
        addAllApplicationCandidates(s, applications);
    }
    s.appsEnd = s.candidates.size();
}

void addSuiteCommandRows(Search& s, const LauncherSuiteCatalog& catalog, std::span<const IndexedApplication> applications) {
    if (s.emptyQuery() && s.filter != LaunchCategory::quorraSuite) {
        return;
    }
    // The catalog offers the commands of the family apps among the applications, which the
    // index lists: handed those alone, it need not look through every application.
    std::vector<IndexedApplication> family;
    if (s.index) {
        for (const std::uint32_t i : s.index->quorraApps()) {
            family.push_back(applications[i]);
        }
    }
    const std::vector<SuiteBusActionDescriptor> descriptors =
        catalog.availableActions(s.index ? std::span<const IndexedApplication>(family) : applications);
    std::vector<std::string_view> keywords;
    for (const SuiteBusActionDescriptor& d : descriptors) {
        const double w = s.weight(d.frecencyKey());
        double score = 0;
        if (s.emptyQuery()) {
            if (!d.isQuickFeatured) {
                continue;
            }
            score = 175 + 12 * w;
        } else {
            keywords.assign(d.keywords.begin(), d.keywords.end());
            keywords.push_back(s.turkish ? d.titleEN : d.titleTR);
            const auto match = FuzzyMatchEngine::scoreItemValue(s.prepared, d.title(s.language), keywords, w);
            if (!match) {
                continue;
            }
            score = *match + (s.config.showSuiteFirst ? 22.0 : 0.0);
        }
        s.addRow({d.id, LaunchCategory::quorraSuite, d.title(s.language), d.subtitle(s.language),
                          s.text("⚡ Suite", "⚡ Paket"), d.symbolName, std::nullopt, score,
                          LaunchResultAction::executeSuiteBusCommand(std::string(d.targetApp.rawValue()),
                                                                     std::string(d.commandKind.rawValue()),
                                                                     d.bringToFront)});
    }
}

LaunchResultItem makeSnippetItem(const TextExpansionSnippet& snippet, double score) {
    return {"snippet:" + snippet.id.string(),
            LaunchCategory::snippet,
            snippet.trigger + "  —  " + snippet.title,
            replacingOccurrences(snippet.templateText, "\n", " ↵ "),
            "×" + std::to_string(snippet.usageCount),
            "text.insert",
            std::nullopt,
            score,
            LaunchResultAction::expandSnippet(snippet.id)};
}

void addSnippetRows(Search& s, std::span<const TextExpansionSnippet> snippets) {
    if (s.emptyQuery() && s.filter != LaunchCategory::snippet) {
        return;
    }
    const bool triggerQuery = !s.prepared.isEmpty() && s.prepared.chars().front() == ";";
    for (const TextExpansionSnippet& snippet : snippets) {
        if (!snippet.isEnabled) {
            continue;
        }
        const double w = s.weight(snippet.frecencyKey());
        if (s.emptyQuery()) {
            s.addRow(makeSnippetItem(snippet, 120 + 10 * w));
            continue;
        }
        const std::array<std::string_view, 2> keywords{snippet.title, snippet.templateText};
        const auto match =
            FuzzyMatchEngine::scoreItemValue(s.prepared, snippet.trigger, std::span<const std::string_view>(keywords), w);
        if (match) {
            s.addRow(makeSnippetItem(snippet, *match + (triggerQuery ? 40.0 : 0.0)));
        }
    }
}

void addSystemCommandRows(Search& s) {
    std::vector<std::string_view> keywords;
    for (const SystemCommandKind kind : SystemCommandKind::allCases()) {
        const double w = s.weight(kind.frecencyKey());
        const std::string title = kind.title(s.language);
        double score = 0;
        if (s.emptyQuery()) {
            score = (s.filter == LaunchCategory::systemCommand ? 140.0 : 75.0) + 10 * w;
        } else {
            const auto words = kind.keywords();
            keywords.assign(words.begin(), words.end());
            keywords.push_back(s.turkish ? kind.titleEN() : kind.titleTR());
            const auto match = FuzzyMatchEngine::scoreItemValue(s.prepared, title, keywords, w);
            if (!match) {
                continue;
            }
            score = *match;
        }
        s.addRow({"cmd:" + std::string(kind.rawValue()), LaunchCategory::systemCommand, title,
                          kind.subtitle(s.language), s.text("System", "Sistem"), std::string(kind.symbolName()),
                          std::nullopt, score, LaunchResultAction::executeSystemCommand(std::string(kind.rawValue()))});
    }
}

LaunchResultItem webRow(const WebSearchShortcut& w, std::string id, std::string title, double score,
                        std::string query, std::string address) {
    return {std::move(id),
            LaunchCategory::webSearch,
            std::move(title),
            w.keyword + " <query>  ·  " + w.urlTemplate,
            zelk::unicode::uppercased(w.keyword),
            "globe",
            std::nullopt,
            score,
            LaunchResultAction::openWebSearch(w.id, std::move(query), std::move(address))};
}

void addWebShortcutRows(Search& s, std::span<const WebSearchShortcut> webSearches) {
    if (s.emptyQuery() && s.filter != LaunchCategory::webSearch) {
        return;
    }
    for (const WebSearchShortcut& w : webSearches) {
        const double weight = s.weight(w.frecencyKey());
        if (s.emptyQuery()) {
            std::string address = w.resolvedURL("").value_or(w.urlTemplate);
            s.addRow(webRow(w, "web-browse:" + w.id.string(), w.title, 90 + 8 * weight, "", std::move(address)));
            continue;
        }
        const std::array<std::string_view, 1> keywords{w.keyword};
        const auto match =
            FuzzyMatchEngine::scoreItemValue(s.prepared, w.title, std::span<const std::string_view>(keywords), weight);
        if (!match) {
            continue;
        }
        auto address = w.resolvedURL(s.trimmed);
        if (!address) {
            continue;
        }
        s.addRow(webRow(w, "web-match:" + w.id.string(), w.title + " (" + w.keyword + ")",
                                0.72 * *match, s.trimmed, std::move(*address)));
    }
}

// Sorts the candidates and keeps the first `cut`.
void rankCandidates(Search& s, std::span<const IndexedApplication> applications, std::size_t cut) {
    const std::string& locale = s.locale;
    const bool root = usesRootCollation(locale);
    const auto title = [&](const Candidate& c) {
        return c.app != noIndex ? std::string_view(applications[c.app].name) : std::string_view(s.rows[c.row].title);
    };
    const auto plain = [&](const Candidate& c) {
        if (c.plainTitle < 0) {
            c.plainTitle = root && isPlainTitle(title(c)) ? 1 : 0;
        }
        return c.plainTitle == 1;
    };
    const auto score = [](const Candidate& c) { return c.score; };
    const auto titleBefore = [&](const Candidate& a, const Candidate& b) {
        if (s.titleRanks && a.app != noIndex && b.app != noIndex) {
            return s.index->entries()[a.app].titleRank < s.index->entries()[b.app].titleRank;
        }
        return orderTitles(title(a), title(b), locale, plain(a) && plain(b));
    };
    if (s.fewApps) {
        if (keepCleanRankedPrefix(s.candidates, cut, tieTolerance, score, titleBefore)) {
            return;
        }
        // Near ties chain at the front, where the places of the left-out rows count: every
        // application takes its place again.
        std::vector<Candidate> after(s.candidates.begin() + static_cast<std::ptrdiff_t>(s.appsEnd), s.candidates.end());
        s.candidates.resize(s.appsBegin);
        addIndexedApplicationCandidates(s, applications);
        s.candidates.insert(s.candidates.end(), after.begin(), after.end());
    }
    keepRankedPrefix(s.candidates, cut, tieTolerance, score, titleBefore);
}

} // namespace

void rankRows(std::vector<LaunchResultItem>& rows) {
    const std::string locale = zelk::platform::currentLocaleIdentifier();
    stableMergeSort(rows, [&locale](const LaunchResultItem& a, const LaunchResultItem& b) {
        if (std::fabs(a.score - b.score) > tieTolerance) {
            return a.score > b.score;
        }
        return titleComesBefore(a.title, b.title, locale);
    });
}

bool titleComesBefore(std::string_view a, std::string_view b, const std::string& locale) {
    const std::string name = locale.empty() ? zelk::platform::currentLocaleIdentifier() : locale;
    return orderTitles(a, b, name, usesRootCollation(name) && isPlainTitle(a) && isPlainTitle(b));
}

PaletteSearchOutput search(std::string_view query, std::optional<LaunchCategory> filter,
                           std::span<const IndexedApplication> applications,
                           std::span<const TextExpansionSnippet> snippets,
                           std::span<const WebSearchShortcut> webSearches, const FrecencyTable& frecency,
                           const LaunchConfig& config, const LauncherCalculator& calculator,
                           const LauncherSuiteCatalog& suiteCatalog, zelk::Date now, int limit,
                           const std::string& timeZone, const PaletteSearchIndex* index) {
    // As typed: the matcher passes over invisible format characters itself, and a web search
    // gets the text with them (a Persian or Hindi word needs its joiners and non-joiners).
    std::string trimmed = zelk::unicode::trimWhitespaceAndNewlines(query);
    Search s{trimmed, PreparedQuery(trimmed), filter, frecency, config, config.language,
             config.language == ZelkLanguage::tr, now, {}, candidateBuffer(), {}, {}, {}, nullptr, {}, {}, {}, false};
    s.locale = zelk::platform::currentLocaleIdentifier();
    if (index && index->describes(applications)) {
        s.index = index;
        s.titleRanks = index->locale() == s.locale;
    }
    s.prepareWeights(applications);
    const std::size_t cut = static_cast<std::size_t>(std::max(limit, 0));
    const std::size_t everything = applications.size() + snippets.size() + webSearches.size() + 14;
    // An empty query makes every application a candidate: room for all at once, not by doubling.
    s.candidates.reserve(s.emptyQuery() ? everything : std::min(std::max<std::size_t>(2 * cut, 32), everything));
    s.rows.reserve(snippets.size() + webSearches.size() + 14);

    PaletteSearchOutput output;
    if (s.includes(LaunchCategory::calculator)) {
        // Invisible format characters in a pasted expression would stop the parser.
        output.calculation = calculator.evaluate(
            zelk::unicode::trimWhitespaceAndNewlines(zelk::unicode::removingDefaultIgnorables(s.trimmed)),
            now, timeZone.empty() ? zelk::platform::currentTimeZoneIdentifier() : timeZone);
        if (output.calculation) {
            addCalculatorRow(s, *output.calculation);
        }
    }
    if (s.includes(LaunchCategory::webSearch) && !s.emptyQuery()) {
        addDirectWebRow(s, webSearches);
    }
    addApplicationCandidates(s, applications, cut);
    if (s.includes(LaunchCategory::quorraSuite)) {
        addSuiteCommandRows(s, suiteCatalog, applications);
    }
    if (s.includes(LaunchCategory::snippet)) {
        addSnippetRows(s, snippets);
    }
    if (s.includes(LaunchCategory::systemCommand)) {
        addSystemCommandRows(s);
    }
    if (s.includes(LaunchCategory::webSearch)) {
        addWebShortcutRows(s, webSearches);
    }
    rankCandidates(s, applications, cut);
    output.items.reserve(s.candidates.size());
    for (const Candidate& c : s.candidates) {
        output.items.push_back(c.app != noIndex ? makeApplicationItem(s, applications[c.app], c.score)
                                                : std::move(s.rows[c.row]));
    }
    return output;
}

} // namespace zelkora::PaletteSearchCoordinator

namespace zelkora {

std::uint64_t PaletteSearchIndex::keyHash(std::string_view key) { return std::hash<std::string_view>{}(key); }

PaletteSearchIndex::PaletteSearchIndex(std::span<const IndexedApplication> applications)
    : first_(applications.data()), size_(applications.size()), locale_(zelk::platform::currentLocaleIdentifier()) {
    const std::size_t n = applications.size();
    entries_.resize(n);
    keys_.reserve(n);
    // Sorted in place for the names' ranks. A plain name carries its first sixteen lower-cased
    // bytes, big-endian and padded with zeros (no plain character is zero): two plain names with
    // different prefixes order as these numbers do.
    struct Name {
        std::uint64_t high = 0;
        std::uint64_t low = 0;
        std::uint32_t app = 0;
        bool plain = false;
    };
    std::vector<Name> names(n);
    const bool root = PaletteSearchCoordinator::usesRootCollation(locale_);
    for (std::size_t i = 0; i < n; ++i) {
        const IndexedApplication& app = applications[i];
        entries_[i].nameScreen = FuzzyMatchEngine::letterScreen(app.name);
        entries_[i].idScreen = FuzzyMatchEngine::letterScreen(app.bundleID);
        entries_[i].isQuorraApp = app.isQuorraApp;
        Name& name = names[i];
        name.app = static_cast<std::uint32_t>(i);
        name.plain = root && PaletteSearchCoordinator::isPlainTitle(app.name);
        if (name.plain) {
            for (std::size_t k = 0; k < 16; ++k) {
                const auto c = k < app.name.size() ? static_cast<unsigned char>(app.name[k]) : 0u;
                std::uint64_t& half = k < 8 ? name.high : name.low;
                half = (half << 8) | ((c >= 'A' && c <= 'Z') ? c + 32u : c);
            }
        }
        keys_.emplace_back(keyHash(app.bundleID.empty() ? app.path : app.bundleID), static_cast<std::uint32_t>(i));
    }
    std::sort(keys_.begin(), keys_.end());
    const auto before = [&](const Name& a, const Name& b) {
        const bool bothPlain = a.plain && b.plain;
        if (bothPlain && (a.high != b.high || a.low != b.low)) {
            return a.high != b.high ? a.high < b.high : a.low < b.low;
        }
        return PaletteSearchCoordinator::orderTitles(applications[a.app].name, applications[b.app].name, locale_,
                                                     bothPlain);
    };
    // Names that order neither way get one rank whatever their order here.
    std::sort(names.begin(), names.end(), before);
    std::uint32_t rank = 0;
    for (std::size_t k = 0; k < n; ++k) {
        if (k > 0 && before(names[k - 1], names[k])) {
            ++rank;
        }
        entries_[names[k].app].titleRank = rank;
    }
    std::size_t total = 0;
    for (const IndexedApplication& app : applications) {
        total += app.name.size();
    }
    names_.reserve(total);
    nameStarts_.reserve(n + 1);
    for (const IndexedApplication& app : applications) {
        nameStarts_.push_back(names_.size());
        names_ += app.name;
    }
    nameStarts_.push_back(names_.size());
    byTitle_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        byTitle_[i] = static_cast<std::uint32_t>(i);
        if (entries_[i].isQuorraApp) {
            quorraApps_.push_back(static_cast<std::uint32_t>(i));
        }
    }
    std::sort(byTitle_.begin(), byTitle_.end(), [this](std::uint32_t a, std::uint32_t b) {
        return entries_[a].titleRank != entries_[b].titleRank ? entries_[a].titleRank < entries_[b].titleRank : a < b;
    });
}

} // namespace zelkora
