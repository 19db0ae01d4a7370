#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ZelkPlatform/Formats/Json.hpp"

// The plain values the account gateway's answers decode into. Decoding is strict: a required key
// that is missing, null or mistyped, or an optional key present with the wrong type, throws
// json::DecodeError and yields no partial record.
namespace zelk {

// `amount` × `factor` rounded half away from zero; nothing when the amount is missing, not finite
// or beyond 64 bits.
std::optional<std::int64_t> roundedMicros(std::optional<double> amount, double factor);

struct ZelkDeviceSignInStart {
    std::string deviceCode;
    std::string userCode;
    std::string verificationURI;
    std::string verificationURIComplete;
    std::int64_t expiresIn = 0;
    std::int64_t interval = 0;

    static ZelkDeviceSignInStart decode(const json::Value& object);
    json::Value encode() const;
    friend bool operator==(const ZelkDeviceSignInStart&, const ZelkDeviceSignInStart&) = default;
};

// One device-sign-in poll's outcome.
struct ZelkDevicePollResult {
    enum class Kind { approved, pending, slowDown, denied, expired };
    Kind kind = Kind::pending;
    std::string token; // only for approved

    static ZelkDevicePollResult approved(std::string token) { return {Kind::approved, std::move(token)}; }
    static ZelkDevicePollResult of(Kind kind) { return {kind, {}}; }
    friend bool operator==(const ZelkDevicePollResult&, const ZelkDevicePollResult&) = default;
};

struct ZelkAppBudgetStatus {
    std::string app;
    std::optional<double> dailyLimitCredits;
    std::optional<double> monthlyLimitCredits;
    double spentTodayCredits = 0;
    double spentMonthCredits = 0;
    std::optional<double> dailyRatio;
    std::optional<double> monthlyRatio;
    bool nearLimit = false;
    bool exceeded = false;
    std::optional<double> lowBalanceThresholdCredits;

    const std::string& id() const { return app; }
    std::optional<double> effectiveDailyRatio() const;
    std::optional<double> effectiveMonthlyRatio() const;
    bool hasAnyLimit() const;

    static ZelkAppBudgetStatus decode(const json::Value& object);
    json::Value encode() const;
    friend bool operator==(const ZelkAppBudgetStatus&, const ZelkAppBudgetStatus&) = default;
};

struct ZelkBudgetWarning {
    std::string kind;
    std::string severity;
    std::optional<std::string> app;
    std::string message;

    std::string id() const;
    bool isCritical() const;

    static ZelkBudgetWarning decode(const json::Value& object);
    json::Value encode() const;
    friend bool operator==(const ZelkBudgetWarning&, const ZelkBudgetWarning&) = default;
};

enum class ZelkCreditsHealthStatus { disconnected, healthy, warning, critical };

struct ZelkCreditAccountProfile {
    std::optional<std::string> userId;
    std::optional<std::string> email;
    std::optional<std::string> name;
    std::int64_t balanceMicros = 0;
    std::int64_t heldMicros = 0;
    std::int64_t availableMicros = 0;
    std::int64_t creditUnitMicros = 1000;
    bool lowBalance = false;
    std::string portalUrl;
    std::optional<double> lowBalanceThresholdCredits;
    std::optional<std::vector<ZelkAppBudgetStatus>> appBudgets;
    std::optional<ZelkAppBudgetStatus> currentAppBudget;
    std::optional<std::vector<ZelkBudgetWarning>> budgetWarnings;

    double creditsAvailable() const;
    double creditsHeld() const;
    double availableUSD() const;

    // A copy with the live balance an AI reply reported; unusable values count as not given.
    ZelkCreditAccountProfile updatingBalance(std::optional<double> availableUSD,
                                             std::optional<double> creditsAvailable) const;

    static ZelkCreditAccountProfile decode(const json::Value& object);
    json::Value encode() const;
    friend bool operator==(const ZelkCreditAccountProfile&, const ZelkCreditAccountProfile&) = default;
};

struct ZelkGatewayAIProvider {
    std::string id;
    std::string name;
    std::string description;
    std::string status;
    double priceMultiplier = 0;
    double holdUSD = 0;
    std::vector<std::string> models;

    static ZelkGatewayAIProvider decode(const json::Value& object);
    json::Value encode() const;
    friend bool operator==(const ZelkGatewayAIProvider&, const ZelkGatewayAIProvider&) = default;
};

struct ZelkGatewayAIModelsResponse {
    std::int64_t creditUnitMicros = 0;
    std::vector<ZelkGatewayAIProvider> providers;
    std::vector<std::string> aliases;

    static ZelkGatewayAIModelsResponse decode(const json::Value& object);
    json::Value encode() const;
    friend bool operator==(const ZelkGatewayAIModelsResponse&, const ZelkGatewayAIModelsResponse&) = default;
};

} // namespace zelk
