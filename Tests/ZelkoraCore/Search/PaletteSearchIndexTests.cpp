// The palette search over a generated installation, checked three ways for many queries: with the
// application index and without it the rows are the same; the first rows of a short list are the
// first rows of the whole ranked list; and the applications found, with their scores, are exactly
// those the fuzzy matcher scores one by one.
#include "ZelkoraCore/Search/PaletteSearchCoordinator.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "ZelkoraCore/Search/FuzzyMatchEngine.hpp"
#include "ZelkoraCore/Search/SearchFakes.hpp"
#include "ZelkoraCore/Suite/SuiteCommandCatalog.hpp"

namespace zelkora {
namespace {

const zelk::Date now = zelk::dateFromSecondsSince1970(1'800'000'000);

zelk::crypto::Uuid uuid(int n) {
    zelk::crypto::Uuid id;
    id.bytes[15] = static_cast<std::uint8_t>(n);
    return id;
}

class Generator {
public:
    std::uint32_t next(std::uint32_t bound) {
        state_ = state_ * 1664525u + 1013904223u;
        return (state_ >> 8) % bound;
    }

private:
    std::uint32_t state_ = 2024;
};

struct Installation {
    zelk::testing::TempHome home;
    std::vector<IndexedApplication> apps;
    std::vector<TextExpansionSnippet> snippets{{uuid(1), ";sig", "Signature", "Best,\nMe", 3, true},
                                               {uuid(2), ";addr", "Address", "Main Street 1", 0, true}};
    std::vector<WebSearchShortcut> webs{{uuid(3), "g", "Google", "https://google.test/search?q={query}"},
                                        {uuid(4), "w", "Wiki", "https://wiki.test/?q={query}"}};
    FrecencyTable frecency;
    LaunchConfig config;
    testing::FakeCalculator calculator;
    SuiteCommandCatalogSource suite;

    Installation() {
        // Words beyond ASCII (marks precomposed and combining, Turkish letters, a zero-width
        // space, another script), words that differ in case alone, and separators.
        static const std::vector<std::string> words{
            "Atlas", "atlas",  "ATLAS",  "Beacon",  "Mail",           "mail",     "Calendar", "Calc",
            "Zebra", "z",      "Ümran",  "Çiçek",   "Éclair",         "E\u0301clair", "İstanbul", "ıspanak",
            "Ab\u200Bc", "日本語", "Zebra-Tool", "zebra.tool", "Notes", "notes",   "Quartz",  "Öz"};
        Generator g;
        for (int i = 0; i < 2500; ++i) {
            std::string name = words[g.next(static_cast<std::uint32_t>(words.size()))];
            if (g.next(3) != 0) {
                name += " " + words[g.next(static_cast<std::uint32_t>(words.size()))];
            }
            if (g.next(2) == 0) {
                name += " " + std::to_string(g.next(40));
            }
            // Some without a bundle identifier (keyed by path), some sharing one.
            const std::uint32_t idKind = g.next(10);
            const std::string bundleID = idKind == 0   ? ""
                                         : idKind == 1 ? "org.shared.app"
                                                       : "org.example.app" + std::to_string(i);
            apps.emplace_back(name, bundleID, "/apps/" + std::to_string(i) + "/" + name + ".desktop",
                              std::to_string(i % 9), false);
        }
        for (const char* name : {"ZelkVito", "Zelkora"}) {
            apps.emplace_back(name, std::string("com.halvero.") + name, std::string("/apps/") + name + ".app", "1",
                              true);
        }
        // Recency at every age and count, so scores spread and near ties occur.
        for (std::size_t i = 0; i < apps.size(); i += 7) {
            const double hours[] = {1, 30, 200, 1000};
            frecency["app:" + (apps[i].bundleID.empty() ? apps[i].path : apps[i].bundleID)] =
                FrecencyRecord{static_cast<std::int64_t>(1 + g.next(12)), zelk::addingSeconds(now, -3600 * hours[g.next(4)])};
        }
        frecency["app:/no/such/app"] = FrecencyRecord{4, now};
        frecency["cmd:lockScreen"] = FrecencyRecord{2, now};
        config.language = zelk::ZelkLanguage::en;
    }

    PaletteSearchOutput run(std::string_view query, std::optional<LaunchCategory> filter, int limit,
                            const PaletteSearchIndex* index) const {
        return PaletteSearchCoordinator::search(query, filter, apps, snippets, webs, frecency, config, calculator,
                                                suite, now, limit, "UTC", index);
    }
};

const std::vector<std::string>& queries() {
    static const std::vector<std::string> all{
        "",   "a",    "az",  "e",   "ma",   "mail", "Mail 1", "cal",     "um",  "ümr",  "cic",  "çiç", "org",
        "exa", "z",   "1",   "10",  "é",    "ı",    "i",      "s",       "ab",  "abc",  "日",   "a b", "xyz",
        "halvero", "ZELK", "Ç",  "zebra-t", "zt", "no", "qz",  "app",    ";s",  "lock", "  atlas  "};
    return all;
}

std::vector<std::string> ids(const PaletteSearchOutput& output) {
    std::vector<std::string> out;
    for (const auto& item : output.items) {
        out.push_back(item.id);
    }
    return out;
}

TEST(PaletteSearchIndex, SearchesGiveTheSameRowsWithAndWithoutIt) {
    const Installation install;
    const PaletteSearchIndex index(install.apps);
    ASSERT_TRUE(index.describes(install.apps));
    const std::vector<std::optional<LaunchCategory>> filters{std::nullopt, LaunchCategory(LaunchCategory::application),
                                                             LaunchCategory(LaunchCategory::quorraSuite)};
    for (const std::optional<LaunchCategory>& filter : filters) {
        for (const std::string& query : queries()) {
            SCOPED_TRACE("query \"" + query + "\", filter " + std::to_string(filter.has_value()));
            const auto whole = install.run(query, filter, 100000, nullptr);
            for (const int limit : {1, 24, 300}) {
                const auto plain = install.run(query, filter, limit, nullptr);
                const auto indexed = install.run(query, filter, limit, &index);
                ASSERT_EQ(indexed, plain);
                // The short list is the whole ranked list cut.
                const std::size_t kept = std::min<std::size_t>(static_cast<std::size_t>(limit), whole.items.size());
                ASSERT_EQ(plain.items.size(), kept);
                ASSERT_TRUE(std::equal(plain.items.begin(), plain.items.end(), whole.items.begin()));
            }
            ASSERT_EQ(install.run(query, filter, 100000, &index), whole);
        }
    }
    // The family apps' commands take part.
    const auto suiteRows = install.run("", LaunchCategory::quorraSuite, 100, &index);
    EXPECT_TRUE(std::any_of(suiteRows.items.begin(), suiteRows.items.end(),
                            [](const LaunchResultItem& item) { return item.id.starts_with("suite-cmd:"); }));
}

// The applications found are exactly those the matcher scores, item by item, with its scores.
TEST(PaletteSearchIndex, FindsEveryApplicationTheMatcherScores) {
    const Installation install;
    const PaletteSearchIndex index(install.apps);
    for (const std::string& query : queries()) {
        SCOPED_TRACE("query \"" + query + "\"");
        std::map<std::string, double> expected;
        for (const IndexedApplication& app : install.apps) {
            if (app.isQuorraApp) {
                continue;
            }
            const auto record = install.frecency.find(app.frecencyKey());
            const double w = record == install.frecency.end() ? 0.0 : record->second.score(now);
            const bool empty = FuzzyMatchEngine::PreparedQuery(query).isEmpty();
            const std::vector<std::string> keywords{app.bundleID};
            if (empty) {
                expected["app:" + app.id()] = 100 + 14 * w;
            } else if (const auto match = FuzzyMatchEngine::scoreItem(query, app.name, keywords, w)) {
                expected["app:" + app.id()] = match->score;
            }
        }
        std::map<std::string, double> found;
        for (const auto& item : install.run(query, LaunchCategory::application, 100000, &index).items) {
            found[item.id] = item.score;
        }
        EXPECT_EQ(found, expected);
    }
}

// Three recency weights whose scores chain (each within the tolerance of the next, the ends not):
// the front of an empty query is then no strict weak ordering, and the places of every row count.
TEST(PaletteSearchIndex, EmptyQueryWithNearTiesChainingAtTheFrontRanksLikeTheWholeSort) {
    Installation install;
    install.apps.clear();
    install.frecency.clear();
    for (int i = 0; i < 300; ++i) {
        install.apps.emplace_back("App " + std::to_string(i), "org.app" + std::to_string(i), "/a/" + std::to_string(i),
                                  "1", false);
    }
    // 100 + 14w = 158.95387, 158.95445 and 158.95494, on titles in the opposite order: each ties
    // its neighbour and orders before it by title, while the ends order by score, a cycle that
    // the places in the list resolve.
    struct Chained {
        int app;
        std::int64_t count;
        double hoursAgo;
    };
    for (const Chained& c : {Chained{100, 1475, 1000}, Chained{200, 6, 30}, Chained{299, 30, 200}}) {
        install.frecency["app:org.app" + std::to_string(c.app)] =
            FrecencyRecord{c.count, zelk::addingSeconds(now, -3600 * c.hoursAgo)};
    }
    const PaletteSearchIndex index(install.apps);
    const auto whole = install.run("", std::nullopt, 100000, nullptr);
    // The three lead, and their scores chain.
    std::vector<double> front;
    for (std::size_t k = 0; k < 3; ++k) {
        front.push_back(whole.items[k].score);
    }
    std::sort(front.begin(), front.end());
    ASSERT_GT(front[2] - front[0], 0.001);
    ASSERT_LE(front[1] - front[0], 0.001);
    ASSERT_LE(front[2] - front[1], 0.001);
    for (const int limit : {1, 2, 3, 5, 24}) {
        SCOPED_TRACE(limit);
        const auto indexed = install.run("", std::nullopt, limit, &index);
        ASSERT_EQ(indexed.items.size(), static_cast<std::size_t>(limit));
        EXPECT_TRUE(std::equal(indexed.items.begin(), indexed.items.end(), whole.items.begin()));
        EXPECT_EQ(indexed, install.run("", std::nullopt, limit, nullptr));
    }
}

TEST(PaletteSearchIndex, AnIndexOfAnotherListIsIgnored) {
    const Installation install;
    std::vector<IndexedApplication> others(install.apps.begin(), install.apps.begin() + 10);
    others.front().name = "Quartz Only";
    const PaletteSearchIndex stale(others);
    EXPECT_FALSE(stale.describes(install.apps));
    EXPECT_FALSE(PaletteSearchIndex().describes(install.apps));
    for (const std::string query : {"", "quartz", "a"}) {
        EXPECT_EQ(ids(install.run(query, std::nullopt, 24, &stale)), ids(install.run(query, std::nullopt, 24, nullptr)));
    }
}

TEST(FuzzyLetterScreen, NeverScreensOutATargetThatMatches) {
    // Each pair matches; the query's screen must fit inside the target's.
    const std::vector<std::pair<std::string, std::string>> matches{
        {"cal", "Calculator"}, {"CAL", "calculator"}, {"e", "Éclair"},  {"e", "E\u0301clair"}, {"sistem", "SİSTEM"},
        {"cop", "Çöp"},        {"i", "ı"},            {"a b", "a-b b"}, {"19", "app 1 9"},      {"ümb", "Umber"},
        {"\r", "a\rb"}};
    for (const auto& [query, target] : matches) {
        ASSERT_TRUE(FuzzyMatchEngine::match(query, target, 0)) << query << " / " << target;
        const FuzzyMatchEngine::PreparedQuery prepared(query);
        EXPECT_EQ(prepared.letterScreen() & ~FuzzyMatchEngine::letterScreen(target), 0u) << query << " / " << target;
    }
    // And it does screen out what plainly cannot match.
    EXPECT_NE(FuzzyMatchEngine::PreparedQuery("az").letterScreen() & ~FuzzyMatchEngine::letterScreen("Atlas Beacon"),
              0u);
    EXPECT_NE(FuzzyMatchEngine::PreparedQuery("7").letterScreen() & ~FuzzyMatchEngine::letterScreen("Mail 10"), 0u);
}

} // namespace
} // namespace zelkora
