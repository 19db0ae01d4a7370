#include "Zelkbase/Appearance/ZelkProductPalette.hpp"

#include <array>
#include <cstdint>
#include <string>

namespace zelk {
namespace {

struct PaletteRow {
    std::string_view raw;
    std::uint32_t accentHex;
};

constexpr std::array<PaletteRow, 9> paletteRows{{
    {"deepViolet", 0xA98BFF},
    {"deepCrimson", 0xFF6B9D},
    {"deepAmber", 0xFFA95C},
    {"deepEmerald", 0x47E6C1},
    {"deepCobalt", 0x5CC4FF},
    {"deepIndigo", 0x7CA4FF},
    {"deepAbyss", 0x66D9EF},
    {"deepCoral", 0xF472D0},
    {"deepCyan", 0x38E8FF},
}};

constexpr std::array<ZelkProductPalette, 9> paletteCases{
    ZelkProductPalette::deepViolet, ZelkProductPalette::deepCrimson, ZelkProductPalette::deepAmber,
    ZelkProductPalette::deepEmerald, ZelkProductPalette::deepCobalt, ZelkProductPalette::deepIndigo,
    ZelkProductPalette::deepAbyss,  ZelkProductPalette::deepCoral,   ZelkProductPalette::deepCyan,
};

} // namespace

std::string_view ZelkProductPalette::rawValue() const { return paletteRows[value].raw; }

std::optional<ZelkProductPalette> ZelkProductPalette::fromRawValue(std::string_view raw) {
    for (const ZelkProductPalette palette : paletteCases) {
        if (palette.rawValue() == raw) {
            return palette;
        }
    }
    return std::nullopt;
}

std::span<const ZelkProductPalette> ZelkProductPalette::allCases() { return paletteCases; }

ZelkRGBA ZelkProductPalette::accentColor() const { return ZelkRGBA::fromHex(paletteRows[value].accentHex); }

json::Value ZelkProductPalette::toJson() const { return std::string(rawValue()); }

ZelkProductPalette ZelkProductPalette::fromJson(const json::Value& value) {
    const std::string raw = json::asString(value, "palette");
    if (auto palette = fromRawValue(raw)) {
        return *palette;
    }
    throw json::DecodeError("unknown palette \"" + raw + "\"");
}

} // namespace zelk
