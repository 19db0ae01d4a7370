#include <gtest/gtest.h>

#include <memory>

#include <QCoreApplication>
#include <QQuickItem>
#include <QSignalSpy>

#include "ZelkbaseUI/QmlScene.hpp"
#include "Support/TempHome.hpp"
#include "ZelkPlatform/Base/NotificationCenter.hpp"
#include "ZelkbaseUI/Credits/ZelkLanguageAwareUIState.hpp"

namespace zelk::ui {
namespace {

void postLanguageChange() {
    platform::NotificationCenter::shared().post(std::string(zelkLanguageDidChange));
}

TEST(ZelkLanguageAwareUIState, CountsEachLanguageChangeOnceThroughTheEventLoop) {
    testing::TempHome home;
    ZelkLanguageAwareUIState state;
    QSignalSpy revisions(&state, &ZelkLanguageAwareUIState::languageRevisionChanged);
    EXPECT_EQ(state.languageRevision(), 0);
    postLanguageChange();
    postLanguageChange();
    // Handed over, never counted inside the poster's call.
    EXPECT_EQ(state.languageRevision(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(state.languageRevision(), 2);
    EXPECT_EQ(revisions.count(), 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(state.languageRevision(), 2);
}

TEST(ZelkLanguageAwareUIState, AStateGoneBeforeTheEventLoopRunsIsNotTouched) {
    testing::TempHome home;
    auto state = std::make_unique<ZelkLanguageAwareUIState>();
    postLanguageChange();
    state.reset();
    // Under the sanitizers a late increment would be a use after free.
    QCoreApplication::processEvents();
    ZelkLanguageAwareUIState survivor;
    postLanguageChange();
    QCoreApplication::processEvents();
    EXPECT_EQ(survivor.languageRevision(), 1);
}

TEST(ZelkLanguageAwareUIState, TextsFollowTheOverrideElseTheInterfaceLanguage) {
    testing::TempHome home;
    ZelkLanguage::setCurrent(ZelkLanguage::en);
    QCoreApplication::processEvents();
    ZelkLanguageAwareUIState state;
    EXPECT_EQ(state.text("Top Up", "Yükle"), "Top Up");
    EXPECT_EQ(state.languageCode(), "en");
    ZelkLanguage::setCurrent(ZelkLanguage::tr);
    EXPECT_EQ(state.text("Top Up", "Yükle"), "Yükle");
    state.setLanguageOverrideCode(QStringLiteral("en"));
    EXPECT_EQ(state.text("Top Up", "Yükle"), "Top Up");
    EXPECT_EQ(state.languageOverrideCode(), "en");
    // An empty Turkish side falls back to English; an unknown override code clears the override.
    state.setLanguageOverrideCode(QStringLiteral("xx"));
    EXPECT_EQ(state.languageOverrideCode(), "");
    EXPECT_EQ(state.text("Only English", ""), "Only English");
    EXPECT_EQ(state.t(QStringLiteral("Top Up"), QStringLiteral("Yükle")), QStringLiteral("Yükle"));
    ZelkLanguage::setCurrent(ZelkLanguage::en);
    QCoreApplication::processEvents();
}

TEST(ZelkLanguageAwareUIState, QmlTextsAreEvaluatedAgainWhenTheLanguageChanges) {
    testing::TempHome home;
    ZelkLanguage::setCurrent(ZelkLanguage::en);
    QCoreApplication::processEvents();
    testing::QmlScene scene(R"(
import QtQuick
import Zelk.UI
Item {
    width: 120; height: 30
    ZelkLanguageAwareUIState { id: uiState }
    function t(en, tr) { return uiState.languageRevision, uiState.t(en, tr) }
    Text { objectName: "label"; text: parent.t("Balance", "Bakiye") }
}
)",
                            QSize(120, 30));
    ASSERT_TRUE(scene.isReady()) << scene.errors().toStdString();
    auto* label = scene.root()->findChild<QQuickItem*>(QStringLiteral("label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->property("text").toString(), "Balance");
    ZelkLanguage::setCurrent(ZelkLanguage::tr);
    EXPECT_TRUE(testing::processEventsUntil([&] { return label->property("text").toString() == "Bakiye"; }));
    ZelkLanguage::setCurrent(ZelkLanguage::en);
    EXPECT_TRUE(testing::processEventsUntil([&] { return label->property("text").toString() == "Balance"; }));
}

} // namespace
} // namespace zelk::ui
