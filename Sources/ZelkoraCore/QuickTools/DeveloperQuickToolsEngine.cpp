#include "ZelkoraCore/QuickTools/DeveloperQuickToolsEngine.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <vector>

#include <fmt/format.h>

#include "ZelkPlatform/Crypto/Crypto.hpp"
#include "ZelkPlatform/Formats/Iso8601.hpp"
#include "ZelkPlatform/Formats/Json.hpp"
#include "ZelkPlatform/Text/AsciiText.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "ZelkoraCore/Calculator/CalculatorText.hpp"
#include "ZelkoraCore/Models/TextReplacing.hpp"

namespace zelkora::DeveloperQuickToolsEngine {
namespace {

const std::array<CommandHelp, 9> helpRows{{
    {"uuid", "Generate RFC 4122 UUID v4", "RFC 4122 UUID v4 üret"},
    {"b64 <text> / unb64 <b64>", "Encode or decode Base64", "Base64 kodla veya çöz"},
    {"sha256 <text> / md5 <text>", "Compute cryptographic digest", "SHA-256 / SHA-512 / MD5 özeti hesapla"},
    {"url <text> / unurl <text>", "URL percent-encode or decode", "URL kodla veya çöz"},
    {"color #7C3AED", "Hex to RGB, HSL & SwiftUI Color", "Hex rengi RGB, HSL ve SwiftUI Color'a çevir"},
    {"pass [8..64]", "Generate cryptographic password", "Kriptografik güvenli parola üret"},
    {"epoch / iso", "Current Unix epoch or ISO-8601 UTC", "Anlık Unix zaman damgası veya ISO-8601 UTC"},
    {"slug <text> / len <text>", "URL slugify or char/word/byte count",
     "URL slug oluştur veya karakter/kelime/bayt say"},
    {"json <raw>", "Validate & minify JSON inline", "JSON doğrula ve sıkıştır"},
}};

constexpr std::string_view upperPool = "ABCDEFGHJKLMNPQRSTUVWXYZ";
constexpr std::string_view lowerPool = "abcdefghijkmnopqrstuvwxyz";
constexpr std::string_view digitPool = "23456789";
constexpr std::string_view symbolPool = "!@#$%^&*-_=+";

// Our JSON writer walks nested values recursively; deeper documents are refused up front.
constexpr int maximumJsonDepth = 512;

struct HexColorInfo {
    std::string normalizedHex;
    std::string rgb;
    std::string hsl;
    std::string swiftUI;
};

struct Query {
    std::string command;
    std::string argument;
};

using Handler = std::function<std::optional<CalculationResult>(const std::string& expression,
                                                               const std::string& argument)>;

CalculationResult toolResult(const std::string& expression, std::string answer, std::string detail) {
    std::string raw = answer;
    return CalculationResult{expression, std::move(answer), std::move(raw), CalculationKind::developerTool,
                             std::move(detail)};
}

// The first white-space character ends the command word; the argument keeps its line breaks.
Query splitQuery(const std::string& text) {
    std::size_t offset = 0;
    const std::u32string scalars = zelk::unicode::codePoints(text);
    for (const char32_t c : scalars) {
        const std::size_t width = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        if (zelk::unicode::isWhitespace(c)) {
            return Query{
                calculator::lowercased(text.substr(0, offset)),
                std::string(calculator::trimmedSpacesAndTabs(std::string_view(text).substr(offset + width)))};
        }
        offset += width;
    }
    return Query{calculator::lowercased(text), {}};
}

bool isBase64Character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/' || c == '=';
}

// Standard Base64 that skips characters outside the alphabet.
std::optional<std::string> decodeBase64SkippingUnknown(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (const char c : text) {
        if (isBase64Character(c)) {
            kept.push_back(c);
        }
    }
    return zelk::crypto::base64Decode(kept);
}

std::optional<std::string> decodeBase64Flexible(std::string_view text) {
    std::string normalized = replacingOccurrences(replacingOccurrences(text, "-", "+"), "_", "/");
    normalized = calculator::trimmed(normalized);
    const std::size_t count = zelk::unicode::codePoints(normalized).size();
    if (count % 4 != 0) {
        normalized.append(4 - count % 4, '=');
    }
    auto decoded = decodeBase64SkippingUnknown(normalized);
    if (!decoded || !zelk::unicode::isValidUtf8(*decoded)) {
        return std::nullopt;
    }
    return decoded;
}

bool isUnreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

std::string percentEncode(std::string_view text) {
    return zelk::crypto::percentEncoded(text, isUnreserved);
}

std::optional<std::string> percentDecode(std::string_view text) {
    const std::string spaced = replacingOccurrences(text, "+", " ");
    std::string out;
    for (std::size_t i = 0; i < spaced.size(); ++i) {
        if (spaced[i] != '%') {
            out.push_back(spaced[i]);
            continue;
        }
        if (i + 2 >= spaced.size()) {
            return std::nullopt;
        }
        const auto byte = zelk::crypto::hexByte(spaced[i + 1], spaced[i + 2]);
        if (!byte) {
            return std::nullopt;
        }
        out.push_back(static_cast<char>(*byte));
        i += 2;
    }
    if (!zelk::unicode::isValidUtf8(out)) {
        return std::nullopt;
    }
    return out;
}

std::optional<HexColorInfo> parseHexColor(std::string_view input) {
    std::string text = calculator::trimmed(input);
    if (calculator::startsWith(text, "#")) {
        text.erase(0, 1);
    } else if (calculator::startsWith(zelk::ascii::lowercased(text.substr(0, 2)), "0x")) {
        text.erase(0, 2);
    }
    if (text.size() == 3) {
        text = std::string{text[0], text[0], text[1], text[1], text[2], text[2]};
    }
    if (text.size() != 6) {
        return std::nullopt;
    }
    std::array<int, 3> channel{};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto byte = zelk::crypto::hexByte(text[2 * i], text[2 * i + 1]);
        if (!byte) {
            return std::nullopt;
        }
        channel[i] = *byte;
    }
    const double r = channel[0] / 255.0;
    const double g = channel[1] / 255.0;
    const double b = channel[2] / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double diff = max - min;
    const double lightness = (max + min) / 2;
    double hue = 0;
    double saturation = 0;
    if (diff > 0.00001) {
        saturation = lightness > 0.5 ? diff / (2 - max - min) : diff / (max + min);
        if (max == r) {
            hue = 60 * ((g - b) / diff + (g < b ? 6 : 0));
        } else if (max == g) {
            hue = 60 * ((b - r) / diff + 2);
        } else {
            hue = 60 * ((r - g) / diff + 4);
        }
    }
    return HexColorInfo{
        "#" + zelk::crypto::hexUpper(std::string{static_cast<char>(channel[0]), static_cast<char>(channel[1]),
                                                 static_cast<char>(channel[2])}),
        fmt::format("rgb({}, {}, {})", channel[0], channel[1], channel[2]),
        fmt::format("hsl({:.0f}°, {:.0f}%, {:.0f}%)", hue, saturation * 100, lightness * 100),
        fmt::format("Color(red: {:.3f}, green: {:.3f}, blue: {:.3f})", r, g, b),
    };
}

