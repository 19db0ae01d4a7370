#include "ZelkbaseUI/Credits/ZelkCreditsUIFormatter.hpp"

#include <charconv>
#include <cmath>
#include <system_error>

#include <fmt/format.h>

#include <QLocale>
#include <QString>

#include "Zelkbase/Cloud/Credits/ZelkCreditsRecords.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"

namespace zelk::ZelkCreditsUIFormatter {
namespace {

QLocale localeOf(ZelkLanguage language) {
    const std::string_view code = language.rawValue();
    return QLocale(QString::fromUtf8(code.data(), static_cast<qsizetype>(code.size())));
}

// Formats with `maxDigits` fraction digits and drops trailing zeros down to `minDigits`, which is
// what a formatter with a minimum and a maximum number of fraction digits shows.
QString formatFraction(const QLocale& locale, double value, int minDigits, int maxDigits) {
    QString text = locale.toString(value, 'f', maxDigits);
    if (maxDigits == 0) {
        return text;
    }
    const QString point = locale.decimalPoint();
    const qsizetype pointAt = text.lastIndexOf(point);
    if (pointAt < 0) {
        return text;
    }
    const QString zero = locale.zeroDigit();
    int digits = maxDigits;
    while (digits > minDigits && text.endsWith(zero)) {
        text.chop(zero.size());
        --digits;
    }
    if (digits == 0) {
        text.truncate(pointAt);
    }
    return text;
}

} // namespace

std::string formatCredits(double amount, ZelkLanguage language) {
    const double value = std::isfinite(amount) && amount > 0 ? amount : 0.0;
    // The whole part only matters for the distance, so a value beyond 64 bits is simply whole.
    const auto whole = roundedMicros(value, 1.0);
    const double distance = whole ? std::fabs(value - static_cast<double>(*whole)) : 0.0;
    const bool below100 = value < 100;
    const QLocale locale = localeOf(language);
    QString text;
    if (below100 && distance >= 0.005) {
        text = formatFraction(locale, value, 1, 2);
    } else {
        text = formatFraction(locale, value, 0, below100 ? 1 : 0);
    }
    if (text.isEmpty()) {
        return fmt::format("{:.1f}", value);
    }
    return text.toStdString();
}

std::string formatBytes(std::int64_t bytes) {
    if (bytes <= 0) {
        return {};
    }
    const double gib = static_cast<double>(bytes) / 1073741824.0;
    if (gib >= 1) {
        return fmt::format("{:.1f} GB", gib);
    }
    return fmt::format("{:.0f} MB", static_cast<double>(bytes) / 1048576.0);
}

LimitInput parseLimitInput(std::string_view text) {
    const std::string trimmed = unicode::trimWhitespaceAndNewlines(text);
    if (trimmed.empty()) {
        return {true, std::nullopt};
    }
    std::string number;
    number.reserve(trimmed.size());
    for (const char c : trimmed) {
        if (c == ' ') {
            continue;
        }
        number.push_back(c == ',' ? '.' : c);
    }
    // from_chars takes no sign of its own; a leading "+" is still a number a person typed.
    std::string_view digits = number;
    if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-') {
        digits.remove_prefix(1);
    }
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return {false, std::nullopt};
    }
    if (!std::isfinite(value) || value < 0) {
        return {false, std::nullopt};
    }
    if (value == 0) {
        return {true, std::nullopt};
    }
    return {true, value};
}

std::string editableNumberText(std::optional<double> value) {
    if (!value || !std::isfinite(*value) || *value <= 0) {
        return {};
    }
    // A cap of 2^63 credits or more has no integer form; it keeps the two-decimal form, which
    // reads back as the same value.
    if (const auto whole = roundedMicros(*value, 1.0);
        whole && std::fabs(*value - static_cast<double>(*whole)) <= 0.005) {
        return fmt::format("{}", *whole);
    }
    return fmt::format("{:.2f}", *value);
}

} // namespace zelk::ZelkCreditsUIFormatter
