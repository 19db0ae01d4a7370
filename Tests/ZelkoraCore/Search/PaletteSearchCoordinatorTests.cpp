#include "ZelkoraCore/Search/PaletteSearchCoordinator.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "ZelkoraCore/Search/SearchFakes.hpp"
#include "ZelkoraCore/Search/FuzzyMatchEngine.hpp"
#include "ZelkoraCore/Models/SystemCommandKind.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "ZelkoraCore/Apps/AppIndexerService.hpp"

namespace zelkora {
namespace {

using ::testing::DoubleNear;
using zelk::ZelkLanguage;

const zelk::Date now = zelk::dateFromSecondsSince1970(1'800'000'000);

zelk::crypto::Uuid uuid(int n) {
    zelk::crypto::Uuid id;
    id.bytes[15] = static_cast<std::uint8_t>(n);
    return id;
}

SuiteBusActionDescriptor descriptor(const char* kindRaw, bool featured) {
    const auto kind = *zelk::ZelkSuiteCommandKind::fromRawValue(kindRaw);
    return {std::string("suite-cmd:zelkvito:") + kindRaw, zelk::ZelkSuiteApp::zelkVito, kind,
            "Smart Offload", "Akıllı Boşaltma", "Free memory now", "Belleği şimdi boşalt", "bolt", {"ram", "memory"},
            true, featured};
}

struct Fixture {
    // Text lookups read catalogs and overrides from the home folder.
    zelk::testing::TempHome home;
    std::vector<IndexedApplication> apps{
        IndexedApplication("Calculator", "org.example.calc", "/apps/Calculator.app", "2.1", false),
        IndexedApplication("Mail", "", "/apps/Mail.app", "", false),
        IndexedApplication("ZelkVito", "com.halvero.zelkvito", "/apps/ZelkVito.app", "1.0", true),
    };
    std::vector<TextExpansionSnippet> snippets{
        {uuid(1), ";sig", "Signature", "Best,\nMe", 3, true},
        {uuid(2), ";off", "Disabled", "never", 0, false},
    };
    std::vector<WebSearchShortcut> webs{
        {uuid(3), "G", "Google", "https://google.test/search?q={query}"},
        {uuid(4), "g", "Other G", "https://other.test/?q={query}"},
    };
    FrecencyTable frecency{{"app:/apps/Mail.app", FrecencyRecord{1, now}}};
    LaunchConfig config;
    testing::FakeCalculator calculator;
    testing::FakeSuiteCatalog suite;

    Fixture() {
        suite.descriptors = {descriptor("vitoSmartOffload", true), descriptor("vitoThawAll", false)};
        suite.descriptors[1].id = "suite-cmd:zelkvito:vitoThawAll";
        suite.descriptors[1].titleEN = "Thaw All";
        suite.descriptors[1].titleTR = "Hepsini Çöz";
        config.language = ZelkLanguage::en;
    }

    PaletteSearchOutput run(std::string_view query, std::optional<LaunchCategory> filter = std::nullopt,
                            int limit = 100) {
        return PaletteSearchCoordinator::search(query, filter, apps, snippets, webs, frecency, config, calculator,
                                                suite, now, limit, "Europe/Istanbul");
    }
};

const LaunchResultItem* row(const PaletteSearchOutput& output, std::string_view id) {
    const auto it = std::find_if(output.items.begin(), output.items.end(),
                                 [&](const LaunchResultItem& item) { return item.id == id; });
    return it == output.items.end() ? nullptr : &*it;
}

std::size_t countCategory(const PaletteSearchOutput& output, LaunchCategory category) {
    return static_cast<std::size_t>(std::count_if(output.items.begin(), output.items.end(),
                                                  [&](const LaunchResultItem& item) { return item.category == category; }));
}

TEST(PaletteSearchCoordinator, EmptyQueryListsAppsAndSystemCommands) {
    Fixture f;
    f.config.showSuiteFirst = true;
    const auto output = f.run("  ");
    EXPECT_FALSE(output.calculation.has_value());
    EXPECT_EQ(output.items.size(), 3u + 12u);
    EXPECT_DOUBLE_EQ(row(output, "app:/apps/Mail.app")->score, 100 + 14 * 4.0);
    EXPECT_DOUBLE_EQ(row(output, "app:org.example.calc::/apps/Calculator.app")->score, 100);
    EXPECT_DOUBLE_EQ(row(output, "app:com.halvero.zelkvito::/apps/ZelkVito.app")->score, 220);
    EXPECT_DOUBLE_EQ(row(output, "cmd:lockScreen")->score, 75);
    EXPECT_EQ(countCategory(output, LaunchCategory::snippet) + countCategory(output, LaunchCategory::webSearch), 0u);
    EXPECT_EQ(output.items.front().title, "ZelkVito");
}

TEST(PaletteSearchCoordinator, EmptyQueryWithAFilterShowsThatCategoryOnly) {
    struct Case {
        LaunchCategory filter;
        std::vector<std::pair<std::string, double>> rows;
    };
    const std::vector<Case> cases{
        {LaunchCategory::snippet, {{"snippet:00000000-0000-0000-0000-000000000001", 120}}},
        {LaunchCategory::webSearch,
         {{"web-browse:00000000-0000-0000-0000-000000000003", 90}, {"web-browse:00000000-0000-0000-0000-000000000004", 90}}},
        {LaunchCategory::quorraSuite,
         {{"app:com.halvero.zelkvito::/apps/ZelkVito.app", 100}, {"suite-cmd:zelkvito:vitoSmartOffload", 175}}},
        {LaunchCategory::application,
         {{"app:org.example.calc::/apps/Calculator.app", 100}, {"app:/apps/Mail.app", 156}}},
        {LaunchCategory::calculator, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.filter.rawValue()));
        Fixture f;
        const auto output = f.run("", c.filter);
        ASSERT_EQ(output.items.size(), c.rows.size());
        for (const auto& [id, score] : c.rows) {
            const auto* item = row(output, id);
            ASSERT_NE(item, nullptr) << id;
            EXPECT_DOUBLE_EQ(item->score, score);
        }
    }
    Fixture f;
    const auto commands = f.run("", LaunchCategory::systemCommand);
    ASSERT_EQ(commands.items.size(), 12u);
    EXPECT_DOUBLE_EQ(commands.items.front().score, 140);
    const auto browse = *row(f.run("", LaunchCategory::webSearch), "web-browse:00000000-0000-0000-0000-000000000003");
    EXPECT_EQ(*browse.action.as<LaunchResultAction::OpenWebSearch>(),
              (LaunchResultAction::OpenWebSearch{uuid(3), "", "https://google.test/search?q="}));
}

TEST(PaletteSearchCoordinator, CalculatorRowLeadsAndRunsOnlyWhenItsCategoryIsIncluded) {
    Fixture f;
    f.calculator.answers["2+2"] = CalculationResult{"2+2", "4", "4", CalculationKind::math, "addition"};
    const auto output = f.run(" 2+2 ");
    ASSERT_TRUE(output.calculation.has_value());
    EXPECT_EQ(f.calculator.lastTimeZone, "Europe/Istanbul");
    const LaunchResultItem& first = output.items.front();
    EXPECT_EQ(first.id, "calc:2+2");
    EXPECT_EQ(first.title, "4");
    EXPECT_EQ(first.subtitle, "2+2  ·  addition");
    EXPECT_EQ(first.badge, "Math");
    EXPECT_EQ(first.symbolName, "equal.square.fill");
    EXPECT_DOUBLE_EQ(first.score, 1200);
    EXPECT_EQ(first.action, LaunchResultAction::copyCalculation("4", "4"));

    for (const auto filter : {LaunchCategory::snippet, LaunchCategory::application}) {
        Fixture g;
        g.calculator.answers["2+2"] = *output.calculation;
        EXPECT_FALSE(g.run("2+2", filter).calculation.has_value());
        EXPECT_TRUE(g.calculator.queries.empty());
    }
    // The cut drops rows but never the calculation.
    Fixture h;
    h.calculator.answers["2+2"] = *output.calculation;
    const auto none = h.run("2+2", std::nullopt, 0);
    EXPECT_TRUE(none.items.empty());
    EXPECT_TRUE(none.calculation.has_value());
    EXPECT_EQ(h.run("2+2", std::nullopt, -5).items.size(), 0u);
}

TEST(PaletteSearchCoordinator, KeywordAndTermGiveADirectWebSearch) {
    Fixture f;
    const auto output = f.run("g  rust lang");
    const auto* direct = row(output, "web-direct:00000000-0000-0000-0000-000000000003:rust lang");
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(direct->title, "Google: rust lang");
    EXPECT_EQ(direct->subtitle, "https://google.test/search?q=rust%20lang");
    EXPECT_EQ(direct->badge, "G");
    EXPECT_DOUBLE_EQ(direct->score, 1050);
    EXPECT_EQ(output.items.front().id, direct->id);
    // Only the first shortcut with the keyword gives the direct row.
    EXPECT_EQ(std::count_if(output.items.begin(), output.items.end(),
                            [](const auto& item) { return item.id.starts_with("web-direct:"); }),
              1);

    for (const char* query : {"g", "g   ", "x rust"}) {
        SCOPED_TRACE(query);
        const auto other = f.run(query);
        EXPECT_FALSE(std::any_of(other.items.begin(), other.items.end(),
                                 [](const auto& item) { return item.id.starts_with("web-direct:"); }));
    }
}

// An app whose name hides zero-width characters is found by what it looks like, and a query
// pasted with invisible format characters finds as the typed one does, keywords included.
TEST(PaletteSearchCoordinator, InvisibleFormatCharactersNeitherHideNorBreakAMatch) {
    Fixture f;
    f.apps.push_back(IndexedApplication("Fi\u200Bre\u200Dfo\u2060x", "org.example.fox", "/apps/Fox.app", "", false));
    const char* fox = "app:org.example.fox::/apps/Fox.app";
    ASSERT_NE(row(f.run("firefox"), fox), nullptr);
    ASSERT_NE(row(f.run("fire\u00ADfox"), fox), nullptr);
    EXPECT_NE(row(f.run("\u200Bg\u2066 rust lang"), "web-direct:00000000-0000-0000-0000-000000000003:rust lang"),
              nullptr);
}

// Invisible characters count for matching only: a web search gets the typed text, trimmed, with
// the non-joiners and joiners that Persian and Hindi words are written with.
TEST(PaletteSearchCoordinator, WebSearchesKeepTheJoinersOfWhatWasTyped) {
    Fixture f;
    const std::string wantZwnj = "\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645"; // می‌خواهم
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    // واژه‌یاب, a dictionary, is written with a non-joiner too.
    f.webs.push_back({uuid(5), "vj", "\u0648\u0627\u0698\u0647\u200C\u06CC\u0627\u0628",
                      "https://vajehyab.test/?q={query}"});
    struct Case {
        std::string query;
        std::string id;
        std::string term; // the action's query
    };
    const std::string direct = "web-direct:00000000-0000-0000-0000-000000000003:";
    const std::string dictionary = "web-match:00000000-0000-0000-0000-000000000005";
    const std::vector<Case> cases{
        {"g " + wantZwnj, direct + wantZwnj, wantZwnj},
        {"  g " + family + " \n", direct + family, family},
        {"\u200Bg\u2066 " + wantZwnj, direct + wantZwnj, wantZwnj},
        // Found by the title written without the non-joiner, and searched for as typed.
        {"\u0648\u0627\u0698\u0647\u06CC\u0627\u0628", dictionary,
         "\u0648\u0627\u0698\u0647\u06CC\u0627\u0628"},
        {" \u0648\u0627\u0698\u0647\u200C\u06CC\u0627\u0628 ", dictionary,
         "\u0648\u0627\u0698\u0647\u200C\u06CC\u0627\u0628"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const auto output = f.run(c.query);
        const auto* web = row(output, c.id);
        ASSERT_NE(web, nullptr);
        const auto* action = web->action.as<LaunchResultAction::OpenWebSearch>();
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->query, c.term);
        const WebSearchShortcut& shortcut = c.id == dictionary ? f.webs[2] : f.webs[0];
        EXPECT_EQ(action->resolvedURL, shortcut.resolvedURL(c.term));
    }
    // The non-joiner reaches the address, percent-encoded.
    EXPECT_NE(f.webs[0].resolvedURL(wantZwnj).value_or("").find("%E2%80%8C"), std::string::npos);
}

TEST(PaletteSearchCoordinator, WebShortcutsMatchByTitleOrKeyword) {
    Fixture f;
    const auto output = f.run("google");
    const auto* match = row(output, "web-match:00000000-0000-0000-0000-000000000003");
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->title, "Google (G)");
    EXPECT_EQ(match->subtitle, "G <query>  ·  https://google.test/search?q={query}");
    EXPECT_THAT(match->score, DoubleNear(0.72 * FuzzyMatchEngine::match("google", "Google", 0)->score, 1e-9));
    EXPECT_EQ(match->action.as<LaunchResultAction::OpenWebSearch>()->resolvedURL,
              "https://google.test/search?q=google");
}

TEST(PaletteSearchCoordinator, SuiteAppsMatchThroughTheirTaglines) {
    Fixture f;
    f.config.showSuiteFirst = true;
    f.frecency["app:com.halvero.zelkvito"] = FrecencyRecord{1, now};
    const auto output = f.run("optimizer");
    const auto* app = row(output, "app:com.halvero.zelkvito::/apps/ZelkVito.app");
    ASSERT_NE(app, nullptr);
    const double tagline = FuzzyMatchEngine::match("optimizer", "Live Memory & Process Optimizer", 0)->score;
    EXPECT_THAT(app->score, DoubleNear(0.58 * tagline + 10 * 4.0 + 28, 1e-9));
    EXPECT_EQ(app->category, LaunchCategory::quorraSuite);
    EXPECT_EQ(app->subtitle, "Live Memory & Process Optimizer");
    EXPECT_EQ(app->badge, "Halvero");
    EXPECT_EQ(app->symbolName, "memorychip.fill");
}

TEST(PaletteSearchCoordinator, TurkishInterfaceFindsRowsByTheirEnglishTitles) {
    Fixture f;
    f.config.language = ZelkLanguage::tr;
    const auto output = f.run("lock screen");
    const auto* lock = row(output, "cmd:lockScreen");
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->title, "Ekranı Kilitle");
    EXPECT_EQ(lock->badge, "Sistem");

