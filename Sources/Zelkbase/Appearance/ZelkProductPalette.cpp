#include "Zelkbase/Appearance/ZelkProductPalette.hpp"

#include <array>
#include <cstdint>
#include <string>

#include "ZelkPlatform/Base/EnumTable.hpp"

namespace zelk {
namespace {

using Atmosphere = ZelkBackgroundAtmosphere;

struct PaletteRow {
    std::string_view raw;
    std::uint32_t accentHex;
    std::array<std::uint32_t, 3> groundHex; // topLeft, middle, bottomRight
    ZelkAtmospherePalette atmosphere;
    ZelkBackgroundAtmosphere::Value preferredLayout;
};

constexpr std::array<PaletteRow, 9> paletteRows{{
    {"deepViolet", 0xA98BFF, {0x462A7D, 0x311F59, 0x1D133B},
     {0x0B061C, 0x160D33, 0x6E1FA0, 0x531D94, 0x933CC4}, Atmosphere::sidebarBloom},
    {"deepCrimson", 0xFF6B9D, {0x7A2248, 0x4A1634, 0x240D1D},
     {0x14050D, 0x240A19, 0x961A52, 0x7A164B, 0xC4336E}, Atmosphere::sidebarBloom},
    {"deepAmber", 0xFFA95C, {0x783C1E, 0x4A2515, 0x24130C},
     {0x140A06, 0x24120B, 0x994216, 0x7D3212, 0xC76428}, Atmosphere::horizonDrift},
    {"deepEmerald", 0x47E6C1, {0x156256, 0x103F3D, 0x0B2124},
     {0x041213, 0x072021, 0x11856F, 0x0D6F6A, 0x1FA68B}, Atmosphere::auroraCanopy},
    {"deepCobalt", 0x5CC4FF, {0x1D4E89, 0x16335E, 0x0D1C38},
     {0x040C1C, 0x0A1836, 0x1A5FC9, 0x154FA8, 0x3686E8}, Atmosphere::cornerSanctuary},
    {"deepIndigo", 0x7CA4FF, {0x24347A, 0x182356, 0x0D1433},
     {0x06081E, 0x0E133B, 0x3442C2, 0x2C34A6, 0x596AE3}, Atmosphere::stageSpotlight},
    {"deepAbyss", 0x66D9EF, {0x1F4A5C, 0x153445, 0x0C1F2B},
     {0x040E15, 0x091D2B, 0x166A87, 0x125475, 0x2E8FAD}, Atmosphere::horizonDrift},
    {"deepCoral", 0xF472D0, {0x6E1F63, 0x471645, 0x240B26},
     {0x130614, 0x220B26, 0x941E7A, 0x7D1B6E, 0xC742A4}, Atmosphere::stageSpotlight},
    {"deepCyan", 0x38E8FF, {0x0D5668, 0x0B3A4A, 0x07202B},
     {0x030F17, 0x071F2E, 0x0D7D99, 0x0B6882, 0x26A8C4}, Atmosphere::auroraCanopy},
}};

// Written out rather than computed: callers compare against these exact three-decimal numbers.
constexpr std::array<std::array<ZelkRGBTriple, 3>, 9> rgbStopRows{{
    {{{0.275, 0.165, 0.49}, {0.192, 0.122, 0.349}, {0.114, 0.075, 0.231}}},
    {{{0.478, 0.133, 0.282}, {0.29, 0.086, 0.204}, {0.141, 0.051, 0.114}}},
    {{{0.471, 0.235, 0.118}, {0.29, 0.145, 0.082}, {0.141, 0.075, 0.047}}},
    {{{0.082, 0.384, 0.337}, {0.063, 0.247, 0.239}, {0.043, 0.129, 0.141}}},
    {{{0.114, 0.306, 0.537}, {0.086, 0.2, 0.369}, {0.051, 0.11, 0.22}}},
    {{{0.141, 0.204, 0.478}, {0.094, 0.137, 0.337}, {0.051, 0.078, 0.2}}},
    {{{0.122, 0.29, 0.361}, {0.082, 0.204, 0.271}, {0.047, 0.122, 0.169}}},
    {{{0.431, 0.122, 0.388}, {0.278, 0.086, 0.271}, {0.141, 0.043, 0.149}}},
    {{{0.051, 0.337, 0.408}, {0.043, 0.227, 0.29}, {0.027, 0.125, 0.169}}},
}};

constexpr auto kTable = platform::EnumTable<ZelkProductPalette, 9>::fromRows(paletteRows, &PaletteRow::raw);

} // namespace

std::string_view ZelkProductPalette::rawValue() const {
    return kTable.rawValue(*this);
}

std::optional<ZelkProductPalette> ZelkProductPalette::fromRawValue(std::string_view raw) {
    return kTable.fromRawValue(raw);
}

std::span<const ZelkProductPalette> ZelkProductPalette::allCases() {
    return kTable.allCases();
}

ZelkRGBA ZelkProductPalette::accentColor() const { return ZelkRGBA::fromHex(paletteRows[value].accentHex); }

ZelkGroundStops ZelkProductPalette::groundStops() const {
    const auto& hex = paletteRows[value].groundHex;
    return {ZelkRGBA::fromHex(hex[0]), ZelkRGBA::fromHex(hex[1]), ZelkRGBA::fromHex(hex[2])};
}

std::span<const ZelkRGBTriple, 3> ZelkProductPalette::rgbStops() const { return rgbStopRows[value]; }

ZelkAtmospherePalette ZelkProductPalette::atmospherePalette() const { return paletteRows[value].atmosphere; }

ZelkBackgroundAtmosphere ZelkProductPalette::defaultAtmosphere() const { return paletteRows[value].preferredLayout; }

json::Value ZelkProductPalette::toJson() const {
    return kTable.toJson(*this);
}

ZelkProductPalette ZelkProductPalette::fromJson(const json::Value& value) {
    return kTable.fromJson(value, "palette");
}

} // namespace zelk
