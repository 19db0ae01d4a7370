#include "ZelkoraCore/Models/WebSearchShortcut.hpp"

#include <array>

#include "ZelkPlatform/Crypto/Crypto.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "ZelkoraCore/Models/HashCombine.hpp"
#include "ZelkoraCore/Models/ModelCoding.hpp"
#include "ZelkoraCore/Models/TextReplacing.hpp"

namespace zelkora {
namespace {

constexpr std::string_view placeholder = "{query}";

bool isAsciiAlpha(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Built at compile time, so there is nothing to initialise lazily or guard across threads.
constexpr std::array<bool, 256> makeQueryAllowed() {
    std::array<bool, 256> allowed{};
    for (int c = 0; c < 256; ++c) {
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        allowed[static_cast<std::size_t>(c)] = alnum;
    }
    for (const char c : std::string_view("-._~!$'()*,;:@/?")) {
        allowed[static_cast<unsigned char>(c)] = true;
    }
    return allowed;
}
constexpr std::array<bool, 256> queryAllowed = makeQueryAllowed();

bool isQueryAllowed(unsigned char c) { return queryAllowed[c]; }

bool isUriCharacter(unsigned char c) {
    if (isAsciiAlpha(c) || isAsciiDigit(c)) {
        return true;
    }
    return std::string_view("-._~:/?#[]@!$&'()*+,;=").find(static_cast<char>(c)) != std::string_view::npos;
}

bool hasValidScheme(std::string_view text, std::size_t& afterColon) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || !isAsciiAlpha(static_cast<unsigned char>(text[0]))) {
        return false;
    }
    for (std::size_t i = 1; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!isAsciiAlpha(c) && !isAsciiDigit(c) && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    afterColon = colon + 1;
    return true;
}

} // namespace

std::string percentEncodeQuery(std::string_view text) {
    return zelk::crypto::percentEncoded(text, isQueryAllowed);
}

bool isAbsoluteURL(std::string_view text) {
    std::size_t i = 0;
    if (!hasValidScheme(text, i)) {
        return false;
    }
    bool seenFragment = false;
    for (; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '%') {
            if (i + 2 >= text.size() || !zelk::crypto::hexByte(text[i + 1], text[i + 2])) {
                return false;
            }
            i += 2;
            continue;
        }
        if (c == '#') {
            if (seenFragment) {
                return false;
            }
            seenFragment = true;
            continue;
        }
        if (!isUriCharacter(c)) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> WebSearchShortcut::resolvedURL(std::string_view query) const {
    const std::string encoded = percentEncodeQuery(zelk::unicode::trimWhitespaceAndNewlines(query));
    std::string address = urlTemplate.find(placeholder) != std::string::npos
                              ? replacingOccurrences(urlTemplate, placeholder, encoded)
                              : urlTemplate + encoded;
    if (!isAbsoluteURL(address)) {
        return std::nullopt;
    }
    return address;
}

std::string WebSearchShortcut::frecencyKey() const { return "web:" + zelk::unicode::lowercased(keyword); }

zelk::json::Value WebSearchShortcut::toJson() const {
    zelk::json::Value value = zelk::json::Value::object();
    value["id"] = id.string();
    value["keyword"] = keyword;
    value["title"] = title;
    value["urlTemplate"] = urlTemplate;
    return value;
}

WebSearchShortcut WebSearchShortcut::fromJson(const zelk::json::Value& value) {
    using namespace zelk::json;
    WebSearchShortcut shortcut;
    shortcut.id = requireUuid(value, "id");
    shortcut.keyword = requireString(value, "keyword");
    shortcut.title = requireString(value, "title");
    shortcut.urlTemplate = requireString(value, "urlTemplate");
    return shortcut;
}

} // namespace zelkora

std::size_t std::hash<zelkora::WebSearchShortcut>::operator()(const zelkora::WebSearchShortcut& shortcut) const noexcept {
    std::size_t seed = 0;
    zelkora::hashCombine(seed, zelkora::uuidHash(shortcut.id));
    zelkora::hashCombine(seed, shortcut.keyword);
    zelkora::hashCombine(seed, shortcut.title);
    zelkora::hashCombine(seed, shortcut.urlTemplate);
    return seed;
}