    const auto suite = f.run("smart offload");
    const auto* command = row(suite, "suite-cmd:zelkvito:vitoSmartOffload");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->title, "Akıllı Boşaltma");
    EXPECT_EQ(command->subtitle, "Belleği şimdi boşalt");
    EXPECT_EQ(command->badge, "⚡ Paket");
    EXPECT_EQ(command->action, LaunchResultAction::executeSuiteBusCommand("ZelkVito", "vitoSmartOffload", true));

    const auto app = f.run("zelkvito");
    EXPECT_EQ(row(app, "app:com.halvero.zelkvito::/apps/ZelkVito.app")->subtitle, "Canlı RAM & İşlem Optimizasyonu");
}

TEST(PaletteSearchCoordinator, SuiteCommandsNeedAQueryOrTheirFilter) {
    Fixture f;
    f.config.showSuiteFirst = true;
    const auto output = f.run("thaw");
    const auto* thaw = row(output, "suite-cmd:zelkvito:vitoThawAll");
    ASSERT_NE(thaw, nullptr);
    EXPECT_THAT(thaw->score, DoubleNear(FuzzyMatchEngine::match("thaw", "Thaw All", 0)->score + 22, 1e-9));
    EXPECT_EQ(thaw->badge, "⚡ Suite");
    // Without an installed family app the catalog offers nothing.
    f.apps.pop_back();
    EXPECT_EQ(row(f.run("thaw"), "suite-cmd:zelkvito:vitoThawAll"), nullptr);
}

