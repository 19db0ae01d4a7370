#include "ZelkoraCore/Calculator/UnitAndCurrencyConverter.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "ZelkoraCore/Calculator/CalculatorText.hpp"
#include "ZelkoraCore/Calculator/MathExpressionParser.hpp"

namespace zelkora::UnitAndCurrencyConverter {
namespace {

constexpr std::array<std::string_view, 4> primaryConnectors{" to ", " -> ", " => ", " as "};
constexpr std::string_view lastConnector = " in ";

constexpr std::array<std::string_view, 8> baseTargets{"hex", "hexadecimal", "dec", "decimal",
                                                      "bin", "binary",      "oct", "octal"};

std::optional<ConversionClause> splitAt(std::string_view text, std::string_view connector) {
    const auto hit = calculator::findLastIgnoringAsciiCase(text, connector);
    if (!hit) {
        return std::nullopt;
    }
    const std::string_view left = calculator::trimmedSpacesAndTabs(text.substr(0, *hit));
    const std::string_view right = calculator::trimmedSpacesAndTabs(text.substr(*hit + connector.size()));
    if (left.empty() || right.empty()) {
        return std::nullopt;
    }
    return ConversionClause{std::string(left), std::string(right)};
}

std::optional<std::int64_t> readInteger(std::string_view digits, int radix) {
    // The digits may carry one sign of their own; from_chars takes only "-".
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty() || digits.front() == '+' || digits.front() == '-') {
        return std::nullopt;
    }
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, radix);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    constexpr auto maxMagnitude = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (!negative) {
        return magnitude <= maxMagnitude ? std::optional<std::int64_t>(static_cast<std::int64_t>(magnitude))
                                         : std::nullopt;
    }
    if (magnitude > maxMagnitude + 1) {
        return std::nullopt;
    }
    return magnitude == maxMagnitude + 1 ? std::numeric_limits<std::int64_t>::min()
                                         : -static_cast<std::int64_t>(magnitude);
}

std::string_view baseDetail(std::string_view target) {
    if (target == "hex" || target == "hexadecimal") {
        return "Hexadecimal (base 16)";
    }
    if (target == "bin" || target == "binary") {
        return "Binary (base 2)";
    }
    if (target == "oct" || target == "octal") {
        return "Octal (base 8)";
    }
    return "Decimal (base 10)";
}

std::string baseAnswer(std::string_view target, std::int64_t value) {
    const std::string_view sign = value < 0 ? "-" : "";
    // The magnitude as unsigned so that the smallest 64-bit value has one.
    const std::uint64_t magnitude =
        value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
    if (target == "hex" || target == "hexadecimal") {
        return fmt::format("{}0x{:X}", sign, magnitude);
    }
    if (target == "bin" || target == "binary") {
        return fmt::format("{}0b{:b}", sign, magnitude);
    }
    if (target == "oct" || target == "octal") {
        return fmt::format("{}0o{:o}", sign, magnitude);
    }
    return fmt::format("{}", value);
}

