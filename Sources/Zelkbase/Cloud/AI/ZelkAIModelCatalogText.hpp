#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ZelkPlatform/Formats/Json.hpp"
#include "Zelkbase/Localization/ZelkLanguage.hpp"

// The catalog's two-language texts. Strict like every catalog record: both sides are required.
namespace zelk {

struct ZelkAILocalizedText {
    std::string tr;
    std::string en;

    // Turkish shows the Turkish side, every other language the English one; an empty side gives
    // way to the other (a text of spaces is not empty).
    std::string resolved(ZelkLanguage language) const;

    static ZelkAILocalizedText fromJson(const json::Value& object);
    json::Value toJson() const;
    friend bool operator==(const ZelkAILocalizedText&, const ZelkAILocalizedText&) = default;
};

struct ZelkAILocalizedList {
    std::vector<std::string> tr;
    std::vector<std::string> en;

    // As for texts, whole lists: entries are never mixed from both sides.
    std::vector<std::string> resolved(ZelkLanguage language) const;

    static ZelkAILocalizedList fromJson(const json::Value& object);
    json::Value toJson() const;
    friend bool operator==(const ZelkAILocalizedList&, const ZelkAILocalizedList&) = default;
};

} // namespace zelk

template <> struct std::hash<zelk::ZelkAILocalizedText> {
    std::size_t operator()(const zelk::ZelkAILocalizedText& text) const noexcept;
};
template <> struct std::hash<zelk::ZelkAILocalizedList> {
    std::size_t operator()(const zelk::ZelkAILocalizedList& list) const noexcept;
};