TEST(PaletteSearchCoordinator, SnippetRowsShowTriggerTemplateAndUses) {
    Fixture f;
    const auto output = f.run(";sig");
    const auto* snippet = row(output, "snippet:00000000-0000-0000-0000-000000000001");
    ASSERT_NE(snippet, nullptr);
    EXPECT_DOUBLE_EQ(snippet->score, 297 + 40);
    EXPECT_EQ(snippet->title, ";sig  —  Signature");
    EXPECT_EQ(snippet->subtitle, "Best, ↵ Me");
    EXPECT_EQ(snippet->badge, "×3");
    EXPECT_EQ(snippet->action, LaunchResultAction::expandSnippet(uuid(1)));
    // Disabled snippets never show, even when typed exactly.
    EXPECT_EQ(row(f.run(";off"), "snippet:00000000-0000-0000-0000-000000000002"), nullptr);
    EXPECT_EQ(row(f.run(";off", LaunchCategory::snippet), "snippet:00000000-0000-0000-0000-000000000002"), nullptr);
}

TEST(PaletteSearchCoordinator, ApplicationRowsCarryPathVersionAndLaunchAction) {
    Fixture f;
    const auto output = f.run("calc");
    const auto* app = row(output, "app:org.example.calc::/apps/Calculator.app");
    ASSERT_NE(app, nullptr);
    EXPECT_DOUBLE_EQ(app->score, 206.5);
    EXPECT_EQ(app->subtitle, "/apps/Calculator.app");
    EXPECT_EQ(app->badge, "v2.1");
    EXPECT_EQ(app->appPath, "/apps/Calculator.app");
    EXPECT_EQ(app->symbolName, "app.fill");
    EXPECT_EQ(app->action, LaunchResultAction::launchApplication("/apps/Calculator.app", "org.example.calc"));
    EXPECT_EQ(row(f.run("mail"), "app:/apps/Mail.app")->badge, "v");
    // Ordinary apps also match by bundle identifier, weighted down.
    const auto exampleOutput = f.run("example");
    const auto* byID = row(exampleOutput, "app:org.example.calc::/apps/Calculator.app");
    ASSERT_NE(byID, nullptr);
    EXPECT_THAT(byID->score, DoubleNear(0.58 * FuzzyMatchEngine::match("example", "org.example.calc", 0)->score, 1e-9));
}

