#include "ZelkoraCore/Calculator/NaturalCalculatorEngine.hpp"

#include <cmath>
#include <limits>

#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "ZelkPlatform/Text/IcuRegex.hpp"
#include "ZelkoraCore/Calculator/CalculatorRegex.hpp"
#include "ZelkoraCore/Calculator/CalculatorText.hpp"
#include "ZelkoraCore/QuickTools/DeveloperQuickToolsEngine.hpp"
#include "ZelkoraCore/Calculator/MathExpressionParser.hpp"
#include "ZelkoraCore/Calculator/UnitAndCurrencyConverter.hpp"

namespace zelkora {
namespace {

namespace convert = UnitAndCurrencyConverter;

using zelk::platform::IcuRegex;

const IcuRegex& percentOfRegex() {
    static const IcuRegex regex("^(?:%\\s*(\\d+(?:\\.\\d+)?)|(\\d+(?:\\.\\d+)?)\\s*%)\\s+of\\s+(.+)$",
                                {.caseInsensitive = true, .workLimit = calculator::regexWorkLimit});
    return regex;
}

const IcuRegex& percentOpRegex() {
    static const IcuRegex regex("^(.+?)\\s*([+\\-*/])\\s*(?:%\\s*(\\d+(?:\\.\\d+)?)|(\\d+(?:\\.\\d+)?)\\s*%)$",
                                {.caseInsensitive = false, .workLimit = calculator::regexWorkLimit});
    return regex;
}

using Groups = std::vector<std::optional<std::string>>;

// The percentage of whichever of two alternative groups took part; digits of other scripts match
// the pattern's \d but are no decimal number.
std::optional<double> percentageOf(const Groups& groups, std::size_t first, std::size_t second) {
    const auto& text = groups[first] ? groups[first] : groups[second];
    if (!text) {
        return std::nullopt;
    }
    return calculator::parseDecimalLiteral(*text);
}

std::optional<double> baseValue(const std::optional<std::string>& text) {
    if (!text) {
        return std::nullopt;
    }
    const auto evaluation = MathExpressionParser::evaluate(*text);
    if (!evaluation) {
        return std::nullopt;
    }
    return evaluation->value;
}

CalculationResult percentageResult(const std::string& query, double value, std::string detail) {
    const std::string answer = convert::formatNumeric(value, 4);
    return CalculationResult{query, answer, answer, CalculationKind::percentage, std::move(detail)};
}

std::optional<CalculationResult> percentOf(const std::string& query) {
    const auto groups = percentOfRegex().firstMatch(query);
    if (!groups || groups->size() < 4) {
        return std::nullopt;
    }
    const auto p = percentageOf(*groups, 1, 2);
    const auto b = baseValue((*groups)[3]);
    if (!p || !b) {
        return std::nullopt;
    }
    const double value = *p / 100 * *b;
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    return percentageResult(query, value,
                            convert::formatNumeric(*p, 2) + "% of " + convert::formatNumeric(*b, 4));
}

std::optional<CalculationResult> percentOperation(const std::string& query) {
    const auto groups = percentOpRegex().firstMatch(query);
    if (!groups || groups->size() < 5 || !(*groups)[2]) {
        return std::nullopt;
    }
    const auto b = baseValue((*groups)[1]);
    const auto p = percentageOf(*groups, 3, 4);
    if (!b || !p) {
        return std::nullopt;
    }
    const double q = *p / 100 * *b;
    const std::string percent = convert::formatNumeric(*p, 2) + "%";
    const std::string op = *(*groups)[2];
    double value = 0;
    std::string detail;
    if (op == "+") {
        value = *b + q;
        detail = "+" + convert::formatNumeric(q, 4) + " (+" + percent + ")";
    } else if (op == "-") {
        value = *b - q;
        detail = "-" + convert::formatNumeric(q, 4) + " (-" + percent + ")";
    } else if (op == "*") {
        value = q;
        detail = percent + " of " + convert::formatNumeric(*b, 4);
    } else {
        if (!(std::fabs(*p) > std::numeric_limits<double>::denorm_min())) {
            return std::nullopt;
        }
        value = *b / (*p / 100);
        detail = "Divided by " + percent;
    }
    if (!std::isfinite(value) || !std::isfinite(q)) {
        return std::nullopt;
    }
    return percentageResult(query, value, std::move(detail));
}

bool isWellFormed(std::string_view text) {
    return !calculator::hasNonAscii(text) || zelk::unicode::isValidUtf8(text);
}

} // namespace

NaturalCalculatorEngine::NaturalCalculatorEngine(std::shared_ptr<const CurrencyRateStore> currencyStore)
    : currencyStore_(std::move(currencyStore)) {}

std::optional<CalculationResult> NaturalCalculatorEngine::evaluate(std::string_view query, zelk::Date now,
                                                                   const std::string& timeZone) const {
    if (!isWellFormed(query)) {
        return std::nullopt;
    }
    const std::string expression = calculator::trimmed(query);
    if (expression.empty()) {
        return std::nullopt;
    }
    if (auto answer = convert::evaluateDateExpression(expression, now, timeZone)) {
        return answer;
    }
    if (auto answer = DeveloperQuickToolsEngine::evaluate(expression, now)) {
        return answer;
    }
    if (auto answer = evaluateConversion(expression)) {
        return answer;
    }
    if (auto answer = evaluateNaturalPercentage(expression)) {
        return answer;
    }
    return evaluateArithmetic(expression);
}

std::optional<CalculationResult>
NaturalCalculatorEngine::evaluateConversion(const std::string& expression) const {
    const auto clause = convert::splitConversionClause(expression);
    if (!clause) {
        return std::nullopt;
    }
    if (auto answer = convert::evaluateBaseConversion(expression, clause->left, clause->right)) {
        return answer;
    }
    if (currencyStore_) {
        if (auto answer = convert::evaluateCurrencyConversion(expression, clause->left, clause->right,
                                                              *currencyStore_)) {
            return answer;
        }
    }
    return convert::evaluateUnitConversion(expression, clause->left, clause->right);
}

std::optional<CalculationResult>
NaturalCalculatorEngine::evaluateNaturalPercentage(const std::string& query) {
    if (query.find('%') == std::string::npos) {
        return std::nullopt;
    }
    if (auto answer = percentOf(query)) {
        return answer;
    }
    return percentOperation(query);
}

std::optional<CalculationResult> NaturalCalculatorEngine::evaluateArithmetic(const std::string& query) {
    const auto evaluation = MathExpressionParser::evaluate(query);
    if (!evaluation || !evaluation->hasMathStructure) {
        return std::nullopt;
    }
    const std::string answer = convert::formatNumeric(evaluation->value, 6);
    return CalculationResult{query, answer, answer, CalculationKind::math, "Math Expression"};
}

} // namespace zelkora
