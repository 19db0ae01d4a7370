#include "ZelkbaseUI/AI/ZelkUnifiedModelRowItem.hpp"

#include "ZelkPlatform/Text/UnicodeText.hpp"

namespace zelk {
namespace {

bool passesCategory(const ZelkUnifiedModelRowItem& row, ZelkAIModelFilterCategory category) {
    switch (category.value) {
    case ZelkAIModelFilterCategory::all: return true;
    case ZelkAIModelFilterCategory::halvero: return row.isHalveroManaged;
    case ZelkAIModelFilterCategory::cloud: return !row.isLocal;
    case ZelkAIModelFilterCategory::local: return row.isLocal;
    case ZelkAIModelFilterCategory::installed: return row.isInstalledLocally;
    case ZelkAIModelFilterCategory::reasoning: return row.supportsReasoning;
    case ZelkAIModelFilterCategory::vision: return row.supportsVision;
    }
    return false;
}

bool contains(std::string_view field, const std::string& needle) {
    return unicode::lowercased(field).find(needle) != std::string::npos;
}

} // namespace

bool ZelkUnifiedModelRowItem::matches(ZelkAIModelFilterCategory category, std::string_view query) const {
    if (!passesCategory(*this, category)) {
        return false;
    }
    const std::string needle = unicode::lowercased(unicode::trimWhitespaceAndNewlines(query));
    if (needle.empty()) {
        return true;
    }
    for (std::string_view field : {std::string_view(displayName), std::string_view(apiModelId),
                                   std::string_view(vendor), std::string_view(providerId),
                                   std::string_view(summaryText)}) {
        if (contains(field, needle)) {
            return true;
        }
    }
    for (const auto& tag : tags) {
        if (contains(tag, needle)) {
            return true;
        }
    }
    return false;
}

} // namespace zelk
