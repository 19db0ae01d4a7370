#include "ZelkbaseUI/Memory/ZelkMemoryWidgetRules.hpp"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zelk {
namespace {

namespace R = ZelkMemoryWidgetRules;
namespace T = ZelkGlassTokens;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
const ZelkLanguage en = ZelkLanguage::en;
const ZelkLanguage tr = ZelkLanguage::tr;

ZelkVirtualMemorySummary withPools(std::string pressure) {
    ZelkVirtualMemorySummary s;
    s.pressureLevel = std::move(pressure);
    s.activeDiskPoolCount = 1;
    s.diskPoolVirtualBytes = 4'000'000'000;
    s.diskPoolActualDiskBytes = 1'000'000'000;
    s.diskPoolNames = {"pool-a", "pool-b"};
    return s;
}

TEST(ZelkMemoryWidgetRules, PillTintAndCardStatusFollowPressureExpansionAndSwap) {
    ZelkVirtualMemorySummary swapOnly;
    swapOnly.pressureLevel = "warning";
    swapOnly.swapTotalBytes = 2'000'000'000;
    swapOnly.swapUsedBytes = 1;
    ZelkVirtualMemorySummary quietWarning;
    quietWarning.pressureLevel = "warning";
    struct Row {
        const char* name;
        ZelkVirtualMemorySummary summary;
        ZelkRGBA pill, card;
    };
    const std::vector<Row> rows{
        {"critical with pools", withPools("critical"), T::danger(), T::danger()},
        {"warning with pools", withPools("warning"), T::accentViolet(), T::accentViolet()},
        {"warning, swap used", swapOnly, T::warning(), T::accentCyan()},
        {"warning, nothing used", quietWarning, T::warning(), T::success()},
        {"normal, nothing used", ZelkVirtualMemorySummary{}, T::accentCyan(), T::success()},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(R::pillTint(row.summary), row.pill) << row.name;
        EXPECT_EQ(R::cardStatusColor(row.summary), row.card) << row.name;
    }
}

TEST(ZelkMemoryWidgetRules, PillTextSymbolAndTooltipTellTheRealState) {
    const ZelkVirtualMemorySummary idle;
    EXPECT_EQ(R::pillTitle(idle, en), "VM ON");
    EXPECT_EQ(R::pillTitle(idle, tr), "Sanal Bellek ON");
    EXPECT_EQ(R::pillSymbol(idle), "memorychip");

    auto pooled = withPools("normal");
    pooled.swapTotalBytes = 2'000'000'000;
    pooled.swapUsedBytes = 1'200'000'000;
    EXPECT_EQ(R::pillTitle(pooled, en), "VM: Pool 4.00 GB + Swap 1.20 GB");
    EXPECT_EQ(R::pillSymbol(pooled), "externaldrive.badge.timemachine");

    EXPECT_EQ(R::pillTooltip(pooled, true, en), "Virtual Memory active — click to open ZelkVito");
    EXPECT_EQ(R::pillTooltip(pooled, true, tr), "Sanal Bellek aktif — ZelkVito ile yönetmek için tıklayın");
    // Nothing in use, or nothing to open: the tooltip does not claim otherwise.
    EXPECT_EQ(R::pillTooltip(idle, true, en), "Virtual Memory on standby — click to open ZelkVito");
    EXPECT_EQ(R::pillTooltip(idle, false, en), "Virtual Memory on standby — ZelkVito is not installed");
    EXPECT_EQ(R::pillTooltip(pooled, false, tr), "Sanal Bellek aktif — ZelkVito kurulu değil");
}

TEST(ZelkMemoryWidgetRules, PercentagesAreLimitedBeforeTheyBecomeIntegers) {
    struct Row {
        double percent, cap;
        std::int64_t expected;
    };
    for (const Row& row : std::vector<Row>{{12.5, 100, 13}, {12.49, 100, 12}, {-5, 100, 0}, {nan, 100, 0},
                                           {inf, 999, 999}, {-inf, 999, 0}, {1e300, 999, 999}, {150, 100, 100}}) {
        EXPECT_EQ(R::wholePercent(row.percent, row.cap), row.expected) << row.percent;
    }
    EXPECT_EQ(R::cappedShare(5, 0), 0);
    EXPECT_EQ(R::cappedShare(-5, 10), 0);
    EXPECT_EQ(R::cappedShare(30, 10), 100);
    EXPECT_DOUBLE_EQ(R::cappedShare(1, 8), 12.5);
}

TEST(ZelkMemoryWidgetRules, BarFillsKeepAVisibleMinimumAndNeverOverflow) {
    struct Row {
        double fraction, available, minimum, expected;
    };
    for (const Row& row : std::vector<Row>{{0.001, 300, 4, 4},
                                           {0.5, 300, 4, 150},
                                           {1.7, 300, 4, 300},
                                           {0, 300, 4, 0},
                                           {-0.2, 300, 4, 0},
                                           {nan, 300, 4, 0},
                                           {inf, 300, 6, 300},
                                           {0.004, 300, 6, 6},
                                           {0.5, 3, 6, 3},
                                           {0.5, 0, 6, 0}}) {
        EXPECT_DOUBLE_EQ(R::fillWidth(row.fraction, row.available, row.minimum), row.expected)
            << row.fraction << " of " << row.available;
    }
}

TEST(ZelkMemoryWidgetRules, GaugesSurviveEmptyTotalsAndRoundHalvesUp) {
    const ZelkVirtualMemorySummary empty;
    const auto physical = R::physicalGauge(empty, T::accentViolet(), en);
    EXPECT_EQ(physical.valueText, "0 B / 0 B (0%)");
    EXPECT_EQ(physical.fraction, 0);
    EXPECT_EQ(physical.tint, T::accentViolet());
    EXPECT_EQ(R::virtualGauge(empty, en).valueText, "0 B (Standby)");
    EXPECT_EQ(R::virtualGauge(empty, tr).valueText, "0 B (Boşta)");
    EXPECT_EQ(R::virtualGauge(empty, en).fraction, 0);
    EXPECT_FALSE(R::capacityBadgeText(empty, en));

    ZelkVirtualMemorySummary s = withPools("normal");
    s.physicalTotalBytes = 8'000'000'000;
    s.physicalUsedBytes = 1'000'000'000;
    const auto halfUp = R::physicalGauge(s, T::accentCyan(), tr);
    EXPECT_EQ(halfUp.title, "Fiziksel RAM");
    EXPECT_EQ(halfUp.valueText, "1.00 GB / 8.00 GB (13%)");
    EXPECT_DOUBLE_EQ(halfUp.fraction, 0.125);
    const auto area = R::virtualGauge(s, en);
    EXPECT_EQ(area.valueText, "1.00 GB / 4.00 GB (25%)");
    EXPECT_DOUBLE_EQ(area.fraction, 0.25);
    EXPECT_EQ(area.tint, T::accentViolet());
    EXPECT_EQ(R::capacityBadgeText(s, en), "Effective: 12.00 GB");
    EXPECT_EQ(R::capacityBadgeText(s, tr), "Efektif: 12.00 GB");
}

TEST(ZelkMemoryWidgetRules, StatPillsNameSwapPoolsDisksAndFrozenApps) {
    ZelkVirtualMemorySummary s;
    auto pills = R::statPills(s, en);
    ASSERT_EQ(pills.size(), 4u);
    EXPECT_EQ(pills[0].label, "Swap");
    EXPECT_FALSE(pills[0].detail) << "no swap, no detail line";
    EXPECT_EQ(pills[0].tint, T::textSecondary());
    EXPECT_EQ(pills[1].value, "Off");
    EXPECT_EQ(pills[1].tint, T::textMuted());
    EXPECT_EQ(R::statPills(s, tr)[2].value, "Kapalı");
    EXPECT_EQ(pills[3].value, "0 frozen");
    EXPECT_EQ(pills[3].tint, T::textMuted());

    s = withPools("normal");
    s.swapFileCount = 2;
    s.swapTotalBytes = 2'000'000'000;
    s.swapUsedBytes = 1'000'000'000;
    s.swapEncrypted = true;
    s.frozenAppCount = 3;
    s.reclaimedFromFrozenBytes = 1'000'000'000;
    s.ramDiskNames = {"scratch"};
    pills = R::statPills(s, tr);
    EXPECT_EQ(pills[0].label, "Swap (2)");
    EXPECT_EQ(pills[0].value, "1.00 GB / 2.00 GB");
    EXPECT_EQ(pills[0].detail, "50% • AES-XTS");
    EXPECT_EQ(pills[0].tint, T::accentCyan());
    EXPECT_EQ(pills[1].label, "Disk Bellek Havuzu");
    EXPECT_EQ(pills[1].value, "1.00 GB / 4.00 GB");
    EXPECT_EQ(pills[1].detail, "pool-a, pool-b");
    EXPECT_EQ(pills[1].tint, T::accentViolet());
    EXPECT_EQ(pills[3].value, "3 donuk");
    EXPECT_EQ(pills[3].detail, "↓ 1.00 GB") << "reclaimed bytes win over the RAM disk names";
    EXPECT_EQ(pills[3].tint, T::warning());

    s.mountedSparseDiskCount = 1;
    s.sparseDiskVirtualBytes = 10'000'000'000;
    s.sparseDiskActualBytes = 500'000'000;
    s.mountedRAMDiskCount = 1;
    s.ramDiskTotalBytes = 2'000'000'000;
    s.reclaimedFromFrozenBytes = 0;
    pills = R::statPills(s, en);
    EXPECT_EQ(pills[2].value, "500.0 MB / 10.00 GB");
    EXPECT_EQ(pills[2].tint, R::teal());
    EXPECT_FALSE(pills[2].detail);
    EXPECT_EQ(pills[3].value, "2.00 GB");
    EXPECT_EQ(pills[3].detail, "scratch");
}

TEST(ZelkMemoryWidgetRules, ButtonsFollowTheMemoryAppsToolAndBundle) {
    ZelkVirtualMemorySummary s;
    const auto none = R::cardButtons(s, false, false, en);
    EXPECT_FALSE(none.smartOffload || none.thawTitle || none.diskLab);
    const auto toolOnly = R::cardButtons(s, true, false, en);
    EXPECT_TRUE(toolOnly.smartOffload);
    EXPECT_FALSE(toolOnly.thawTitle) << "no frozen apps, no Thaw";
    EXPECT_FALSE(toolOnly.diskLab);
    s.frozenAppCount = 2;
    const auto installed = R::cardButtons(s, false, true, tr);
    EXPECT_TRUE(installed.smartOffload);
    EXPECT_EQ(installed.thawTitle, "Uyandır (2)");
    EXPECT_TRUE(installed.diskLab);
    EXPECT_EQ(R::cardButtons(s, true, false, en).thawTitle, "Thaw (2)");
}

TEST(ZelkMemoryWidgetRules, AwaitedFeedbackPrefersTheResultsSummary) {
    using C = R::AwaitedCommand;
    EXPECT_EQ(R::awaitedFeedback(C::smartOffload, true, "", en), "Completed ZelkVito Smart RAM Offload");
    EXPECT_EQ(R::awaitedFeedback(C::thawAll, true, "", tr), "ZelkVito CLI ile donuk uygulamalar uyandırıldı");
    EXPECT_EQ(R::awaitedFeedback(C::thawAll, true, "Thawed 3", en), "Thawed 3");
    EXPECT_EQ(R::awaitedFeedback(C::smartOffload, false, "ZelkVito CLI is not installed.", en),
              "ZelkVito CLI is not installed.");
}

ZelkVitoOffloadLiveProgress running(std::int64_t step, double fraction) {
    ZelkVitoOffloadLiveProgress p;
    p.isRunning = true;
    p.stepIndex = step;
    p.totalSteps = 4;
    p.fractionCompleted = fraction;
    p.livePressure = "normal";
    return p;
}

TEST(ZelkMemoryWidgetRules, BannerAccentBadgeAndPercent) {
    auto p = running(2, 0.375);
    EXPECT_EQ(R::bannerAccent(p), T::accentViolet());
    EXPECT_EQ(R::bannerBadgeText(p, en), "STEP 2/4");
    EXPECT_EQ(R::bannerBadgeText(p, tr), "ADIM 2/4");
    p.livePressure = "warning";
    EXPECT_EQ(R::bannerAccent(p), T::warning());
    p.livePressure = "Critical";
    EXPECT_EQ(R::bannerAccent(p), T::accentViolet()) << "the comparison is case-sensitive";
    p.livePressure = "critical";
    EXPECT_EQ(R::bannerAccent(p), T::danger());
    p.isCompletedSummary = true;
    EXPECT_EQ(R::bannerAccent(p), T::success()) << "a finished offload is a success whatever the pressure";
    EXPECT_EQ(R::bannerBadgeText(p, en), "DONE");
    EXPECT_EQ(R::bannerBadgeText(p, tr), "TAMAMLANDI");

    // Records read from a file are taken as written: out-of-range fractions still draw.
    struct Row {
        double fraction;
        const char* text;
        double bar;
    };
    for (const Row& row : std::vector<Row>{{0.375, "38%", 0.375},
                                           {0.125, "13%", 0.125},
                                           {0.004, "0%", 0.004},
                                           {1.2, "120%", 1},
                                           {1e308, "999%", 1},
                                           {inf, "999%", 1},
                                           {-0.5, "0%", 0},
                                           {nan, "0%", 0}}) {
        EXPECT_EQ(R::bannerPercentText(row.fraction), row.text) << row.fraction;
        EXPECT_DOUBLE_EQ(R::bannerBarFraction(row.fraction), row.bar) << row.fraction;
    }
}

TEST(ZelkMemoryWidgetRules, BannerByteCountsOnlyWhileRunningTowardATarget) {
    auto p = running(3, 0.5);
    p.allocatedBytes = 1'500'000'000;
    p.targetBytes = 4'000'000'000;
    EXPECT_EQ(R::bannerByteCounts(p), "1.50 GB / 4.00 GB");
    p.targetBytes = 0;
    EXPECT_FALSE(R::bannerByteCounts(p));
    p.targetBytes = 4'000'000'000;
    p.isRunning = false;
    EXPECT_FALSE(R::bannerByteCounts(p));
}

TEST(ZelkMemoryWidgetRules, BannerStepsAreDoneActiveOrPending) {
    using S = R::StepState;
    const auto states = [](const std::vector<R::BannerStep>& steps) {
        std::vector<S> out;
        for (const auto& step : steps) {
            out.push_back(step.state);
        }
        return out;
    };
    const auto p = running(2, 0.375);
    const auto steps = R::bannerSteps(p, en);
    EXPECT_EQ(states(steps), (std::vector<S>{S::done, S::active, S::pending, S::pending}));
    EXPECT_EQ(steps[0].title, "1. Measure RAM");
    EXPECT_EQ(steps[0].symbol, "checkmark.circle.fill");
    EXPECT_EQ(steps[0].fillOpacity, 0.14);
    EXPECT_EQ(steps[1].symbol, "bolt.circle.fill");
    EXPECT_EQ(steps[1].colour, T::accentViolet());
    EXPECT_EQ(steps[1].fillOpacity, 0.22);
    EXPECT_TRUE(steps[1].semibold);
    EXPECT_EQ(steps[2].symbol, "circle");
    EXPECT_EQ(steps[2].colour, T::textMuted());
    EXPECT_EQ(steps[2].fillOpacity, 0.06);
    EXPECT_FALSE(steps[2].semibold);

    // Complete while the running step is still set: all done, that one a little brighter.
    auto complete = running(3, 1);
    complete.isCompletedSummary = true;
    const auto finished = R::bannerSteps(complete, tr);
    EXPECT_EQ(states(finished), (std::vector<S>(4, S::done)));
    EXPECT_EQ(finished[2].fillOpacity, 0.22);
    EXPECT_EQ(finished[3].fillOpacity, 0.14);
    EXPECT_EQ(finished[3].title, "4. İade & Sonuç");

    // Stopped early: earlier steps done, the rest pending.
    auto stopped = running(3, 0.6);
    stopped.isRunning = false;
    EXPECT_EQ(states(R::bannerSteps(stopped, en)), (std::vector<S>{S::done, S::done, S::pending, S::pending}));
    EXPECT_EQ(R::bannerBadgeText(stopped, en), "STEP 3/4");
}

} // namespace
} // namespace zelk
