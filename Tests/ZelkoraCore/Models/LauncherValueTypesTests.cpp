#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "ZelkPlatform/Crypto/Crypto.hpp"
#include "ZelkoraCore/Models/CalculationResult.hpp"
#include "ZelkoraCore/Models/FrecencyRecord.hpp"
#include "ZelkoraCore/Models/IndexedApplication.hpp"
#include "ZelkoraCore/Models/LaunchCategory.hpp"
#include "ZelkoraCore/Models/LaunchResultItem.hpp"
#include "ZelkoraCore/Models/SystemCommandKind.hpp"
#include "ZelkoraCore/Models/TextExpansionSnippet.hpp"
#include "ZelkoraCore/Models/TextReplacing.hpp"
#include "ZelkoraCore/Models/WebSearchShortcut.hpp"
#include "Zelkbase/Localization/ZelkLanguage.hpp"

namespace zelkora {
namespace {

using namespace std::chrono_literals;

const zelk::Date now = zelk::dateFromSecondsSince1970(1'800'000'000);

zelk::crypto::Uuid uuid(const char* text) { return *zelk::crypto::Uuid::parse(text); }

TEST(FrecencyRecord, WeighsUsesByAge) {
    struct Case {
        std::int64_t count;
        std::chrono::seconds age;
        double weight;
    };
    const std::vector<Case> cases{
        {0, 1s, 0},
        {-4, 1s, 0},
        {1, 0s, 4.0},
        {1, -3600s, 4.0}, // a last use in the future counts as fresh
        {3, 4h - 1s, 2 * 4.0},
        {3, 4h, 2 * 2.5},
        {3, 24h, 2 * 1.5},
        {3, 168h, 2 * 0.85},
        {3, 720h, 2 * 0.4},
        {3, 252h, 1.7}, // three uses a week and a half ago
        {7, 10000h, 3 * 0.4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " uses, age " + std::to_string(c.age.count()) + " s");
        const FrecencyRecord record{c.count, now - c.age};
        EXPECT_DOUBLE_EQ(record.score(now), c.weight);
    }
}

TEST(FrecencyRecord, RoundTripsThroughJsonInWholeSeconds) {
    const FrecencyRecord record{5, zelk::dateFromSecondsSince1970(1'700'000'000)};
    const auto json = record.toJson();
    EXPECT_EQ(json["lastUsedAt"], "2023-11-14T22:13:20Z");
    EXPECT_EQ(FrecencyRecord::fromJson(json), record);

    for (const char* bad : {R"({"count":1,"lastUsedAt":""})", R"({"count":1.5,"lastUsedAt":"2023-11-14T22:13:20Z"})",
                            R"({"count":1})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(FrecencyRecord::fromJson(*zelk::json::parse(bad)), zelk::json::DecodeError);
    }
}

TEST(WebSearchShortcut, ResolvesEncodedQueriesIntoTheTemplate) {
    struct Case {
        std::string urlTemplate;
        std::string query;
        std::optional<std::string> url;
    };
    const std::vector<Case> cases{
        {"https://x.test/s?q={query}", "  rust & go  ", "https://x.test/s?q=rust%20%26%20go"},
        {"https://x.test/s?q={query}", "a+b=c#d", "https://x.test/s?q=a%2Bb%3Dc%23d"},
        {"https://x.test/s?q={query}", "a/b?c", "https://x.test/s?q=a/b?c"},
        {"https://x.test/s?q={query}", "ç", "https://x.test/s?q=%C3%A7"},
        {"https://x.test/s?q={query}", "-._~!$'()*,;:@", "https://x.test/s?q=-._~!$'()*,;:@"},
        {"https://x.test/s?q={query}", "50%", "https://x.test/s?q=50%25"},
        {"https://x.test/s?q=", "x y", "https://x.test/s?q=x%20y"},
        {"https://x.test/{query}/{query}", "a", "https://x.test/a/a"},
        {"https://x.test/s?q={query}", "   ", "https://x.test/s?q="},
        {"https://x.test/s?q={QUERY}", "a", std::nullopt}, // the placeholder is case-sensitive
        {"", "", std::nullopt},
        {"not a url {query}", "a", std::nullopt},
        {"x.test/s?q={query}", "a", std::nullopt}, // not absolute
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.urlTemplate + " <- " + c.query);
        const WebSearchShortcut shortcut{uuid("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"), "g", "Search", c.urlTemplate};
        EXPECT_EQ(shortcut.resolvedURL(c.query), c.url);
    }
}

TEST(WebSearchShortcut, KeysAndCodes) {
    const WebSearchShortcut shortcut{uuid("e621e1f8-c36c-495a-93fc-0c247a3e6e5f"), "GH", "GitHub", "https://g.test/{query}"};
    EXPECT_EQ(shortcut.frecencyKey(), "web:gh");
    const auto json = shortcut.toJson();
    EXPECT_EQ(json["id"], "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(WebSearchShortcut::fromJson(json), shortcut);
    const WebSearchShortcut turkish{shortcut.id, "İSTANBUL", "", ""};
    EXPECT_EQ(turkish.frecencyKey(), "web:i\u0307stanbul"); // the locale-independent full mapping
}

// The calculator and the palette share this one replace; a needle that matches nothing new
// (empty, or produced again by its own replacement) must not loop.
TEST(TextReplacing, ReplacesEveryOccurrenceLeftToRightOnce) {
    struct Case {
        std::string_view text, needle, replacement, expected;
    };
    const std::vector<Case> cases{
        {"a-b-c", "-", "+", "a+b+c"},
        {"2\u00D73\u00D74", "\u00D7", "*", "2*3*4"},
        {"aaa", "aa", "b", "ba"},
        {"abc", "", "x", "abc"},
        {"aa", "a", "aa", "aaaa"},
        {"", "a", "b", ""},
        {"line\nbreak\n", "\n", " \u21B5 ", "line \u21B5 break \u21B5 "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(replacingOccurrences(c.text, c.needle, c.replacement), c.expected)
            << c.text << " / " << c.needle;
    }
}

TEST(TextReplacing, AskedForAFreshValuePerOccurrenceOnly) {
    int asked = 0;
    const auto next = [&asked] { return std::to_string(++asked) + "{}"; };
    EXPECT_EQ(replacingOccurrences("{} and {}", "{}", next), "1{} and 2{}");
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(replacingOccurrences("none here", "{}", next), "none here");
    EXPECT_EQ(asked, 2);
}

TEST(IndexedApplication, IdentifierAndRecencyKey) {
    const IndexedApplication app("App", "com.example.app", "/Applications/App.app", "1.0", false);
    EXPECT_EQ(app.id(), "com.example.app::/Applications/App.app");
    EXPECT_EQ(app.frecencyKey(), "app:com.example.app");

    const IndexedApplication bare("App", "", "/Applications/App.app", "1.0", false);
    EXPECT_EQ(bare.id(), "/Applications/App.app");
    EXPECT_EQ(bare.frecencyKey(), "app:/Applications/App.app");

    // Letter case and spaces are kept as given.
    EXPECT_EQ(IndexedApplication("A", " Com.X ", "/p", "", false).id(), " Com.X ::/p");
}

TEST(IndexedApplication, DecodingKeepsTheStoredIdentifier) {
    const auto json = *zelk::json::parse(
        R"({"id":"custom","name":"A","bundleID":"b","path":"/p","version":"2","isQuorraApp":true,"extra":1})");
    const auto app = IndexedApplication::fromJson(json);
    EXPECT_EQ(app.id(), "custom");
    EXPECT_TRUE(app.isQuorraApp);
    EXPECT_EQ(IndexedApplication::fromJson(app.toJson()), app);
    EXPECT_THROW(IndexedApplication::fromJson(*zelk::json::parse(R"({"id":"x","name":"A"})")), zelk::json::DecodeError);

    // The identifier takes part in equality whether it was stored or worked out, and copies keep it.
    const IndexedApplication built("A", "b", "/p", "2", true);
    EXPECT_NE(app, built);
    const std::vector<IndexedApplication> copies(3, app);
    EXPECT_EQ(copies.back().id(), "custom");
    EXPECT_EQ(copies.back(), app);
    auto same = json;
    same["id"] = "b::/p";
    EXPECT_EQ(IndexedApplication::fromJson(same), built);
    EXPECT_EQ(built.toJson()["id"], "b::/p");
}

TEST(TextExpansionSnippet, DecodingIsStrictAboutEveryKey) {
    const std::string good =
        R"({"id":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f","trigger":";d","title":"T","template":"{{date}}","usageCount":3,"isEnabled":true,"extra":null})";
    const auto snippet = TextExpansionSnippet::fromJson(*zelk::json::parse(good));
    EXPECT_EQ(snippet.frecencyKey(), "snippet:E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(snippet.templateText, "{{date}}");
    EXPECT_EQ(TextExpansionSnippet::fromJson(snippet.toJson()), snippet);

    const std::vector<std::string> bad{
        R"({"id":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f","trigger":";d","title":"T","template":"x","isEnabled":true})",
        R"({"id":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f","trigger":";d","title":"T","template":"x","usageCount":3,"isEnabled":null})",
        R"({"id":"not-a-uuid","trigger":";d","title":"T","template":"x","usageCount":3,"isEnabled":true})",
        R"({"id":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f","trigger":1,"title":"T","template":"x","usageCount":3,"isEnabled":true})",
    };
    for (const auto& text : bad) {
        SCOPED_TRACE(text);
        EXPECT_THROW(TextExpansionSnippet::fromJson(*zelk::json::parse(text)), zelk::json::DecodeError);
    }
}

