#include "Zelkbase/Cloud/AI/ZelkAIModelCatalogStore.hpp"

#include <chrono>
#include <future>
#include <map>
#include <mutex>
#include <optional>

#include "ZelkPlatform/Base/MainExecutor.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIModelRegistry.hpp"

namespace zelk {

struct ZelkAIModelCatalogStore::Core {
    mutable std::mutex mutex;
    State state;
    std::map<int, Observer> observers;
    int nextObserver = 1;

    // On the main executor only.
    template <typename Change> void assign(Property property, Change change) {
        std::vector<Observer> toCall;
        {
            std::lock_guard lock(mutex);
            change(state);
            for (const auto& [id, observer] : observers) {
                toCall.push_back(observer);
            }
        }
        for (const Observer& observer : toCall) {
            observer(property);
        }
    }
};

namespace {

using Core = ZelkAIModelCatalogStore::Core;
using Property = ZelkAIModelCatalogStore::Property;

void onMain(const std::weak_ptr<Core>& weak, std::function<void(Core&)> work) {
    platform::mainExecutor().post([weak, work = std::move(work)] {
        if (const auto core = weak.lock()) {
            work(*core);
        }
    });
}

// The registry's answer, or none once the store is going away: a destroyed store does not wait
// out a download that nobody will see.
template <typename T>
std::optional<T> awaitUnlessCancelled(std::future<T> future, const platform::CancellationToken& token) {
    while (future.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        if (token.isCancelled()) {
            return std::nullopt;
        }
    }
    return future.get();
}

void publishCatalog(const std::weak_ptr<Core>& weak, ZelkAIModelCatalogDocument document,
                    ZelkAIModelSyncMeta meta) {
    onMain(weak, [document = std::move(document), meta = std::move(meta)](Core& core) {
        core.assign(Property::document, [&](auto& state) { state.document = document; });
        core.assign(Property::meta, [&](auto& state) { state.meta = meta; });
    });
}

} // namespace

ZelkAIModelCatalogStore::ZelkAIModelCatalogStore(ZelkAIModelRegistry& registry)
    : ZelkAIModelCatalogStore(registry, LocalServers{}) {}

ZelkAIModelCatalogStore::ZelkAIModelCatalogStore(ZelkAIModelRegistry& registry, LocalServers localServers)
    : registry_(registry), localServers_(std::move(localServers)), core_(std::make_shared<Core>()) {
    core_->state.document = ZelkAIModelRegistry::loadBundledFallback();
    core_->state.meta.sourceUrl = std::string(ZelkAIModelRegistry::defaultCatalogURL);
    core_->state.meta.origin = ZelkAICatalogOrigin::bundled;
}

ZelkAIModelCatalogStore::~ZelkAIModelCatalogStore() {
    tasks_.stop();
}

ZelkAIModelCatalogStore& ZelkAIModelCatalogStore::shared() {
    static ZelkAIModelCatalogStore store(ZelkAIModelRegistry::shared());
    return store;
}

ZelkAIModelCatalogStore::State ZelkAIModelCatalogStore::state() const {
    std::lock_guard lock(core_->mutex);
    return core_->state;
}

int ZelkAIModelCatalogStore::addObserver(Observer observer) {
    std::lock_guard lock(core_->mutex);
    const int id = core_->nextObserver++;
    core_->observers.emplace(id, std::move(observer));
    return id;
}

void ZelkAIModelCatalogStore::removeObserver(int id) {
    std::lock_guard lock(core_->mutex);
    core_->observers.erase(id);
}

void ZelkAIModelCatalogStore::refresh(bool force, bool discoverLocal, std::function<void()> done) {
    {
        // Tested and set before anything runs elsewhere, so two refreshes started back to back
        // never overlap.
        std::lock_guard lock(core_->mutex);
        if (core_->state.isSyncing) {
            return;
        }
    }
    core_->assign(Property::isSyncing, [](State& state) { state.isSyncing = true; });
    std::weak_ptr<Core> weak = core_;
    tasks_.spawn(
        [this, weak, force, discoverLocal, done = std::move(done)](const platform::CancellationToken& token) {
            bool reachedTheEnd = true;
            try {
                reachedTheEnd = runSteps(weak, force, discoverLocal, token);
            } catch (...) {
                // The registry reports nothing, but a thread that cannot start or memory that runs
                // out still surface here; the refresh ends all the same rather than stay busy.
            }
            if (!reachedTheEnd) {
                return;
            }
            onMain(weak, [done](Core& core) {
                core.assign(Property::isSyncing, [](State& state) { state.isSyncing = false; });
                if (done) {
                    done();
                }
            });
        });
}

bool ZelkAIModelCatalogStore::runSteps(const std::weak_ptr<Core>& weak, bool force, bool discoverLocal,
                                       const platform::CancellationToken& token) {
    const auto current = registry_.loadCurrent();
    publishCatalog(weak, current.document, current.meta);

    auto synced = awaitUnlessCancelled(registry_.syncIfNeeded(force), token);
    if (!synced) {
        return false;
    }
    publishCatalog(weak, std::move(synced->document), std::move(synced->meta));
    if (discoverLocal) {
        auto models = awaitUnlessCancelled(
            registry_.discoverLocalModels(localServers_.ollamaBaseURL, localServers_.lmStudioBaseURL), token);
        if (!models) {
            return false;
        }
        onMain(weak, [models = std::move(*models)](Core& core) {
            core.assign(Property::discoveredLocalModels,
                        [&](State& state) { state.discoveredLocalModels = models; });
        });
    }
    return true;
}

} // namespace zelk
