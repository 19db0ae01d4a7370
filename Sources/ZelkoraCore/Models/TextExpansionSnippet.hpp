#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ZelkPlatform/Crypto/Crypto.hpp"
#include "ZelkPlatform/Formats/Json.hpp"

namespace zelkora {

// A snippet that the text expander replaces when its trigger is typed. The expansion text is
// `templateText` in C++ (`template` is a keyword); its JSON key stays "template".
struct TextExpansionSnippet {
    zelk::crypto::Uuid id;
    std::string trigger;
    std::string title;
    std::string templateText;
    std::int64_t usageCount = 0;
    bool isEnabled = true;

    // "snippet:" + the identifier's upper-case canonical text.
    std::string frecencyKey() const;

    zelk::json::Value toJson() const;
    static TextExpansionSnippet fromJson(const zelk::json::Value& value);

    friend bool operator==(const TextExpansionSnippet&, const TextExpansionSnippet&) = default;
};

} // namespace zelkora

template <>
struct std::hash<zelkora::TextExpansionSnippet> {
    std::size_t operator()(const zelkora::TextExpansionSnippet& snippet) const noexcept;
};