bool isUnitScalar(char32_t c) {
    return c == U'°' || c == U'$' || c == U'€' || c == U'£' || c == U'₺' || c == U'¥' ||
           (c < 0x80 ? ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') : zelk::unicode::isLetter(c));
}

void registerUnit(std::unordered_map<std::string, UnitSpec>& lookup,
                  std::initializer_list<const char*> aliases, const char* canonical, const char* display,
                  UnitCategory category, double factor) {
    const UnitSpec unit{canonical, display, category, factor};
    for (const char* alias : aliases) {
        lookup[alias] = unit;
    }
}

std::unordered_map<std::string, UnitSpec> buildUnitLookup() {
    std::unordered_map<std::string, UnitSpec> lookup;
    using C = UnitCategory;
    registerUnit(lookup, {"m", "meter", "meters", "metre", "metres"}, "m", "m", C::length, 1);
    registerUnit(lookup, {"km", "kilometer", "kilometers", "kilometre", "kilometres"}, "km", "km", C::length,
                 1000);
    registerUnit(lookup, {"cm", "centimeter", "centimeters"}, "cm", "cm", C::length, 0.01);
    registerUnit(lookup, {"mm", "millimeter", "millimeters"}, "mm", "mm", C::length, 0.001);
    registerUnit(lookup, {"mi", "mile", "miles"}, "mi", "mi", C::length, 1609.344);
    registerUnit(lookup, {"ft", "foot", "feet"}, "ft", "ft", C::length, 0.3048);
    registerUnit(lookup, {"in", "inch", "inches"}, "in", "in", C::length, 0.0254);
    registerUnit(lookup, {"kg", "kilogram", "kilograms"}, "kg", "kg", C::mass, 1);
    registerUnit(lookup, {"g", "gram", "grams"}, "g", "g", C::mass, 0.001);
    registerUnit(lookup, {"lb", "lbs", "pound", "pounds"}, "lb", "lb", C::mass, 0.45359237);
    registerUnit(lookup, {"oz", "ounce", "ounces"}, "oz", "oz", C::mass, 0.028349523125);
    registerUnit(lookup, {"c", "°c", "celsius"}, "c", "°C", C::temperature, 1);
    registerUnit(lookup, {"f", "°f", "fahrenheit"}, "f", "°F", C::temperature, 1);
    registerUnit(lookup, {"k", "kelvin"}, "k", "K", C::temperature, 1);
    registerUnit(lookup, {"b", "byte", "bytes"}, "b", "B", C::digital, 1);
    registerUnit(lookup, {"kb", "kilobyte", "kilobytes"}, "kb", "KB", C::digital, 1024);
    registerUnit(lookup, {"mb", "megabyte", "megabytes"}, "mb", "MB", C::digital, 1048576);
    registerUnit(lookup, {"gb", "gigabyte", "gigabytes"}, "gb", "GB", C::digital, 1073741824);
    registerUnit(lookup, {"tb", "terabyte", "terabytes"}, "tb", "TB", C::digital, 1099511627776.0);
    registerUnit(lookup, {"px", "pixel", "pixels"}, "px", "px", C::css, 1);
    registerUnit(lookup, {"rem"}, "rem", "rem", C::css, 16);
    registerUnit(lookup, {"l", "liter", "liters", "litre", "litres"}, "l", "L", C::volume, 1);
    registerUnit(lookup, {"ml", "milliliter", "milliliters", "millilitre"}, "ml", "mL", C::volume, 0.001);
    registerUnit(lookup, {"gal", "gallon", "gallons"}, "gal", "gal", C::volume, 3.785411784);
    return lookup;
}

const UnitSpec* findUnit(std::string_view typed) {
    const auto& lookup = unitLookup();
    const auto it = lookup.find(calculator::lowercased(typed));
    return it == lookup.end() ? nullptr : &it->second;
}

} // namespace

std::optional<ConversionClause> splitConversionClause(std::string_view query) {
    const std::string text = calculator::trimmed(query);
    if (text.empty()) {
        return std::nullopt;
    }
    for (const std::string_view connector : primaryConnectors) {
        if (auto clause = splitAt(text, connector)) {
            return clause;
        }
    }
    return splitAt(text, lastConnector);
}

std::optional<std::int64_t> parseIntegerLiteral(std::string_view text) {
    std::string cleaned = calculator::lowercased(calculator::trimmed(text));
    std::erase(cleaned, '_');
    if (cleaned.empty()) {
        return std::nullopt;
    }
    struct Prefix {
        std::string_view text;
        int radix;
        bool negate;
    };
    constexpr std::array<Prefix, 6> prefixes{{{"0x", 16, false},
                                              {"-0x", 16, true},
                                              {"0b", 2, false},
                                              {"-0b", 2, true},
                                              {"0o", 8, false},
                                              {"-0o", 8, true}}};
    for (const Prefix& prefix : prefixes) {
        if (!calculator::startsWith(cleaned, prefix.text)) {
            continue;
        }
        const auto value = readInteger(std::string_view(cleaned).substr(prefix.text.size()), prefix.radix);
        if (!value || !prefix.negate) {
            return value;
        }
        if (*value == std::numeric_limits<std::int64_t>::min()) {
            return std::nullopt;
        }
        return -*value;
    }
    return readInteger(cleaned, 10);
}

