#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>

#include "Support/TempHome.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIModelCatalogStore.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIModelRegistry.hpp"
#include "ZelkbaseUI/AI/ZelkAIModelCatalogStoreModel.hpp"
#include "ZelkbaseUI/ZelkUIModule.hpp"

#include <httplib.h>

namespace zelk::ui {
namespace {

// A catalog host on 127.0.0.1 that counts what it is asked.
class CatalogHost {
  public:
    CatalogHost() {
        server_.set_tcp_nodelay(true);
        server_.Get("/models.json", [this](const httplib::Request&, httplib::Response& response) {
            ++catalogRequests;
            response.set_content(body, "application/json");
        });
        server_.Get("/api/tags", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(R"({"models":[{"name":"llama3.2","size":2000000000}]})", "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() before the loop runs would be lost and leave the thread waiting forever.
        while (!server_.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~CatalogHost() {
        server_.stop();
        thread_.join();
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

    std::string body =
        testing::readTextFile(testing::testsDir() / "Zelkbase/Fixtures/AI/catalog-two-models.json");
    std::atomic<int> catalogRequests{0};

  private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

bool waitFor(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

class ZelkAIModelCatalogStoreModelTest : public ::testing::Test {
  protected:
    testing::TempHome home;
    CatalogHost host;
    ZelkAIModelRegistry registry{home.path() / "ai", host.base() + "/models.json"};
    ZelkAIModelCatalogStore store{registry, {host.base(), "http://127.0.0.1:1/v1"}};
};

TEST_F(ZelkAIModelCatalogStoreModelTest, FollowsTheStoreWithOneSignalPerAnnouncementOnItsOwnThread) {
    ZelkAIModelCatalogStoreModel model(store);
    EXPECT_EQ(model.origin(), "bundled");
    EXPECT_EQ(model.catalogVersion(),
              QString::fromStdString(ZelkAIModelRegistry::loadBundledFallback().catalogVersion));
    EXPECT_FALSE(model.isSyncing());
    QSignalSpy documents(&model, &ZelkAIModelCatalogStoreModel::documentChanged);
    QSignalSpy metas(&model, &ZelkAIModelCatalogStoreModel::metaChanged);
    QSignalSpy locals(&model, &ZelkAIModelCatalogStoreModel::discoveredLocalModelsChanged);
    QSignalSpy syncing(&model, &ZelkAIModelCatalogStoreModel::isSyncingChanged);

    model.refresh(true, true);
    ASSERT_TRUE(waitFor([&] { return syncing.count() == 2; }));
    EXPECT_EQ(documents.count(), 2);
    EXPECT_EQ(metas.count(), 2);
    EXPECT_EQ(locals.count(), 1);
    EXPECT_EQ(model.catalogVersion(), "2026.12.01");
    EXPECT_EQ(model.origin(), "remote");
    EXPECT_EQ(model.lastCheckedAt(), model.lastSyncedAt());
    EXPECT_FALSE(model.lastCheckedAt().isEmpty());
    const QVariantList models = model.models();
    ASSERT_EQ(models.size(), 2);
    EXPECT_EQ(models[0].toMap()["id"].toString(), "ollama/llama3.2");
    EXPECT_TRUE(models[0].toMap()["isLocal"].toBool());
    const QVariantList local = model.discoveredLocalModels();
    ASSERT_EQ(local.size(), 1);
    EXPECT_EQ(local[0].toMap()["catalogModelId"].toString(), "ollama/llama3.2");
    EXPECT_EQ(local[0].toMap()["sizeBytes"].toLongLong(), 2000000000);
    EXPECT_EQ(model.providers()[0].toMap()["id"].toString(), "ollama");
}

TEST_F(ZelkAIModelCatalogStoreModelTest, OneRefreshFromQmlMakesOneStoreCall) {
    QQmlEngine engine;
    installZelkUIModule(engine);
    QQmlComponent component(&engine);
    component.setData("import Zelk.UI\nZelkAIModelCatalogStore {}\n", QUrl());
    std::unique_ptr<QObject> shared(component.create());
    ASSERT_TRUE(shared) << component.errorString().toStdString();
    EXPECT_EQ(shared->property("origin").toString(), "bundled");

    // The same type over this test's store, driven the way a view's button does.
    ZelkAIModelCatalogStoreModel model(store);
    QSignalSpy syncing(&model, &ZelkAIModelCatalogStoreModel::isSyncingChanged);
    ASSERT_TRUE(QMetaObject::invokeMethod(&model, "refresh", Q_ARG(bool, true), Q_ARG(bool, false)));
    ASSERT_TRUE(waitFor([&] { return syncing.count() == 2; }));
    EXPECT_EQ(host.catalogRequests.load(), 1);
    EXPECT_TRUE(model.discoveredLocalModels().isEmpty());
}

} // namespace
} // namespace zelk::ui
