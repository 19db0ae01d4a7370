#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "Support/MainQueue.hpp"
#include "Support/TempHome.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIModelCatalogStore.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIModelRegistry.hpp"
#include "Zelkbase/Cloud/Credits/GatewayFake.hpp"

namespace zelk {
namespace {

namespace fs = std::filesystem;
using testing::GatewayFake;
using Property = ZelkAIModelCatalogStore::Property;

std::string catalogWithVersion(const std::string& version) {
    json::Value document = *json::parse(
        testing::readTextFile(testing::testsDir() / "Zelkbase/Fixtures/AI/catalog-two-models.json"));
    document["catalogVersion"] = version;
    return json::write(document, json::Style::compactOrdered);
}

class ZelkAIModelCatalogStoreTest : public ::testing::Test {
  protected:
    ZelkAIModelCatalogStoreTest() {
        testing::writeTextFile(cache / "models.json", catalogWithVersion("cached"));
        server.reply("GET", "/models.json", GatewayFake::Reply(200, catalogWithVersion("synced")));
        server.reply("GET", "/api/tags", GatewayFake::Reply(200, R"({"models":[{"name":"llama3.2"}]})"));
        server.reply("GET", "/v1/models", GatewayFake::Reply(200, R"({"data":[{"id":"qwen"}]})"));
        observer = store.addObserver([this](Property property) { seen.push_back(property); });
    }
    ~ZelkAIModelCatalogStoreTest() override { store.removeObserver(observer); }

    // Runs the main queue until the refresh has published its end.
    bool refreshAndWait(bool force, bool discoverLocal) {
        bool finished = false;
        store.refresh(force, discoverLocal, [&] { finished = true; });
        return main.runUntil([&] { return finished; });
    }
    int requestsTo(const std::string& path) const {
        int count = 0;
        for (const auto& request : server.requests()) {
            count += request.path == path;
        }
        return count;
    }

