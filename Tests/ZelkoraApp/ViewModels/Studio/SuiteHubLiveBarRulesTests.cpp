// The live bar's pill texts, its rounding and when it shows at all.
#include <clocale>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Zelkbase/Utilities/ZelkByteFormatter.hpp"
#include "ZelkoraApp/ViewModels/Studio/SuiteHubLiveBarRules.hpp"

namespace zelkora {
namespace {

using zelk::ZelkLanguage;

TEST(SuiteHubLiveBarRulesTests, HalvesRoundAwayFromZeroAndUnrepresentableValuesDoNot) {
    struct Case {
        double value;
        std::optional<std::int64_t> expected;
    };
    const std::vector<Case> cases{
        {0.5, 1},   {2.5, 3},   {1.49, 1},  {-0.5, -1}, {-2.5, -3}, {0, 0},
        {37.5, 38}, {61.2, 61}, {99.5, 100},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {9.3e18, std::nullopt},
        {-9.3e18, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SuiteHubLiveBarRules::roundHalfAwayFromZero(c.value), c.expected) << c.value;
    }
}

TEST(SuiteHubLiveBarRulesTests, MemoryPercentIsHeldToTheRangeAndSwapIsFormatted) {
    struct Case {
        std::int64_t total;
        std::int64_t used;
        std::int64_t expected;
    };
    const std::vector<Case> cases{
        {0, 5'000, 0},           // no total: 0, whatever is used
        {-1, 5'000, 0},
        {1'000, 2'000, 100},     // more used than there is
        {1'000, -10, 0},
        {1'000, 625, 63},        // 62.5 rounds up
        {1'000, 624, 62},
        {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max(), 100},
    };
    for (const auto& c : cases) {
        zelk::ZelkVirtualMemorySummary summary;
        summary.physicalTotalBytes = c.total;
        summary.physicalUsedBytes = c.used;
        EXPECT_EQ(SuiteHubLiveBarRules::memoryPercent(summary), c.expected) << c.total << " " << c.used;
    }
    zelk::ZelkVirtualMemorySummary summary;
    summary.physicalTotalBytes = 0;
    summary.swapUsedBytes = 1'500'000'000;
    EXPECT_EQ(SuiteHubLiveBarRules::ramPillText(summary),
              "RAM 0% · Swap " + zelk::ZelkByteFormatter::format(1'500'000'000));
}

TEST(SuiteHubLiveBarRulesTests, OnlyCriticalPressureIsDanger) {
    for (const auto& [level, critical] : std::vector<std::pair<const char*, bool>>{
             {"critical", true}, {"warning", false}, {"normal", false}, {"Critical", false}, {"", false}}) {
        zelk::ZelkVirtualMemorySummary summary;
        summary.pressureLevel = level;
        EXPECT_EQ(SuiteHubLiveBarRules::isMemoryCritical(summary), critical) << level;
    }
}

TEST(SuiteHubLiveBarRulesTests, CpuTextAddsTemperatureAndPowerWithAPointInEveryLocale) {
    zelk::ZelkDaniLiveStatus status;
    status.cpuTotalPercent = 12;
    EXPECT_EQ(SuiteHubLiveBarRules::cpuPillText(status), "CPU 12%");

    status.cpuTotalPercent = 37.5;
    status.socTempCelsius = 70;
    status.cpuTempCelsius = 61.2;
    status.systemWatts = 12.34;
    // Qt puts the process under the user's locale; a German one must not turn the point into a comma.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the de_DE locale is needed";
    EXPECT_EQ(SuiteHubLiveBarRules::cpuPillText(status), "CPU 38% · 61°C · 12.3W");
    std::setlocale(LC_ALL, previous.c_str());

    // Without a processor reading the system-on-chip's is the headline.
    status.cpuTempCelsius.reset();
    status.systemWatts.reset();
    status.cpuTotalPercent = 0.5;
    EXPECT_EQ(SuiteHubLiveBarRules::cpuPillText(status), "CPU 1% · 70°C");
    status.cpuTotalPercent = std::numeric_limits<double>::infinity();
    EXPECT_EQ(SuiteHubLiveBarRules::cpuPillText(status), "CPU —% · 70°C");
}

TEST(SuiteHubLiveBarRulesTests, FrozenPillNeedsOneFrozenApp) {
    zelk::ZelkMoroLiveStatus moro;
    EXPECT_FALSE(SuiteHubLiveBarRules::showsFrozenPill(std::nullopt));
    EXPECT_FALSE(SuiteHubLiveBarRules::showsFrozenPill(moro));
    moro.unresponsiveCount = 3;
    EXPECT_TRUE(SuiteHubLiveBarRules::showsFrozenPill(moro));
    EXPECT_EQ(SuiteHubLiveBarRules::frozenPillText(moro, ZelkLanguage::en), "3 frozen");
    EXPECT_EQ(SuiteHubLiveBarRules::frozenPillText(moro, ZelkLanguage::tr), "3 donan");
}

TEST(SuiteHubLiveBarRulesTests, TheCardShowsWhenAnyOneSourceHasSomething) {
    EXPECT_FALSE(SuiteHubLiveBarRules::isVisible(false, false, false, false, false));
    for (int source = 0; source < 5; ++source) {
        EXPECT_TRUE(SuiteHubLiveBarRules::isVisible(source == 0, source == 1, source == 2, source == 3, source == 4))
            << source;
    }
}

} // namespace
} // namespace zelkora
