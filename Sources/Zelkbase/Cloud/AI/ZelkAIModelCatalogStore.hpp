#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ZelkPlatform/Base/TaskGroup.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIModelCatalogSnapshot.hpp"

namespace zelk {

class ZelkAIModelRegistry;

// The views' window on the model catalog: the current document, its sync record, the models
// found on local servers and a busy flag. It only orders the registry's steps and publishes each
// result; its state changes only on the main executor, where observers are called after every
// assignment (whether or not the value changed).
class ZelkAIModelCatalogStore {
  public:
    static constexpr std::string_view ollamaBaseURL = "http://127.0.0.1:11434";
    static constexpr std::string_view lmStudioBaseURL = "http://127.0.0.1:1234/v1";

    struct State {
        ZelkAIModelCatalogDocument document;
        ZelkAIModelSyncMeta meta;
        std::vector<ZelkAIDiscoveredLocalModel> discoveredLocalModels;
        bool isSyncing = false;
    };
    // Where refresh looks for local model servers.
    struct LocalServers {
        std::string ollamaBaseURL{ZelkAIModelCatalogStore::ollamaBaseURL};
        std::string lmStudioBaseURL{ZelkAIModelCatalogStore::lmStudioBaseURL};
    };
    enum class Property { document, meta, discoveredLocalModels, isSyncing };
    using Observer = std::function<void(Property)>;

    // Starts with the default catalog of the resources, origin bundled; touches no cache file
    // and no network. The registry must outlive the store.
    explicit ZelkAIModelCatalogStore(ZelkAIModelRegistry& registry);
    ZelkAIModelCatalogStore(ZelkAIModelRegistry& registry, LocalServers localServers);
    // Stops a running refresh (nothing more is published) and waits for it.
    ~ZelkAIModelCatalogStore();
    ZelkAIModelCatalogStore(const ZelkAIModelCatalogStore&) = delete;
    ZelkAIModelCatalogStore& operator=(const ZelkAIModelCatalogStore&) = delete;

    // The process's store over the shared registry; created on first use.
    static ZelkAIModelCatalogStore& shared();

    State state() const;
    int addObserver(Observer observer);
    void removeObserver(int id);

    // On the main thread. Publishes the cached catalog, then the synchronized one, then (when
    // asked) the local models, and clears the busy flag; `done` runs on the main executor after
    // that. While a refresh runs, another returns at once: its arguments are dropped and its
    // `done` is never called.
    void refresh(bool force, bool discoverLocal, std::function<void()> done = {});

    struct Core;

  private:
    // The load, sync and discovery of a refresh, on the store's thread; false when the store went
    // away meanwhile.
    bool runSteps(const std::weak_ptr<Core>& weak, bool force, bool discoverLocal,
                  const platform::CancellationToken& token);

    ZelkAIModelRegistry& registry_;
    LocalServers localServers_;
    std::shared_ptr<Core> core_;
    // Last: the destructor cancels and joins the refresh before anything it uses goes.
    platform::TaskGroup tasks_;
};

} // namespace zelk
