#include "Zelkbase/Cloud/Credits/ZelkCreditsRecords.hpp"

#include <cmath>
#include <limits>

#include "Zelkbase/Cloud/Credits/ZelkCreditsAccountManager.hpp"

namespace zelk {
namespace {

using json::Value;

void requireObjectValue(const Value& value, const char* what) {
    if (!value.is_object()) {
        throw json::DecodeError(std::string(what) + " is not a JSON object");
    }
}

std::vector<std::string> decodeStrings(const Value& array, std::string_view what) {
    std::vector<std::string> out;
    out.reserve(array.size());
    for (const Value& element : array) {
        out.push_back(json::asString(element, what));
    }
    return out;
}

template <typename T>
void putOptional(Value& object, const char* key, const std::optional<T>& value) {
    if (value) {
        object[key] = *value;
    }
}

std::optional<double> ratioOf(std::optional<double> reported, std::optional<double> limit, double spent) {
    if (reported) {
        return reported;
    }
    if (limit && *limit > 0) {
        return spent / *limit;
    }
    return std::nullopt;
}


} // namespace

std::optional<std::int64_t> roundedMicros(std::optional<double> amount, double factor) {
    if (!amount || !std::isfinite(*amount)) {
        return std::nullopt;
    }
    const double scaled = std::round(*amount * factor);
    // 2^63 is exactly representable; anything at or above it does not fit.
    if (!std::isfinite(scaled) || scaled >= 9223372036854775808.0 || scaled < -9223372036854775808.0) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(scaled);
}

ZelkDeviceSignInStart ZelkDeviceSignInStart::decode(const Value& object) {
    requireObjectValue(object, "device sign-in start");
    return {json::requireString(object, "device_code"), json::requireString(object, "user_code"),
            json::requireString(object, "verification_uri"), json::requireString(object, "verification_uri_complete"),
            json::requireInt64(object, "expires_in"), json::requireInt64(object, "interval")};
}

Value ZelkDeviceSignInStart::encode() const {
    Value out = Value::object();
    out["device_code"] = deviceCode;
    out["user_code"] = userCode;
    out["verification_uri"] = verificationURI;
    out["verification_uri_complete"] = verificationURIComplete;
    out["expires_in"] = expiresIn;
    out["interval"] = interval;
    return out;
}

std::optional<double> ZelkAppBudgetStatus::effectiveDailyRatio() const {
    return ratioOf(dailyRatio, dailyLimitCredits, spentTodayCredits);
}

std::optional<double> ZelkAppBudgetStatus::effectiveMonthlyRatio() const {
    return ratioOf(monthlyRatio, monthlyLimitCredits, spentMonthCredits);
}

bool ZelkAppBudgetStatus::hasAnyLimit() const {
    return (dailyLimitCredits && *dailyLimitCredits > 0) || (monthlyLimitCredits && *monthlyLimitCredits > 0);
}

ZelkAppBudgetStatus ZelkAppBudgetStatus::decode(const Value& object) {
    requireObjectValue(object, "app budget");
    ZelkAppBudgetStatus out;
    out.app = json::requireString(object, "app");
    out.dailyLimitCredits = json::optionalDouble(object, "daily_limit_credits");
    out.monthlyLimitCredits = json::optionalDouble(object, "monthly_limit_credits");
    out.spentTodayCredits = json::optionalDouble(object, "spent_today_credits").value_or(0);
    out.spentMonthCredits = json::optionalDouble(object, "spent_month_credits").value_or(0);
    out.dailyRatio = json::optionalDouble(object, "daily_ratio");
    out.monthlyRatio = json::optionalDouble(object, "monthly_ratio");
    out.nearLimit = json::optionalBool(object, "near_limit").value_or(false);
    out.exceeded = json::optionalBool(object, "exceeded").value_or(false);
    out.lowBalanceThresholdCredits = json::optionalDouble(object, "low_balance_threshold_credits");
    return out;
}

Value ZelkAppBudgetStatus::encode() const {
    Value out = Value::object();
    out["app"] = app;
    putOptional(out, "daily_limit_credits", dailyLimitCredits);
    putOptional(out, "monthly_limit_credits", monthlyLimitCredits);
    out["spent_today_credits"] = spentTodayCredits;
    out["spent_month_credits"] = spentMonthCredits;
    putOptional(out, "daily_ratio", dailyRatio);
    putOptional(out, "monthly_ratio", monthlyRatio);
    out["near_limit"] = nearLimit;
    out["exceeded"] = exceeded;
    putOptional(out, "low_balance_threshold_credits", lowBalanceThresholdCredits);
    return out;
}

std::string ZelkBudgetWarning::id() const {
    return kind + "|" + severity + "|" + app.value_or("") + "|" + message;
}

bool ZelkBudgetWarning::isCritical() const {
    std::string lower = severity;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower == "critical";
}

ZelkBudgetWarning ZelkBudgetWarning::decode(const Value& object) {
    requireObjectValue(object, "budget warning");
    ZelkBudgetWarning out;
    out.kind = json::requireString(object, "kind");
    out.severity = json::requireString(object, "severity");
    out.app = json::optionalString(object, "app");
    out.message = json::requireString(object, "message");
    return out;
}

Value ZelkBudgetWarning::encode() const {
    Value out = Value::object();
    out["kind"] = kind;
    out["severity"] = severity;
    putOptional(out, "app", app);
    out["message"] = message;
    return out;
}

namespace {
double unitDivisor(std::int64_t unit) {
    return unit > 1 ? static_cast<double>(unit) : 1.0;
}
} // namespace

double ZelkCreditAccountProfile::creditsAvailable() const {
    return static_cast<double>(availableMicros) / unitDivisor(creditUnitMicros);
}

double ZelkCreditAccountProfile::creditsHeld() const {
    return static_cast<double>(heldMicros) / unitDivisor(creditUnitMicros);
}

double ZelkCreditAccountProfile::availableUSD() const {
    return static_cast<double>(availableMicros) / 1'000'000.0;
}

ZelkCreditAccountProfile ZelkCreditAccountProfile::updatingBalance(std::optional<double> usd,
                                                                   std::optional<double> credits) const {
    const std::int64_t unit = creditUnitMicros > 1 ? creditUnitMicros : 1;
    std::optional<std::int64_t> amount = roundedMicros(usd, 1'000'000.0);
    if (!amount) {
        amount = roundedMicros(credits, static_cast<double>(unit));
    }
    if (!amount) {
        return *this;
    }
    const std::int64_t available = *amount < 0 ? 0 : *amount;
    ZelkCreditAccountProfile out = *this;
    out.availableMicros = available;
    std::int64_t balance = 0;
    if (__builtin_add_overflow(available, heldMicros, &balance)) {
        balance = heldMicros > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    out.balanceMicros = balance;
    out.creditUnitMicros = unit;
    const double availableCredits = static_cast<double>(available) / static_cast<double>(unit);
    out.lowBalance = available == 0 || availableCredits < lowBalanceThresholdCredits.value_or(2000.0);
    return out;
}

ZelkCreditAccountProfile ZelkCreditAccountProfile::decode(const Value& object) {
    requireObjectValue(object, "account profile");
    ZelkCreditAccountProfile out;
    out.userId = json::optionalString(object, "user_id");
    out.email = json::optionalString(object, "email");
    out.name = json::optionalString(object, "name");
    out.availableMicros = json::optionalInt64(object, "available_micros").value_or(0);
    out.heldMicros = json::optionalInt64(object, "held_micros").value_or(0);
    if (auto balance = json::optionalInt64(object, "balance_micros")) {
        out.balanceMicros = *balance;
    } else if (__builtin_add_overflow(out.heldMicros, out.availableMicros, &out.balanceMicros)) {
        throw json::DecodeError("held and available micros add up beyond 64 bits");
    }
    const std::optional<std::int64_t> unit = json::optionalInt64(object, "credit_unit_micros");
    out.creditUnitMicros = !unit ? 1000 : (*unit <= 1 ? 1 : *unit);
    out.lowBalance = json::optionalBool(object, "low_balance").value_or(false);
    out.portalUrl = json::optionalString(object, "portal_url")
                        .value_or(std::string(ZelkCreditsAccountManager::defaultPortalURL));
    out.lowBalanceThresholdCredits = json::optionalDouble(object, "low_balance_threshold_credits");
    if (const Value* budgets = json::optionalArray(object, "app_budgets")) {
        std::vector<ZelkAppBudgetStatus> list;
        for (const Value& element : *budgets) {
            list.push_back(ZelkAppBudgetStatus::decode(element));
        }
        out.appBudgets = std::move(list);
    }
    if (const Value* current = json::optionalObject(object, "current_app_budget")) {
        out.currentAppBudget = ZelkAppBudgetStatus::decode(*current);
    }
    if (const Value* warnings = json::optionalArray(object, "budget_warnings")) {
        std::vector<ZelkBudgetWarning> list;
        for (const Value& element : *warnings) {
            list.push_back(ZelkBudgetWarning::decode(element));
        }
        out.budgetWarnings = std::move(list);
    }
    return out;
}

Value ZelkCreditAccountProfile::encode() const {
    Value out = Value::object();
    putOptional(out, "user_id", userId);
    putOptional(out, "email", email);
    putOptional(out, "name", name);
    out["balance_micros"] = balanceMicros;
    out["held_micros"] = heldMicros;
    out["available_micros"] = availableMicros;
    out["credit_unit_micros"] = creditUnitMicros;
    out["low_balance"] = lowBalance;
    out["portal_url"] = portalUrl;
    putOptional(out, "low_balance_threshold_credits", lowBalanceThresholdCredits);
    if (appBudgets) {
        Value list = Value::array();
        for (const auto& budget : *appBudgets) {
            list.push_back(budget.encode());
        }
        out["app_budgets"] = std::move(list);
    }
    if (currentAppBudget) {
        out["current_app_budget"] = currentAppBudget->encode();
    }
    if (budgetWarnings) {
        Value list = Value::array();
        for (const auto& warning : *budgetWarnings) {
            list.push_back(warning.encode());
        }
        out["budget_warnings"] = std::move(list);
    }
    return out;
}

ZelkGatewayAIProvider ZelkGatewayAIProvider::decode(const Value& object) {
    requireObjectValue(object, "AI provider");
    ZelkGatewayAIProvider out;
    out.id = json::requireString(object, "id");
    out.name = json::requireString(object, "name");
    out.description = json::requireString(object, "description");
    out.status = json::requireString(object, "status");
    out.priceMultiplier = json::requireDouble(object, "price_multiplier");
    out.holdUSD = json::requireDouble(object, "hold_usd");
    out.models = decodeStrings(json::requireArray(object, "models"), "models");
    return out;
}

Value ZelkGatewayAIProvider::encode() const {
    Value out = Value::object();
    out["id"] = id;
    out["name"] = name;
    out["description"] = description;
    out["status"] = status;
    out["price_multiplier"] = priceMultiplier;
    out["hold_usd"] = holdUSD;
    out["models"] = models;
    return out;
}

ZelkGatewayAIModelsResponse ZelkGatewayAIModelsResponse::decode(const Value& object) {
    requireObjectValue(object, "AI model list");
    ZelkGatewayAIModelsResponse out;
    out.creditUnitMicros = json::requireInt64(object, "credit_unit_micros");
    for (const Value& element : json::requireArray(object, "providers")) {
        out.providers.push_back(ZelkGatewayAIProvider::decode(element));
    }
    out.aliases = decodeStrings(json::requireArray(object, "aliases"), "aliases");
    return out;
}

Value ZelkGatewayAIModelsResponse::encode() const {
    Value out = Value::object();
    out["credit_unit_micros"] = creditUnitMicros;
    Value list = Value::array();
    for (const auto& provider : providers) {
        list.push_back(provider.encode());
    }
    out["providers"] = std::move(list);
    out["aliases"] = aliases;
    return out;
}

} // namespace zelk
