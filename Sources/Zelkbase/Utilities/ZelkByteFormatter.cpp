#include "Zelkbase/Utilities/ZelkByteFormatter.hpp"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "ZelkPlatform/Text/UnicodeText.hpp"

namespace zelk::ZelkByteFormatter {
namespace {

// Rounds half away from zero into the 64-bit range; NaN and negatives give 0.
std::int64_t wholeNonNegative(double value) {
    const double rounded = std::round(value);
    if (std::isnan(rounded) || rounded <= 0) {
        return 0;
    }
    // 2^63 is the first double outside the range.
    if (rounded >= 9223372036854775808.0) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(rounded);
}

bool isFormulaLead(std::string_view character) {
    return character == "=" || character == "+" || character == "-" || character == "@" || character == "\t" ||
           character == "\r";
}

} // namespace

std::string format(std::int64_t bytes) {
    const std::int64_t n = bytes < 0 ? 0 : bytes;
    const double value = static_cast<double>(n);
    if (n <= 999) {
        return fmt::format("{} B", n);
    }
    if (n <= 999'999) {
        return fmt::format("{:.1f} KB", value / 1e3);
    }
    if (n <= 999'999'999) {
        return fmt::format("{:.1f} MB", value / 1e6);
    }
    if (n <= 999'999'999'999) {
        return fmt::format("{:.2f} GB", value / 1e9);
    }
    return fmt::format("{:.2f} TB", value / 1e12);
}

std::string formatRate(double bytesPerSecond) {
    const double r = (std::isnan(bytesPerSecond) || bytesPerSecond < 0) ? 0.0 : bytesPerSecond;
    if (r < 1e3) {
        return fmt::format("{} B/s", static_cast<std::int64_t>(std::round(r)));
    }
    if (r < 1e6) {
        return fmt::format("{:.1f} KB/s", r / 1e3);
    }
    if (r < 1e9) {
        return fmt::format("{:.1f} MB/s", r / 1e6);
    }
    return fmt::format("{:.2f} GB/s", r / 1e9);
}

std::string formatDuration(double seconds) {
    const std::int64_t s = wholeNonNegative(seconds);
    if (s < 3600) {
        return fmt::format("{:02d}:{:02d}", s / 60, s % 60);
    }
    return fmt::format("{:d}:{:02d}:{:02d}", s / 3600, (s % 3600) / 60, s % 60);
}

double savingsPercent(std::int64_t original, std::int64_t optimized) {
    if (original <= 0) {
        return 0;
    }
    std::int64_t difference = 0;
    const double saved = __builtin_sub_overflow(original, optimized, &difference)
                             ? static_cast<double>(original) - static_cast<double>(optimized)
                             : static_cast<double>(difference);
    return saved / static_cast<double>(original) * 100.0;
}

std::string csvSafeField(std::string_view field) {
    std::string out;
    out.reserve(field.size() + 3);
    out += '"';
    if (!field.empty() && isFormulaLead(field.substr(0, 1)) && isFormulaLead(unicode::graphemes(field).front())) {
        out += '\'';
    }
    for (char c : field) {
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    out += '"';
    return out;
}

} // namespace zelk::ZelkByteFormatter
