#include "ZelkoraCore/Calculator/UnitAndCurrencyConverter.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

#include <fmt/format.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include "ZelkPlatform/Text/IcuRegex.hpp"
#include "ZelkoraCore/Calculator/CalculatorFormatting.hpp"
#include "ZelkoraCore/Calculator/CalculatorRegex.hpp"
#include "ZelkoraCore/Calculator/CalculatorText.hpp"

namespace zelkora::UnitAndCurrencyConverter {
namespace {

using CalculatorFormatting::DateStyle;

constexpr std::array<std::string_view, 3> timestampPrefixes{"ts ", "unix ", "timestamp "};

// Far longer than any query this evaluator answers ("şimdi + 9223372036854775807 years" is 37
// bytes). A pasted page is refused before any lower-casing or parsing: the date parser's time
// grows with the square of its text, and every query typed into the palette comes here first.
constexpr std::size_t longestDateExpression = 64;

const zelk::platform::IcuRegex& relativeDateRegex() {
    static const zelk::platform::IcuRegex regex(
        "^(now|today|bugün|bugun|şimdi|simdi)\\s*([+-])\\s*(\\d+)\\s*"
        "(day|days|d|gün|gun|week|weeks|w|hafta|month|months|m|ay|year|years|y|yıl|yil)$",
        {.caseInsensitive = true, .workLimit = calculator::regexWorkLimit});
    return regex;
}

// Every keyword starts with one of these; anything else is rejected before any other work.
bool mayStartDateExpression(std::string_view text) {
    constexpr std::string_view initials = "tTuUdDnNbBsS";
    return initials.find(text.front()) != std::string_view::npos || calculator::startsWith(text, "ş") ||
           calculator::startsWith(text, "Ş");
}

std::unique_ptr<icu::GregorianCalendar> makeCalendar(const std::string& timeZone, double millis) {
    UErrorCode status = U_ZERO_ERROR;
    auto calendar = std::make_unique<icu::GregorianCalendar>(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone)), icu::Locale("en_US_POSIX"),
        status);
    // Proleptic, like the formatters: Gregorian rules before 1582 too.
    calendar->setGregorianChange(std::numeric_limits<double>::lowest(), status);
    if (U_FAILURE(status)) {
        return nullptr;
    }
    // Out-of-range results become errors instead of being pinned to the calendar's last day.
    calendar->setLenient(false);
    calendar->setTime(millis, status);
    if (U_FAILURE(status)) {
        return nullptr;
    }
    return calendar;
}

double millisOf(zelk::Date date) {
    return std::chrono::duration<double, std::milli>(date.time_since_epoch()).count();
}

CalculationResult dateResult(std::string_view expression, std::string answer, std::string raw,
                             std::string detail) {
    return CalculationResult{std::string(expression), std::move(answer), std::move(raw),
                             CalculationKind::date, std::move(detail)};
}

std::optional<CalculationResult> timestamp(const std::string& text, const std::string& lower,
                                           const std::string& timeZone) {
    for (const std::string_view prefix : timestampPrefixes) {
        if (!calculator::startsWith(lower, prefix)) {
            continue;
        }
        const auto number = calculator::parseStandardDouble(
            calculator::trimmed(std::string_view(text).substr(prefix.size())));
        if (!number || !std::isfinite(*number)) {
            continue;
        }
        const bool milliseconds = std::fabs(*number) >= 1e12;
        const double millis = milliseconds ? *number : *number * 1000.0;
        const auto formatted = CalculatorFormatting::formatDate(DateStyle::timestamp, millis, timeZone);
        if (!formatted) {
            continue;
        }
        return dateResult(text, *formatted, *formatted,
                          milliseconds ? "Unix Timestamp (ms)" : "Unix Timestamp (s)");
    }
    return std::nullopt;
}

