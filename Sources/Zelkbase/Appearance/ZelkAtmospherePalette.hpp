#pragma once

#include <cstdint>

#include "Zelkbase/Appearance/ZelkGlassTokens.hpp"

namespace zelk {

// A palette's five backdrop colours, each 0xRRGGBB, from the darkest base tone to the brightest
// ambient glow.
struct ZelkAtmospherePalette {
    std::uint32_t abyssHex = 0;
    std::uint32_t shadowHex = 0;
    std::uint32_t primaryBloomHex = 0;
    std::uint32_t secondaryBloomHex = 0;
    std::uint32_t ambientLiftHex = 0;

    // Opaque, built like ZelkRGBA::fromHex.
    ZelkRGBA abyss() const;
    ZelkRGBA shadow() const;
    ZelkRGBA primaryBloom() const;
    ZelkRGBA secondaryBloom() const;
    ZelkRGBA ambientLift() const;

    friend constexpr bool operator==(const ZelkAtmospherePalette&, const ZelkAtmospherePalette&) = default;
};

} // namespace zelk