    testing::TempHome home;
    testing::MainQueue main;
    fs::path cache = home.path() / "ai";
    GatewayFake server;
    ZelkAIModelRegistry registry{cache, server.base() + "/models.json"};
    ZelkAIModelCatalogStore store{registry, {server.base(), server.base() + "/v1/"}};
    std::vector<Property> seen;
    int observer = 0;
};

TEST_F(ZelkAIModelCatalogStoreTest, NewStoreShowsTheDefaultCatalogAndTouchesNothing) {
    const auto state = store.state();
    EXPECT_EQ(state.document, ZelkAIModelRegistry::loadBundledFallback());
    EXPECT_EQ(state.meta.origin, ZelkAICatalogOrigin::bundled);
    EXPECT_EQ(state.meta.sourceUrl, ZelkAIModelRegistry::defaultCatalogURL);
    EXPECT_FALSE(state.meta.etag || state.meta.lastCheckedAt || state.meta.lastSyncedAt ||
                 state.meta.catalogVersion);
    EXPECT_TRUE(state.discoveredLocalModels.empty());
    EXPECT_FALSE(state.isSyncing);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_FALSE(fs::exists(cache / "sync-meta.json"));
}

TEST_F(ZelkAIModelCatalogStoreTest, RefreshPublishesCachedThenSyncedThenLocalModels) {
    std::vector<std::string> versions;
    const int watcher = store.addObserver([&](Property property) {
        if (property == Property::document) {
            versions.push_back(store.state().document.catalogVersion);
        }
    });
    ASSERT_TRUE(refreshAndWait(false, true));
    store.removeObserver(watcher);
    // Every step is announced, the isSyncing flag on both ends.
    EXPECT_EQ(seen, (std::vector<Property>{Property::isSyncing, Property::document, Property::meta,
                                           Property::document, Property::meta,
                                           Property::discoveredLocalModels, Property::isSyncing}));
    EXPECT_EQ(versions, (std::vector<std::string>{"cached", "synced"}));
    const auto state = store.state();
    EXPECT_FALSE(state.isSyncing);
    EXPECT_EQ(state.meta.origin, ZelkAICatalogOrigin::remote);
    ASSERT_EQ(state.discoveredLocalModels.size(), 2u);
    EXPECT_EQ(state.discoveredLocalModels[0].id, "ollama/llama3.2");
    EXPECT_EQ(state.discoveredLocalModels[1].id, "lmstudio/qwen");
    EXPECT_EQ(requestsTo("/v1/models"), 1);
}

TEST_F(ZelkAIModelCatalogStoreTest, SecondRefreshWhileOneRunsReturnsAtOnceAndIsLost) {
    bool secondDone = false;
    bool firstDone = false;
    store.refresh(false, false, [&] { firstDone = true; });
    EXPECT_TRUE(store.state().isSyncing);
    store.refresh(true, true, [&] { secondDone = true; });
    ASSERT_TRUE(main.runUntil([&] { return firstDone; }));
    main.runPending();
    EXPECT_FALSE(secondDone);
    EXPECT_EQ(requestsTo("/models.json"), 1);
    EXPECT_EQ(requestsTo("/api/tags"), 0);
    EXPECT_TRUE(store.state().discoveredLocalModels.empty());
    EXPECT_EQ(std::count(seen.begin(), seen.end(), Property::isSyncing), 2);
}

TEST_F(ZelkAIModelCatalogStoreTest, RefreshWithoutDiscoveryKeepsTheLocalModelsAndAssignsEvenUnchangedValues) {
    ASSERT_TRUE(refreshAndWait(false, true));
    const auto before = store.state();
    ASSERT_EQ(before.discoveredLocalModels.size(), 2u);
    seen.clear();
    // Fresh now, so nothing is downloaded, yet document and meta are assigned twice.
    ASSERT_TRUE(refreshAndWait(false, false));
    EXPECT_EQ(seen, (std::vector<Property>{Property::isSyncing, Property::document, Property::meta,
                                           Property::document, Property::meta, Property::isSyncing}));
    EXPECT_EQ(store.state().discoveredLocalModels, before.discoveredLocalModels);
    EXPECT_EQ(store.state().document, before.document);
    EXPECT_EQ(requestsTo("/models.json"), 1);
}

TEST_F(ZelkAIModelCatalogStoreTest, FailedDownloadLeavesTheCachedCatalogAndEndsTheBusyState) {
    server.reply("GET", "/models.json", GatewayFake::Reply(503, "busy"));
    ASSERT_TRUE(refreshAndWait(true, false));
    const auto state = store.state();
    EXPECT_EQ(state.document.catalogVersion, "cached");
    EXPECT_EQ(state.meta.origin, ZelkAICatalogOrigin::localCache);
    EXPECT_FALSE(state.isSyncing);
}

TEST_F(ZelkAIModelCatalogStoreTest, DestroyingAStoreMidRefreshStopsWaitingAndPublishesNothingMore) {
    // A catalog server that holds its answer until the test lets it go.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    server.handle("GET", "/models.json", [released](const GatewayFake::Recorded&) {
        released.wait_for(std::chrono::seconds(10));
        return GatewayFake::Reply(200, catalogWithVersion("late"));
    });
    auto doomed = std::make_unique<ZelkAIModelCatalogStore>(registry);
    int calls = 0;
    doomed->addObserver([&](Property) { ++calls; });
    doomed->refresh(true, false);
    ASSERT_TRUE(main.runUntil([&] { return requestsTo("/models.json") == 1; }));
    main.runPending();
    const int callsBefore = calls;
    const auto started = std::chrono::steady_clock::now();
    doomed.reset();
    // The store does not sit out the registry's 8-second download limit.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    main.runPending();
    EXPECT_EQ(calls, callsBefore);
    release.set_value();
}

} // namespace
} // namespace zelk
