#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zelk {
struct ZelkLanguage;
}

namespace zelkora {

// What kind of evaluation produced a CalculationResult.
struct CalculationKind {
    enum Value { math, percentage, unit, currency, date, base, developerTool };

    constexpr CalculationKind(Value v) : value(v) {}

    std::string_view rawValue() const;
    static std::optional<CalculationKind> fromRawValue(std::string_view raw);
    static std::span<const CalculationKind> allCases();

    std::string_view labelEN() const;
    std::string_view labelTR() const;
    std::string_view symbolName() const;
    std::string label(zelk::ZelkLanguage language) const;

    friend bool operator==(CalculationKind, CalculationKind) = default;

    Value value;
};

// The single answer shape of every calculator-like evaluator.
struct CalculationResult {
    std::string expression;
    std::string formattedAnswer;
    std::string rawCopyValue;
    CalculationKind kind = CalculationKind::math;
    std::string detail;

    friend bool operator==(const CalculationResult&, const CalculationResult&) = default;
};

} // namespace zelkora

template <>
struct std::hash<zelkora::CalculationKind> {
    std::size_t operator()(zelkora::CalculationKind kind) const noexcept;
};

template <>
struct std::hash<zelkora::CalculationResult> {
    std::size_t operator()(const zelkora::CalculationResult& result) const noexcept;
};
