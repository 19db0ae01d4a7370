#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "ZelkPlatform/Crypto/Crypto.hpp"
#include "ZelkPlatform/Formats/Json.hpp"

namespace zelkora {

// A keyword that sends a query to a web site through a URL template holding "{query}".
struct WebSearchShortcut {
    zelk::crypto::Uuid id;
    std::string keyword;
    std::string title;
    std::string urlTemplate;

    // The template with the trimmed, percent-encoded query in place of every "{query}" (or
    // appended when there is none); absent when the result is not an absolute URL.
    std::optional<std::string> resolvedURL(std::string_view query) const;

    // "web:" + the keyword in lower case.
    std::string frecencyKey() const;

    zelk::json::Value toJson() const;
    static WebSearchShortcut fromJson(const zelk::json::Value& value);

    friend bool operator==(const WebSearchShortcut&, const WebSearchShortcut&) = default;
};

// The query encoding of resolvedURL: RFC 3986 query characters stay, except & = + (and #),
// everything else is written as %XX of its UTF-8 bytes.
std::string percentEncodeQuery(std::string_view text);

// True for an absolute URI: a scheme, ":", and only characters RFC 3986 allows (with valid
// percent escapes).
bool isAbsoluteURL(std::string_view text);

} // namespace zelkora

template <>
struct std::hash<zelkora::WebSearchShortcut> {
    std::size_t operator()(const zelkora::WebSearchShortcut& shortcut) const noexcept;
};