std::optional<CalculationResult> evaluateBaseConversion(std::string_view expression, std::string_view left,
                                                        std::string_view right) {
    const std::string target = calculator::lowercased(right);
    bool known = false;
    for (const std::string_view word : baseTargets) {
        known = known || word == target;
    }
    if (!known) {
        return std::nullopt;
    }
    const auto value = parseIntegerLiteral(left);
    if (!value) {
        return std::nullopt;
    }
    const std::string answer = baseAnswer(target, *value);
    return CalculationResult{std::string(expression), answer, answer, CalculationKind::base,
                             std::string(baseDetail(target))};
}

std::optional<CalculationResult> evaluateBaseConversion(std::string_view query) {
    const auto clause = splitConversionClause(query);
    if (!clause) {
        return std::nullopt;
    }
    return evaluateBaseConversion(calculator::trimmed(query), clause->left, clause->right);
}

const std::unordered_map<std::string, UnitSpec>& unitLookup() {
    static const std::unordered_map<std::string, UnitSpec> lookup = buildUnitLookup();
    return lookup;
}

std::optional<AmountAndUnit> parseAmountAndUnit(std::string_view text) {
    const std::string input = calculator::trimmed(text);
    if (input.empty() || !zelk::unicode::isValidUtf8(input)) {
        return std::nullopt;
    }
    const std::u32string scalars = zelk::unicode::codePoints(input);
    std::size_t runStart = scalars.size();
    while (runStart > 0 && isUnitScalar(scalars[runStart - 1])) {
        --runStart;
    }
    if (runStart == 0 || runStart == scalars.size()) {
        return std::nullopt;
    }
    const std::string unit =
        calculator::trimmed(zelk::unicode::fromCodePoints(std::u32string_view(scalars).substr(runStart)));
    const std::string amountText =
        calculator::trimmed(zelk::unicode::fromCodePoints(std::u32string_view(scalars).substr(0, runStart)));
    if (unit.empty() || amountText.empty()) {
        return std::nullopt;
    }
    std::string plain = amountText;
    std::erase(plain, '_');
    if (const auto amount = calculator::parseStandardDouble(plain)) {
        return AmountAndUnit{*amount, unit};
    }
    if (const auto evaluation = MathExpressionParser::evaluate(amountText)) {
        return AmountAndUnit{evaluation->value, unit};
    }
    return std::nullopt;
}

double convertTemperature(double value, std::string_view from, std::string_view to) {
    double celsius = value;
    if (from == "f") {
        celsius = (value - 32) * 5 / 9;
    } else if (from == "k") {
        celsius = value - 273.15;
    }
    if (to == "f") {
        return celsius * 9 / 5 + 32;
    }
    if (to == "k") {
        return celsius + 273.15;
    }
    return celsius;
}

std::optional<CalculationResult> evaluateUnitConversion(std::string_view expression, std::string_view left,
                                                        std::string_view right) {
    const auto source = parseAmountAndUnit(left);
    if (!source || !std::isfinite(source->amount)) {
        return std::nullopt;
    }
    const UnitSpec* from = findUnit(source->unit);
    const UnitSpec* to = findUnit(right);
    if (from == nullptr || to == nullptr || from->category != to->category) {
        return std::nullopt;
    }
    const double value = from->category == UnitCategory::temperature
                             ? convertTemperature(source->amount, from->canonical, to->canonical)
                             : source->amount * from->toBaseFactor / to->toBaseFactor;
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    const std::string number = formatNumeric(value, 4);
    return CalculationResult{
        std::string(expression), number + " " + to->displaySymbol, number, CalculationKind::unit,
        formatNumeric(source->amount, 4) + " " + from->displaySymbol + " → " + to->displaySymbol};
}

std::optional<CalculationResult> evaluateUnitConversion(std::string_view query) {
    const auto clause = splitConversionClause(query);
    if (!clause) {
        return std::nullopt;
    }
    return evaluateUnitConversion(calculator::trimmed(query), clause->left, clause->right);
}

} // namespace zelkora::UnitAndCurrencyConverter
