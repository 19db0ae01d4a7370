#include "ZelkoraCore/Models/CalculationResult.hpp"

#include <array>

#include "ZelkPlatform/Base/EnumTable.hpp"
#include "Zelkbase/Localization/ZelkText.hpp"
#include "ZelkoraCore/Models/HashCombine.hpp"

namespace zelkora {
namespace {

struct KindRow {
    std::string_view raw;
    std::string_view labelEN;
    std::string_view labelTR;
    std::string_view symbol;
};

constexpr std::array<KindRow, 7> kindRows{{
    {"math", "Math", "Matematik", "equal.square.fill"},
    {"percentage", "Percentage", "Yüzde", "percent"},
    {"unit", "Unit Conversion", "Birim Dönüşümü", "ruler.fill"},
    {"currency", "Currency", "Döviz", "dollarsign.arrow.circlepath"},
    {"date", "Date & Time", "Tarih & Zaman", "calendar.badge.clock"},
    {"base", "Number Base", "Sayı Tabanı", "number.square.fill"},
    {"developerTool", "Developer Tool", "Geliştirici Aracı", "wrench.and.screwdriver.fill"},
}};

constexpr auto kTable = zelk::platform::EnumTable<CalculationKind, 7>::fromRows(kindRows, &KindRow::raw);

} // namespace

std::string_view CalculationKind::rawValue() const {
    return kTable.rawValue(*this);
}
std::string_view CalculationKind::labelEN() const { return kindRows[value].labelEN; }
std::string_view CalculationKind::labelTR() const { return kindRows[value].labelTR; }
std::string_view CalculationKind::symbolName() const { return kindRows[value].symbol; }

std::string CalculationKind::label(zelk::ZelkLanguage language) const {
    return zelk::zelkText(labelEN(), labelTR(), std::nullopt, language);
}

std::optional<CalculationKind> CalculationKind::fromRawValue(std::string_view raw) {
    return kTable.fromRawValue(raw);
}

std::span<const CalculationKind> CalculationKind::allCases() {
    return kTable.allCases();
}

} // namespace zelkora

std::size_t std::hash<zelkora::CalculationKind>::operator()(zelkora::CalculationKind kind) const noexcept {
    return std::hash<std::string_view>{}(kind.rawValue());
}

std::size_t std::hash<zelkora::CalculationResult>::operator()(const zelkora::CalculationResult& result) const noexcept {
    std::size_t seed = 0;
    zelkora::hashCombine(seed, result.expression);
    zelkora::hashCombine(seed, result.formattedAnswer);
    zelkora::hashCombine(seed, result.rawCopyValue);
    zelkora::hashCombine(seed, result.kind);
    zelkora::hashCombine(seed, result.detail);
    return seed;
}
