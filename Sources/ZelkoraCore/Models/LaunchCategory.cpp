#include "ZelkoraCore/Models/LaunchCategory.hpp"

#include <array>

#include "ZelkPlatform/Base/EnumTable.hpp"
#include "Zelkbase/Localization/ZelkText.hpp"

namespace zelkora {
namespace {

struct CategoryRow {
    std::string_view raw;
    std::string_view labelEN;
    std::string_view labelTR;
    std::string_view symbol;
};

constexpr std::array<CategoryRow, 6> categoryRows{{
    {"calculator", "Calculator", "Hesaplayıcı", "function"},
    {"quorraSuite", "Halvero Suite", "Halvero Paketi", "sparkles.rectangle.stack.fill"},
    {"application", "Apps", "Uygulamalar", "app.fill"},
    {"snippet", "Snippets", "Kısaltmalar", "text.insert"},
    {"systemCommand", "Commands", "Komutlar", "terminal.fill"},
    {"webSearch", "Web Search", "Web Arama", "globe"},
}};

constexpr auto kTable =
    zelk::platform::EnumTable<LaunchCategory, 6>::fromRows(categoryRows, &CategoryRow::raw);

} // namespace

std::string_view LaunchCategory::rawValue() const {
    return kTable.rawValue(*this);
}
std::string_view LaunchCategory::labelEN() const { return categoryRows[value].labelEN; }
std::string_view LaunchCategory::labelTR() const { return categoryRows[value].labelTR; }
std::string_view LaunchCategory::symbolName() const { return categoryRows[value].symbol; }

std::string LaunchCategory::label(zelk::ZelkLanguage language) const {
    return zelk::zelkText(labelEN(), labelTR(), std::nullopt, language);
}

std::optional<LaunchCategory> LaunchCategory::fromRawValue(std::string_view raw) {
    return kTable.fromRawValue(raw);
}

std::span<const LaunchCategory> LaunchCategory::allCases() {
    return kTable.allCases();
}

} // namespace zelkora

std::size_t std::hash<zelkora::LaunchCategory>::operator()(zelkora::LaunchCategory category) const noexcept {
    return std::hash<std::string_view>{}(category.rawValue());
}