TEST(PaletteSearchCoordinator, LimitKeepsTheBestRows) {
    Fixture f;
    const auto all = f.run("");
    const auto three = f.run("", std::nullopt, 3);
    ASSERT_EQ(three.items.size(), 3u);
    EXPECT_TRUE(std::equal(three.items.begin(), three.items.end(), all.items.begin()));
    EXPECT_EQ(f.run("", std::nullopt, 1000).items.size(), all.items.size());
}

LaunchResultItem scored(std::string title, double score) {
    return {title, LaunchCategory::application, title, "", std::nullopt, "", std::nullopt, score,
            LaunchResultAction::executeSystemCommand("x")};
}

std::vector<std::string> titles(const std::vector<LaunchResultItem>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) {
        out.push_back(r.title);
    }
    return out;
}

TEST(PaletteSearchCoordinator, RankingBreaksNearTiesByTitle) {
    struct Case {
        std::vector<LaunchResultItem> rows;
        std::vector<std::string> order;
    };
    const std::vector<Case> cases{
        {{scored("b", 100.0005), scored("a", 100.0)}, {"a", "b"}},
        {{scored("b", 100.0), scored("a", 100.002)}, {"a", "b"}},
        {{scored("a", 100.0), scored("b", 100.002)}, {"b", "a"}},
        {{scored("Beta", 5), scored("alpha", 5)}, {"alpha", "Beta"}},
    };
    for (const auto& c : cases) {
        auto rows = c.rows;
        PaletteSearchCoordinator::rankRows(rows);
        EXPECT_EQ(titles(rows), c.order);
    }
    // Equal rows keep the order in which they came, across the merge of many runs.
    std::vector<LaunchResultItem> many;
    for (int i = 0; i < 100; ++i) {
        many.push_back(scored("same", i % 2 ? 1.0 : 2.0));
        many.back().id = std::to_string(i);
    }
    PaletteSearchCoordinator::rankRows(many);
    for (std::size_t i = 1; i < many.size(); ++i) {
        if (many[i].score == many[i - 1].score) {
            EXPECT_LT(std::stoi(many[i - 1].id), std::stoi(many[i].id));
        }
    }
    EXPECT_EQ(many.front().score, 2.0);
}

