#pragma once

#include <functional>
#include <vector>

#include "Zelkbase/Cloud/AI/ZelkAIModelCatalogDocument.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIModelCatalogSnapshot.hpp"

namespace zelk {

// What the AI settings card reads of the model catalog and asks of it: the catalog store's
// published values, its refresh, and word of every change (from any thread).
class ZelkAICardCatalogSource {
  public:
    virtual ~ZelkAICardCatalogSource() = default;

    virtual ZelkAIModelCatalogDocument document() const = 0;
    virtual std::vector<ZelkAIDiscoveredLocalModel> discoveredLocalModels() const = 0;
    virtual bool isSyncing() const = 0;
    // Returns at once; the values follow as the refresh goes.
    virtual void refresh(bool force, bool discoverLocal) = 0;
    virtual int addObserver(std::function<void()> observer) = 0;
    virtual void removeObserver(int id) = 0;
};

} // namespace zelk
