#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Zelkbase/Appearance/ZelkGlassTokens.hpp"
#include "Zelkbase/Localization/ZelkLanguage.hpp"
#include "Zelkbase/Memory/ZelkVirtualMemorySummary.hpp"
#include "Zelkbase/Telemetry/LiveStatus/ZelkVitoLiveStatus.hpp"

// What the memory widgets show, decided without Qt: texts, colours, fractions and which parts are
// present. The QML views only lay these out.
namespace zelk::ZelkMemoryWidgetRules {

// The teal of the sparse-disk pill (71, 230, 193).
ZelkRGBA teal();

// A percentage as a whole number, halves away from zero, within 0...cap; a NaN counts as 0. The
// value is limited before it is converted, so no figure a peer writes can overflow the integer.
std::int64_t wholePercent(double percent, double cap);
// used / total x 100 within 0...100; 0 without a positive total.
double cappedShare(std::int64_t used, std::int64_t total);
// The width of a bar's fill: the fraction (within 0...1; NaN is 0) of `available`, at least
// `minimum` when the fraction is above 0 and nothing when it is 0 or less.
double fillWidth(double fraction, double available, double minimum);

// Header pill.
ZelkRGBA pillTint(const ZelkVirtualMemorySummary& summary);
std::string pillTitle(const ZelkVirtualMemorySummary& summary, ZelkLanguage language);
std::string pillSymbol(const ZelkVirtualMemorySummary& summary);
// Says whether virtual memory is really in use and whether the memory app is there to open.
std::string pillTooltip(const ZelkVirtualMemorySummary& summary, bool memoryAppAvailable, ZelkLanguage language);

// Gauge card.
ZelkRGBA cardStatusColor(const ZelkVirtualMemorySummary& summary);
std::string cardTitle(ZelkLanguage language);
std::string statusBadgeText(const ZelkVirtualMemorySummary& summary, ZelkLanguage language);
// "Effective: 24.0 GB"; none with nothing virtual allocated.
std::optional<std::string> capacityBadgeText(const ZelkVirtualMemorySummary& summary, ZelkLanguage language);

struct CardButtons {
    bool smartOffload = false;
    // "Thaw (3)", only with frozen apps.
    std::optional<std::string> thawTitle;
    bool diskLab = false;
};
CardButtons cardButtons(const ZelkVirtualMemorySummary& summary, bool memoryAppHasTool, bool memoryAppInstalled,
                        ZelkLanguage language);
std::string smartOffloadTitle(ZelkLanguage language);

struct Gauge {
    std::string title;
    std::string valueText;
    double fraction = 0;
    ZelkRGBA tint;
};
Gauge physicalGauge(const ZelkVirtualMemorySummary& summary, const ZelkRGBA& accent, ZelkLanguage language);
Gauge virtualGauge(const ZelkVirtualMemorySummary& summary, ZelkLanguage language);

struct StatPill {
    std::string label;
    std::string value;
    std::optional<std::string> detail;
    ZelkRGBA tint;
};
// Swap, disk pools, sparse disk, RAM disk and frozen apps, in that order.
std::vector<StatPill> statPills(const ZelkVirtualMemorySummary& summary, ZelkLanguage language);

// The message of an awaited button: the result's summary, or the fixed success text when that is
// empty. A failed result always carries its summary.
enum class AwaitedCommand { smartOffload, thawAll };
std::string awaitedFeedback(AwaitedCommand command, bool succeeded, const std::string& summary,
                            ZelkLanguage language);
std::string memoryAppNotInstalled(ZelkLanguage language);

// Offload progress banner.
enum class StepState { done, active, pending };
struct BannerStep {
    std::int64_t index = 0;
    std::string title;
    StepState state = StepState::pending;
    ZelkRGBA colour;
    double fillOpacity = 0;
    std::string symbol;
    bool semibold = false;
};
ZelkRGBA bannerAccent(const ZelkVitoOffloadLiveProgress& progress);
// Fractions from a file may lie outside 0...1: the text caps at 999 %, the bar at full.
std::string bannerPercentText(double fractionCompleted);
double bannerBarFraction(double fractionCompleted);
std::string bannerBadgeText(const ZelkVitoOffloadLiveProgress& progress, ZelkLanguage language);
// "1.50 GB / 4.00 GB" while running toward a target; none otherwise.
std::optional<std::string> bannerByteCounts(const ZelkVitoOffloadLiveProgress& progress);
std::string bannerTitle(const ZelkVitoOffloadLiveProgress& progress, ZelkLanguage language);
std::string bannerDetail(const ZelkVitoOffloadLiveProgress& progress, ZelkLanguage language);
std::vector<BannerStep> bannerSteps(const ZelkVitoOffloadLiveProgress& progress, ZelkLanguage language);
std::string cancelTitle(ZelkLanguage language);

} // namespace zelk::ZelkMemoryWidgetRules
