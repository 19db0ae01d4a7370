#pragma once

#include <cstdint>

namespace zelk {

// An sRGB colour with components in 0...1, as plain data; views turn it into their own colour type.
struct ZelkRGBA {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    // From 0xRRGGBB; the top byte is ignored and the opacity is passed through unchanged.
    static constexpr ZelkRGBA fromHex(std::uint32_t hex, double opacity = 1.0) {
        return {static_cast<double>((hex >> 16) & 0xFF) / 255.0, static_cast<double>((hex >> 8) & 0xFF) / 255.0,
                static_cast<double>(hex & 0xFF) / 255.0, opacity};
    }
    static constexpr ZelkRGBA white(double opacity) { return {1.0, 1.0, 1.0, opacity}; }

    friend constexpr bool operator==(const ZelkRGBA&, const ZelkRGBA&) = default;
};

// The fixed colours of the family's dark glass look.
namespace ZelkGlassTokens {

const ZelkRGBA& surface1();
const ZelkRGBA& surface2();
const ZelkRGBA& surface3();
const ZelkRGBA& borderSubtle();
const ZelkRGBA& borderStrong();
const ZelkRGBA& textPrimary();
const ZelkRGBA& textSecondary();
const ZelkRGBA& textMuted();
const ZelkRGBA& success();
const ZelkRGBA& warning();
const ZelkRGBA& danger();
const ZelkRGBA& accentViolet();
const ZelkRGBA& accentCyan();

} // namespace ZelkGlassTokens

} // namespace zelk
