#include "Zelkbase/Appearance/ZelkBackgroundAtmosphere.hpp"

#include <array>

namespace zelk {
namespace {

constexpr std::array<std::string_view, 6> atmosphereNames{
    "automatic", "sidebarBloom", "auroraCanopy", "horizonDrift", "cornerSanctuary", "stageSpotlight",
};

constexpr std::array<ZelkBackgroundAtmosphere, 6> atmosphereCases{
    ZelkBackgroundAtmosphere::automatic,    ZelkBackgroundAtmosphere::sidebarBloom,
    ZelkBackgroundAtmosphere::auroraCanopy, ZelkBackgroundAtmosphere::horizonDrift,
    ZelkBackgroundAtmosphere::cornerSanctuary, ZelkBackgroundAtmosphere::stageSpotlight,
};

} // namespace

std::string_view ZelkBackgroundAtmosphere::rawValue() const { return atmosphereNames[value]; }

std::optional<ZelkBackgroundAtmosphere> ZelkBackgroundAtmosphere::fromRawValue(std::string_view raw) {
    for (const ZelkBackgroundAtmosphere atmosphere : atmosphereCases) {
        if (atmosphere.rawValue() == raw) {
            return atmosphere;
        }
    }
    return std::nullopt;
}

std::span<const ZelkBackgroundAtmosphere> ZelkBackgroundAtmosphere::allCases() { return atmosphereCases; }

} // namespace zelk
