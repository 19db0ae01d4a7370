#pragma once

#include <vector>

#include "Zelkbase/Cloud/AI/ZelkAIModelCatalogDocument.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIModelCatalogSnapshot.hpp"
#include "Zelkbase/Localization/ZelkLanguage.hpp"
#include "ZelkbaseUI/AI/ZelkUnifiedModelRowItem.hpp"

// Merges the gateway's managed models, the models that local servers report and the catalog
// into one sorted list of rows without duplicates.
namespace zelk::ZelkUnifiedCatalogBuilder {

// The three managed rows always come first; the machine's memory is read on every call.
std::vector<ZelkUnifiedModelRowItem> buildRows(const ZelkAIModelCatalogDocument& document,
                                               const std::vector<ZelkAIDiscoveredLocalModel>& discoveredLocal,
                                               ZelkLanguage language);

// The same for a machine with `hostRamGB` units of 2^30 bytes.
std::vector<ZelkUnifiedModelRowItem> buildRows(const ZelkAIModelCatalogDocument& document,
                                               const std::vector<ZelkAIDiscoveredLocalModel>& discoveredLocal,
                                               ZelkLanguage language, double hostRamGB);

} // namespace zelk::ZelkUnifiedCatalogBuilder
