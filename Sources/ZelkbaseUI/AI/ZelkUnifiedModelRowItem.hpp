#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Zelkbase/Cloud/AI/ZelkAIModelCatalogRecords.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIRamFit.hpp"
#include "ZelkbaseUI/AI/ZelkAIModelFilterCategory.hpp"

namespace zelk {

// One row of the settings card's model list, whatever serves the model: the gateway, the
// catalog or a local server. Built afresh for every redraw; never stored or sent.
struct ZelkUnifiedModelRowItem {
    std::string id;
    std::string apiModelId;
    std::string displayName;
    std::string providerId;
    std::string vendor;
    bool isHalveroManaged = false;
    bool isManagedAutoRouter = false;
    bool isLocal = false;
    bool isInstalledLocally = false;
    std::int64_t contextWindow = 0;
    std::optional<ZelkAIModelPricing> pricing;
    std::optional<double> minRamGb;
    std::optional<double> recommendedRamGb;
    std::optional<std::int64_t> localSizeBytes;
    ZelkAIRamFit ramFit = ZelkAIRamFit::cloud;
    bool supportsVision = false;
    bool supportsReasoning = false;
    bool supportsTools = false;
    std::string summaryText;
    std::vector<std::string> tags;
    std::int64_t sortPriority = 0;
    std::optional<std::string> ollamaTag;

    // The category gate first; then the trimmed, lower-cased query as a substring of the name,
    // the API name, vendor, provider, summary or a tag. A blank query passes every row.
    bool matches(ZelkAIModelFilterCategory category, std::string_view query) const;

    friend bool operator==(const ZelkUnifiedModelRowItem&, const ZelkUnifiedModelRowItem&) = default;
};

} // namespace zelk
