#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "ZelkbaseUI/Design/Backdrop/ZelkAtmosphereComposer.hpp"

namespace zelk {
namespace {

using Atmosphere = ZelkBackgroundAtmosphere;

TEST(BackdropLayout, ResolutionFollowsExplicitThenFamilyThenPalette) {
    struct Case {
        Atmosphere atmosphere;
        ZelkProductPalette palette;
        std::optional<std::string> identifier;
        Atmosphere expected;
    };
    const Case cases[] = {
        {Atmosphere::horizonDrift, ZelkProductPalette::deepViolet, "com.halvero.example", Atmosphere::horizonDrift},
        {Atmosphere::horizonDrift, ZelkProductPalette::deepCyan, std::nullopt, Atmosphere::horizonDrift},
        {Atmosphere::automatic, ZelkProductPalette::deepViolet, "com.halvero.example", Atmosphere::stageSpotlight},
        {Atmosphere::automatic, ZelkProductPalette::deepCobalt, "com.halvero.example", Atmosphere::stageSpotlight},
        {Atmosphere::automatic, ZelkProductPalette::deepViolet, "dev.halvero.example", Atmosphere::auroraCanopy},
        {Atmosphere::automatic, ZelkProductPalette::deepAmber, "  COM.Halvero.Example\n", Atmosphere::stageSpotlight},
        // Unicode white space (em space, ideographic space, no-break space) is trimmed too.
        {Atmosphere::automatic, ZelkProductPalette::deepViolet, "\u2003com.halvero.example\u3000\u00a0",
         Atmosphere::stageSpotlight},
        // Full case mapping: the hash is over "com.halvero.étude" and "com.halvero.çi̇zi̇m".
        {Atmosphere::automatic, ZelkProductPalette::deepViolet, "com.halvero.Étude", Atmosphere::stageSpotlight},
        {Atmosphere::automatic, ZelkProductPalette::deepViolet, "COM.HALVERO.ÇİZİM", Atmosphere::sidebarBloom},
        {Atmosphere::automatic, ZelkProductPalette::deepViolet, "com.halverolabs.tool", Atmosphere::sidebarBloom},
        {Atmosphere::automatic, ZelkProductPalette::deepCyan, "com.halverolabs.tool", Atmosphere::auroraCanopy},
        {Atmosphere::automatic, ZelkProductPalette::deepAmber, std::nullopt, Atmosphere::horizonDrift},
        {Atmosphere::automatic, ZelkProductPalette::deepIndigo, "", Atmosphere::stageSpotlight},
        {Atmosphere::automatic, ZelkProductPalette::deepCobalt, "org.example.app", Atmosphere::cornerSanctuary},
    };
    for (const auto& c : cases) {
        const auto identifier = c.identifier ? std::optional<std::string_view>(*c.identifier) : std::nullopt;
        EXPECT_EQ(resolved(c.atmosphere, c.palette, identifier), c.expected)
            << c.atmosphere.rawValue() << " " << c.palette.rawValue() << " " << c.identifier.value_or("<none>");
    }
}

TEST(BackdropLayout, FamilyLayoutIsTheHashRemainderOverConcreteCases) {
    EXPECT_EQ(fnv1a64(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(fnv1a64("a"), 0xaf63dc4c8601ec8cULL);
    EXPECT_EQ(fnv1a64("com.halvero.example") % 5, 4U);
    EXPECT_EQ(fnv1a64("dev.halvero.example") % 5, 1U);
    const auto concrete = concreteAtmosphereCases();
    ASSERT_EQ(concrete.size(), 5U);
    EXPECT_EQ(concrete.front(), Atmosphere::sidebarBloom);
    EXPECT_EQ(concrete.back(), Atmosphere::stageSpotlight);
    for (const auto atmosphere : Atmosphere::allCases()) {
        for (const auto palette : ZelkProductPalette::allCases()) {
            EXPECT_NE(resolved(atmosphere, palette, std::nullopt), Atmosphere::automatic);
        }
    }
}

TEST(BackdropLayout, RawValuesRoundTripAndUnknownOnesFail) {
    for (const auto atmosphere : Atmosphere::allCases()) {
        EXPECT_EQ(Atmosphere::fromRawValue(atmosphere.rawValue()), atmosphere);
    }
    EXPECT_EQ(Atmosphere::fromRawValue("Automatic"), std::nullopt);
    EXPECT_EQ(ZelkBackgroundMotion::fromRawValue("static"), ZelkBackgroundMotion::static_);
    EXPECT_EQ(ZelkBackgroundMotion::fromRawValue("oceanDrift"), ZelkBackgroundMotion::oceanDrift);
    EXPECT_EQ(ZelkBackgroundMotion::fromRawValue("drift"), std::nullopt);
    EXPECT_EQ(ZelkGlowColorRole::fromRawValue("abyssShadow"), ZelkGlowColorRole::abyssShadow);
}

TEST(BackdropLayout, BaseCanvasAndItsStops) {
    struct Case {
        Atmosphere atmosphere;
        ZelkBaseCanvasSpec canvas;
    };
    const Case cases[] = {
        {Atmosphere::automatic, {{0.05, 0.15}, {0.95, 0.85}, true, false}},
        {Atmosphere::sidebarBloom, {{0.05, 0.15}, {0.95, 0.85}, true, false}},
        {Atmosphere::auroraCanopy, {{0.25, 0}, {0.75, 1}, true, false}},
        {Atmosphere::horizonDrift, {{0.5, 0}, {0.5, 1}, false, true}},
        {Atmosphere::cornerSanctuary, {{0, 0}, {1, 1}, true, true}},
        {Atmosphere::stageSpotlight, {{0.2, 0.2}, {0.9, 0.9}, true, false}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZelkAtmosphereComposer::baseCanvas(c.atmosphere), c.canvas) << c.atmosphere.rawValue();
    }
    const ZelkAtmospherePalette palette{0x0B061C, 0x160D33, 0x6E1FA0, 0x531D94, 0x933CC4};
    const auto abyss = ZelkRGBA::fromHex(0x0B061C);
    const auto shadow = ZelkRGBA::fromHex(0x160D33);
    const auto corner = ZelkAtmosphereComposer::baseStops(cases[4].canvas, palette);
    EXPECT_EQ(corner[0], (ZelkGradientStop{0, shadow}));
    EXPECT_EQ(corner[1], (ZelkGradientStop{0.52, abyss}));
    EXPECT_EQ(corner[2], (ZelkGradientStop{1, shadow}));
    const auto horizon = ZelkAtmosphereComposer::baseStops(cases[3].canvas, palette);
    EXPECT_EQ(horizon[0], (ZelkGradientStop{0, abyss}));
    EXPECT_EQ(horizon[1], (ZelkGradientStop{0.62, abyss}));
    EXPECT_EQ(horizon[2], (ZelkGradientStop{1, shadow}));
}

TEST(BackdropLayout, LobesFollowTheTableInRoleOrder) {
    using Role = ZelkGlowColorRole;
    for (const auto atmosphere : Atmosphere::allCases()) {
        const auto lobes = ZelkAtmosphereComposer::lobes(atmosphere);
        EXPECT_EQ(lobes[0].role, Role::abyssShadow);
        EXPECT_EQ(lobes[1].role, Role::primaryBloom);
        EXPECT_EQ(lobes[2].role, Role::secondaryBloom);
        EXPECT_EQ(lobes[3].role, Role::ambientLift);
        EXPECT_FALSE(lobes[0].scalesWithIntensity);
        EXPECT_TRUE(lobes[1].scalesWithIntensity && lobes[2].scalesWithIntensity && lobes[3].scalesWithIntensity);
        EXPECT_EQ(lobes[2].radiusY, 0.42) << atmosphere.rawValue();
    }
    EXPECT_EQ(ZelkAtmosphereComposer::lobes(Atmosphere::automatic),
              ZelkAtmosphereComposer::lobes(Atmosphere::sidebarBloom));
    // Spot checks across the table, one per layout, so a shifted column shows.
    const auto aurora = ZelkAtmosphereComposer::lobes(Atmosphere::auroraCanopy);
    EXPECT_EQ(aurora[0], (ZelkRegionalGlowLobe{Role::abyssShadow, {0.48, 0.88}, 0.42, 0.38, 0.72, false}));
    const auto horizon = ZelkAtmosphereComposer::lobes(Atmosphere::horizonDrift);
    EXPECT_EQ(horizon[1], (ZelkRegionalGlowLobe{Role::primaryBloom, {0.08, 0.78}, 0.36, 0.42, 0.70, true}));
    const auto corner = ZelkAtmosphereComposer::lobes(Atmosphere::cornerSanctuary);
    EXPECT_EQ(corner[2], (ZelkRegionalGlowLobe{Role::secondaryBloom, {0.95, 0.78}, 0.34, 0.42, 0.68, true}));
    const auto stage = ZelkAtmosphereComposer::lobes(Atmosphere::stageSpotlight);
    EXPECT_EQ(stage[3], (ZelkRegionalGlowLobe{Role::ambientLift, {0.88, 0.88}, 0.30, 0.28, 0.42, true}));
    const auto sidebar = ZelkAtmosphereComposer::lobes(Atmosphere::sidebarBloom);
    EXPECT_EQ(sidebar[0], (ZelkRegionalGlowLobe{Role::abyssShadow, {0.84, 0.14}, 0.44, 0.44, 0.74, false}));
    EXPECT_EQ(sidebar[3], (ZelkRegionalGlowLobe{Role::ambientLift, {0.10, 0.86}, 0.28, 0.30, 0.42, true}));
}

TEST(BackdropLayout, ShadowLobeTakesTheAbyssColour) {
    const ZelkAtmospherePalette palette{1, 2, 3, 4, 5};
    EXPECT_EQ(ZelkGlowColorRole(ZelkGlowColorRole::abyssShadow).hex(palette), 1U);
    EXPECT_EQ(ZelkGlowColorRole(ZelkGlowColorRole::primaryBloom).hex(palette), 3U);
    EXPECT_EQ(ZelkGlowColorRole(ZelkGlowColorRole::secondaryBloom).hex(palette), 4U);
    EXPECT_EQ(ZelkGlowColorRole(ZelkGlowColorRole::ambientLift).hex(palette), 5U);
}

TEST(BackdropGlow, RadialRampClampsThePeakAndEndsTransparent) {
    const auto ramp = ZelkRetinaGradientFactory::radialColors(0x6E1FA0, 0.5);
    EXPECT_NEAR(ramp[0].red, 0x6E / 255.0, 1e-12);
    EXPECT_NEAR(ramp[0].green, 0x1F / 255.0, 1e-12);
    EXPECT_NEAR(ramp[0].blue, 0xA0 / 255.0, 1e-12);
    EXPECT_DOUBLE_EQ(ramp[0].alpha, 0.5);
    EXPECT_DOUBLE_EQ(ramp[3].alpha, 0.5 * 0.52);
    EXPECT_DOUBLE_EQ(ramp[8].alpha, 0);
    EXPECT_EQ(ZelkRetinaGradientFactory::radialColors(0x6E1FA0, 1.4), ZelkRetinaGradientFactory::radialColors(0x6E1FA0, 1));
    for (const auto& color : ZelkRetinaGradientFactory::radialColors(0x6E1FA0, -0.2)) {
        EXPECT_EQ(color.alpha, 0);
    }
    for (const auto& color : ZelkRetinaGradientFactory::radialColors(0x6E1FA0, std::nan(""))) {
        EXPECT_EQ(color.alpha, 0);
    }
}

TEST(BackdropMotionOverTime, LobesMoveAsTheirFormulasSay) {
    const auto lobes = ZelkAtmosphereComposer::lobes(Atmosphere::sidebarBloom);
    // At time 0 the shadow lobe already sits 0.03 lower and not further sideways.
    const auto shadow = ZelkAtmosphereComposer::animatedLobe(lobes[0], 0, 0, ZelkBackgroundMotion::oceanDrift);
    EXPECT_DOUBLE_EQ(shadow.center.x, 0.84);
    EXPECT_DOUBLE_EQ(shadow.center.y, 0.14 + 0.03);
    EXPECT_EQ(shadow.radiusX, lobes[0].radiusX);
    EXPECT_EQ(shadow.peakOpacity, lobes[0].peakOpacity);
    // The primary bloom (index 1, outer) at t = 2, worked by hand from its formulas.
    const double phase = 1.65;
    const double rate = 0.68 - 0.11;
    const double t = 2;
    const auto bloom = ZelkAtmosphereComposer::animatedLobe(lobes[1], 1, t, ZelkBackgroundMotion::oceanDrift);
    EXPECT_NEAR(bloom.center.x, 0.06 + (0.76 * std::sin(phase + rate * t) + 0.24 * std::cos(0.62 * rate * t - phase)) * 0.08, 1e-12);
    EXPECT_NEAR(bloom.center.y,
                0.34 + (0.74 * std::cos(1.1 * phase + 0.92 * rate * t) + 0.26 * std::sin(phase + 1.45 * rate * t)) * 0.26,
                1e-12);
    EXPECT_NEAR(bloom.radiusX, 0.34 * (1 + 0.15 * std::sin(0.55 * t + 1.5 * phase)), 1e-12);
    EXPECT_NEAR(bloom.radiusY, 0.44 * (1 - 0.11 * std::sin(0.55 * t + 1.5 * phase)), 1e-12);
    EXPECT_NEAR(bloom.peakOpacity, std::min(0.70 * (1 + 0.14 * std::sin(0.72 * t + phase)), 0.82), 1e-12);
    EXPECT_EQ(bloom.role, lobes[1].role);
    // An inner bloom moves widely sideways: the stage layout's shadow is not, but a bloom at 0.5 is.
    auto inner = lobes[1];
    inner.center.x = 0.5;
    const auto movedInner = ZelkAtmosphereComposer::animatedLobe(inner, 1, t, ZelkBackgroundMotion::oceanDrift);
    EXPECT_NEAR(movedInner.center.x - 0.5, (bloom.center.x - 0.06) / 0.08 * 0.22, 1e-12);
}

TEST(BackdropMotionOverTime, OpacityIsCappedAndStaticMotionChangesNothing) {
    auto hot = ZelkAtmosphereComposer::lobes(Atmosphere::sidebarBloom)[3];
    hot.peakOpacity = 1.2;
    for (double t = 0; t < 30; t += 0.25) {
        EXPECT_LE(ZelkAtmosphereComposer::animatedLobe(hot, 3, t, ZelkBackgroundMotion::oceanDrift).peakOpacity, 0.82);
    }
    for (const auto atmosphere : Atmosphere::allCases()) {
        const auto lobes = ZelkAtmosphereComposer::lobes(atmosphere);
        for (std::size_t i = 0; i < lobes.size(); ++i) {
            EXPECT_EQ(ZelkAtmosphereComposer::animatedLobe(lobes[i], static_cast<std::int64_t>(i), 7.5,
                                                         ZelkBackgroundMotion::static_),
                      lobes[i]);
        }
    }
    // A negative index keeps its sign in the remainder: r = 0.68 + 0.11.
    const auto lobe = ZelkAtmosphereComposer::lobes(Atmosphere::sidebarBloom)[1];
    const auto moved = ZelkAtmosphereComposer::animatedLobe(lobe, -1, 1, ZelkBackgroundMotion::oceanDrift);
    const double phase = -1.65;
    const double rate = 0.79;
    EXPECT_NEAR(moved.center.x, 0.06 + (0.76 * std::sin(phase + rate) + 0.24 * std::cos(0.62 * rate - phase)) * 0.08, 1e-12);
}

TEST(BackdropGrain, TileIsTheSeededGeneratorsBytes) {
    const auto* tile = ZelkMicroGrainCache::tileImage();
    ASSERT_NE(tile, nullptr);
    ASSERT_EQ(tile->size(), 128U * 128U);
    EXPECT_EQ(tile, ZelkMicroGrainCache::tileImage());
    std::uint64_t state = 0x5EED0C70B6A17A29ULL;
    state = state * 0x5851F42D4C957F2DULL + 0x14057B7EF767814FULL;
    EXPECT_EQ((*tile)[0], static_cast<std::uint8_t>((state >> 33) & 0xFF));
    state = state * 0x5851F42D4C957F2DULL + 0x14057B7EF767814FULL;
    EXPECT_EQ((*tile)[1], static_cast<std::uint8_t>((state >> 33) & 0xFF));
    // Noise, not a constant: many distinct grey values.
    std::array<bool, 256> seen{};
    for (const auto byte : *tile) {
        seen[byte] = true;
    }
    EXPECT_GT(std::count(seen.begin(), seen.end(), true), 200);
}

} // namespace
} // namespace zelk
