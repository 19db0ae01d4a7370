#include "ZelkbaseUI/Design/Backdrop/BackdropPaletteBridge.hpp"

#include <array>

namespace zelk {
namespace {

constexpr std::array<ZelkBackgroundAtmosphere, 6> atmosphereCases{
    ZelkBackgroundAtmosphere::automatic,    ZelkBackgroundAtmosphere::sidebarBloom,
    ZelkBackgroundAtmosphere::auroraCanopy, ZelkBackgroundAtmosphere::horizonDrift,
    ZelkBackgroundAtmosphere::cornerSanctuary, ZelkBackgroundAtmosphere::stageSpotlight,
};
constexpr std::array<std::string_view, 6> atmosphereNames{
    "automatic", "sidebarBloom", "auroraCanopy", "horizonDrift", "cornerSanctuary", "stageSpotlight",
};

struct AtmosphereRow {
    ZelkAtmospherePalette colors;
    ZelkBackgroundAtmosphere layout;
};

// In the order of ZelkProductPalette's cases.
constexpr std::array<AtmosphereRow, 9> atmosphereRows{{
    {{0x0B061C, 0x160D33, 0x6E1FA0, 0x531D94, 0x933CC4}, ZelkBackgroundAtmosphere::sidebarBloom},
    {{0x14050D, 0x240A19, 0x961A52, 0x7A164B, 0xC4336E}, ZelkBackgroundAtmosphere::sidebarBloom},
    {{0x140A06, 0x24120B, 0x994216, 0x7D3212, 0xC76428}, ZelkBackgroundAtmosphere::horizonDrift},
    {{0x041213, 0x072021, 0x11856F, 0x0D6F6A, 0x1FA68B}, ZelkBackgroundAtmosphere::auroraCanopy},
    {{0x040C1C, 0x0A1836, 0x1A5FC9, 0x154FA8, 0x3686E8}, ZelkBackgroundAtmosphere::cornerSanctuary},
    {{0x06081E, 0x0E133B, 0x3442C2, 0x2C34A6, 0x596AE3}, ZelkBackgroundAtmosphere::stageSpotlight},
    {{0x040E15, 0x091D2B, 0x166A87, 0x125475, 0x2E8FAD}, ZelkBackgroundAtmosphere::horizonDrift},
    {{0x130614, 0x220B26, 0x941E7A, 0x7D1B6E, 0xC742A4}, ZelkBackgroundAtmosphere::stageSpotlight},
    {{0x030F17, 0x071F2E, 0x0D7D99, 0x0B6882, 0x26A8C4}, ZelkBackgroundAtmosphere::auroraCanopy},
}};

} // namespace

std::string_view ZelkBackgroundAtmosphere::rawValue() const { return atmosphereNames[value]; }

std::optional<ZelkBackgroundAtmosphere> ZelkBackgroundAtmosphere::fromRawValue(std::string_view raw) {
    for (std::size_t i = 0; i < atmosphereNames.size(); ++i) {
        if (atmosphereNames[i] == raw) {
            return atmosphereCases[i];
        }
    }
    return std::nullopt;
}

std::span<const ZelkBackgroundAtmosphere> ZelkBackgroundAtmosphere::allCases() { return atmosphereCases; }

namespace backdrop {

ZelkAtmospherePalette atmospherePalette(ZelkProductPalette palette) {
    return atmosphereRows[static_cast<std::size_t>(palette.value)].colors;
}

ZelkBackgroundAtmosphere defaultAtmosphere(ZelkProductPalette palette) {
    return atmosphereRows[static_cast<std::size_t>(palette.value)].layout;
}

} // namespace backdrop
} // namespace zelk
