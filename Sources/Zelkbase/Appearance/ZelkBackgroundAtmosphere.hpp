#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace zelk {

// The layouts of the atmospheric backdrop. `automatic` lets the backdrop pick one (a palette's
// preferred layout, or a family app's own); the others name a fixed composition.
struct ZelkBackgroundAtmosphere {
    enum Value { automatic, sidebarBloom, auroraCanopy, horizonDrift, cornerSanctuary, stageSpotlight };

    constexpr ZelkBackgroundAtmosphere(Value v) : value(v) {}

    // The case name.
    std::string_view rawValue() const;
    // Exact, case-sensitive.
    static std::optional<ZelkBackgroundAtmosphere> fromRawValue(std::string_view raw);
    static std::span<const ZelkBackgroundAtmosphere> allCases();

    friend bool operator==(ZelkBackgroundAtmosphere, ZelkBackgroundAtmosphere) = default;

    Value value;
};

} // namespace zelk
