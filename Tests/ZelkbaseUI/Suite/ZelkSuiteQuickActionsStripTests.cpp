#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <QAccessible>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include "Support/TempHome.hpp"
#include "Zelkbase/Suite/ZelkSuiteCommandBus.hpp"
#include "ZelkbaseUI/QmlScene.hpp"
#include "ZelkbaseUI/Suite/ZelkSuiteQuickActionsStripModel.hpp"
#include "ZelkbaseUI/Support/CreditsViewHarness.hpp"

namespace zelk::ui {
namespace {

namespace fs = std::filesystem;
using A = ZelkSuiteApp;
using testing::click;
using testing::findItem;
using testing::isShown;
using testing::QmlScene;

// Strips of both layouts, embedded in a sibling other than the three, every sibling present.
QString strips(const QString& language, int frozen, int problematic, int width = 980) {
    return QStringLiteral(R"(
import QtQuick
import Zelk.UI
Rectangle {
    width: %4; height: 96
    color: Qt.rgba(18 / 255, 21 / 255, 40 / 255, 1)
    Column {
        x: 0; y: 10; spacing: 14
        ZelkSuiteQuickActionsStrip { objectName: "full"; width: %4; currentApp: "ZelkNora"
            language: "%1"; frozenAppCount: %2; problematicCount: %3 }
        ZelkSuiteQuickActionsStrip { objectName: "compact"; width: %4; currentApp: "ZelkNora"
            language: "%1"; frozenAppCount: %2; problematicCount: %3; compact: true }
    }
}
)")
        .arg(language)
        .arg(frozen)
        .arg(problematic)
        .arg(width);
}

ZelkSuiteQuickActionsStripModel* modelOf(QmlScene& scene, const char* strip) {
    auto* item = findItem(scene, QString::fromLatin1(strip));
    return item ? qobject_cast<ZelkSuiteQuickActionsStripModel*>(item->property("model").value<QObject*>()) : nullptr;
}

class SuiteStripView : public ::testing::Test {
  protected:
    void present(QmlScene& scene, std::set<A::Value> apps) {
        for (const char* strip : {"full", "compact"}) {
            auto* model = modelOf(scene, strip);
            ASSERT_NE(model, nullptr);
            model->setBus(&bus);
            model->setSiblingPresence([apps](A app) { return apps.count(app.value) > 0; });
            model->setDropEnvironment({[](A) { return true; }, [](A) { return true; }, [](A) {},
                                       [](A, ZelkSuiteApp::Activation) -> std::expected<void, ZelkSuiteAppError> { return {}; },
                                       [this](const std::string& name) { posted.push_back(name); }});
        }
    }

    zelk::testing::TempHome home;
    ZelkSuiteCommandBus bus{home.path() / "bus"};
    std::vector<std::string> posted;
};

TEST_F(SuiteStripView, ShowsTheChipsOfBothLayoutsInEnglishAndTurkish) {
    for (const char* language : {"en", "tr"}) {
        // Wide enough for all nine chips of the full strip, the last ones included.
        QmlScene scene(strips(QString::fromLatin1(language), 2, 3, 1640), QSize(1640, 96));
        ASSERT_TRUE(scene.isReady()) << scene.errors().toStdString();
        present(scene, {A::zelkVito, A::zelkMoro, A::zelkDani});
        scene.grab();
        EXPECT_EQ(modelOf(scene, "full")->chips().size(), 9);
        EXPECT_EQ(modelOf(scene, "compact")->chips().size(), 6);
        EXPECT_TRUE(isShown(findItem(scene, "stripCaption")));
        scene.saveScreenshot(QStringLiteral("suite-quick-actions-%1").arg(QLatin1String(language)));
    }
}

TEST_F(SuiteStripView, NoSiblingShowsNothingAtAll) {
    QmlScene scene(strips(QStringLiteral("en"), -1, -1), QSize(980, 96));
    ASSERT_TRUE(scene.isReady()) << scene.errors().toStdString();
    present(scene, {});
    auto* full = findItem(scene, "full");
    EXPECT_FALSE(full->isVisible());
    EXPECT_EQ(full->implicitHeight(), 0);
    EXPECT_EQ(full->implicitWidth(), 0);
}

TEST_F(SuiteStripView, EachRebuildAsksAgainWhichSiblingsArePresent) {
    QmlScene scene(strips(QStringLiteral("en"), 2, -1), QSize(980, 96));
    ASSERT_TRUE(scene.isReady()) << scene.errors().toStdString();
    present(scene, {A::zelkVito});
    auto* model = modelOf(scene, "full");
    int asked = 0;
    bool installed = false;
    model->setSiblingPresence([&](A app) {
        ++asked;
        return installed && app == A::zelkVito;
    });
    EXPECT_FALSE(findItem(scene, "full")->isVisible()) << "no sibling: no strip";
    // The memory app is installed meanwhile; the host passes the same inputs again.
    installed = true;
    asked = 0;
    model->setFrozenAppCount(2);
    EXPECT_GT(asked, 0) << "an unchanged input still asks the machine again";
    EXPECT_FALSE(model->chips().isEmpty());
    EXPECT_TRUE(findItem(scene, "full")->isVisible());
    installed = false;
    model->setLanguage(QStringLiteral("en"));
    EXPECT_TRUE(model->chips().isEmpty()) << "the app removed, the next rebuild drops its chips";
}

TEST_F(SuiteStripView, OneClickIsOneCommandAndOneMessage) {
    QmlScene scene(strips(QStringLiteral("en"), -1, -1), QSize(980, 96));
    ASSERT_TRUE(scene.isReady()) << scene.errors().toStdString();
    present(scene, {A::zelkMoro});
    QSignalSpy messages(findItem(scene, "full"), SIGNAL(feedback(QString)));
    // The full strip's "Quick Kill HUD" chip (the compact strip has its own of the same name).
    auto chips = zelk::testing::findItems(scene, QStringLiteral("chip6"));
    ASSERT_EQ(chips.size(), 2);
    click(scene, chips.front());
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.takeFirst().at(0).toString(), "Toggled ZelkMoro Quick HUD");
    EXPECT_EQ(posted, std::vector<std::string>{"com.halvero.suite.command.zelkmoro"});
    const auto waiting = bus.peekPendingCommand(A::zelkMoro, std::chrono::system_clock::now(), 25);
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->kind, ZelkSuiteCommandKind::moroToggleQuickHUD);

    // An awaited chip with neither tool nor running sibling: one message, from the bus.
    click(scene, zelk::testing::findItems(scene, QStringLiteral("chip4")).front());
    ASSERT_TRUE(testing::processEventsUntil([&] { return messages.count() >= 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.count(), 1);
    EXPECT_EQ(posted.size(), 1u);
}

TEST_F(SuiteStripView, AChipIsReachedWithTabAndPressedWithSpace) {
    QmlScene scene(strips(QStringLiteral("en"), -1, -1), QSize(980, 96));
    ASSERT_TRUE(scene.isReady()) << scene.errors().toStdString();
    present(scene, {A::zelkMoro});
    QSignalSpy messages(findItem(scene, "full"), SIGNAL(feedback(QString)));
    QQuickItem* chip = zelk::testing::findItems(scene, QStringLiteral("chip6")).front();
    EXPECT_TRUE(chip->activeFocusOnTab());
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(chip);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), chip->property("modelData").toMap().value("title").toString());
    chip->forceActiveFocus(Qt::TabFocusReason);
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(chip->window(), &space);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.takeFirst().at(0).toString(), "Toggled ZelkMoro Quick HUD");
}

} // namespace
} // namespace zelk::ui
