// The suite hub's filters, the adaptive columns and the running count.
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ZelkoraApp/ViewModels/Studio/SuiteHubRules.hpp"
#include "ZelkoraCore/Search/FuzzyMatchEngine.hpp"

namespace zelkora {
namespace {

IndexedApplication app(const std::string& name, const std::string& bundleID) {
    return IndexedApplication(name, bundleID, "/apps/" + name + ".desktop", "1.0", false);
}

std::vector<std::size_t> everyIndex(std::size_t count) {
    std::vector<std::size_t> all;
    for (std::size_t i = 0; i < count; ++i) {
        all.push_back(i);
    }
    return all;
}

TEST(SuiteHubRulesTests, BlankFiltersListEverythingButOnlyALineBreakOpensTheGrid) {
    std::vector<IndexedApplication> others;
    for (int i = 0; i < 30; ++i) {
        others.push_back(app("App " + std::to_string(i), "org.example.app" + std::to_string(i)));
    }
    const std::vector<IndexedApplication> suite{app("ZelkTuri", "com.halvero.zelkturi"),
                                                app("ZelkVito", "com.halvero.zelkvito")};
    struct Case {
        const char* filter;
        bool gridOpenWithoutToggle;
    };
    const std::vector<Case> cases{
        {"", false},
        {"   ", false},
        {"\t \t", false},
        {"\u00A0\u3000", false},
        {"\n", true},
        {" \r\n ", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SuiteHubRules::filteredQuorraApps(suite, c.filter), everyIndex(2)) << '"' << c.filter << '"';
        // Blank for the lists: the first 24 in index order, unscored.
        EXPECT_EQ(SuiteHubRules::filteredMacApps(others, c.filter), everyIndex(24)) << '"' << c.filter << '"';
        EXPECT_EQ(SuiteHubRules::isMacGridVisible(false, c.filter), c.gridOpenWithoutToggle) << '"' << c.filter << '"';
        EXPECT_TRUE(SuiteHubRules::isMacGridVisible(true, c.filter));
    }
    EXPECT_TRUE(SuiteHubRules::isMacGridVisible(false, " turi "));
}

TEST(SuiteHubRulesTests, ABundleIdentifierMatchListsTheAppAndRanksItAtTheKeywordWeight) {
    // "ned" matches neither name as well as the name "Nedit" itself, and only Calendar's id.
    const std::vector<IndexedApplication> others{
        app("Calendar", "org.gnome.ned"),
        app("Nedit", "org.nedit.nedit"),
        app("Files", "org.gnome.nautilus"),
    };
    const auto kept = SuiteHubRules::filteredMacApps(others, "ned");
    ASSERT_EQ(kept, (std::vector<std::size_t>{1, 0}));

    const std::vector<std::string> calendarKeywords{"org.gnome.ned"};
    const auto calendar = FuzzyMatchEngine::scoreItem("ned", "Calendar", calendarKeywords, 0);
    const auto keywordOnly = FuzzyMatchEngine::match("ned", "org.gnome.ned", 0);
    ASSERT_TRUE(calendar && keywordOnly);
    EXPECT_DOUBLE_EQ(calendar->score, keywordOnly->score * 0.58);

    // The suite list keeps bundle-id matches too, in index order and without a limit.
    const std::vector<IndexedApplication> suite{app("ZelkTuri", "com.halvero.zelkturi"),
                                                app("ZelkVito", "com.halvero.vitoned")};
    EXPECT_EQ(SuiteHubRules::filteredQuorraApps(suite, "ned"), (std::vector<std::size_t>{1}));
    EXPECT_TRUE(SuiteHubRules::filteredQuorraApps(suite, "qqqq").empty());
}

TEST(SuiteHubRulesTests, ThirtyMatchesShowTheBestTwentyFourWithTiesInIndexOrder) {
    std::vector<IndexedApplication> others;
    // Every fifth name is an exact prefix hit and ranks above the rest; the others tie.
    for (int i = 0; i < 30; ++i) {
        // Two-digit numbers: equal lengths, so the two kinds of name tie among themselves.
        const std::string number = (i < 10 ? "0" : "") + std::to_string(i);
        const std::string name = i % 5 == 0 ? "Term " + number : "Xt er m " + number;
        others.push_back(app(name, "org.example.a" + std::to_string(i)));
    }
    const auto kept = SuiteHubRules::filteredMacApps(others, "term");
    ASSERT_EQ(kept.size(), SuiteHubRules::macAppTileLimit);
    const std::vector<std::size_t> strong{0, 5, 10, 15, 20, 25};
    EXPECT_EQ(std::vector<std::size_t>(kept.begin(), kept.begin() + 6), strong);
    // The tied rest follow in index order and the last six ties are cut.
    std::vector<std::size_t> rest(kept.begin() + 6, kept.end());
    EXPECT_TRUE(std::is_sorted(rest.begin(), rest.end()));
    EXPECT_EQ(rest.front(), 1U);
    EXPECT_EQ(rest.back(), 22U);
}

TEST(SuiteHubRulesTests, RunningCountNeedsABundleIdentifierAndIgnoresItsCase) {
    const std::vector<IndexedApplication> suite{
        app("ZelkTuri", "com.halvero.ZelkTuri"),
        app("ZelkVito", ""),
        app("ZelkMoro", "com.halvero.zelkmoro"),
    };
    EXPECT_EQ(SuiteHubRules::runningSuiteCount(suite, {"com.halvero.zelkturi", ""}), 1U);
    EXPECT_EQ(SuiteHubRules::runningSuiteCount(suite, {}), 0U);
    EXPECT_EQ(SuiteHubRules::runningSuiteCount({}, {"com.halvero.zelkturi"}), 0U);
}

TEST(SuiteHubRulesTests, AdaptiveColumnsFitAsManyAsTheMinimumAllows) {
    struct Case {
        double width;
        double minimum;
        double spacing;
        SuiteHubRules::AdaptiveColumns expected;
    };
    const std::vector<Case> cases{
        {1000, 210, 12, {4, (1000 - 36) / 4.0}},
        {1098, 210, 12, {5, (1098 - 48) / 5.0}},
        {443, 210, 12, {2, 215.5}},
        {431, 210, 12, {1, 431}},
        // Narrower than one column: still one, as wide as there is.
        {100, 256, 12, {1, 100}},
        {0, 220, 10, {1, 0}},
        {-5, 220, 10, {1, 0}},
        {1e300, 120, 8, {1000, (1e300 - 8 * 999) / 1000}},
        {500, 0, 8, {1, 500}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SuiteHubRules::adaptiveColumns(c.width, c.minimum, c.spacing), c.expected) << c.width;
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(SuiteHubRules::adaptiveColumns(nan, 120, 8), (SuiteHubRules::AdaptiveColumns{1, 0}));
}

TEST(SuiteHubRulesTests, EnabledSnippetsAloneAreCounted) {
    std::vector<TextExpansionSnippet> snippets(3);
    snippets[1].isEnabled = false;
    EXPECT_EQ(SuiteHubRules::enabledSnippetCount(snippets), 2U);
}

} // namespace
} // namespace zelkora
