#pragma once

#include <map>
#include <string>

#include "ZelkPlatform/Formats/Json.hpp"

namespace zelk {

// A language pack document. Only `strings` and `templates` take part in lookups; the other
// fields describe the pack.
struct ZelkLocalizationPack {
    std::string code;
    std::string nativeName;
    std::string englishName;
    bool isRTL = false;
    std::map<std::string, std::string> strings;
    std::map<std::string, std::string> templates;

    // Every key is optional (missing or null takes the default); a present value of the wrong
    // type fails the document.
    static ZelkLocalizationPack fromJson(const json::Value& value);
    json::Value toJson() const;

    friend bool operator==(const ZelkLocalizationPack&, const ZelkLocalizationPack&) = default;
};

// A flat object of text to text; throws json::DecodeError when the value is not an object or
// any value is not a string.
std::map<std::string, std::string> decodeFlatStrings(const json::Value& value);

} // namespace zelk
