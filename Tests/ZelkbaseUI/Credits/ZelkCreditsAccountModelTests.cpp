#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QElapsedTimer>

#include "Support/TempHome.hpp"
#include "Zelkbase/Cloud/Credits/ZelkCreditsAccountStore.hpp"
#include "ZelkbaseUI/Credits/ZelkCreditsAccountModel.hpp"
#include "ZelkbaseUI/ZelkUIModule.hpp"

namespace zelk::ui {
namespace {

TEST(ZelkCreditsAccountModel, FollowsTheStoreOnItsOwnThread) {
    testing::TempHome home;
    auto manager = std::make_shared<ZelkCreditsAccountManager>(home.path() / "acc", std::nullopt, "http://127.0.0.1:9");
    ZelkCreditsAccountStore store(manager);
    ZelkCreditsAccountModel model(store);
    EXPECT_FALSE(model.isSignedIn());
    EXPECT_EQ(model.healthStatus(), "disconnected");
    int changes = 0;
    QObject::connect(&model, &ZelkCreditsAccountModel::changed, [&] { ++changes; });
    store.applyLiveBillingBalance(2.5, std::nullopt);
    // Announced through the event loop, never from inside the store's call.
    EXPECT_EQ(changes, 0);
    QElapsedTimer timer;
    timer.start();
    while (changes == 0 && timer.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_GT(changes, 0);
    EXPECT_TRUE(model.isSignedIn());
    EXPECT_DOUBLE_EQ(model.creditsAvailable(), 2500);
    EXPECT_EQ(model.healthStatus(), "healthy");
    model.saveManualToken("   ");
    EXPECT_EQ(model.lastError(), "Please paste a valid Halvero token.");
}

TEST(ZelkCreditsAccountModel, IsAvailableToQml) {
    testing::TempHome home;
    QQmlEngine engine;
    installZelkUIModule(engine);
    QQmlComponent component(&engine);
    component.setData("import Zelk.UI\nCreditsAccount {}\n", QUrl());
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    EXPECT_EQ(object->property("healthStatus").toString(), "disconnected");
    EXPECT_EQ(object->property("isSigningIn").toBool(), false);
}

} // namespace
} // namespace zelk::ui
