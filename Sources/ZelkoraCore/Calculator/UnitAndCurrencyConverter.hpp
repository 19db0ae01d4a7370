#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "ZelkPlatform/Base/Date.hpp"
#include "ZelkoraCore/Models/CalculationResult.hpp"

namespace zelkora {

class CurrencyRateStore;

enum class UnitCategory { length, mass, temperature, digital, css, volume };

// One convertible unit; `toBaseFactor` says how many base units (metre, kilogram, byte, CSS pixel,
// litre) one unit is. Temperatures carry 1 and convert by formula.
struct UnitSpec {
    std::string canonical;
    std::string displaySymbol;
    UnitCategory category = UnitCategory::length;
    double toBaseFactor = 1;

    friend bool operator==(const UnitSpec&, const UnitSpec&) = default;
};

struct ConversionClause {
    std::string left;
    std::string right;

    friend bool operator==(const ConversionClause&, const ConversionClause&) = default;
};

struct AmountAndUnit {
    double amount = 0;
    std::string unit; // as typed

    friend bool operator==(const AmountAndUnit&, const AmountAndUnit&) = default;
};

struct AmountAndCurrency {
    double amount = 0;
    std::string code;

    friend bool operator==(const AmountAndCurrency&, const AmountAndCurrency&) = default;
};

// The calculator's conversions (number bases, units, currencies, dates) and the locale-independent
// formatting every calculator answer goes through. Stateless apart from the lock-guarded
// formatter cache.
namespace UnitAndCurrencyConverter {

// --- Formatting --------------------------------------------------------------------------------

// At most `maxFractionDigits` fraction digits, no grouping, no exponent, halves to even; values
// within 1e-9 of an integer (below 1e15) print as that integer.
std::string formatNumeric(double value, int maxFractionDigits);
// Exactly `decimals` fraction digits, no grouping (for pasting).
std::string formatPlainDecimal(double value, int decimals);
// Exactly `decimals` fraction digits with "," between groups of three.
std::string formatCurrencyNumber(double value, int decimals);

// --- Conversion clause, number bases, units ----------------------------------------------------

std::optional<ConversionClause> splitConversionClause(std::string_view query);

std::optional<CalculationResult> evaluateBaseConversion(std::string_view expression, std::string_view left,
                                                        std::string_view right);
std::optional<CalculationResult> evaluateBaseConversion(std::string_view query);
std::optional<std::int64_t> parseIntegerLiteral(std::string_view text);

// Lower-case alias to unit; built once.
const std::unordered_map<std::string, UnitSpec>& unitLookup();

std::optional<CalculationResult> evaluateUnitConversion(std::string_view expression, std::string_view left,
                                                        std::string_view right);
std::optional<CalculationResult> evaluateUnitConversion(std::string_view query);
std::optional<AmountAndUnit> parseAmountAndUnit(std::string_view text);
double convertTemperature(double value, std::string_view from, std::string_view to);

// --- Currencies --------------------------------------------------------------------------------

// Lower-case word or symbol to currency code; built once.
const std::unordered_map<std::string, std::string>& currencyAliases();

std::optional<CalculationResult> evaluateCurrencyConversion(std::string_view expression,
                                                            std::string_view left, std::string_view right,
                                                            const CurrencyRateStore& rateStore);
std::optional<CalculationResult> evaluateCurrencyConversion(std::string_view query,
                                                            const CurrencyRateStore& rateStore);
std::optional<AmountAndCurrency> parseAmountAndCurrency(std::string_view text);

// --- Dates ---------------------------------------------------------------------------------------

// `timeZone` is an IANA identifier; dates are shown and days counted in that zone.
std::optional<CalculationResult> evaluateDateExpression(std::string_view query, zelk::Date now,
                                                        const std::string& timeZone);
// Midnight at the start of a "yyyy-MM-dd" date in the zone; nothing for other text or a date that
// a zelk::Date cannot hold.
std::optional<zelk::Date> parseISODate(std::string_view text, const std::string& timeZone);

} // namespace UnitAndCurrencyConverter

} // namespace zelkora