TEST(SystemCommandKind, OnlyEmptyingTheTrashAsksForConfirmation) {
    for (const auto kind : SystemCommandKind::allCases()) {
        EXPECT_EQ(kind.requiresConfirmation(), kind == SystemCommandKind::emptyTrash) << kind.rawValue();
    }
}

TEST(LauncherEnumerations, LabelsFollowTheLanguage) {
    const zelk::testing::TempHome home; // no catalogs or overrides of the real home
    EXPECT_EQ(LaunchCategory(LaunchCategory::quorraSuite).label(zelk::ZelkLanguage::en), "Halvero Suite");
    EXPECT_EQ(LaunchCategory(LaunchCategory::quorraSuite).label(zelk::ZelkLanguage::tr), "Halvero Paketi");
    EXPECT_EQ(CalculationKind(CalculationKind::date).label(zelk::ZelkLanguage::tr), "Tarih & Zaman");
    const SystemCommandKind settings = SystemCommandKind::openAccessibilitySettings;
    EXPECT_EQ(settings.subtitle(zelk::ZelkLanguage::en), "System settings \u2192 Accessibility");
    // This desktop has no Finder and no macOS: no command points a user there.
    for (const SystemCommandKind kind : SystemCommandKind::allCases()) {
        for (const auto language : {zelk::ZelkLanguage::en, zelk::ZelkLanguage::tr}) {
            const std::string text = kind.title(language) + " " + kind.subtitle(language);
            EXPECT_EQ(text.find("Finder"), std::string::npos) << text;
            EXPECT_EQ(text.find("macOS"), std::string::npos) << text;
        }
    }
    EXPECT_EQ(SystemCommandKind(SystemCommandKind::emptyTrash).title(zelk::ZelkLanguage::tr), "Çöp Sepetini Boşalt");
}

