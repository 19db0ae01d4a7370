#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zelk {
struct ZelkLanguage;
}

namespace zelkora {

// The category of a palette row and of the palette's filter bar.
struct LaunchCategory {
    enum Value { calculator, quorraSuite, application, snippet, systemCommand, webSearch };

    constexpr LaunchCategory(Value v) : value(v) {}

    std::string_view rawValue() const;
    std::string_view id() const { return rawValue(); }
    static std::optional<LaunchCategory> fromRawValue(std::string_view raw);
    static std::span<const LaunchCategory> allCases();

    std::string_view labelEN() const;
    std::string_view labelTR() const;
    std::string_view symbolName() const;
    std::string label(zelk::ZelkLanguage language) const;

    friend bool operator==(LaunchCategory, LaunchCategory) = default;

    Value value;
};

} // namespace zelkora

template <>
struct std::hash<zelkora::LaunchCategory> {
    std::size_t operator()(zelkora::LaunchCategory category) const noexcept;
};
