#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ZelkPlatform/Formats/Json.hpp"
#include "Zelkbase/Localization/ZelkLanguage.hpp"

namespace zelk {

// How much of a studio an app shows: Easy (a clean, reduced interface), Pro (the full studio) and,
// in some apps, Ultra.
struct ZelkExperienceMode {
    enum Value { easy, pro, ultra };

    constexpr ZelkExperienceMode(Value v) : value(v) {}

    // The case name; also the identifier.
    std::string_view rawValue() const;
    std::string_view id() const { return rawValue(); }
    // Exact, case-sensitive.
    static std::optional<ZelkExperienceMode> fromRawValue(std::string_view raw);
    static std::span<const ZelkExperienceMode> allCases();
    static const std::vector<ZelkExperienceMode>& twoTier();
    static const std::vector<ZelkExperienceMode>& threeTier();

    std::string_view titleEN() const;
    std::string_view titleTR() const;
    // The platform's system-image name of the mode's symbol.
    std::string_view symbolName() const;
    std::string title(ZelkLanguage language) const;

    bool isEasy() const { return value == easy; }
    bool isAtLeastPro() const { return value == pro || value == ultra; }
    bool isUltra() const { return value == ultra; }

    // The mode after this one in `list`, wrapping at the end; the list's first mode when this one
    // is not in it. An empty list stands for twoTier.
    ZelkExperienceMode next(const std::vector<ZelkExperienceMode>& list) const;
    // This mode when `allowed` holds it; Ultra falls back to Pro where Pro is allowed; otherwise
    // the first allowed mode. An empty `allowed` allows nothing and gives Easy.
    ZelkExperienceMode clamped(const std::vector<ZelkExperienceMode>& allowed) const;

    json::Value toJson() const;
    // Strict: any text other than the three raw values throws json::DecodeError.
    static ZelkExperienceMode fromJson(const json::Value& value);

    friend bool operator==(ZelkExperienceMode, ZelkExperienceMode) = default;

    Value value;
};

} // namespace zelk

template <>
struct std::hash<zelk::ZelkExperienceMode> {
    std::size_t operator()(zelk::ZelkExperienceMode mode) const noexcept {
        return std::hash<int>{}(static_cast<int>(mode.value));
    }
};
