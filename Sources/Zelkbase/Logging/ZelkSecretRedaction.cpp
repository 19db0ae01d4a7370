#include "Zelkbase/Logging/ZelkSecretRedaction.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "ZelkPlatform/Text/AsciiText.hpp"
#include "ZelkPlatform/Text/IcuRegex.hpp"

namespace zelk::ZelkSecretRedaction {
namespace {

enum class Scanner { none, bearer, assignment, jsonPair };

struct Rule {
    const char* pattern;
    const char* replacement;
    // Lower-case ASCII words one of which every match contains; a message without any of them
    // skips the expression.
    std::array<std::string_view, 4> triggers;
    Scanner asciiScanner = Scanner::none;
};

// The vendor key prefixes are the two most common ones that reach logs: "sk-" keys and "AIza" keys.
constexpr Rule kRules[] = {
    {R"re((?i)(bearer\s+)[A-Za-z0-9._\-]{8,})re", "$1[REDACTED]", {"bearer"}, Scanner::bearer},
    {R"re(\b(sk-[A-Za-z0-9_\-]{10,})\b)re", "[REDACTED_KEY]", {"sk-"}},
    {R"re(\b(AIza[0-9A-Za-z\-_]{16,})\b)re", "[REDACTED_KEY]", {"aiza"}},
    {R"re((?i)((?:api[_-]?key|token|secret|password)\s*[=:]\s*)[^\s,;"']+)re", "$1[REDACTED]",
     {"key", "token", "secret", "password"}, Scanner::assignment},
    // The same secrets written as JSON, where a quote stands between the key word and the colon.
    {R"re((?i)("[^"\\]*?(?:api[_-]?key|token|secret|password)"\s*:\s*")(?:[^"\\]|\\.)*")re", "$1[REDACTED]\"",
     {"key", "token", "secret", "password"}, Scanner::jsonPair},
};

// Compiled the first time an expression is to run, which plain-ASCII messages without a trigger
// word never ask for: the regular-expression engine stays out of memory for a program whose log
// holds nothing secret-looking. One entry a rule, in the rules' order; a pattern that does not
// compile is left empty rather than failing a log call.
const std::vector<std::optional<platform::IcuRegex>>& compiledExpressions() {
    static const std::vector<std::optional<platform::IcuRegex>> expressions = [] {
        std::vector<std::optional<platform::IcuRegex>> compiled;
        for (const Rule& rule : kRules) {
            compiled.emplace_back();
            try {
                compiled.back().emplace(rule.pattern);
            } catch (const platform::IcuRegexError&) {
            }
        }
        return compiled;
    }();
    return expressions;
}

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Only for ASCII text: case-insensitive matching folds some non-ASCII letters onto ASCII ones
// (the Kelvin sign matches "k"), so such text always runs every expression.
bool mayMatch(const Rule& rule, const std::string& loweredAscii) {
    return std::any_of(rule.triggers.begin(), rule.triggers.end(), [&](std::string_view trigger) {
        return !trigger.empty() && loweredAscii.find(trigger) != std::string::npos;
    });
}

void applyExpression(std::size_t rule, std::string& text) {
    const auto& expression = compiledExpressions()[rule];
    if (!expression) {
        return;
    }
    if (auto replaced = expression->replaceAll(text, kRules[rule].replacement)) {
        text = std::move(*replaced);
    }
}

// ASCII members of ICU's \s, and the characters "." does not match.
bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isLineEnd(char c) { return c >= '\n' && c <= '\r'; }

bool hasWordAt(std::string_view lowered, std::size_t at, std::string_view word) {
    return lowered.substr(at, word.size()) == word;
}

// The length of a secret key word (api[_-]?key, token, secret, password) starting at `at`, or 0.
std::size_t keyWordAt(std::string_view lowered, std::size_t at) {
    // Dispatching on the first letter keeps the scan to one comparison for most positions.
    switch (lowered[at]) {
    case 'a': {
        if (!hasWordAt(lowered, at, "api")) {
            return 0;
        }
        const std::size_t end = at + 3;
        if (end < lowered.size() && (lowered[end] == '_' || lowered[end] == '-') && hasWordAt(lowered, end + 1, "key")) {
            return 7;
        }
        return hasWordAt(lowered, end, "key") ? 6 : 0;
    }
    case 't':
        return hasWordAt(lowered, at, "token") ? 5 : 0;
    case 's':
        return hasWordAt(lowered, at, "secret") ? 6 : 0;
    case 'p':
        return hasWordAt(lowered, at, "password") ? 8 : 0;
    default:
        return 0;
    }
}

std::size_t skipSpaces(std::string_view text, std::size_t at) {
    while (at < text.size() && isSpace(text[at])) {
        ++at;
    }
    return at;
}

// keyword \s* [=:] \s* then a value of characters other than white space , ; " '
// Returns the end of the kept prefix and of the whole match.
std::optional<std::pair<std::size_t, std::size_t>> assignmentAt(std::string_view text, std::string_view lowered,
                                                                std::size_t at) {
    const std::size_t word = keyWordAt(lowered, at);
    if (word == 0) {
        return std::nullopt;
    }
    std::size_t position = skipSpaces(text, at + word);
    if (position >= text.size() || (text[position] != '=' && text[position] != ':')) {
        return std::nullopt;
    }
    const std::size_t kept = skipSpaces(text, position + 1);
    std::size_t end = kept;
    while (end < text.size() && !isSpace(text[end]) && text[end] != ',' && text[end] != ';' && text[end] != '"' &&
           text[end] != '\'') {
        ++end;
    }
    if (end == kept) {
        return std::nullopt;
    }
    return std::pair{kept, end};
}

bool isCredentialCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
}

