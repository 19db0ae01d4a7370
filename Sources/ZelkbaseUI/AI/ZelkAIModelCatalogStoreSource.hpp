#pragma once

#include "Zelkbase/Cloud/AI/ZelkAIModelCatalogStore.hpp"
#include "ZelkbaseUI/AI/ZelkAICardCatalogSource.hpp"

namespace zelk {

// The AI settings card's view of the catalog store. The store must outlive it.
class ZelkAIModelCatalogStoreSource final : public ZelkAICardCatalogSource {
  public:
    explicit ZelkAIModelCatalogStoreSource(ZelkAIModelCatalogStore& store) : store_(store) {}

    ZelkAIModelCatalogDocument document() const override { return store_.state().document; }
    std::vector<ZelkAIDiscoveredLocalModel> discoveredLocalModels() const override {
        return store_.state().discoveredLocalModels;
    }
    bool isSyncing() const override { return store_.state().isSyncing; }
    void refresh(bool force, bool discoverLocal) override { store_.refresh(force, discoverLocal); }
    int addObserver(std::function<void()> observer) override {
        return store_.addObserver([observer = std::move(observer)](ZelkAIModelCatalogStore::Property) { observer(); });
    }
    void removeObserver(int id) override { store_.removeObserver(id); }

  private:
    ZelkAIModelCatalogStore& store_;
};

} // namespace zelk
