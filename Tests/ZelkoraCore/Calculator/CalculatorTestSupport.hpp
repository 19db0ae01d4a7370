#pragma once

#include <chrono>
#include <optional>
#include <ostream>
#include <string>

#include "ZelkPlatform/Base/Date.hpp"
#include "ZelkoraCore/Models/CalculationResult.hpp"

namespace zelkora::testing {

// One row of a calculator table: what a query must answer, or nothing when `answer` is absent.
struct AnswerRow {
    std::string query;
    std::optional<std::string> answer;
    std::string raw;
    CalculationKind kind = CalculationKind::math;
    std::string detail;
};

inline AnswerRow none(std::string query) {
    return AnswerRow{std::move(query), std::nullopt, {}, CalculationKind::math, {}};
}

inline zelk::Date utc(int year, unsigned month, unsigned day, int hour = 0, int minute = 0, int second = 0) {
    return std::chrono::sys_days{std::chrono::year{year} / std::chrono::month{month} /
                                 std::chrono::day{day}} +
           std::chrono::hours{hour} + std::chrono::minutes{minute} + std::chrono::seconds{second};
}

// Compares the whole result so that a failure shows every field.
inline std::string describe(const std::optional<CalculationResult>& result) {
    if (!result) {
        return "(no answer)";
    }
    return "expression=\"" + result->expression + "\" answer=\"" + result->formattedAnswer + "\" raw=\"" +
           result->rawCopyValue + "\" kind=" + std::string(result->kind.rawValue()) + " detail=\"" +
           result->detail + "\"";
}

inline std::string describe(const AnswerRow& row, const std::string& expression) {
    if (!row.answer) {
        return "(no answer)";
    }
    return "expression=\"" + expression + "\" answer=\"" + *row.answer + "\" raw=\"" + row.raw +
           "\" kind=" + std::string(row.kind.rawValue()) + " detail=\"" + row.detail + "\"";
}

} // namespace zelkora::testing
