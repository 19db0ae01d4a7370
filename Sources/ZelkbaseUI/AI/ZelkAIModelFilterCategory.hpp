#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Zelkbase/Localization/ZelkLanguage.hpp"

namespace zelk {

// The category chips of the settings card's model list; each keeps the rows of one kind.
struct ZelkAIModelFilterCategory {
    enum Value { all, halvero, cloud, local, installed, reasoning, vision };
    static constexpr std::size_t caseCount = 7;

    constexpr ZelkAIModelFilterCategory(Value v) : value(v) {}
    Value value;

    std::string_view rawValue() const;
    // Exact, case-sensitive.
    static std::optional<ZelkAIModelFilterCategory> fromRawValue(std::string_view raw);
    static std::span<const ZelkAIModelFilterCategory> allCases();

    // The chip's title; "Halvero" is a name and reads the same in every language.
    std::string title(ZelkLanguage language) const;

    friend bool operator==(ZelkAIModelFilterCategory, ZelkAIModelFilterCategory) = default;
};

} // namespace zelk

template <> struct std::hash<zelk::ZelkAIModelFilterCategory> {
    std::size_t operator()(zelk::ZelkAIModelFilterCategory category) const noexcept {
        return std::hash<std::string_view>{}(category.rawValue());
    }
};