// bearer \s+ then at least eight credential characters.
std::optional<std::pair<std::size_t, std::size_t>> bearerAt(std::string_view text, std::string_view lowered,
                                                            std::size_t at) {
    if (lowered[at] != 'b' || !hasWordAt(lowered, at, "bearer")) {
        return std::nullopt;
    }
    const std::size_t kept = skipSpaces(text, at + 6);
    if (kept == at + 6) {
        return std::nullopt;
    }
    std::size_t end = kept;
    while (end < text.size() && isCredentialCharacter(text[end])) {
        ++end;
    }
    if (end - kept < 8) {
        return std::nullopt;
    }
    return std::pair{kept, end};
}

bool endsWithKeyWord(std::string_view lowered) {
    for (std::string_view word : {std::string_view("apikey"), std::string_view("api_key"), std::string_view("api-key"),
                                  std::string_view("token"), std::string_view("secret"), std::string_view("password")}) {
        if (lowered.ends_with(word)) {
            return true;
        }
    }
    return false;
}

// "…keyword" \s* : \s* "value with \-escapes"
// Returns the end of the kept prefix (after the value's opening quote) and of the whole match.
std::optional<std::pair<std::size_t, std::size_t>> jsonPairAt(std::string_view text, std::string_view lowered,
                                                              std::size_t at) {
    if (text[at] != '"') {
        return std::nullopt;
    }
    const std::size_t close = text.find('"', at + 1);
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view key = lowered.substr(at + 1, close - at - 1);
    if (key.find('\\') != std::string_view::npos || !endsWithKeyWord(key)) {
        return std::nullopt;
    }
    std::size_t position = skipSpaces(text, close + 1);
    if (position >= text.size() || text[position] != ':') {
        return std::nullopt;
    }
    position = skipSpaces(text, position + 1);
    if (position >= text.size() || text[position] != '"') {
        return std::nullopt;
    }
    const std::size_t kept = position + 1;
    for (std::size_t i = kept; i < text.size(); ++i) {
        if (text[i] == '"') {
            return std::pair{kept, i + 1};
        }
        if (text[i] == '\\') {
            if (i + 1 >= text.size() || isLineEnd(text[i + 1])) {
                return std::nullopt;
            }
            ++i;
        }
    }
    return std::nullopt;
}

// Leftmost, non-overlapping replacement, as an expression's replaceAll does it.
std::string scanAscii(Scanner scanner, std::string_view text) {
    const std::string lowered = ascii::lowercased(text);
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto match = scanner == Scanner::bearer       ? bearerAt(text, lowered, i)
                           : scanner == Scanner::assignment ? assignmentAt(text, lowered, i)
                                                            : jsonPairAt(text, lowered, i);
        if (!match) {
            out += text[i++];
            continue;
        }
        out.append(text.substr(i, match->first - i));
        out += scanner == Scanner::jsonPair ? "[REDACTED]\"" : "[REDACTED]";
        i = match->second;
    }
    return out;
}

} // namespace

std::string redact(std::string_view text) {
    if (!isAscii(text)) {
        return redactWithExpressions(text);
    }
    std::string current(text);
    std::string lowered = ascii::lowercased(current);
    for (std::size_t i = 0; i < std::size(kRules); ++i) {
        // Each rule sees what the rules before it left, so its trigger words are looked up there.
        if (!mayMatch(kRules[i], lowered)) {
            continue;
        }
        if (kRules[i].asciiScanner != Scanner::none) {
            current = scanAscii(kRules[i].asciiScanner, current);
        } else {
            applyExpression(i, current);
        }
        lowered = ascii::lowercased(current);
    }
    return current;
}

std::string redactWithExpressions(std::string_view text) {
    std::string current(text);
    for (std::size_t i = 0; i < std::size(kRules); ++i) {
        applyExpression(i, current);
    }
    return current;
}

} // namespace zelk::ZelkSecretRedaction
