#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "ZelkPlatform/Formats/Json.hpp"
#include "Zelkbase/Appearance/ZelkGlassTokens.hpp"

namespace zelk {

// The nine named colour palettes of the family's interface.
struct ZelkProductPalette {
    enum Value { deepViolet, deepCrimson, deepAmber, deepEmerald, deepCobalt, deepIndigo, deepAbyss, deepCoral, deepCyan };

    constexpr ZelkProductPalette(Value v) : value(v) {}

    std::string_view rawValue() const;
    // Exact, case-sensitive.
    static std::optional<ZelkProductPalette> fromRawValue(std::string_view raw);
    static std::span<const ZelkProductPalette> allCases();

    // Opaque.
    ZelkRGBA accentColor() const;

    json::Value toJson() const;
    // Strict: any text other than the nine raw values throws json::DecodeError; there is no
    // fallback palette.
    static ZelkProductPalette fromJson(const json::Value& value);

    friend bool operator==(ZelkProductPalette, ZelkProductPalette) = default;

    Value value;
};

} // namespace zelk

template <>
struct std::hash<zelk::ZelkProductPalette> {
    std::size_t operator()(zelk::ZelkProductPalette palette) const noexcept {
        return std::hash<int>{}(static_cast<int>(palette.value));
    }
};
