#pragma once

// The backdrop's view of the product palette: its five backdrop colours and its preferred layout.
// These two types belong with the palette in Zelkbase/Appearance; they are spelled here with the
// same names, members and order so that the backdrop builds on its own. Reconciling means: this
// header includes Zelkbase/Appearance/ZelkAtmospherePalette.hpp and ZelkBackgroundAtmosphere.hpp
// instead of declaring the two types, and the two functions below return the palette's
// `atmospherePalette()` and `defaultAtmosphere()`.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "Zelkbase/Appearance/ZelkProductPalette.hpp"

namespace zelk {

struct ZelkAtmospherePalette {
    std::uint32_t abyssHex = 0;
    std::uint32_t shadowHex = 0;
    std::uint32_t primaryBloomHex = 0;
    std::uint32_t secondaryBloomHex = 0;
    std::uint32_t ambientLiftHex = 0;

    friend constexpr bool operator==(const ZelkAtmospherePalette&, const ZelkAtmospherePalette&) = default;
};

struct ZelkBackgroundAtmosphere {
    enum Value { automatic, sidebarBloom, auroraCanopy, horizonDrift, cornerSanctuary, stageSpotlight };

    constexpr ZelkBackgroundAtmosphere(Value v) : value(v) {}

    std::string_view rawValue() const;
    static std::optional<ZelkBackgroundAtmosphere> fromRawValue(std::string_view raw);
    static std::span<const ZelkBackgroundAtmosphere> allCases();

    friend bool operator==(ZelkBackgroundAtmosphere, ZelkBackgroundAtmosphere) = default;

    Value value;
};

namespace backdrop {

ZelkAtmospherePalette atmospherePalette(ZelkProductPalette palette);
ZelkBackgroundAtmosphere defaultAtmosphere(ZelkProductPalette palette);

} // namespace backdrop
} // namespace zelk
