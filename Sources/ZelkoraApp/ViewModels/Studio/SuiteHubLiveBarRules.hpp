#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Zelkbase/Localization/ZelkLanguage.hpp"
#include "Zelkbase/Memory/ZelkVirtualMemorySummary.hpp"
#include "Zelkbase/Telemetry/LiveStatus/ZelkDaniLiveStatus.hpp"
#include "Zelkbase/Telemetry/LiveStatus/ZelkMoroLiveStatus.hpp"

namespace zelkora {

// The suite hub's live bar: whether it shows at all, and the texts of its telemetry pills.
namespace SuiteHubLiveBarRules {

// Nearest whole number, halves away from zero (0.5 → 1, 2.5 → 3, -0.5 → -1); none for NaN, an
// infinity or a value outside the 64-bit range.
std::optional<std::int64_t> roundHalfAwayFromZero(double value);

// 100 × used / total, held to 0…100 and rounded; 0 when the total is below 1 byte.
std::int64_t memoryPercent(const zelk::ZelkVirtualMemorySummary& summary);
// "RAM 62% · Swap 1.2 GB"
std::string ramPillText(const zelk::ZelkVirtualMemorySummary& summary);
// Only the exact level "critical" turns the pill to the danger colour.
bool isMemoryCritical(const zelk::ZelkVirtualMemorySummary& summary);
// "CPU 38% · 61°C · 12.3W"; the temperature and power parts only when reported. A figure that
// cannot be rounded into the 64-bit range reads "—".
std::string cpuPillText(const zelk::ZelkDaniLiveStatus& status);
// Shown only for one frozen app or more.
bool showsFrozenPill(const std::optional<zelk::ZelkMoroLiveStatus>& status);
// "3 frozen" / "3 donan"
std::string frozenPillText(const zelk::ZelkMoroLiveStatus& status, zelk::ZelkLanguage language);

// The card takes no space when there is nothing live and no featured command to show.
bool isVisible(bool hasMemorySummary, bool hasDaniStatus, bool hasMoroStatus, bool hasLiveTiles,
               bool hasFeaturedActions);

} // namespace SuiteHubLiveBarRules

} // namespace zelkora
