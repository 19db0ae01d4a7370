#include "ZelkbaseUI/Credits/ZelkAppBudgetSummaryRules.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "Zelkbase/Localization/ZelkText.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "ZelkbaseUI/Credits/ZelkCreditsUIFormatter.hpp"

namespace zelk::ui::ZelkAppBudgetSummaryRules {
namespace {

constexpr std::int64_t maxPercent = 999;

std::string t(std::string_view en, std::string_view tr, ZelkLanguage language) {
    return zelkText(en, tr, std::nullopt, language);
}

} // namespace

std::int64_t capPercent(double ratio) {
    if (std::isnan(ratio)) {
        return maxPercent;
    }
    const auto percent = roundedMicros(ratio, 100.0);
    if (!percent) {
        return ratio > 0 ? maxPercent : 0;
    }
    return std::min(*percent, maxPercent);
}

std::string barTint(double ratio, bool exceeded) {
    if (exceeded || std::isnan(ratio) || ratio >= 1) {
        return "danger";
    }
    return ratio >= 0.8 ? "warning" : "success";
}

SpendRow spendRow(const std::string& label, double spent, std::optional<double> limit, std::optional<double> ratio,
                  bool exceeded, ZelkLanguage language) {
    SpendRow row;
    row.label = label;
    row.exceeded = exceeded;
    const std::string unit = t("cr", "kr", language);
    const std::string spentText = ZelkCreditsUIFormatter::formatCredits(spent, language);
    row.hasLimit = limit && *limit > 0;
    if (!row.hasLimit) {
        row.amountText = spentText + " " + unit + " · " + t("No cap", "Limitsiz", language);
        return row;
    }
    row.ratio = ratio.value_or(spent / *limit);
    row.amountText = fmt::format("{} / {} {} ({}%)", spentText, ZelkCreditsUIFormatter::formatCredits(*limit, language),
                                 unit, capPercent(row.ratio));
    row.barTint = barTint(row.ratio, exceeded);
    return row;
}

Summary summary(const std::string& appName, const std::optional<ZelkAppBudgetStatus>& budget,
                const std::vector<ZelkBudgetWarning>& warnings, ZelkLanguage language) {
    Summary out;
    out.title = t(appName + " Spending", appName + " Harcaması", language);
    if (budget) {
        if (budget->exceeded) {
            out.badgeText = t("Cap Reached", "Limit Doldu", language);
            out.badgeTint = "danger";
        } else if (budget->nearLimit) {
            out.badgeText = t("Near Cap", "Limite Yakın", language);
            out.badgeTint = "warning";
        }
        const auto daily = budget->effectiveDailyRatio();
        const auto monthly = budget->effectiveMonthlyRatio();
        // A row counts as exceeded only where its own ratio reached the cap.
        out.rows.push_back(spendRow(t("Today", "Bugün", language), budget->spentTodayCredits,
                                    budget->dailyLimitCredits, daily, budget->exceeded && daily && *daily >= 1,
                                    language));
        out.rows.push_back(spendRow(t("This Month", "Bu Ay", language), budget->spentMonthCredits,
                                    budget->monthlyLimitCredits, monthly,
                                    budget->exceeded && monthly && *monthly >= 1, language));
    } else {
        out.emptyText = t("No spending cap configured for " + appName + " yet.",
                          appName + " için henüz harcama limiti tanımlanmadı.", language);
    }
    for (const auto& warning : warnings) {
        WarningRow row;
        row.id = warning.id();
        row.message = warning.message;
        row.critical = unicode::lowercased(warning.severity) == "critical";
        row.tint = row.critical ? "danger" : "warning";
        row.symbol = row.critical ? "exclamationmark.octagon.fill" : "exclamationmark.triangle.fill";
        out.warnings.push_back(std::move(row));
    }
    return out;
}

} // namespace zelk::ui::ZelkAppBudgetSummaryRules