// Unbiased draws below a bound from the secure source, fetched in one batch instead of one
// system call per character. Without secure bytes there is no draw: never a weaker source.
class SecureDraws {
  public:
    std::optional<std::uint32_t> below(std::uint32_t bound) {
        // Values at or above the largest multiple of `bound` would favour the small results.
        const std::uint64_t span = std::uint64_t{1} << 32;
        const std::uint64_t limit = span - span % bound;
        while (true) {
            const auto value = next();
            if (!value) {
                return std::nullopt;
            }
            if (*value < limit) {
                return static_cast<std::uint32_t>(*value % bound);
            }
        }
    }

  private:
    std::optional<std::uint64_t> next() {
        if (offset_ + 4 > bytes_.size()) {
            auto fresh = zelk::crypto::secureRandomBytes(256);
            if (!fresh) {
                return std::nullopt;
            }
            bytes_ = std::move(*fresh);
            offset_ = 0;
        }
        std::uint64_t value = 0;
        for (int k = 0; k < 4; ++k) {
            value = (value << 8) | bytes_[offset_++];
        }
        return value;
    }

    std::vector<std::uint8_t> bytes_;
    std::size_t offset_ = 0;
};

std::optional<std::int64_t> passwordLength(std::string_view argument) {
    if (argument.empty()) {
        return 20;
    }
    if (argument.front() == '+') {
        argument.remove_prefix(1);
        if (!argument.empty() && argument.front() == '-') {
            return std::nullopt;
        }
    }
    std::int64_t length = 0;
    const auto [end, error] = std::from_chars(argument.data(), argument.data() + argument.size(), length);
    if (error != std::errc() || end != argument.data() + argument.size() || length < 8 || length > 64) {
        return std::nullopt;
    }
    return length;
}

