#include "ZelkoraCore/Calculator/CurrencyRateStore.hpp"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "ZelkPlatform/Formats/Json.hpp"
#include "ZelkPlatform/Base/UserDefaults.hpp"
#include "ZelkoraCore/Calculator/CalculatorText.hpp"

namespace zelkora {
namespace {

constexpr std::string_view defaultBaseURL = "https://api.frankfurter.app";

std::string upper(std::string_view code) {
    std::string out(code);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 32);
        }
    }
    return out;
}

} // namespace

std::optional<FrankfurterResponse> FrankfurterResponse::decode(std::string_view body) {
    const auto document = zelk::json::parse(body);
    if (!document || !document->is_object()) {
        return std::nullopt;
    }
    try {
        FrankfurterResponse response;
        response.base = zelk::json::requireString(*document, "base");
        response.date = zelk::json::requireString(*document, "date");
        const auto& rates = zelk::json::requireObject(*document, "rates");
        for (const auto& [code, rate] : rates.items()) {
            response.rates[code] = zelk::json::asDouble(rate, code);
        }
        return response;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

const std::array<std::string_view, 8>& CurrencyRateStore::supportedCodes() {
    static const std::array<std::string_view, 8> codes{"USD", "EUR", "GBP", "TRY",
                                                       "CHF", "JPY", "CAD", "AUD"};
    return codes;
}

const CurrencyRateStore::Rates& CurrencyRateStore::fallbackRatesPerUSD() {
    static const Rates rates{{"USD", 1.0},  {"EUR", 0.92},  {"GBP", 0.79}, {"TRY", 34.5},
                             {"CHF", 0.88}, {"JPY", 152.0}, {"CAD", 1.39}, {"AUD", 1.53}};
    return rates;
}

std::string CurrencyRateStore::resolvedBaseURL() {
    if (const char* fromEnvironment = std::getenv("HALVERO_FX_BASE_URL")) {
        std::string value = calculator::trimmed(fromEnvironment);
        if (!value.empty()) {
            return value;
        }
    }
    if (const auto stored = zelk::platform::UserDefaults::standard().string("com.halvero.fxBaseURL")) {
        std::string value = calculator::trimmed(*stored);
        if (!value.empty()) {
            return value;
        }
    }
    return std::string(defaultBaseURL);
}


CurrencyRateStore::CurrencyRateStore(Rates initialRatesPerUSD)
    : ratesPerUSD_(std::move(initialRatesPerUSD)) {}

bool CurrencyRateStore::isLive() const {
    std::lock_guard guard(lock_);
    return live_;
}

std::optional<zelk::Date> CurrencyRateStore::lastUpdatedAt() const {
    std::lock_guard guard(lock_);
    return updatedAt_;
}

CurrencyRateStore::Rates CurrencyRateStore::currentRates() const {
    std::lock_guard guard(lock_);
    return ratesPerUSD_;
}

std::optional<CurrencyConversion> CurrencyRateStore::convert(double amount, std::string_view from,
                                                             std::string_view to) const {
    const std::string source = upper(from);
    const std::string target = upper(to);
    std::lock_guard guard(lock_);
    const auto sourceRate = ratesPerUSD_.find(source);
    const auto targetRate = ratesPerUSD_.find(target);
    if (sourceRate == ratesPerUSD_.end() || targetRate == ratesPerUSD_.end() || !(sourceRate->second > 0)) {
        return std::nullopt;
    }
    return CurrencyConversion{amount / sourceRate->second * targetRate->second, live_};
}

void CurrencyRateStore::updateRates(const Rates& rates, bool isLive, zelk::Date updatedAt) {
    Rates next = fallbackRatesPerUSD();
    for (const auto& [code, rate] : rates) {
        // An infinite rate would turn every conversion into infinity or NaN.
        if (rate > 0 && std::isfinite(rate)) {
            next[upper(code)] = rate;
        }
    }
    next["USD"] = 1;
    std::lock_guard guard(lock_);
    ratesPerUSD_ = std::move(next);
    live_ = isLive;
    updatedAt_ = updatedAt;
}

} // namespace zelkora
