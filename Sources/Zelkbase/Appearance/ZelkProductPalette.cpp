#include "Zelkbase/Appearance/ZelkProductPalette.hpp"

#include <array>
#include <cstdint>
#include <string>

#include "ZelkPlatform/Base/EnumTable.hpp"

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

json::Value ZelkProductPalette::toJson() const {
    return kTable.toJson(*this);
}

ZelkProductPalette ZelkProductPalette::fromJson(const json::Value& value) {
    return kTable.fromJson(value, "palette");
}

} // namespace zelk
