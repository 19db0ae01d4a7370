#include "ZelkoraCore/Suite/SuiteCommandCatalog.hpp"

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "Zelkbase/Localization/ZelkLanguage.hpp"

namespace zelkora {
namespace {

std::vector<std::string> ids(const std::vector<SuiteBusActionDescriptor>& rows) {
    std::vector<std::string> result;
    for (const auto& row : rows) {
        result.push_back(row.id);
    }
    return result;
}

TEST(SuiteCommandCatalog, HoldsTheTwentyEightRowsInOrderWithTheirFlags) {
    const auto& all = SuiteCommandCatalog::allActions();
    ASSERT_EQ(all.size(), 28u);
    EXPECT_EQ(all.front().id, "suite-cmd:zelkvito:vitoSmartOffload");
    EXPECT_EQ(all.front().titleTR, "ZelkVito: Akıllı RAM Boşalt");
    EXPECT_EQ(all[8].id, "suite-cmd:zelkdani:daniToggleHUD");
    EXPECT_EQ(all.back().id, "suite-cmd:zelkturi:turiOpenUnread");
    EXPECT_EQ(all.back().symbolName, "envelope.badge.shield.half.filled.fill");
    EXPECT_EQ(all[23].keywords.size(), 9u) << "yapay zeka is one keyword";

    std::vector<int> featured;
    std::vector<int> toFront;
    std::set<std::string> distinct;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].isQuickFeatured) {
            featured.push_back(static_cast<int>(i) + 1);
        }
        if (all[i].bringToFront) {
            toFront.push_back(static_cast<int>(i) + 1);
        }
        distinct.insert(all[i].id);
        EXPECT_EQ(all[i].frecencyKey(), all[i].id);
    }
    EXPECT_EQ(featured, (std::vector<int>{1, 5, 7, 9, 12}));
    EXPECT_EQ(toFront, (std::vector<int>{4, 7, 8, 10, 11, 18, 19, 21, 23, 25, 26, 28}));
    EXPECT_EQ(distinct.size(), 28u);
}

TEST(SuiteCommandCatalog, LookupComparesRawValuesExactly) {
    const auto thaw = SuiteCommandCatalog::action("ZelkVito", "vitoThawAll");
    ASSERT_TRUE(thaw);
    EXPECT_EQ(*thaw, SuiteCommandCatalog::allActions()[1]);
    EXPECT_FALSE(SuiteCommandCatalog::action("zelkvito", "vitoThawAll"));
    EXPECT_FALSE(SuiteCommandCatalog::action("ZelkVito", "VitoThawAll"));
    EXPECT_FALSE(SuiteCommandCatalog::action("ZelkVito", "moroOpenPorts"));
}

TEST(SuiteCommandCatalog, TitlesFollowTheLanguage) {
    const auto& ports = SuiteCommandCatalog::allActions()[6];
    EXPECT_EQ(ports.title(zelk::ZelkLanguage::tr), "ZelkMoro: Dinleyen Portları Aç");
    EXPECT_EQ(ports.subtitle(zelk::ZelkLanguage::en), "Inspect & free occupied TCP/UDP localhost ports");
}

TEST(SuiteCommandCatalog, AvailabilityFollowsInstalledFamilyApps) {
    using App = IndexedApplication;
    struct Case {
        const char* name;
        std::vector<App> apps;
        std::vector<std::string> expected;
    };
    const std::vector<std::string> turi = {"suite-cmd:zelkturi:turiCompose", "suite-cmd:zelkturi:turiSyncNow",
                                           "suite-cmd:zelkturi:turiOpenUnread"};
    const std::vector<Case> cases = {
        {"nothing installed", {}, {}},
        {"bundle identifier in another case, any name",
         {App("Mail Thing", "COM.Halvero.ZelkTuri", "/a/Mail.app", "1", true)},
         turi},
        {"name in another case, foreign identifier",
         {App("zelkturi", "org.example.x", "/a/T.app", "1", true)},
         turi},
        {"not a family app", {App("ZelkTuri", "com.halvero.zelkturi", "/a/T.app", "1", false)}, {}},
        {"catalog order, not install order",
         {App("ZelkTuri", "", "/a/T.app", "1", true), App("ZelkGonu", "", "/a/G.app", "1", true)},
         {"suite-cmd:zelkgonu:gonuToggleDictation", turi[0], turi[1], turi[2]}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ids(SuiteCommandCatalog::availableActions(c.apps)), c.expected);
        EXPECT_EQ(ids(SuiteCommandCatalogSource().availableActions(c.apps)), c.expected);
    }
}

} // namespace
} // namespace zelkora
