#include "ZelkbaseUI/AI/ZelkUnifiedCatalogBuilder.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "Zelkbase/Localization/ZelkText.hpp"

namespace zelk::ZelkUnifiedCatalogBuilder {
namespace {

struct ManagedModel {
    std::string_view apiModelId;
    std::string_view titleEn;
    std::string_view titleTr;
    bool isAutoRouter;
    std::int64_t defaultContext;
    bool defaultVision;
    bool defaultReasoning;
    std::int64_t sortPriority;
    std::string_view summaryEn;
    std::string_view summaryTr;
    std::array<std::string_view, 6> tags;
};

constexpr std::array<ManagedModel, 3> managedModels{{
    {"halvero-auto", "Halvero Auto (Smart Cost Router)", "Halvero Auto (Akıllı Maliyet Yönlendirici)", true, 200000,
     true, true, 0,
     "Automatically routes each prompt to the best price/quality model on your shared Halvero Credits.",
     "Her istemi görev zorluğuna göre en verimli fiyat/kalite modeline otomatik yönlendirir.",
     {"halvero", "auto", "router", "smart", "credits", "recommended"}},
    {"halvero-agent-pro", "Halvero Agent Pro", "Halvero Agent Pro", false, 200000, true, true, 1,
     "High-capability managed model for complex reasoning, coding, and multi-step agent tasks.",
     "Karmaşık akıl yürütme, kodlama ve çok adımlı ajan görevleri için üst seviye yönetilen model.",
     {"halvero", "agent", "pro", "coding", "vision", "tools"}},
    {"halvero-doc-fast", "Halvero Doc Fast", "Halvero Doc Fast", false, 128000, true, false, 2,
     "Ultra-fast, low-cost managed model tuned for summaries, translations, email drafts, and documents.",
     "Özetleme, çeviri, e-posta taslakları ve belge iş akışları için çok hızlı ve ekonomik yönetilen model.",
     {"halvero", "fast", "doc", "summary", "cheap", ""}},
}};

std::string lower(std::string_view text) { return unicode::lowercased(text); }

std::string serverKey(std::string_view providerId, std::string_view apiModelId) {
    return lower(providerId) + ":" + lower(apiModelId);
}

// A catalog may carry any sort order; the sum stays inside 64 bits rather than wrapping.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    return sum;
}

ZelkUnifiedModelRowItem managedRow(const ManagedModel& managed, const ZelkAIModelCatalogDocument& document,
                                   ZelkLanguage language) {
    const auto entry = document.model(managed.apiModelId);
    ZelkUnifiedModelRowItem row;
    row.id = "halvero/" + std::string(managed.apiModelId);
    row.apiModelId = std::string(managed.apiModelId);
    row.displayName = managed.isAutoRouter ? zelkText(managed.titleEn, managed.titleTr, language)
                                           : std::string(managed.titleEn);
    row.providerId = "halvero";
    row.vendor = "Halvero";
    row.isHalveroManaged = true;
    row.isManagedAutoRouter = managed.isAutoRouter;
    row.contextWindow = entry ? entry->contextWindow : managed.defaultContext;
    // The router's price depends on where it routes, so a catalog price would mislead.
    if (!managed.isAutoRouter && entry) {
        row.pricing = entry->pricing;
    }
    row.supportsVision = entry ? entry->capabilities.vision : managed.defaultVision;
    row.supportsReasoning = entry ? entry->capabilities.reasoning : managed.defaultReasoning;
    row.supportsTools = entry ? entry->capabilities.toolCalling : true;
    row.ramFit = ZelkAIRamFit::cloud;
    row.summaryText = zelkText(managed.summaryEn, managed.summaryTr, language);
    for (auto tag : managed.tags) {
        if (!tag.empty()) {
            row.tags.emplace_back(tag);
        }
    }
    row.sortPriority = managed.sortPriority;
    return row;
}

ZelkUnifiedModelRowItem uncataloguedRow(const ZelkAIDiscoveredLocalModel& found, std::int64_t position,
                                        ZelkLanguage language) {
    const bool isOllama = found.providerId == "ollama";
    ZelkUnifiedModelRowItem row;
    row.id = found.id;
    row.apiModelId = found.apiModelId;
    row.displayName = found.displayName;
    row.providerId = found.providerId;
    row.vendor = isOllama ? "Ollama" : "LM Studio";
    row.isLocal = true;
    row.isInstalledLocally = true;
    row.localSizeBytes = found.sizeBytes;
    row.ramFit = ZelkAIRamFit::comfortable;
    row.supportsTools = true;
    row.summaryText = zelkText("Installed locally on this computer (" + found.providerId + "). 100% offline.",
                               "Bu bilgisayarda yerel olarak kurulu (" + found.providerId + "). %100 çevrimdışı.",
                               language);
    row.tags = {"local", "installed", found.providerId};
    row.sortPriority = saturatingAdd(10, position);
    if (isOllama) {
        row.ollamaTag = found.apiModelId;
    }
    return row;
}

} // namespace

