#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Zelkbase/Cloud/Credits/ZelkCreditsRecords.hpp"
#include "Zelkbase/Localization/ZelkLanguage.hpp"

// What the app budget summary shows: the header badge, the spending rows with their percentages
// and bar tints, the empty state and the warning rows. Colours are named by their glass token.
namespace zelk::ui::ZelkAppBudgetSummaryRules {

// r × 100 rounded half away from zero, capped at 999; a ratio that is not a number shows 999 and
// one too negative for 64 bits shows 0. Nothing unchecked reaches an integer conversion.
std::int64_t capPercent(double ratio);

// The tint of a row's bar: danger from a ratio of 1 (or a row marked exceeded, or a ratio that
// is not a number), warning from 0.8, else success.
std::string barTint(double ratio, bool exceeded);

struct SpendRow {
    std::string label;
    std::string amountText;
    bool hasLimit = false;
    // The bar's ratio (only meaningful with a limit); the bar itself clamps it.
    double ratio = 0;
    std::string barTint;
    bool exceeded = false;
};

SpendRow spendRow(const std::string& label, double spent, std::optional<double> limit, std::optional<double> ratio,
                  bool exceeded, ZelkLanguage language);

struct WarningRow {
    std::string id;
    std::string message;
    bool critical = false;
    std::string tint;   // "danger" or "warning"
    std::string symbol; // octagon for a critical warning, else triangle
};

struct Summary {
    std::string title;
    std::string badgeText; // empty: no badge
    std::string badgeTint;
    std::vector<SpendRow> rows;
    std::string emptyText; // set only without a budget
    std::vector<WarningRow> warnings;
};

Summary summary(const std::string& appName, const std::optional<ZelkAppBudgetStatus>& budget,
                const std::vector<ZelkBudgetWarning>& warnings, ZelkLanguage language);

} // namespace zelk::ui::ZelkAppBudgetSummaryRules
