#include "ZelkbaseUI/AI/ZelkAIModelFilterCategory.hpp"

#include <array>

#include "Zelkbase/Localization/ZelkText.hpp"

namespace zelk {
namespace {

struct Entry {
    ZelkAIModelFilterCategory::Value value;
    std::string_view raw;
    std::string_view en;
    std::string_view tr;
};

constexpr std::array<Entry, ZelkAIModelFilterCategory::caseCount> entries{{
    {ZelkAIModelFilterCategory::all, "all", "All", "Tümü"},
    {ZelkAIModelFilterCategory::halvero, "halvero", "Halvero", "Halvero"},
    {ZelkAIModelFilterCategory::cloud, "cloud", "Cloud", "Bulut"},
    {ZelkAIModelFilterCategory::local, "local", "Local", "Yerel"},
    {ZelkAIModelFilterCategory::installed, "installed", "Installed", "Yüklü"},
    {ZelkAIModelFilterCategory::reasoning, "reasoning", "Reasoning", "Akıl Yürütme"},
    {ZelkAIModelFilterCategory::vision, "vision", "Vision", "Görsel"},
}};

constexpr std::array<ZelkAIModelFilterCategory, ZelkAIModelFilterCategory::caseCount> cases{
    ZelkAIModelFilterCategory::all,       ZelkAIModelFilterCategory::halvero,   ZelkAIModelFilterCategory::cloud,
    ZelkAIModelFilterCategory::local,     ZelkAIModelFilterCategory::installed, ZelkAIModelFilterCategory::reasoning,
    ZelkAIModelFilterCategory::vision,
};

const Entry& entryOf(ZelkAIModelFilterCategory category) {
    return entries[static_cast<std::size_t>(category.value)];
}

} // namespace

std::string_view ZelkAIModelFilterCategory::rawValue() const { return entryOf(*this).raw; }

std::optional<ZelkAIModelFilterCategory> ZelkAIModelFilterCategory::fromRawValue(std::string_view raw) {
    for (const auto& entry : entries) {
        if (entry.raw == raw) {
            return ZelkAIModelFilterCategory(entry.value);
        }
    }
    return std::nullopt;
}

std::span<const ZelkAIModelFilterCategory> ZelkAIModelFilterCategory::allCases() { return cases; }

std::string ZelkAIModelFilterCategory::title(ZelkLanguage language) const {
    const Entry& entry = entryOf(*this);
    if (value == halvero) {
        return std::string(entry.en);
    }
    return zelkText(entry.en, entry.tr, language);
}

} // namespace zelk
