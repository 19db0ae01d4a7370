#include "ZelkoraApp/ViewModels/Studio/CommandsWebRules.hpp"

#include <cmath>

#include "ZelkPlatform/Text/UnicodeText.hpp"

namespace zelkora::CommandsWebRules {

const std::array<CalculatorExample, 15>& calculatorExamples() {
    static const std::array<CalculatorExample, 15> examples{{
        {"1850 + 20%", {"Natural percentage add", "Doğal yüzde ekleme"}},
        {"1850 - 18%", {"Natural percentage discount", "Doğal yüzde indirim"}},
        {"20% of 450", {"Percentage of amount", "Tutarın yüzdesi"}},
        {"100 usd to try", {"Currency conversion", "Döviz dönüşümü"}},
        {"10 km to mi", {"Length conversion", "Uzunluk dönüşümü"}},
        {"24 c to f", {"Temperature conversion", "Sıcaklık dönüşümü"}},
        {"2.5 gb to mb", {"Digital storage", "Dijital boyut"}},
        {"24 px to rem", {"CSS pixels to rem", "CSS piksel → rem"}},
        {"now + 45 days", {"Future date offset", "İleri tarih hesabı"}},
        {"days until 2026-12-31", {"Days countdown", "Kalan gün sayısı"}},
        {"ts 1700000000", {"Unix timestamp decode", "Unix zaman damgası"}},
        {"255 to hex", {"Decimal → Hex", "Onluk → Hex"}},
        {"0xff to dec", {"Hex → Decimal", "Hex → Onluk"}},
        {"42 to bin", {"Decimal → Binary", "Onluk → İkilik"}},
        {"sqrt(144) + 2^5", {"Scientific math", "Bilimsel matematik"}},
    }};
    return examples;
}

namespace {

bool isLineBreak(char32_t c) {
    return c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f' || c == U'\u0085' || c == U'\u2028' ||
           c == U'\u2029';
}

bool isLineWhitespace(char32_t c) {
    return zelk::unicode::isWhitespace(c) && !isLineBreak(c);
}

} // namespace

std::string trimLineWhitespace(std::string_view text) {
    const std::u32string scalars = zelk::unicode::codePoints(text);
    std::size_t begin = 0;
    std::size_t end = scalars.size();
    while (begin < end && isLineWhitespace(scalars[begin])) {
        ++begin;
    }
    while (end > begin && isLineWhitespace(scalars[end - 1])) {
        --end;
    }
    return zelk::unicode::fromCodePoints(std::u32string_view(scalars).substr(begin, end - begin));
}

bool canAdd(std::string_view keyword, std::string_view urlTemplate) {
    return !trimLineWhitespace(keyword).empty() && !trimLineWhitespace(urlTemplate).empty();
}

std::string testQuery(std::string_view quickTestQuery) {
    std::string query = zelk::unicode::trimWhitespaceAndNewlines(quickTestQuery);
    return query.empty() ? std::string(defaultTestQuery) : query;
}

std::string exampleAnswer(const std::optional<CalculationResult>& result) {
    return "= " + (result ? result->formattedAnswer : std::string("\u2014"));
}

int adaptiveColumnCount(double width, double minimumWidth, double spacing) {
    if (!(width > 0) || !(minimumWidth > 0) || !std::isfinite(width) ||
        !std::isfinite(minimumWidth + spacing)) {
        return 1;
    }
    const double fitting = std::floor((width + spacing) / (minimumWidth + spacing));
    if (fitting < 1) {
        return 1;
    }
    return fitting > 1000 ? 1000 : static_cast<int>(fitting);
}

TileTexts tileTexts(SystemCommandKind kind) {
    // The kind's own words, already in this desktop's terms, so the page and the palette name a
    // command the same way.
    return {{kind.titleEN(), kind.titleTR()}, {kind.subtitleEN(), kind.subtitleTR()}};
}

} // namespace zelkora::CommandsWebRules
