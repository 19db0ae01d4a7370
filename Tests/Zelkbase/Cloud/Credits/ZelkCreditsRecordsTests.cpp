#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Zelkbase/Cloud/Credits/ZelkCreditsAccountManager.hpp"
#include "Zelkbase/Cloud/Credits/ZelkCreditsError.hpp"
#include "Zelkbase/Cloud/Credits/ZelkCreditsRecords.hpp"

namespace zelk {
namespace {

json::Value doc(std::string_view text) {
    auto value = json::parse(text);
    EXPECT_TRUE(value) << text;
    return value.value_or(json::Value());
}

TEST(ZelkCreditAccountProfile, EmptyObjectTakesEveryDefault) {
    const auto profile = ZelkCreditAccountProfile::decode(doc("{}"));
    EXPECT_FALSE(profile.userId);
    EXPECT_FALSE(profile.email);
    EXPECT_FALSE(profile.name);
    EXPECT_EQ(profile.balanceMicros, 0);
    EXPECT_EQ(profile.heldMicros, 0);
    EXPECT_EQ(profile.availableMicros, 0);
    EXPECT_EQ(profile.creditUnitMicros, 1000);
    EXPECT_FALSE(profile.lowBalance);
    EXPECT_EQ(profile.portalUrl, ZelkCreditsAccountManager::defaultPortalURL);
    EXPECT_FALSE(profile.lowBalanceThresholdCredits);
    EXPECT_FALSE(profile.appBudgets);
    EXPECT_FALSE(profile.currentAppBudget);
    EXPECT_FALSE(profile.budgetWarnings);
}

TEST(ZelkCreditAccountProfile, BalanceFallsBackOnHeldPlusAvailable) {
    EXPECT_EQ(ZelkCreditAccountProfile::decode(doc(R"({"held_micros":250,"available_micros":1000})")).balanceMicros,
              1250);
    EXPECT_EQ(ZelkCreditAccountProfile::decode(
                  doc(R"({"held_micros":250,"available_micros":1000,"balance_micros":7})"))
                  .balanceMicros,
              7);
    EXPECT_THROW(ZelkCreditAccountProfile::decode(
                     doc(R"({"held_micros":9223372036854775807,"available_micros":1})")),
                 json::DecodeError);
    // An empty portal address from the gateway is kept as it is.
    EXPECT_EQ(ZelkCreditAccountProfile::decode(doc(R"({"portal_url":""})")).portalUrl, "");
}

TEST(ZelkCreditAccountProfile, CreditUnitBelowTwoBecomesOne) {
    const std::pair<const char*, std::int64_t> cases[] = {{"0", 1}, {"1", 1}, {"-5", 1}, {"1000", 1000}, {"null", 1000}};
    for (const auto& [raw, unit] : cases) {
        EXPECT_EQ(ZelkCreditAccountProfile::decode(doc(std::string(R"({"credit_unit_micros":)") + raw + "}"))
                      .creditUnitMicros,
                  unit)
            << raw;
    }
    const auto profile = ZelkCreditAccountProfile::decode(doc(R"({"credit_unit_micros":1000,"available_micros":2500000})"));
    EXPECT_DOUBLE_EQ(profile.creditsAvailable(), 2500);
    EXPECT_DOUBLE_EQ(profile.availableUSD(), 2.5);
}

TEST(ZelkCreditAccountProfile, WrongTypesAndBadElementsFailTheWholeDocument) {
    const char* bad[] = {
        R"({"email":5})",
        R"({"available_micros":1.5})",
        R"({"low_balance":"yes"})",
        R"({"app_budgets":[{"app":"a"},{"spent_today_credits":1}]})",
        R"({"current_app_budget":{"app":"a","near_limit":1}})",
        R"({"budget_warnings":[{"kind":"k","severity":"s"}]})",
        R"([])",
    };
    for (const char* text : bad) {
        EXPECT_THROW(ZelkCreditAccountProfile::decode(doc(text)), json::DecodeError) << text;
    }
    const auto full = ZelkCreditAccountProfile::decode(doc(
        R"({"user_id":"u","app_budgets":[{"app":"a"}],"current_app_budget":{"app":"b"},)"
        R"("budget_warnings":[{"kind":"k","severity":"s","message":"m"}],"extra":{"x":1}})"));
    ASSERT_TRUE(full.appBudgets);
    EXPECT_EQ(full.appBudgets->at(0).app, "a");
    EXPECT_EQ(full.currentAppBudget->app, "b");
    EXPECT_EQ(ZelkCreditAccountProfile::decode(full.encode()), full);
    EXPECT_FALSE(full.encode().contains("email")); // absent stays absent, not null
}

TEST(ZelkAppBudgetStatus, DefaultsAndEffectiveRatios) {
    const auto bare = ZelkAppBudgetStatus::decode(doc(R"({"app":"Zelkora"})"));
    EXPECT_EQ(bare.id(), "Zelkora");
    EXPECT_EQ(bare.spentTodayCredits, 0);
    EXPECT_EQ(bare.spentMonthCredits, 0);
    EXPECT_FALSE(bare.nearLimit);
    EXPECT_FALSE(bare.exceeded);
    EXPECT_FALSE(bare.hasAnyLimit());
    EXPECT_FALSE(bare.effectiveDailyRatio());
    EXPECT_FALSE(bare.effectiveMonthlyRatio());
    EXPECT_THROW(ZelkAppBudgetStatus::decode(doc(R"({"daily_limit_credits":1})")), json::DecodeError);

    EXPECT_DOUBLE_EQ(*ZelkAppBudgetStatus::decode(doc(R"({"app":"a","daily_limit_credits":100,"spent_today_credits":85})"))
                          .effectiveDailyRatio(),
                     0.85);
    EXPECT_EQ(ZelkAppBudgetStatus::decode(
                  doc(R"({"app":"a","daily_limit_credits":100,"spent_today_credits":85,"daily_ratio":0})"))
                  .effectiveDailyRatio(),
              0.0);
    EXPECT_FALSE(ZelkAppBudgetStatus::decode(doc(R"({"app":"a","daily_limit_credits":0,"spent_today_credits":5})"))
                     .effectiveDailyRatio());
    EXPECT_DOUBLE_EQ(*ZelkAppBudgetStatus::decode(doc(R"({"app":"a","monthly_limit_credits":200,"spent_month_credits":50})"))
                          .effectiveMonthlyRatio(),
                     0.25);
    EXPECT_TRUE(ZelkAppBudgetStatus::decode(doc(R"({"app":"a","monthly_limit_credits":1})")).hasAnyLimit());
}

TEST(ZelkBudgetWarning, IdentityAndCriticality) {
    const ZelkBudgetWarning noApp{"daily", "warning", std::nullopt, "Near"};
    EXPECT_EQ(noApp.id(), "daily|warning||Near");
    EXPECT_EQ(ZelkBudgetWarning({"daily", "warning", "Zelkora", "Near"}).id(), "daily|warning|Zelkora|Near");
    EXPECT_TRUE(ZelkBudgetWarning({"k", "CRITICAL", std::nullopt, "m"}).isCritical());
    EXPECT_FALSE(ZelkBudgetWarning({"k", "critical ", std::nullopt, "m"}).isCritical());
    EXPECT_EQ(ZelkBudgetWarning::decode(doc(R"({"kind":"k","severity":"s","app":null,"message":"m"})")).app,
              std::nullopt);
}

TEST(ZelkDeviceSignInStart, EveryKeyIsRequired) {
    const char* full = R"({"device_code":"d","user_code":"U","verification_uri":"https://x/v",)"
                       R"("verification_uri_complete":"https://x/v?c=U","expires_in":600,"interval":5})";
    const auto start = ZelkDeviceSignInStart::decode(doc(full));
    EXPECT_EQ(start.userCode, "U");
    EXPECT_EQ(start.interval, 5);
    EXPECT_EQ(ZelkDeviceSignInStart::decode(start.encode()), start);
    json::Value missing = doc(full);
    missing.erase("verification_uri_complete");
    EXPECT_THROW(ZelkDeviceSignInStart::decode(missing), json::DecodeError);
}

TEST(ZelkGatewayAIModelsResponse, DecodesProvidersAndRequiresAliases) {
    const char* text = R"({"credit_unit_micros":1000,"providers":[{"id":"p","name":"P","description":"d",)"
                       R"("status":"ok","price_multiplier":1.5,"hold_usd":0.02,"models":["m1","m2"]}],"aliases":["a"]})";
    const auto models = ZelkGatewayAIModelsResponse::decode(doc(text));
    ASSERT_EQ(models.providers.size(), 1u);
    EXPECT_EQ(models.providers[0].models, (std::vector<std::string>{"m1", "m2"}));
    EXPECT_EQ(ZelkGatewayAIModelsResponse::decode(models.encode()), models);
    json::Value noAliases = doc(text);
    noAliases.erase("aliases");
    EXPECT_THROW(ZelkGatewayAIModelsResponse::decode(noAliases), json::DecodeError);
    json::Value noUnit = doc(text);
    noUnit.erase("credit_unit_micros");
    EXPECT_THROW(ZelkGatewayAIModelsResponse::decode(noUnit), json::DecodeError);
}

TEST(ZelkCreditAccountProfile, UpdatingBalance) {
    ZelkCreditAccountProfile base;
    base.heldMicros = 5;
    base.availableMicros = 100;
    base.balanceMicros = 105;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::optional<double> usd;
        std::optional<double> credits;
        std::int64_t available;
        bool low;
    };
    const Case cases[] = {
        {1.2345675, 99, 1'234'568, true}, // dollars win, the half rounds up
        {nan, 12.5, 12'500, true},
        {std::nullopt, 0.0025, 3, true},
        {-3, std::nullopt, 0, true},
        {std::numeric_limits<double>::infinity(), 2000, 2'000'000, false},
        {1e300, 2001, 2'001'000, false}, // a dollar amount beyond 64 bits counts as not given
    };
    for (const auto& c : cases) {
        const auto updated = base.updatingBalance(c.usd, c.credits);
        EXPECT_EQ(updated.availableMicros, c.available);
        EXPECT_EQ(updated.balanceMicros, c.available + 5);
        EXPECT_EQ(updated.lowBalance, c.low) << c.available;
    }
    EXPECT_EQ(base.updatingBalance(std::nullopt, std::nullopt), base);
    EXPECT_EQ(base.availableMicros, 100); // the receiver is unchanged

    ZelkCreditAccountProfile threshold = base;
    threshold.lowBalanceThresholdCredits = 10;
    EXPECT_TRUE(threshold.updatingBalance(std::nullopt, 9.999).lowBalance);
    EXPECT_FALSE(threshold.updatingBalance(std::nullopt, 10).lowBalance);

    ZelkCreditAccountProfile huge = base;
    huge.heldMicros = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(huge.updatingBalance(1, std::nullopt).balanceMicros, std::numeric_limits<std::int64_t>::max());
    ZelkCreditAccountProfile unitZero = base;
    unitZero.creditUnitMicros = 0;
    EXPECT_EQ(unitZero.updatingBalance(std::nullopt, 7).creditUnitMicros, 1);
    EXPECT_EQ(unitZero.updatingBalance(std::nullopt, std::nullopt).creditUnitMicros, 0);
}

TEST(ZelkCreditsError, DescriptionsInBothLanguages) {
    using Kind = ZelkCreditsError::Kind;
    const ZelkLanguage en(ZelkLanguage::en), tr(ZelkLanguage::tr);
    const auto server = ZelkCreditsError::serverError(0, "No HTTP response");
    EXPECT_EQ(server.description(en), "HTTP 0: No HTTP response");
    EXPECT_EQ(server.description(tr), "HTTP 0: No HTTP response");
    EXPECT_EQ(ZelkCreditsError::signInFailed("Yok").description(en), "Yok");
    EXPECT_EQ(ZelkCreditsError::of(Kind::signInCancelled).description(en), "Sign-in was cancelled.");
    EXPECT_EQ(ZelkCreditsError::of(Kind::signInCancelled).description(tr), "Hesap bağlantısı iptal edildi.");
    EXPECT_EQ(ZelkCreditsError::of(Kind::invalidGatewayURL).description(tr), "Geçersiz Halvero API geçit adresi.");
    EXPECT_EQ(ZelkCreditsError::of(Kind::notSignedIn).description(en),
              "Connect your hesap.halvero.com account first to use Halvero Credits.");
    EXPECT_EQ(ZelkCreditsError::of(Kind::unauthorized).description(tr),
              "Halvero oturumunuzun süresi doldu. Lütfen hesap.halvero.com hesabınızı yeniden bağlayın.");
    EXPECT_EQ(ZelkCreditsError::insufficientCredits(5).description(en),
              "Insufficient Halvero Credits. Top up at hesap.halvero.com or switch to your own API key / local Ollama.");
    EXPECT_EQ(ZelkCreditsError::of(Kind::signInTimedOut).description(en),
              "Browser sign-in timed out. Please try connecting again.");
}

} // namespace
} // namespace zelk