// The local calendar day of a moment, as a Julian day number. Counting days between these, rather
// than stepping a calendar from one start of day to another, holds on days whose first moment is
// not their midnight.
std::optional<std::int64_t> localDayNumber(const std::string& timeZone, double millis) {
    auto calendar = makeCalendar(timeZone, millis);
    if (!calendar) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    const int32_t day = calendar->get(UCAL_JULIAN_DAY, status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return day;
}

std::optional<CalculationResult> dayCount(const std::string& text, const std::string& lower, double nowMillis,
                                          const std::string& timeZone) {
    const bool until = calculator::startsWith(lower, "days until ");
    if (!until && !calculator::startsWith(lower, "days since ")) {
        return std::nullopt;
    }
    const std::string dateText = calculator::trimmed(std::string_view(text).substr(11));
    const auto target = CalculatorFormatting::parseIsoDateMillis(dateText, timeZone);
    if (!target) {
        return std::nullopt;
    }
    const auto today = localDayNumber(timeZone, nowMillis);
    const auto targetDay = localDayNumber(timeZone, *target);
    if (!today || !targetDay) {
        return std::nullopt;
    }
    std::int64_t days = *targetDay - *today;
    if (!until) {
        days = -days;
    }
    const std::string count = fmt::format("{}", days);
    return dateResult(text, count + (days == 1 || days == -1 ? " day" : " days"), count,
                      (until ? "Days until " : "Days since ") + dateText);
}

struct RelativeUnit {
    UCalendarDateFields field;
    std::int64_t multiplier;
    std::int64_t longestStep; // 10,000 years in this field
};

std::optional<RelativeUnit> relativeUnit(const std::string& word) {
    if (word == "day" || word == "days" || word == "d" || word == "gün" || word == "gun") {
        return RelativeUnit{UCAL_DATE, 1, 3'652'500};
    }
    if (word == "week" || word == "weeks" || word == "w" || word == "hafta") {
        return RelativeUnit{UCAL_DATE, 7, 3'652'500};
    }
    if (word == "month" || word == "months" || word == "m" || word == "ay") {
        return RelativeUnit{UCAL_MONTH, 1, 120'000};
    }
    if (word == "year" || word == "years" || word == "y" || word == "yıl" || word == "yil") {
        return RelativeUnit{UCAL_YEAR, 1, 10'000};
    }
    return std::nullopt;
}

std::optional<std::int64_t> signedAmount(const std::string& countText, bool negative,
                                         std::int64_t multiplier) {
    std::int64_t count = 0;
    const auto [end, error] = std::from_chars(countText.data(), countText.data() + countText.size(), count);
    if (error != std::errc() || end != countText.data() + countText.size()) {
        return std::nullopt;
    }
    std::int64_t amount = 0;
    if (__builtin_mul_overflow(count, multiplier, &amount)) {
        return std::nullopt;
    }
    return negative ? -amount : amount;
}

std::optional<CalculationResult> relativeDate(const std::string& text, double nowMillis,
                                              const std::string& timeZone) {
    if (text.find_first_of("+-") == std::string::npos) {
        return std::nullopt;
    }
    const auto groups = relativeDateRegex().firstMatch(text);
    if (!groups || groups->size() < 5 || !(*groups)[2] || !(*groups)[3] || !(*groups)[4]) {
        return std::nullopt;
    }
    const auto unit = relativeUnit(calculator::lowercased(*(*groups)[4]));
    if (!unit) {
        return std::nullopt;
    }
    const auto amount = signedAmount(*(*groups)[3], *(*groups)[2] == "-", unit->multiplier);
    // No step this long lands between the years 1 and 9999 from any date, and ICU's arithmetic
    // wraps far before its 32-bit amounts run out.
    if (!amount || std::abs(*amount) > unit->longestStep) {
        return std::nullopt;
    }
    auto calendar = makeCalendar(timeZone, nowMillis);
    if (!calendar) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    calendar->add(unit->field, static_cast<int32_t>(*amount), status);
    const UDate target = U_SUCCESS(status) ? calendar->getTime(status) : 0;
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    const auto pretty = CalculatorFormatting::formatDate(DateStyle::prettyDate, target, timeZone);
    const auto iso = CalculatorFormatting::formatDate(DateStyle::isoDate, target, timeZone);
    if (!pretty || !iso) {
        return std::nullopt;
    }
    return dateResult(text, *pretty, *iso, "ISO " + *iso);
}

} // namespace

std::optional<CalculationResult> evaluateDateExpression(std::string_view query, zelk::Date now,
                                                        const std::string& timeZone) {
    const std::string text = calculator::trimmed(query);
    if (text.empty() || text.size() > longestDateExpression || !mayStartDateExpression(text)) {
        return std::nullopt;
    }
    const std::string lower = calculator::lowercased(text);
    const double nowMillis = millisOf(now);
    if (auto answer = timestamp(text, lower, timeZone)) {
        return answer;
    }
    if (auto answer = dayCount(text, lower, nowMillis, timeZone)) {
        return answer;
    }
    return relativeDate(text, nowMillis, timeZone);
}

std::optional<zelk::Date> parseISODate(std::string_view text, const std::string& timeZone) {
    const auto millis = CalculatorFormatting::parseIsoDateMillis(text, timeZone);
    // A zelk::Date counts nanoseconds in 64 bits: about the years 1678 to 2262.
    constexpr double limit = 9.2e15;
    if (!millis || std::fabs(*millis) > limit) {
        return std::nullopt;
    }
    return zelk::Date(std::chrono::duration_cast<zelk::Date::duration>(
        std::chrono::duration<std::int64_t, std::milli>(static_cast<std::int64_t>(*millis))));
}

} // namespace zelkora::UnitAndCurrencyConverter
