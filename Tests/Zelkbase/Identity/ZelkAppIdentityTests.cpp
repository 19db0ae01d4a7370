#include "Zelkbase/Identity/ZelkAppIdentity.hpp"

#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "ZelkPlatform/Formats/PropertyList.hpp"

namespace zelk {
namespace {

namespace fs = std::filesystem;
using I = ZelkAppIdentity;

TEST(ZelkAppIdentity, TableHoldsNinetyOneUniqueLowerCaseIdsInDeclarationOrder) {
    const auto all = I::allCases();
    ASSERT_EQ(all.size(), 91u);
    EXPECT_EQ(all.front(), I::zelkIfo);
    EXPECT_EQ(all[6], I::zelkora);
    EXPECT_EQ(all[59], I::zelkVelmora);
    EXPECT_EQ(all.back(), I::zelkBanu);
    EXPECT_EQ(all.front().rawValue(), "zelkifo");
    EXPECT_EQ(all.back().rawValue(), "zelkbanu");
    std::set<std::string_view> seen;
    for (std::size_t n = 0; n < all.size(); ++n) {
        const auto raw = all[n].rawValue();
        EXPECT_EQ(all[n].ordinal(), n);
        EXPECT_EQ(all[n].id(), raw);
        EXPECT_TRUE(seen.insert(raw).second) << raw;
        EXPECT_FALSE(raw.empty());
        for (const char c : raw) {
            EXPECT_TRUE(c >= 'a' && c <= 'z') << raw;
        }
        EXPECT_EQ(I::fromRawValue(raw), all[n]) << raw;
    }
    // The one raw id that is not the lower-cased case name.
    EXPECT_EQ(I(I::zelkVelmora).rawValue(), "velmora");
    EXPECT_EQ(I(I::zelkWimuTV).rawValue(), "zelkwimutv");
    EXPECT_EQ(I(I::zelkRavin), I::zelkVelmora);
}

TEST(ZelkAppIdentity, RawLookupIsExact) {
    EXPECT_EQ(I::fromRawValue("zelkora"), I::zelkora);
    for (const char* raw : {"Zelkora", "zelkravin", "zelkvelmora", "", " zelkora", "zelkora "}) {
        EXPECT_EQ(I::fromRawValue(raw), std::nullopt) << raw;
    }
}

TEST(ZelkAppIdentity, ResolvesFreeFormNames) {
    struct Case {
        const char* name;
        std::optional<I> expected;
    };
    const std::vector<Case> cases = {
        {"com.halvero.zelkruso", I::zelkRuso},
        {"Zelk Ruso", I::zelkRuso},
        {"ZELK-RUSO", I::zelkRuso},
        {"zelk_ruso", I::zelkRuso},
        {"com.halvero.zelkora.", I::zelkora},
        {"com.halvero..zelkora", I::zelkora},
        {"Zelkora", I::zelkora},
        {"zelkora", I::zelkora},
        {"Zelkora.app", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"...", std::nullopt},
        {" - ", std::nullopt},
        {"zelkravin", I::zelkVelmora},
        {"Zelk Ravin", I::zelkVelmora},
        {"velmora", I::zelkVelmora},
        {"zelkprunawide", I::zelkPruna},
        {"Zelk Pruna Lite", I::zelkPruna},
        {"zelkpruna", I::zelkPruna},
        {"zelksimolite", I::zelkSimo},
        {"zelkkirolite", I::zelkKiro},
        {"com.halvero.ZelkWimu-TV", I::zelkWimuTV},
        // Letters of other scripts and accents are kept, so they match nothing.
        {"zelkorá", std::nullopt},
        {"zelkоra", std::nullopt}, // Cyrillic o
        {"ZELKİFO", std::nullopt}, // dotted capital I lower-cases to i and a combining dot
        // Digits stay part of the key.
        {"zelkora2", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(I::resolve(c.name), c.expected) << c.name;
    }
}

TEST(ZelkAppIdentity, HashesLikeItsRawId) {
    const std::unordered_set<I> all(I::allCases().begin(), I::allCases().end());
    EXPECT_EQ(all.size(), 91u);
    EXPECT_EQ(std::hash<I>{}(I::zelkVelmora), std::hash<std::string_view>{}("velmora"));
}

TEST(ZelkAppIdentity, CodesAsItsRawIdAndRejectsEverythingElse) {
    EXPECT_EQ(I(I::zelkVelmora).toJson(), json::Value("velmora"));
    EXPECT_EQ(I::fromJson(json::Value("zelkora")), I::zelkora);
    for (const json::Value& bad :
         {json::Value("Zelkora"), json::Value("zelkravin"), json::Value(6), json::Value()}) {
        EXPECT_THROW(I::fromJson(bad), json::DecodeError) << bad.dump();
    }
    for (const I identity : I::allCases()) {
        EXPECT_EQ(I::fromJson(identity.toJson()), identity);
    }
}

class CurrentIdentity : public ::testing::Test {
  protected:
    ZelkBundle bundleWith(const json::Value& info) {
        testing::writeTextFile(home_.path() / "App/Contents/Info.plist", platform::xmlPropertyList(info));
        return ZelkBundle::at(home_.path() / "App");
    }
    testing::TempHome home_;
};

TEST_F(CurrentIdentity, TakesTheFirstSourceThatResolves) {
    struct Case {
        const char* name;
        json::Value info;
        const char* process;
        std::optional<I> expected;
    };
    const std::vector<Case> cases = {
        {"identifier wins over the display name",
         {{"CFBundleIdentifier", "com.halvero.zelkruso"}, {"CFBundleDisplayName", "Zelkora"}},
         "zelkmeda",
         I::zelkRuso},
        {"display name after an unknown identifier",
         {{"CFBundleIdentifier", "org.example.other"},
          {"CFBundleDisplayName", "Zelk Meda"},
          {"CFBundleName", "zelkora"}},
         "",
         I::zelkMeda},
        {"bundle name when the display name is not text",
         {{"CFBundleDisplayName", 7}, {"CFBundleName", "Zelkora"}},
         "zelkmeda",
         I::zelkora},
        {"process name last", {{"CFBundleName", "Other"}}, "zelkora", I::zelkora},
        {"nothing resolves", {{"CFBundleName", "Other"}}, "zelkora-cli", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(I::current(bundleWith(c.info), c.process), c.expected) << c.name;
    }
}

TEST_F(CurrentIdentity, FallsBackToTheProcessNameWithoutABundle) {
    const ZelkBundle missing(home_.path() / "none/Info.plist", home_.path() / "none");
    EXPECT_EQ(I::current(missing, "zelkora"), I::zelkora);
    EXPECT_EQ(I::current(missing, "bash"), std::nullopt);
}

} // namespace
} // namespace zelk