std::size_t wordCount(std::string_view text) {
    std::size_t words = 0;
    bool inWord = false;
    for (const char32_t c : zelk::unicode::codePoints(text)) {
        const bool space = zelk::unicode::isWhitespace(c);
        if (!space && !inWord) {
            ++words;
        }
        inWord = !space;
    }
    return words;
}

std::int64_t wholeSeconds(zelk::Date now) {
    return std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
}

std::optional<CalculationResult> uuidTool(const std::string& expression, const UuidProvider& provider) {
    std::string text;
    if (provider) {
        text = provider();
    } else {
        const auto uuid = zelk::crypto::Uuid::random();
        if (!uuid) {
            return std::nullopt;
        }
        text = zelk::ascii::lowercased(uuid->string());
    }
    return toolResult(expression, std::move(text), "UUID v4 (RFC 4122)");
}

std::optional<CalculationResult> colorTool(const std::string& expression, const std::string& argument) {
    const auto color = parseHexColor(argument);
    if (!color) {
        return std::nullopt;
    }
    return CalculationResult{expression, color->rgb + " · " + color->hsl, color->rgb,
                             CalculationKind::developerTool, color->normalizedHex + " · " + color->swiftUI};
}

std::optional<CalculationResult> lengthTool(const std::string& expression, const std::string& argument) {
    const std::string chars = fmt::format("{}", zelk::unicode::graphemeCount(argument));
    return CalculationResult{
        expression,
        fmt::format("{} chars · {} words · {} bytes", chars, wordCount(argument), argument.size()), chars,
        CalculationKind::developerTool, "Text Length & UTF-8 Byte Counter"};
}

