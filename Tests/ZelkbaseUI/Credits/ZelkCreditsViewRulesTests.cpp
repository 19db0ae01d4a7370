#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "ZelkbaseUI/Credits/ZelkAppBudgetSummaryRules.hpp"
#include "ZelkbaseUI/Credits/ZelkCreditsAuthRules.hpp"
#include "ZelkbaseUI/Credits/ZelkCreditsHeaderPillRules.hpp"
#include "ZelkbaseUI/Credits/ZelkCreditsWalletRules.hpp"

namespace zelk::ui {
namespace {

namespace S = ZelkAppBudgetSummaryRules;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(ZelkAppBudgetSummaryRules, PercentagesAreRoundedCheckedAndCapped) {
    struct Case {
        double ratio;
        std::int64_t percent;
    };
    const Case cases[] = {
        {0, 0},          {0.125, 13},        {0.9, 90},    {1, 100},   {2.5, 250}, {9.99, 999},
        {12.3, 999},     {nan, 999},         {1e300, 999}, {-0.5, -50}, {-1e300, 0},
        {std::numeric_limits<double>::infinity(), 999},
        {9.2233720368547758e16, 999}, // r × 100 reaches 2^63 exactly
    };
    for (const auto& c : cases) {
        EXPECT_EQ(S::capPercent(c.ratio), c.percent) << c.ratio;
    }
}

TEST(ZelkAppBudgetSummaryRules, RowsShowAmountsPercentAndTheBarTint) {
    struct Case {
        double spent;
        std::optional<double> limit;
        std::optional<double> ratio;
        bool exceeded;
        ZelkLanguage language;
        std::string amount;
        bool hasLimit;
        std::string tint;
    };
    const Case cases[] = {
        {12.5, 100.0, std::nullopt, false, ZelkLanguage::en, "12.5 / 100 cr (13%)", true, "success"},
        {90, 100.0, std::nullopt, false, ZelkLanguage::en, "90 / 100 cr (90%)", true, "warning"},
        {100, 100.0, std::nullopt, false, ZelkLanguage::en, "100 / 100 cr (100%)", true, "danger"},
        {25, 10.0, std::nullopt, false, ZelkLanguage::en, "25 / 10 cr (250%)", true, "danger"},
        {1, 100.0, 12.3, false, ZelkLanguage::en, "1 / 100 cr (999%)", true, "danger"},
        // A reported ratio wins over spent / limit for the percentage and the tint.
        {90, 100.0, 0.1, false, ZelkLanguage::en, "90 / 100 cr (10%)", true, "success"},
        {10, 100.0, std::nullopt, true, ZelkLanguage::en, "10 / 100 cr (10%)", true, "danger"},
        {1, 100.0, nan, false, ZelkLanguage::en, "1 / 100 cr (999%)", true, "danger"},
        {2345.5, 5000.0, std::nullopt, false, ZelkLanguage::tr, "2.346 / 5.000 kr (47%)", true, "success"},
        {3.5, std::nullopt, std::nullopt, false, ZelkLanguage::en, "3.5 cr · No cap", false, ""},
        // A limit of 0 is no limit, even with a reported ratio.
        {3.5, 0.0, 0.5, false, ZelkLanguage::tr, "3,5 kr · Limitsiz", false, ""},
    };
    for (const auto& c : cases) {
        const auto row = S::spendRow("Today", c.spent, c.limit, c.ratio, c.exceeded, c.language);
        EXPECT_EQ(row.amountText, c.amount);
        EXPECT_EQ(row.hasLimit, c.hasLimit) << c.amount;
        EXPECT_EQ(row.barTint, c.tint) << c.amount;
    }
}

ZelkAppBudgetStatus budget(std::optional<double> daily, std::optional<double> monthly, double today, double month) {
    ZelkAppBudgetStatus status;
    status.app = "ZelkVito";
    status.dailyLimitCredits = daily;
    status.monthlyLimitCredits = monthly;
    status.spentTodayCredits = today;
    status.spentMonthCredits = month;
    return status;
}

TEST(ZelkAppBudgetSummaryRules, SummaryHeaderRowsEmptyStateAndWarnings) {
    auto empty = S::summary("ZelkVito", std::nullopt, {}, ZelkLanguage::en);
    EXPECT_EQ(empty.title, "ZelkVito Spending");
    EXPECT_EQ(empty.badgeText, "");
    EXPECT_TRUE(empty.rows.empty());
    EXPECT_EQ(empty.emptyText, "No spending cap configured for ZelkVito yet.");
    EXPECT_EQ(S::summary("ZelkVito", std::nullopt, {}, ZelkLanguage::tr).emptyText,
              "ZelkVito için henüz harcama limiti tanımlanmadı.");

    // No limits at all: both rows without bars, the badge still follows the flags.
    auto noLimits = budget(std::nullopt, std::nullopt, 1, 2);
    noLimits.nearLimit = true;
    const auto near = S::summary("ZelkVito", noLimits, {}, ZelkLanguage::tr);
    EXPECT_EQ(near.title, "ZelkVito Harcaması");
    EXPECT_EQ(near.badgeText, "Limite Yakın");
    EXPECT_EQ(near.badgeTint, "warning");
    ASSERT_EQ(near.rows.size(), 2u);
    EXPECT_EQ(near.rows[0].label, "Bugün");
    EXPECT_EQ(near.rows[1].label, "Bu Ay");
    EXPECT_FALSE(near.rows[0].hasLimit);
    EXPECT_EQ(near.emptyText, "");

    // Exceeded wins over near; only the row whose own ratio reached 1 is marked.
    auto over = budget(10.0, 100.0, 12, 50);
    over.exceeded = true;
    over.nearLimit = true;
    const auto reached = S::summary("ZelkVito", over, {}, ZelkLanguage::en);
    EXPECT_EQ(reached.badgeText, "Cap Reached");
    EXPECT_EQ(reached.badgeTint, "danger");
    EXPECT_TRUE(reached.rows[0].exceeded);
    EXPECT_FALSE(reached.rows[1].exceeded);
    EXPECT_EQ(reached.rows[1].barTint, "success");

    const std::vector<ZelkBudgetWarning> warnings = {
        {"cap", "Critical", "ZelkVito", "Daily cap reached."},
        {"balance", "", std::nullopt, "Low balance."},
        {"balance", "info", std::nullopt, "Heads up."},
    };
    const auto withWarnings = S::summary("ZelkVito", std::nullopt, warnings, ZelkLanguage::en);
    ASSERT_EQ(withWarnings.warnings.size(), 3u);
    EXPECT_TRUE(withWarnings.warnings[0].critical);
    EXPECT_EQ(withWarnings.warnings[0].tint, "danger");
    EXPECT_EQ(withWarnings.warnings[0].symbol, "exclamationmark.octagon.fill");
    EXPECT_EQ(withWarnings.warnings[0].id, "cap|Critical|ZelkVito|Daily cap reached.");
    EXPECT_EQ(withWarnings.warnings[1].tint, "warning");
    EXPECT_EQ(withWarnings.warnings[1].symbol, "exclamationmark.triangle.fill");
    EXPECT_EQ(withWarnings.warnings[2].message, "Heads up.");
}

ZelkCreditsViewInput signedIn(std::int64_t availableMicros, std::int64_t unitMicros,
                              ZelkCreditsHealthStatus health = ZelkCreditsHealthStatus::healthy) {
    ZelkCreditsViewInput input;
    input.state.isSignedIn = true;
    ZelkCreditAccountProfile profile;
    profile.availableMicros = availableMicros;
    profile.creditUnitMicros = unitMicros;
    profile.email = "ada@example.com";
    input.state.profile = profile;
    input.health = health;
    return input;
}

TEST(ZelkCreditsHeaderPillRules, LabelTooltipAndColourPrecedence) {
    ZelkCreditsViewInput out;
    auto pill = ZelkCreditsHeaderPillAppearance::make(out, ZelkLanguage::en);
    EXPECT_EQ(pill.label, "Credits");
    EXPECT_EQ(pill.tooltip, "Connect your hesap.halvero.com shared credits wallet");
    EXPECT_EQ(pill.dotTint, "textMuted");
    EXPECT_EQ(pill.borderTint, "borderSubtle");
    EXPECT_FALSE(pill.showsWarningSymbol);
    EXPECT_EQ(ZelkCreditsHeaderPillAppearance::make(out, ZelkLanguage::tr).tooltip,
              "hesap.halvero.com ortak kredi cüzdanınızı bağlayın");

    // Signed in before a profile loaded: the signed-out texts, the colours of the status.
    ZelkCreditsViewInput loading;
    loading.state.isSignedIn = true;
    loading.health = ZelkCreditsHealthStatus::warning;
    pill = ZelkCreditsHeaderPillAppearance::make(loading, ZelkLanguage::tr);
    EXPECT_EQ(pill.label, "Kredi");
    EXPECT_EQ(pill.dotTint, "warning");
    EXPECT_EQ(pill.borderTint, "warning");
    EXPECT_DOUBLE_EQ(pill.borderOpacity, 0.55);
    EXPECT_TRUE(pill.showsWarningSymbol);

    // A credit unit of 0 divides by 1; no e-mail shows the portal host.
    auto account = signedIn(1250, 0);
    account.state.profile->email.reset();
    pill = ZelkCreditsHeaderPillAppearance::make(account, ZelkLanguage::en);
    EXPECT_EQ(pill.label, "1,250 cr");
    EXPECT_EQ(pill.tooltip, "1,250 cr · hesap.halvero.com");
    EXPECT_EQ(pill.dotTint, "success");
    EXPECT_FALSE(pill.showsWarningSymbol);

    account = signedIn(0, 1000, ZelkCreditsHealthStatus::critical);
    account.budgetWarnings = {{"cap", "warning", std::nullopt, "First."}, {"cap", "warning", std::nullopt, "Second."}};
    pill = ZelkCreditsHeaderPillAppearance::make(account, ZelkLanguage::tr);
    EXPECT_EQ(pill.label, "0 kr");
    EXPECT_EQ(pill.tooltip, "0 kr · ada@example.com — First.");
    EXPECT_EQ(pill.borderTint, "danger");
    EXPECT_DOUBLE_EQ(pill.borderOpacity, 0.65);
    EXPECT_EQ(pill.warningTint, "danger");
    EXPECT_TRUE(pill.showsWarningSymbol);

    // The low-balance flag alone raises the symbol in the warning colour.
    account = signedIn(5'000'000, 1000);
    account.state.profile->lowBalance = true;
    pill = ZelkCreditsHeaderPillAppearance::make(account, ZelkLanguage::en);
    EXPECT_TRUE(pill.showsWarningSymbol);
    EXPECT_EQ(pill.warningTint, "warning");
}

TEST(ZelkCreditsWalletRules, BalanceDollarsHeldAndPortalLinks) {
    auto account = signedIn(12'340'000, 10'000);
    auto wallet = ZelkCreditsWalletAppearance::make(account, ZelkLanguage::en);
    EXPECT_TRUE(wallet.connected);
    EXPECT_EQ(wallet.balanceText, "1,234 cr");
    EXPECT_EQ(wallet.dollarText, "≈ $12.34");
    EXPECT_EQ(wallet.heldText, "");
    EXPECT_EQ(wallet.email, "ada@example.com");
    EXPECT_EQ(wallet.healthTint, "success");
    EXPECT_EQ(ZelkCreditsWalletAppearance::make(account, ZelkLanguage::tr).balanceText, "1.234 kr");

    account = signedIn(-5, 1);
    account.state.profile->heldMicros = 2500;
    account.state.profile->email = "";
    wallet = ZelkCreditsWalletAppearance::make(account, ZelkLanguage::tr);
    EXPECT_EQ(wallet.balanceText, "0 kr");
    EXPECT_EQ(wallet.dollarText, "≈ $0.00");
    EXPECT_EQ(wallet.heldText, "· Bloke: 2.500");
    EXPECT_EQ(wallet.email, "");

    ZelkCreditsViewInput out;
    out.allowsExternalPortalLinks = false;
    out.state.lastError = "Device approval code expired.";
    wallet = ZelkCreditsWalletAppearance::make(out, ZelkLanguage::en);
    EXPECT_FALSE(wallet.connected);
    EXPECT_FALSE(wallet.showsPortalLinks);
    EXPECT_EQ(wallet.errorText, "Device approval code expired.");
    EXPECT_EQ(wallet.healthTint, "textMuted");
    out.state.lastError = "";
    EXPECT_EQ(ZelkCreditsWalletAppearance::make(out, ZelkLanguage::en).errorText, "");
    EXPECT_EQ(zelkCreditsDollarText(std::numeric_limits<std::int64_t>::max()), "≈ $9223372036854.78");
}

TEST(ZelkCreditsAuthRules, FollowsTheSignInStateAndOpensOnlyHttpsPages) {
    ZelkCreditsViewInput input;
    auto block = ZelkCreditsAuthAppearance::make(input, false, ZelkLanguage::en);
    EXPECT_TRUE(block.showsAuthButtons);
    EXPECT_TRUE(block.browserButtonEnabled);
    EXPECT_FALSE(block.showsPendingRow);
    EXPECT_EQ(block.manualTokenPlaceholder, "Paste hesap.halvero.com connection code (hlv_…)…");

    // A browser sign-in: spinner, pending text, and "Open Browser" only for an https page.
    input.state.isSigningIn = true;
    block = ZelkCreditsAuthAppearance::make(input, false, ZelkLanguage::tr);
    EXPECT_TRUE(block.browserSpinner);
    EXPECT_FALSE(block.browserButtonEnabled);
    EXPECT_FALSE(block.deviceCodeButtonEnabled);
    EXPECT_EQ(block.pendingText, "Tarayıcıda oturum açmayı tamamlayın…");
    EXPECT_EQ(block.openBrowserURL, "");
    input.state.pendingConnectURL = "http://evil.example/connect";
    EXPECT_EQ(ZelkCreditsAuthAppearance::make(input, false, ZelkLanguage::en).openBrowserURL, "");
    input.state.pendingConnectURL = "https://hesap.halvero.com/connect?x=1";
    EXPECT_EQ(ZelkCreditsAuthAppearance::make(input, false, ZelkLanguage::en).openBrowserURL,
              "https://hesap.halvero.com/connect?x=1");

    // A device sign-in: the code, no "Open Browser", the first https approval page.
    struct Case {
        std::string complete, plain, opened;
    };
    const Case pages[] = {
        {"https://hesap.halvero.com/device?code=AB", "https://hesap.halvero.com/device",
         "https://hesap.halvero.com/device?code=AB"},
        {"not a url", "https://hesap.halvero.com/device", "https://hesap.halvero.com/device"},
        {"http://hesap.halvero.com/device?code=AB", "https://hesap.halvero.com/device",
         "https://hesap.halvero.com/device"},
        {"javascript:alert(1)", "file:///etc/passwd", ""},
        {"", "", ""},
    };
    for (const auto& page : pages) {
        input.state.pendingDeviceSignIn = ZelkDeviceSignInStart{"dc", "ABCD-EFGH", page.plain, page.complete, 600, 5};
        block = ZelkCreditsAuthAppearance::make(input, false, ZelkLanguage::en);
        EXPECT_TRUE(block.showsDeviceCode);
        EXPECT_EQ(block.userCode, "ABCD-EFGH");
        EXPECT_FALSE(block.browserSpinner);
        EXPECT_EQ(block.openBrowserURL, "");
        EXPECT_EQ(block.pendingText, "Waiting for device approval in browser…");
        EXPECT_EQ(block.deviceOpenURL, page.opened) << page.complete << " / " << page.plain;
    }

    // Signed in: the group shows only under "Switch Account".
    ZelkCreditsViewInput in = signedIn(1, 1);
    EXPECT_FALSE(ZelkCreditsAuthAppearance::make(in, false, ZelkLanguage::en).showsAuthButtons);
    EXPECT_TRUE(ZelkCreditsAuthAppearance::make(in, true, ZelkLanguage::en).showsAuthButtons);

    EXPECT_FALSE(zelkCreditsCanSaveManualToken(" \n\t "));
    EXPECT_TRUE(zelkCreditsCanSaveManualToken("  hlv_x  "));
}

} // namespace
} // namespace zelk::ui