std::vector<ZelkUnifiedModelRowItem> buildRows(const ZelkAIModelCatalogDocument& document,
                                               const std::vector<ZelkAIDiscoveredLocalModel>& discoveredLocal,
                                               ZelkLanguage language) {
    return buildRows(document, discoveredLocal, language, zelkAIHostRamGB());
}

std::vector<ZelkUnifiedModelRowItem> buildRows(const ZelkAIModelCatalogDocument& document,
                                               const std::vector<ZelkAIDiscoveredLocalModel>& discoveredLocal,
                                               ZelkLanguage language, double hostRamGB) {
    std::vector<ZelkUnifiedModelRowItem> rows;
    rows.reserve(managedModels.size() + discoveredLocal.size() + document.models.size());
    std::unordered_set<std::string> seen;

    for (const auto& managed : managedModels) {
        rows.push_back(managedRow(managed, document, language));
        seen.insert(lower(managed.apiModelId));
        seen.insert(lower("halvero/" + std::string(managed.apiModelId)));
    }

    std::unordered_map<std::string, const ZelkAIDiscoveredLocalModel*> byCatalogId;
    std::unordered_map<std::string, const ZelkAIDiscoveredLocalModel*> byServerName;
    for (const auto& found : discoveredLocal) {
        if (found.catalogMatch) {
            byCatalogId[lower(found.catalogMatch->id)] = &found;
        }
        byServerName[serverKey(found.providerId, found.apiModelId)] = &found;
        byServerName[lower(found.apiModelId)] = &found;
    }

    std::int64_t position = 0;
    for (const auto& found : discoveredLocal) {
        const std::int64_t number = position++;
        if (found.catalogMatch) {
            continue;
        }
        if (!seen.insert(serverKey(found.providerId, found.apiModelId)).second) {
            continue;
        }
        rows.push_back(uncataloguedRow(found, number, language));
    }

    for (const auto& model : document.models) {
        const bool fromGateway = lower(model.providerId) == "halvero";
        if (fromGateway && seen.contains(lower(model.apiModelId))) {
            continue;
        }
        const std::string key = serverKey(model.providerId, model.apiModelId);
        if (!seen.insert(key).second) {
            continue;
        }
        const ZelkAIDiscoveredLocalModel* installed = nullptr;
        if (auto it = byCatalogId.find(lower(model.id)); it != byCatalogId.end()) {
            installed = it->second;
        } else if (auto byKey = byServerName.find(key); byKey != byServerName.end()) {
            installed = byKey->second;
        } else if (model.localSpecs && model.localSpecs->ollamaTag) {
            if (auto byTag = byServerName.find(lower(*model.localSpecs->ollamaTag)); byTag != byServerName.end()) {
                installed = byTag->second;
            }
        }
        const bool isLocal = lower(model.deployment) == "local";
        const std::int64_t base = installed != nullptr ? 20 : (isLocal ? 200 : 100);

        ZelkUnifiedModelRowItem row;
        row.id = model.id;
        row.apiModelId = model.apiModelId;
        row.displayName = model.displayName;
        row.providerId = model.providerId;
        row.vendor = model.vendor;
        row.contextWindow = model.contextWindow;
        row.pricing = model.pricing;
        row.isHalveroManaged = fromGateway;
        row.isLocal = isLocal;
        row.isInstalledLocally = installed != nullptr;
        if (model.localSpecs) {
            row.minRamGb = model.localSpecs->minRamGb;
            row.recommendedRamGb = model.localSpecs->recommendedRamGb;
            row.ollamaTag = model.localSpecs->ollamaTag;
        }
        if (installed != nullptr) {
            row.localSizeBytes = installed->sizeBytes;
        }
        row.ramFit = model.ramFit(hostRamGB);
        row.supportsVision = model.capabilities.vision;
        row.supportsReasoning = model.capabilities.reasoning;
        row.supportsTools = model.capabilities.toolCalling;
        row.summaryText = model.summary.resolved(language);
        row.tags = model.tags;
        row.tags.push_back(model.family);
        row.sortPriority = saturatingAdd(base, model.sortOrder);
        rows.push_back(std::move(row));
    }

    const std::string locale = language.locale();
    std::stable_sort(rows.begin(), rows.end(), [&](const ZelkUnifiedModelRowItem& a, const ZelkUnifiedModelRowItem& b) {
        if (a.sortPriority != b.sortPriority) {
            return a.sortPriority < b.sortPriority;
        }
        return unicode::localizedCaseInsensitiveCompare(a.displayName, b.displayName, locale) < 0;
    });
    return rows;
}

} // namespace zelk::ZelkUnifiedCatalogBuilder
