#pragma once

#include <optional>
#include <string>
#include <string_view>

// The date half of the calculator's shared formatter cache; the number half is part of
// UnitAndCurrencyConverter. Times are milliseconds since 1970 so that dates far outside what a
// zelk::Date holds still format.
namespace zelkora::CalculatorFormatting {

enum class DateStyle {
    timestamp,  // "yyyy-MM-dd HH:mm:ss zzz"
    isoDate,    // "yyyy-MM-dd"
    prettyDate, // "EEE, MMM d, yyyy"
};

// Nothing when the moment's local date lies before the year 1, or, except for timestamps, after
// the year 9999.
std::optional<std::string> formatDate(DateStyle style, double millisSince1970, const std::string& timeZone);

// Reads a whole "yyyy-MM-dd" text (years 1 to 9999) as the first moment of that date in the zone:
// its midnight, or where a clock change skips midnight, the first time after the change.
std::optional<double> parseIsoDateMillis(std::string_view text, const std::string& timeZone);

// The calendar's own bound on representable moments.
bool isWithinCalendarRange(double millisSince1970);

} // namespace zelkora::CalculatorFormatting
