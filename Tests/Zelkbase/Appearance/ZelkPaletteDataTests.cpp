#include <gtest/gtest.h>

#include <cmath>

#include "Zelkbase/Appearance/ZelkAtmospherePalette.hpp"
#include "Zelkbase/Appearance/ZelkBackgroundAtmosphere.hpp"
#include "Zelkbase/Appearance/ZelkProductPalette.hpp"

namespace zelk {
namespace {

using P = ZelkProductPalette;
using A = ZelkBackgroundAtmosphere;

struct PaletteExpectation {
    P palette;
    std::uint32_t topLeft, middle, bottomRight;
    ZelkAtmospherePalette atmosphere;
    A layout;
};

// One row per palette straight from the published tables, so a shifted or swapped row shows.
const PaletteExpectation expectations[] = {
    {P::deepViolet, 0x462A7D, 0x311F59, 0x1D133B, {0x0B061C, 0x160D33, 0x6E1FA0, 0x531D94, 0x933CC4}, A::sidebarBloom},
    {P::deepCrimson, 0x7A2248, 0x4A1634, 0x240D1D, {0x14050D, 0x240A19, 0x961A52, 0x7A164B, 0xC4336E}, A::sidebarBloom},
    {P::deepAmber, 0x783C1E, 0x4A2515, 0x24130C, {0x140A06, 0x24120B, 0x994216, 0x7D3212, 0xC76428}, A::horizonDrift},
    {P::deepEmerald, 0x156256, 0x103F3D, 0x0B2124, {0x041213, 0x072021, 0x11856F, 0x0D6F6A, 0x1FA68B}, A::auroraCanopy},
    {P::deepCobalt, 0x1D4E89, 0x16335E, 0x0D1C38, {0x040C1C, 0x0A1836, 0x1A5FC9, 0x154FA8, 0x3686E8}, A::cornerSanctuary},
    {P::deepIndigo, 0x24347A, 0x182356, 0x0D1433, {0x06081E, 0x0E133B, 0x3442C2, 0x2C34A6, 0x596AE3}, A::stageSpotlight},
    {P::deepAbyss, 0x1F4A5C, 0x153445, 0x0C1F2B, {0x040E15, 0x091D2B, 0x166A87, 0x125475, 0x2E8FAD}, A::horizonDrift},
    {P::deepCoral, 0x6E1F63, 0x471645, 0x240B26, {0x130614, 0x220B26, 0x941E7A, 0x7D1B6E, 0xC742A4}, A::stageSpotlight},
    {P::deepCyan, 0x0D5668, 0x0B3A4A, 0x07202B, {0x030F17, 0x071F2E, 0x0D7D99, 0x0B6882, 0x26A8C4}, A::auroraCanopy},
};

TEST(ZelkProductPalette, GroundStopsBackdropColoursAndLayoutPerPalette) {
    ASSERT_EQ(std::size(expectations), P::allCases().size());
    for (std::size_t index = 0; index < std::size(expectations); ++index) {
        const auto& row = expectations[index];
        SCOPED_TRACE(std::string(row.palette.rawValue()));
        EXPECT_EQ(P::allCases()[index], row.palette);
        const ZelkGroundStops stops = row.palette.groundStops();
        EXPECT_EQ(stops.topLeft, ZelkRGBA::fromHex(row.topLeft));
        EXPECT_EQ(stops.middle, ZelkRGBA::fromHex(row.middle));
        EXPECT_EQ(stops.bottomRight, ZelkRGBA::fromHex(row.bottomRight));
        EXPECT_EQ(row.palette.atmospherePalette(), row.atmosphere);
        EXPECT_EQ(row.palette.defaultAtmosphere(), row.layout);
        EXPECT_NE(row.palette.defaultAtmosphere(), A::automatic);
    }
}

TEST(ZelkProductPalette, RgbStopsAreTheGroundStopsToThreeDecimals) {
    for (const P palette : P::allCases()) {
        SCOPED_TRACE(std::string(palette.rawValue()));
        const auto stops = palette.groundStops();
        const ZelkRGBA colours[] = {stops.topLeft, stops.middle, stops.bottomRight};
        const auto triples = palette.rgbStops();
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(triples[i].r, std::round(colours[i].red * 1000) / 1000);
            EXPECT_EQ(triples[i].g, std::round(colours[i].green * 1000) / 1000);
            EXPECT_EQ(triples[i].b, std::round(colours[i].blue * 1000) / 1000);
        }
    }
    // A literal anchor, so a rounding rule that drifts in both places still fails.
    EXPECT_EQ(P(P::deepViolet).rgbStops()[0], (ZelkRGBTriple{0.275, 0.165, 0.49}));
    EXPECT_EQ(P(P::deepCyan).rgbStops()[2], (ZelkRGBTriple{0.027, 0.125, 0.169}));
}

TEST(ZelkAtmospherePalette, GettersAreOpaqueAndEveryFieldCountsForEquality) {
    const ZelkAtmospherePalette base = P(P::deepCobalt).atmospherePalette();
    EXPECT_EQ(base.abyss(), ZelkRGBA::fromHex(0x040C1C));
    EXPECT_EQ(base.shadow(), ZelkRGBA::fromHex(0x0A1836));
    EXPECT_EQ(base.primaryBloom(), ZelkRGBA::fromHex(0x1A5FC9));
    EXPECT_EQ(base.secondaryBloom(), ZelkRGBA::fromHex(0x154FA8));
    EXPECT_EQ(base.ambientLift(), (ZelkRGBA{0x36 / 255.0, 0x86 / 255.0, 0xE8 / 255.0, 1.0}));
    ZelkAtmospherePalette other = base;
    EXPECT_EQ(other, base);
    other.ambientLiftHex ^= 1;
    EXPECT_NE(other, base);
    other = base;
    other.abyssHex ^= 1;
    EXPECT_NE(other, base);
}

TEST(ZelkBackgroundAtmosphere, RawValuesRoundTripExactly) {
    ASSERT_EQ(A::allCases().size(), 6u);
    for (const A atmosphere : A::allCases()) {
        EXPECT_EQ(A::fromRawValue(atmosphere.rawValue()), atmosphere);
    }
    EXPECT_EQ(A(A::cornerSanctuary).rawValue(), "cornerSanctuary");
    EXPECT_FALSE(A::fromRawValue("SidebarBloom").has_value());
    EXPECT_FALSE(A::fromRawValue("").has_value());
}

} // namespace
} // namespace zelk
