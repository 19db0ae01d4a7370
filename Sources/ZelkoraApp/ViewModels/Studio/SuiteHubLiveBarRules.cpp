#include "ZelkoraApp/ViewModels/Studio/SuiteHubLiveBarRules.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "Zelkbase/Localization/ZelkText.hpp"
#include "Zelkbase/Utilities/ZelkByteFormatter.hpp"

namespace zelkora::SuiteHubLiveBarRules {
namespace {

std::string roundedText(double value) {
    if (const auto rounded = roundHalfAwayFromZero(value)) {
        return fmt::format("{}", *rounded);
    }
    return "—";
}

} // namespace

std::optional<std::int64_t> roundHalfAwayFromZero(double value) {
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    const double rounded = std::round(value);
    // 2^63 is exactly representable; everything below it converts.
    constexpr double limit = 9223372036854775808.0;
    if (rounded >= limit || rounded < -limit) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(rounded);
}

std::int64_t memoryPercent(const zelk::ZelkVirtualMemorySummary& summary) {
    if (summary.physicalTotalBytes < 1) {
        return 0;
    }
    const double percent = 100.0 * static_cast<double>(summary.physicalUsedBytes) /
                           static_cast<double>(summary.physicalTotalBytes);
    return roundHalfAwayFromZero(std::clamp(percent, 0.0, 100.0)).value_or(0);
}

std::string ramPillText(const zelk::ZelkVirtualMemorySummary& summary) {
    return fmt::format("RAM {}% · Swap {}", memoryPercent(summary),
                       zelk::ZelkByteFormatter::format(summary.swapUsedBytes));
}

bool isMemoryCritical(const zelk::ZelkVirtualMemorySummary& summary) {
    return summary.pressureLevel == "critical";
}

std::string cpuPillText(const zelk::ZelkDaniLiveStatus& status) {
    std::string text = fmt::format("CPU {}%", roundedText(status.cpuTotalPercent));
    if (const auto temperature = status.headlineTempCelsius()) {
        text += fmt::format(" · {}°C", roundedText(*temperature));
    }
    if (status.systemWatts) {
        // fmt without a locale: always a point, whatever locale Qt set for the process.
        text += fmt::format(" · {:.1f}W", *status.systemWatts);
    }
    return text;
}

bool showsFrozenPill(const std::optional<zelk::ZelkMoroLiveStatus>& status) {
    return status && status->unresponsiveCount >= 1;
}

std::string frozenPillText(const zelk::ZelkMoroLiveStatus& status, zelk::ZelkLanguage language) {
    return fmt::format("{}{}", status.unresponsiveCount, zelk::zelkText(" frozen", " donan", language));
}

bool isVisible(bool hasMemorySummary, bool hasDaniStatus, bool hasMoroStatus, bool hasLiveTiles,
               bool hasFeaturedActions) {
    return hasMemorySummary || hasDaniStatus || hasMoroStatus || hasLiveTiles || hasFeaturedActions;
}

} // namespace zelkora::SuiteHubLiveBarRules
