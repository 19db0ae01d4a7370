#include "ZelkoraCore/Calculator/UnitAndCurrencyConverter.hpp"

#include <cmath>
#include <string>

#include "ZelkoraCore/Calculator/CalculatorText.hpp"
#include "ZelkoraCore/Calculator/CurrencyRateStore.hpp"
#include "ZelkoraCore/Calculator/MathExpressionParser.hpp"

namespace zelkora::UnitAndCurrencyConverter {
namespace {

std::unordered_map<std::string, std::string> buildCurrencyAliases() {
    return {
        {"usd", "USD"},   {"$", "USD"},        {"dollar", "USD"}, {"dollars", "USD"}, {"eur", "EUR"},
        {"€", "EUR"},     {"euro", "EUR"},     {"euros", "EUR"},  {"gbp", "GBP"},     {"£", "GBP"},
        {"pound", "GBP"}, {"sterling", "GBP"}, {"try", "TRY"},    {"tl", "TRY"},      {"₺", "TRY"},
        {"lira", "TRY"},  {"chf", "CHF"},      {"franc", "CHF"},  {"jpy", "JPY"},     {"¥", "JPY"},
        {"yen", "JPY"},   {"cad", "CAD"},      {"aud", "AUD"},
    };
}

std::optional<std::string> codeForAlias(std::string_view text) {
    const auto& aliases = currencyAliases();
    const auto it = aliases.find(calculator::lowercased(text));
    if (it == aliases.end()) {
        return std::nullopt;
    }
    return it->second;
}

// The currency symbols that may lead an amount ("$100"), as UTF-8.
constexpr std::string_view leadingSymbols[] = {"$", "€", "£", "₺", "¥"};

std::optional<AmountAndCurrency> symbolFirst(std::string_view text) {
    for (const std::string_view symbol : leadingSymbols) {
        if (!calculator::startsWith(text, symbol)) {
            continue;
        }
        const std::string rest = calculator::trimmed(text.substr(symbol.size()));
        const std::string code = *codeForAlias(symbol);
        std::string plain = rest;
        std::erase(plain, '_');
        if (const auto amount = calculator::parseStandardDouble(plain)) {
            return AmountAndCurrency{*amount, code};
        }
        if (const auto evaluation = MathExpressionParser::evaluate(rest)) {
            return AmountAndCurrency{evaluation->value, code};
        }
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

const std::unordered_map<std::string, std::string>& currencyAliases() {
    static const std::unordered_map<std::string, std::string> aliases = buildCurrencyAliases();
    return aliases;
}

std::optional<AmountAndCurrency> parseAmountAndCurrency(std::string_view text) {
    const std::string input = calculator::trimmed(text);
    if (input.empty()) {
        return std::nullopt;
    }
    if (auto leading = symbolFirst(input)) {
        return leading;
    }
    const auto amountAndUnit = parseAmountAndUnit(input);
    if (!amountAndUnit) {
        return std::nullopt;
    }
    const auto code = codeForAlias(amountAndUnit->unit);
    if (!code) {
        return std::nullopt;
    }
    return AmountAndCurrency{amountAndUnit->amount, *code};
}

std::optional<CalculationResult> evaluateCurrencyConversion(std::string_view expression,
                                                            std::string_view left, std::string_view right,
                                                            const CurrencyRateStore& rateStore) {
    const auto target = codeForAlias(right);
    if (!target) {
        return std::nullopt;
    }
    const auto source = parseAmountAndCurrency(left);
    if (!source || !std::isfinite(source->amount)) {
        return std::nullopt;
    }
    const auto converted = rateStore.convert(source->amount, source->code, *target);
    if (!converted || !std::isfinite(converted->value)) {
        return std::nullopt;
    }
    const int decimals = *target == "JPY" ? 0 : 2;
    const std::string shown = formatCurrencyNumber(converted->value, decimals);
    // The copy is the shown amount itself: a second formatter would round halves its own way
    // (1.185 shown as 1.18 but copied as 1.19).
    std::string copied = shown;
    std::erase(copied, ',');
    return CalculationResult{
        std::string(expression),
        shown + " " + *target,
        std::move(copied),
        CalculationKind::currency,
        formatNumeric(source->amount, 2) + " " + source->code + " → " + *target + " · " +
            (converted->isLive ? "Live FX" : "Offline FX"),
    };
}

std::optional<CalculationResult> evaluateCurrencyConversion(std::string_view query,
                                                            const CurrencyRateStore& rateStore) {
    const auto clause = splitConversionClause(query);
    if (!clause) {
        return std::nullopt;
    }
    return evaluateCurrencyConversion(calculator::trimmed(query), clause->left, clause->right, rateStore);
}

} // namespace zelkora::UnitAndCurrencyConverter
