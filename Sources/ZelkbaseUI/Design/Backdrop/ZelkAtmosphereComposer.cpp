#include "ZelkbaseUI/Design/Backdrop/ZelkAtmosphereComposer.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include <QString>

namespace zelk {
namespace {

constexpr std::array<ZelkBackgroundMotion, 2> motionCases{ZelkBackgroundMotion::oceanDrift,
                                                          ZelkBackgroundMotion::static_};
constexpr std::array<std::string_view, 2> motionNames{"oceanDrift", "static"};
constexpr std::array<std::string_view, 4> roleNames{"primaryBloom", "secondaryBloom", "ambientLift", "abyssShadow"};

constexpr std::array<ZelkBackgroundAtmosphere, 5> concreteCases{
    ZelkBackgroundAtmosphere::sidebarBloom,    ZelkBackgroundAtmosphere::auroraCanopy,
    ZelkBackgroundAtmosphere::horizonDrift,    ZelkBackgroundAtmosphere::cornerSanctuary,
    ZelkBackgroundAtmosphere::stageSpotlight,
};

// One layout's lobes: per lobe centre x, centre y, radiusX, radiusY, peak opacity.
using LobeRow = std::array<std::array<double, 5>, 4>;

// Indexed by ZelkBackgroundAtmosphere; `automatic` repeats sidebarBloom.
constexpr std::array<LobeRow, 6> lobeTable{{
    {{{0.84, 0.14, 0.44, 0.44, 0.74}, {0.06, 0.34, 0.34, 0.44, 0.70}, {0.95, 0.68, 0.32, 0.42, 0.66},
      {0.10, 0.86, 0.28, 0.30, 0.42}}},
    {{{0.84, 0.14, 0.44, 0.44, 0.74}, {0.06, 0.34, 0.34, 0.44, 0.70}, {0.95, 0.68, 0.32, 0.42, 0.66},
      {0.10, 0.86, 0.28, 0.30, 0.42}}},
    {{{0.48, 0.88, 0.42, 0.38, 0.72}, {0.08, 0.22, 0.36, 0.40, 0.68}, {0.94, 0.74, 0.34, 0.42, 0.66},
      {0.90, 0.18, 0.26, 0.28, 0.40}}},
    {{{0.52, 0.12, 0.46, 0.38, 0.74}, {0.08, 0.78, 0.36, 0.42, 0.70}, {0.94, 0.72, 0.34, 0.42, 0.66},
      {0.06, 0.24, 0.26, 0.30, 0.40}}},
    {{{0.50, 0.50, 0.38, 0.38, 0.70}, {0.06, 0.24, 0.34, 0.42, 0.70}, {0.95, 0.78, 0.34, 0.42, 0.68},
      {0.95, 0.24, 0.26, 0.30, 0.42}}},
    {{{0.52, 0.28, 0.40, 0.38, 0.70}, {0.06, 0.48, 0.34, 0.44, 0.70}, {0.95, 0.34, 0.34, 0.42, 0.68},
      {0.88, 0.88, 0.30, 0.28, 0.42}}},
}};

constexpr std::array<ZelkGlowColorRole, 4> lobeRoles{ZelkGlowColorRole::abyssShadow, ZelkGlowColorRole::primaryBloom,
                                                     ZelkGlowColorRole::secondaryBloom, ZelkGlowColorRole::ambientLift};

// Trimmed of Unicode white space and new lines, then lower-cased with the full, locale-free case
// mapping ("İ" becomes "i" and a combining dot), so an identifier reads the same however it was
// typed or stored.
std::string trimmedLowercase(std::string_view text) {
    const QString unicode = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const QByteArray folded = unicode.trimmed().toLower().toUtf8();
    return std::string(folded.constData(), static_cast<std::size_t>(folded.size()));
}

} // namespace

std::string_view ZelkBackgroundMotion::rawValue() const { return motionNames[value]; }

std::optional<ZelkBackgroundMotion> ZelkBackgroundMotion::fromRawValue(std::string_view raw) {
    for (std::size_t i = 0; i < motionNames.size(); ++i) {
        if (motionNames[i] == raw) {
            return motionCases[i];
        }
    }
    return std::nullopt;
}

std::span<const ZelkBackgroundMotion> ZelkBackgroundMotion::allCases() { return motionCases; }

std::string_view ZelkGlowColorRole::rawValue() const { return roleNames[value]; }

std::optional<ZelkGlowColorRole> ZelkGlowColorRole::fromRawValue(std::string_view raw) {
    for (std::size_t i = 0; i < roleNames.size(); ++i) {
        if (roleNames[i] == raw) {
            return ZelkGlowColorRole(static_cast<Value>(i));
        }
    }
    return std::nullopt;
}

std::uint32_t ZelkGlowColorRole::hex(const ZelkAtmospherePalette& palette) const {
    switch (value) {
    case primaryBloom:
        return palette.primaryBloomHex;
    case secondaryBloom:
        return palette.secondaryBloomHex;
    case ambientLift:
        return palette.ambientLiftHex;
    case abyssShadow:
        return palette.abyssHex;
    }
    return palette.abyssHex;
}

std::span<const ZelkBackgroundAtmosphere> concreteAtmosphereCases() { return concreteCases; }

std::uint64_t fnv1a64(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : text) {
        hash ^= static_cast<std::uint64_t>(static_cast<unsigned char>(c));
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

ZelkBackgroundAtmosphere resolved(ZelkBackgroundAtmosphere atmosphere, ZelkProductPalette palette,
                                  std::optional<std::string_view> bundleIdentifier) {
    if (atmosphere != ZelkBackgroundAtmosphere::automatic) {
        return atmosphere;
    }
    if (bundleIdentifier) {
        const std::string identifier = trimmedLowercase(*bundleIdentifier);
        if (identifier.starts_with("com.halvero.") || identifier.starts_with("dev.halvero.")) {
            return concreteCases[fnv1a64(identifier) % concreteCases.size()];
        }
    }
    return palette.defaultAtmosphere();
}

namespace ZelkAtmosphereComposer {

ZelkBaseCanvasSpec baseCanvas(ZelkBackgroundAtmosphere atmosphere) {
    switch (atmosphere.value) {
    case ZelkBackgroundAtmosphere::automatic:
    case ZelkBackgroundAtmosphere::sidebarBloom:
        return {{0.05, 0.15}, {0.95, 0.85}, true, false};
    case ZelkBackgroundAtmosphere::auroraCanopy:
        return {{0.25, 0}, {0.75, 1}, true, false};
    case ZelkBackgroundAtmosphere::horizonDrift:
        return {{0.5, 0}, {0.5, 1}, false, true};
    case ZelkBackgroundAtmosphere::cornerSanctuary:
        return {{0, 0}, {1, 1}, true, true};
    case ZelkBackgroundAtmosphere::stageSpotlight:
        return {{0.2, 0.2}, {0.9, 0.9}, true, false};
    }
    return {{0.05, 0.15}, {0.95, 0.85}, true, false};
}

std::array<ZelkRegionalGlowLobe, 4> lobes(ZelkBackgroundAtmosphere atmosphere) {
    const LobeRow& row = lobeTable[static_cast<std::size_t>(atmosphere.value)];
    std::array<ZelkRegionalGlowLobe, 4> out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto& n = row[i];
        out[i] = {lobeRoles[i], {n[0], n[1]}, n[2], n[3], n[4], i != 0};
    }
    return out;
}

ZelkRegionalGlowLobe animatedLobe(const ZelkRegionalGlowLobe& lobe, std::int64_t index, double time,
                                  ZelkBackgroundMotion motion) {
    if (motion == ZelkBackgroundMotion::static_) {
        return lobe;
    }
    const double phase = static_cast<double>(index) * 1.65;
    const double t = time;
    ZelkRegionalGlowLobe out = lobe;
    if (!lobe.scalesWithIntensity) {
        out.center.x += 0.03 * std::sin(0.34 * t + phase);
        out.center.y += 0.03 * std::cos(0.28 * t + 1.2 * phase);
        return out;
    }
    // C++'s % keeps the sign of the dividend, as the motion wants for negative indices.
    const double rate = 0.68 - static_cast<double>(index % 3) * 0.11;
    const bool inner = lobe.center.x > 0.2 && lobe.center.x < 0.8;
    out.center.x += (0.76 * std::sin(phase + rate * t) + 0.24 * std::cos(0.62 * rate * t - phase)) * (inner ? 0.22 : 0.08);
    out.center.y +=
        (0.74 * std::cos(1.1 * phase + 0.92 * rate * t) + 0.26 * std::sin(phase + 1.45 * rate * t)) * (inner ? 0.1 : 0.26);
    const double a = std::sin(0.55 * t + 1.5 * phase);
    out.radiusX = lobe.radiusX * (1 + 0.15 * a);
    out.radiusY = lobe.radiusY * (1 - 0.11 * a);
    const double b = std::sin(0.72 * t + phase);
    const double k = lobe.role == ZelkGlowColorRole::ambientLift ? 0.24 : 0.14;
    out.peakOpacity = std::min(lobe.peakOpacity * (1 + k * b), 0.82);
    return out;
}

std::array<ZelkGradientStop, 3> baseStops(const ZelkBaseCanvasSpec& canvas, const ZelkAtmospherePalette& palette) {
    const ZelkRGBA abyss = ZelkRGBA::fromHex(palette.abyssHex);
    const ZelkRGBA shadow = ZelkRGBA::fromHex(palette.shadowHex);
    const double middle = (canvas.usesShadowLeading && canvas.usesShadowTrailing) ? 0.52 : 0.62;
    return {{{0, canvas.usesShadowLeading ? shadow : abyss},
             {middle, abyss},
             {1, canvas.usesShadowTrailing ? shadow : abyss}}};
}

} // namespace ZelkAtmosphereComposer

namespace ZelkRetinaGradientFactory {

std::array<ZelkRGBA, 9> radialColors(std::uint32_t hex, double peakOpacity) {
    // NaN counts as nothing to show.
    const double peak = std::isnan(peakOpacity) ? 0.0 : std::clamp(peakOpacity, 0.0, 1.0);
    std::array<ZelkRGBA, 9> out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = ZelkRGBA::fromHex(hex, peak * falloffWeights[i]);
    }
    return out;
}

} // namespace ZelkRetinaGradientFactory

namespace ZelkMicroGrainCache {

const std::vector<std::uint8_t>* tileImage() {
    static const std::vector<std::uint8_t> tile = [] {
        std::vector<std::uint8_t> bytes(tileDimension * tileDimension);
        std::uint64_t state = 0x5EED0C70B6A17A29ULL;
        for (auto& byte : bytes) {
            state = state * 0x5851F42D4C957F2DULL + 0x14057B7EF767814FULL;
            byte = static_cast<std::uint8_t>((state >> 33) & 0xFF);
        }
        return bytes;
    }();
    return &tile;
}

} // namespace ZelkMicroGrainCache

} // namespace zelk
