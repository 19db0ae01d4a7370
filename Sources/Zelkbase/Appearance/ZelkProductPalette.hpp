#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "ZelkPlatform/Formats/Json.hpp"
#include "Zelkbase/Appearance/ZelkAtmospherePalette.hpp"
#include "Zelkbase/Appearance/ZelkBackgroundAtmosphere.hpp"
#include "Zelkbase/Appearance/ZelkGlassTokens.hpp"

namespace zelk {

// The three stops of a palette's ground gradient, from the top-left corner through the middle to
// the bottom-right corner.
struct ZelkGroundStops {
    ZelkRGBA topLeft;
    ZelkRGBA middle;
    ZelkRGBA bottomRight;

    friend constexpr bool operator==(const ZelkGroundStops&, const ZelkGroundStops&) = default;
};

// A ground stop as three numbers, for callers that build gradients from plain numbers.
struct ZelkRGBTriple {
    double r = 0;
    double g = 0;
    double b = 0;

    friend constexpr bool operator==(const ZelkRGBTriple&, const ZelkRGBTriple&) = default;
};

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
    // Opaque.
    ZelkGroundStops groundStops() const;
    // The ground stops rounded to three decimals, in the order topLeft, middle, bottomRight; a
    // constant list.
    std::span<const ZelkRGBTriple, 3> rgbStops() const;
    ZelkAtmospherePalette atmospherePalette() const;
    // The backdrop layout this palette prefers; never `automatic`.
    ZelkBackgroundAtmosphere defaultAtmosphere() const;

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
