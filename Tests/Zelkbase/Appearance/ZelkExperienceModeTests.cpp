#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "Zelkbase/Appearance/ZelkExperienceMode.hpp"

namespace zelk {
namespace {

using M = ZelkExperienceMode;
using List = std::vector<ZelkExperienceMode>;

TEST(ZelkExperienceMode, NextCyclesAndTreatsAnEmptyListAsTwoTier) {
    struct Case {
        M mode;
        List list;
        M expected;
    };
    const Case cases[] = {
        {M::easy, {}, M::pro},
        {M::pro, {}, M::easy},
        {M::ultra, {}, M::easy}, // not in [easy, pro]
        {M::ultra, M::threeTier(), M::easy},
        {M::easy, M::threeTier(), M::pro},
        {M::pro, M::threeTier(), M::ultra},
        {M::pro, {M::pro}, M::pro},
        {M::easy, {M::ultra, M::pro}, M::ultra},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode.rawValue()) + " in " + std::to_string(c.list.size()));
        EXPECT_EQ(c.mode.next(c.list), c.expected);
    }
}

TEST(ZelkExperienceMode, ClampedFallsBackToProThenTheFirstAllowed) {
    struct Case {
        M mode;
        List allowed;
        M expected;
    };
    const Case cases[] = {
        {M::ultra, M::twoTier(), M::pro},  {M::ultra, {M::easy}, M::easy}, {M::pro, {}, M::easy},
        {M::easy, {M::ultra}, M::ultra},   {M::ultra, {}, M::easy},       {M::pro, M::threeTier(), M::pro},
        {M::ultra, {M::ultra}, M::ultra},  {M::pro, {M::ultra, M::easy}, M::ultra},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode.rawValue()));
        EXPECT_EQ(c.mode.clamped(c.allowed), c.expected);
    }
}

TEST(ZelkExperienceMode, CasesPredicatesAndStrictRawValues) {
    ASSERT_EQ(M::allCases().size(), 3u);
    EXPECT_EQ(M::allCases()[2], M::ultra);
    EXPECT_TRUE(M(M::easy).isEasy());
    EXPECT_FALSE(M(M::easy).isAtLeastPro());
    EXPECT_TRUE(M(M::pro).isAtLeastPro());
    EXPECT_FALSE(M(M::pro).isUltra());
    EXPECT_TRUE(M(M::ultra).isAtLeastPro());
    EXPECT_TRUE(M(M::ultra).isUltra());
    EXPECT_EQ(M(M::ultra).symbolName(), "flame.fill");
    for (const M mode : M::allCases()) {
        EXPECT_EQ(M::fromJson(mode.toJson()), mode);
    }
    for (const char* bad : {"Easy", " pro", "", "ULTRA"}) {
        EXPECT_FALSE(M::fromRawValue(bad).has_value()) << bad;
        EXPECT_THROW(M::fromJson(json::Value(bad)), json::DecodeError) << bad;
    }
}

TEST(ZelkExperienceMode, TitlesFollowTheGivenLanguage) {
    testing::TempHome home;
    EXPECT_EQ(M(M::easy).title(ZelkLanguage::tr), "Kolay");
    EXPECT_EQ(M(M::easy).title(ZelkLanguage::en), "Easy");
    EXPECT_EQ(M(M::ultra).title(ZelkLanguage::tr), "Ultra");
}

} // namespace
} // namespace zelk
