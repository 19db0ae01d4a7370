#pragma once

// The atmospheric backdrop as pure data: how an app picks its layout, the base gradient and the
// four glow lobes of each layout, the colour ramp of a glow, the lobe's motion over time and the
// noise tile. No Qt here: the view draws what these functions describe.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "Zelkbase/Appearance/ZelkGlassTokens.hpp"
#include "Zelkbase/Appearance/ZelkProductPalette.hpp"
#include "Zelkbase/Appearance/ZelkProductPalette.hpp"

namespace zelk {

// A point as fractions of a canvas, origin top left, y downward.
struct ZelkUnitPoint {
    double x = 0;
    double y = 0;
    friend constexpr bool operator==(const ZelkUnitPoint&, const ZelkUnitPoint&) = default;
};

struct ZelkBackgroundMotion {
    enum Value { oceanDrift, static_ };

    constexpr ZelkBackgroundMotion(Value v) : value(v) {}

    // "oceanDrift", "static".
    std::string_view rawValue() const;
    static std::optional<ZelkBackgroundMotion> fromRawValue(std::string_view raw);
    static std::span<const ZelkBackgroundMotion> allCases();

    friend bool operator==(ZelkBackgroundMotion, ZelkBackgroundMotion) = default;

    Value value;
};

// Which palette colour a lobe takes.
struct ZelkGlowColorRole {
    enum Value { primaryBloom, secondaryBloom, ambientLift, abyssShadow };

    constexpr ZelkGlowColorRole(Value v) : value(v) {}

    std::string_view rawValue() const;
    static std::optional<ZelkGlowColorRole> fromRawValue(std::string_view raw);
    // The shadow lobe takes the abyss colour, not the shadow colour.
    std::uint32_t hex(const ZelkAtmospherePalette& palette) const;

    friend bool operator==(ZelkGlowColorRole, ZelkGlowColorRole) = default;

    Value value;
};

struct ZelkRegionalGlowLobe {
    ZelkGlowColorRole role = ZelkGlowColorRole::primaryBloom;
    ZelkUnitPoint center;
    double radiusX = 0;
    double radiusY = 0;
    double peakOpacity = 0;
    // True for the blooms: their opacity follows the intensity and they move widely.
    bool scalesWithIntensity = false;

    friend constexpr bool operator==(const ZelkRegionalGlowLobe&, const ZelkRegionalGlowLobe&) = default;
};

struct ZelkBaseCanvasSpec {
    ZelkUnitPoint startPoint;
    ZelkUnitPoint endPoint;
    bool usesShadowLeading = false;
    bool usesShadowTrailing = false;

    friend constexpr bool operator==(const ZelkBaseCanvasSpec&, const ZelkBaseCanvasSpec&) = default;
};

// The layouts that have geometry of their own: every case but `automatic`, in declaration order.
std::span<const ZelkBackgroundAtmosphere> concreteAtmosphereCases();

// 64-bit FNV-1a over the UTF-8 bytes.
std::uint64_t fnv1a64(std::string_view text);

// Never `automatic`: an explicit layout stays, a family app (com.halvero. / dev.halvero.) gets a
// stable layout of its own from its identifier, anything else follows the palette.
ZelkBackgroundAtmosphere resolved(ZelkBackgroundAtmosphere atmosphere, ZelkProductPalette palette,
                                  std::optional<std::string_view> bundleIdentifier);

// A colour stop of a gradient, at a location in 0...1.
struct ZelkGradientStop {
    double location = 0;
    ZelkRGBA color;
    friend constexpr bool operator==(const ZelkGradientStop&, const ZelkGradientStop&) = default;
};

namespace ZelkAtmosphereComposer {

ZelkBaseCanvasSpec baseCanvas(ZelkBackgroundAtmosphere atmosphere);
// Always four, in the order abyssShadow, primaryBloom, secondaryBloom, ambientLift.
std::array<ZelkRegionalGlowLobe, 4> lobes(ZelkBackgroundAtmosphere atmosphere);
// The lobe displaced for time `time` (seconds); for callers that draw frame by frame.
ZelkRegionalGlowLobe animatedLobe(const ZelkRegionalGlowLobe& lobe, std::int64_t index, double time,
                                  ZelkBackgroundMotion motion);
// The base gradient's three opaque stops for a palette.
std::array<ZelkGradientStop, 3> baseStops(const ZelkBaseCanvasSpec& canvas, const ZelkAtmospherePalette& palette);

} // namespace ZelkAtmosphereComposer

namespace ZelkRetinaGradientFactory {

inline constexpr std::array<double, 9> radialLocations{0, 0.14, 0.28, 0.42, 0.56, 0.70, 0.83, 0.93, 1};
inline constexpr std::array<double, 9> falloffWeights{1, 0.9, 0.72, 0.52, 0.34, 0.19, 0.08, 0.02, 0};

// Nine colours of one hue whose opacity falls from the (clamped) peak to 0, matching radialLocations.
std::array<ZelkRGBA, 9> radialColors(std::uint32_t hex, double peakOpacity);

} // namespace ZelkRetinaGradientFactory

namespace ZelkMicroGrainCache {

inline constexpr std::size_t tileDimension = 128;

// 128 rows of 128 grey bytes, built once on first use; null when it could not be built.
const std::vector<std::uint8_t>* tileImage();

} // namespace ZelkMicroGrainCache

} // namespace zelk
