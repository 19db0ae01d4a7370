#include "ZelkoraCore/Calculator/CalculatorText.hpp"

#include <clocale>
#include <cstdlib>

#include <locale.h>

#include "ZelkPlatform/Text/AsciiText.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"

namespace zelkora::calculator {
namespace {

locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

bool isAsciiSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::optional<double> strtodWhole(const std::string& text) {
    const locale_t locale = cLocale();
    if (text.empty() || locale == static_cast<locale_t>(nullptr) || isAsciiSpace(text.front())) {
        return std::nullopt;
    }
    char* end = nullptr;
    const double value = strtod_l(text.c_str(), &end, locale);
    if (end != text.c_str() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

bool hasNonAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return true;
        }
    }
    return false;
}

std::string trimmed(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isAsciiSpace(text[begin])) {
        ++begin;
    }
    while (end > begin && isAsciiSpace(text[end - 1])) {
        --end;
    }
    const std::string_view inner = text.substr(begin, end - begin);
    const bool edgesAscii = inner.empty() || (static_cast<unsigned char>(inner.front()) < 0x80 &&
                                              static_cast<unsigned char>(inner.back()) < 0x80);
    if (edgesAscii) {
        return std::string(inner);
    }
    return zelk::unicode::trimWhitespaceAndNewlines(inner);
}

std::string_view trimmedSpacesAndTabs(std::string_view text) {
    const std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) {
        return {};
    }
    const std::size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

std::string lowercased(std::string_view text) {
    if (!hasNonAscii(text)) {
        return zelk::ascii::lowercased(text);
    }
    return zelk::unicode::lowercased(text);
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

std::optional<std::size_t> findLastIgnoringAsciiCase(std::string_view text, std::string_view needle) {
    if (needle.empty() || needle.size() > text.size()) {
        return std::nullopt;
    }
    for (std::size_t start = text.size() - needle.size() + 1; start-- > 0;) {
        bool same = true;
        for (std::size_t k = 0; k < needle.size() && same; ++k) {
            char c = text[start + k];
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c + 32);
            }
            same = c == needle[k];
        }
        if (same) {
            return start;
        }
    }
    return std::nullopt;
}

std::optional<double> parseDecimalLiteral(std::string_view text) {
    for (const char c : text) {
        const bool allowed =
            (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
        if (!allowed) {
            return std::nullopt;
        }
    }
    return strtodWhole(std::string(text));
}

std::optional<double> parseStandardDouble(std::string_view text) {
    // strtod would stop at an embedded NUL and call the rest read.
    if (text.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    return strtodWhole(std::string(text));
}

} // namespace zelkora::calculator