TEST(PaletteSearchCoordinator, ChainsOfNearTiesSortWithoutFault) {
    // 0.0008 steps: each neighbour pair ties, the ends do not; no strict weak ordering exists.
    std::vector<LaunchResultItem> rows;
    for (int i = 0; i < 300; ++i) {
        rows.push_back(scored(std::string(1, static_cast<char>('a' + (i * 7) % 26)), 100 + 0.0008 * (i % 40)));
    }
    auto again = rows;
    PaletteSearchCoordinator::rankRows(rows);
    PaletteSearchCoordinator::rankRows(again);
    EXPECT_EQ(rows, again);
    EXPECT_EQ(rows.size(), 300u);
}

} // namespace
} // namespace zelkora

namespace zelkora {
namespace {

// Titles of letters, digits and spaces skip the collator in English and root collation; the order
// must be the collator's all the same.
TEST(PaletteSearchCoordinator, TitleOrderAgreesWithTheCollator) {
    const std::string alphabet = "aAbBzZ09 1";
    std::vector<std::string> titles{"", "Visual Studio Code", "visual studio", "Mail", "mail 2", "Mail 10", "Ärger",
                                    "a-b", "a b", "ab", "Zebra", "zebra", "Iz", "ia", "ı", "i"};
    unsigned state = 7;
    for (int i = 0; i < 300; ++i) {
        std::string title;
        for (int k = 0; k < 1 + i % 5; ++k) {
            state = state * 1103515245u + 12345u;
            title += alphabet[(state >> 16) % alphabet.size()];
        }
        titles.push_back(title);
    }
    for (const std::string locale : {"en_US", "C", "tr_TR"}) {
        SCOPED_TRACE(locale);
        for (const auto& a : titles) {
            for (const auto& b : titles) {
                ASSERT_EQ(PaletteSearchCoordinator::titleComesBefore(a, b, locale),
                          zelk::unicode::localizedCaseInsensitiveCompare(a, b, locale) < 0)
                    << "\"" << a << "\" vs \"" << b << "\"";
            }
        }
    }
}

} // namespace
} // namespace zelkora