std::optional<CalculationResult> jsonTool(const std::string& expression, const std::string& argument) {
    if (!zelk::json::bracketNestingAtMost(argument, maximumJsonDepth)) {
        return std::nullopt;
    }
    try {
        const auto document = zelk::json::parse(argument);
        if (!document) {
            return std::nullopt;
        }
        std::string compact = zelk::json::write(*document, zelk::json::Style::compactSorted);
        const std::size_t bytes = compact.size();
        return toolResult(expression, std::move(compact), fmt::format("Valid JSON ({} B minified)", bytes));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<CalculationResult> passwordTool(const std::string& expression, const std::string& argument) {
    const auto length = passwordLength(argument);
    if (!length) {
        return std::nullopt;
    }
    auto password = generateSecurePassword(*length);
    if (!password) {
        return std::nullopt;
    }
    return toolResult(expression, std::move(*password),
                      fmt::format("CSPRNG Password ({} chars · SecRandomCopyBytes)", *length));
}

// Tools that need an argument, by command word.
std::optional<CalculationResult> argumentTool(const std::string& command, const std::string& expression,
                                              const std::string& argument) {
    if (command == "b64" || command == "base64") {
        std::string encoded = zelk::crypto::base64Encode(argument);
        const std::size_t length = encoded.size();
        return toolResult(expression, std::move(encoded),
                          fmt::format("Base64 Encode ({} B → {} chars)", argument.size(), length));
    }
    if (command == "unb64" || command == "b64d" || command == "base64decode") {
        auto decoded = decodeBase64Flexible(argument);
        if (!decoded) {
            return std::nullopt;
        }
        const std::size_t bytes = decoded->size();
        return toolResult(expression, std::move(*decoded),
                          fmt::format("Base64 Decode ({} bytes UTF-8)", bytes));
    }
    if (command == "sha256") {
        return toolResult(expression, zelk::crypto::sha256Hex(argument), "SHA-256 Digest (64 hex chars)");
    }
    if (command == "sha512") {
        return toolResult(expression, zelk::crypto::sha512Hex(argument), "SHA-512 Digest (128 hex chars)");
    }
    if (command == "md5") {
        return toolResult(expression, zelk::crypto::md5Hex(argument), "MD5 Checksum (32 hex chars)");
    }
    if (command == "url" || command == "urlencode") {
        return toolResult(expression, percentEncode(argument), "URL Percent-Encode");
    }
    if (command == "unurl" || command == "urldecode") {
        auto decoded = percentDecode(argument);
        if (!decoded) {
            return std::nullopt;
        }
        return toolResult(expression, std::move(*decoded), "URL Percent-Decode");
    }
    if (command == "color" || command == "hex") {
        return colorTool(expression, argument);
    }
    if (command == "slug") {
        std::string slug = slugify(argument);
        if (slug.empty()) {
            return std::nullopt;
        }
        return toolResult(expression, std::move(slug), "URL Slug");
    }
    if (command == "len" || command == "count") {
        return lengthTool(expression, argument);
    }
    if (command == "json") {
        return jsonTool(expression, argument);
    }
    return std::nullopt;
}

bool takesArgument(const std::string& command) {
    static constexpr std::array<std::string_view, 18> words{
        "b64",       "base64", "unb64",     "b64d",  "base64decode", "sha256", "sha512", "md5",   "url",
        "urlencode", "unurl",  "urldecode", "color", "hex",          "slug",   "len",    "count", "json"};
    for (const std::string_view word : words) {
        if (word == command) {
            return true;
        }
    }
    return false;
}

} // namespace

std::span<const CommandHelp> availableCommands() {
    return helpRows;
}

std::optional<CalculationResult> evaluate(std::string_view query, zelk::Date now,
                                          const UuidProvider& uuidProvider) {
    const std::string expression = calculator::trimmed(query);
    if (expression.empty() || !zelk::unicode::isValidUtf8(expression)) {
        return std::nullopt;
    }
    const Query parts = splitQuery(expression);
    const std::string& command = parts.command;
    const std::string& argument = parts.argument;
    if (command == "uuid" || command == "uuid4") {
        return argument.empty() ? uuidTool(expression, uuidProvider) : std::nullopt;
    }
    if (command == "epoch" || command == "unix") {
        if (!argument.empty()) {
            return std::nullopt;
        }
        const std::string seconds = fmt::format("{}", wholeSeconds(now));
        return toolResult(expression, seconds, "Unix Epoch (s) · " + zelk::iso8601::formatSeconds(now));
    }
    if (command == "iso" || command == "iso8601") {
        if (!argument.empty()) {
            return std::nullopt;
        }
        return toolResult(expression, zelk::iso8601::formatSeconds(now),
                          fmt::format("ISO-8601 UTC · epoch {}", wholeSeconds(now)));
    }
    if (command == "pass" || command == "password" || command == "pw") {
        return passwordTool(expression, argument);
    }
    if (!takesArgument(command) || argument.empty()) {
        return std::nullopt;
    }
    return argumentTool(command, expression, argument);
}

std::optional<std::string> generateSecurePassword(std::int64_t length) {
    const std::size_t size = static_cast<std::size_t>(std::clamp<std::int64_t>(length, 8, 64));
    const std::array<std::string_view, 4> pools{upperPool, lowerPool, digitPool, symbolPool};
    const std::string all =
        std::string(upperPool) + std::string(lowerPool) + std::string(digitPool) + std::string(symbolPool);
    SecureDraws random;
    std::string password;
    auto draw = [&](std::string_view pool) {
        const auto index = random.below(static_cast<std::uint32_t>(pool.size()));
        if (index) {
            password.push_back(pool[*index]);
        }
        return index.has_value();
    };
    for (const std::string_view pool : pools) {
        if (!draw(pool)) {
            return std::nullopt;
        }
    }
    while (password.size() < size) {
        if (!draw(all)) {
            return std::nullopt;
        }
    }
    for (std::size_t i = password.size() - 1; i >= 1; --i) {
        const auto j = random.below(static_cast<std::uint32_t>(i + 1));
        if (!j) {
            return std::nullopt;
        }
        if (*j != i) {
            std::swap(password[i], password[*j]);
        }
    }
    return password;
}

std::string slugify(std::string_view text) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 12> turkish{{
        {"İ", "I"},
        {"ı", "i"},
        {"ğ", "g"},
        {"Ğ", "G"},
        {"ü", "u"},
        {"Ü", "U"},
        {"ş", "s"},
        {"Ş", "S"},
        {"ö", "o"},
        {"Ö", "O"},
        {"ç", "c"},
        {"Ç", "C"},
    }};
    std::string replaced(text);
    for (const auto& [from, to] : turkish) {
        replaced = replacingOccurrences(replaced, from, to);
    }
    const std::string folded = zelk::unicode::lowercased(zelk::unicode::fold(replaced, true, true));
    std::u32string slug;
    bool lastWasSeparator = false;
    for (const char32_t c : zelk::unicode::codePoints(folded)) {
        if (zelk::unicode::isAlphanumeric(c)) {
            slug.push_back(c);
            lastWasSeparator = false;
        } else if (!slug.empty() && !lastWasSeparator) {
            slug.push_back(U'-');
            lastWasSeparator = true;
        }
    }
    if (!slug.empty() && slug.back() == U'-') {
        slug.pop_back();
    }
    return zelk::unicode::fromCodePoints(slug);
}

} // namespace zelkora::DeveloperQuickToolsEngine