TEST(SystemCommandKind, KeywordsAndKeys) {
    EXPECT_EQ(SystemCommandKind(SystemCommandKind::emptyTrash).frecencyKey(), "cmd:emptyTrash");
    EXPECT_EQ(SystemCommandKind(SystemCommandKind::openDesktop).keywords().size(), 3u);
    EXPECT_EQ(SystemCommandKind(SystemCommandKind::toggleDarkMode).keywords().size(), 6u);
    EXPECT_EQ(SystemCommandKind(SystemCommandKind::openScreenshots).keywords()[1], "ekran görüntüsü");
}

TEST(LaunchResultItem, ComparesAndHashesEveryField) {
    const LaunchResultItem a{"app:x", LaunchCategory::application, "X", "/x", "v1", "app.fill", "/x", 10,
                             LaunchResultAction::launchApplication("/x", "")};
    LaunchResultItem b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<LaunchResultItem>{}(a), std::hash<LaunchResultItem>{}(b));
    b.action = LaunchResultAction::launchApplication("/x", "id");
    EXPECT_NE(a, b);
    // Same payload texts in different cases are different actions.
    EXPECT_NE(LaunchResultAction::executeSystemCommand("x"), LaunchResultAction::copyCalculation("x", ""));
    std::unordered_set<LaunchResultItem> set{a, b};
    EXPECT_EQ(set.size(), 2u);
}

} // namespace
} // namespace zelkora
