#include <gtest/gtest.h>

#include "Zelkbase/Appearance/ZelkGlassTokens.hpp"
#include "Zelkbase/Appearance/ZelkProductPalette.hpp"

namespace zelk {
namespace {

TEST(ZelkGlassTokens, ColoursAreTheFixedValues) {
    EXPECT_EQ(ZelkGlassTokens::textPrimary(), (ZelkRGBA{1, 1, 1, 0.96}));
    EXPECT_EQ(ZelkGlassTokens::borderSubtle(), (ZelkRGBA{1, 1, 1, 0.14}));
    EXPECT_EQ(ZelkGlassTokens::success(), (ZelkRGBA{62 / 255.0, 230 / 255.0, 168 / 255.0, 1}));
    EXPECT_EQ(ZelkGlassTokens::danger(), ZelkRGBA::fromHex(0xFF647C));
    EXPECT_EQ(ZelkGlassTokens::accentViolet(), ZelkProductPalette(ZelkProductPalette::deepViolet).accentColor());
    EXPECT_EQ(ZelkGlassTokens::accentCyan(), ZelkProductPalette(ZelkProductPalette::deepCyan).accentColor());
    // The top byte of a hex colour is ignored; opacity passes through unclamped.
    EXPECT_EQ(ZelkRGBA::fromHex(0xAB3EE6A8), ZelkRGBA::fromHex(0x3EE6A8));
    EXPECT_EQ(ZelkRGBA::fromHex(0xFFFFFF, 1.5).alpha, 1.5);
}

} // namespace
} // namespace zelk
