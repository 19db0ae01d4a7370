#include <string>

#include <QAccessible>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include "ChromeTestSupport.hpp"
#include "ZelkbaseUI/Chrome/ZelkDesktopWindowSizing.hpp"
#include "ZelkbaseUI/Chrome/ZelkTitlebarMetricsStore.hpp"
#include "ZelkbaseUI/Chrome/ZelkWindowDragArea.hpp"
#include "ZelkbaseUI/ZelkUIModule.hpp"

namespace zelk::ui {
namespace {

QByteArray studioQml(const QString& title, const QString& subtitle) {
    return QStringLiteral(R"(
import QtQuick
import Zelk.UI
Rectangle {
    color: "#15171c"
    property alias titleBar: bar
    ZelkUnifiedTitleBar {
        id: bar
        width: parent.width
        backgroundColor: "#1c1f26"
        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            Text { text: "%1"; color: "white"; font.pixelSize: 15; font.bold: true }
            Text { text: "%2"; color: Qt.rgba(1, 1, 1, 0.55); font.pixelSize: 13; anchors.baseline: parent.children[0].baseline }
        }
    }
    Rectangle {
        objectName: "sidebarProbe"
        y: bar.metrics.sidebarTopClearance
        width: 4; height: 4; color: "transparent"
    }
}
)")
        .arg(title, subtitle)
        .toUtf8();
}

struct TitleBarFixture : ::testing::Test {
    QQmlEngine engine;
    QQuickWindow window;
    QQuickItem* root = nullptr;
    QQuickItem* bar = nullptr;

    void SetUp() override {
        installZelkUIModule(engine);
        load(QStringLiteral("Zelkora"), QStringLiteral("Studio"));
    }

    void load(const QString& title, const QString& subtitle) {
        delete root;
        root = testing::createItem(engine, studioQml(title, subtitle), window.contentItem());
        ASSERT_NE(root, nullptr);
        window.setGeometry(100, 100, 720, 200);
        root->setSize(QSizeF(720, 200));
        bar = root->property("titleBar").value<QQuickItem*>();
        ASSERT_NE(bar, nullptr);
        window.show();
    }

    ZelkTitlebarMetricsStore& metrics() const {
        return *bar->property("metrics").value<ZelkTitlebarMetricsStore*>();
    }
    ZelkWindowDragArea& dragArea() const { return *bar->property("dragArea").value<ZelkWindowDragArea*>(); }
};

TEST_F(TitleBarFixture, PublishesWhereItsOwnButtonsLie) {
    // Three 14-point buttons from x 20, 8 apart, 19 to 33 points below the top edge.
    EXPECT_EQ(metrics().metrics(), (ZelkUnifiedTitlebarMetrics{92, 26, 33, 47, false}));
    EXPECT_EQ(bar->height(), ZelkUnifiedTitlebarMetrics::standardHeight);
}

TEST_F(TitleBarFixture, AFullHeightSidebarModeIsOnlyTheSidebarsClearanceTall) {
    bar->setProperty("mode", QStringLiteral("fullHeightSidebar"));
    EXPECT_EQ(bar->height(), 47) << "the buttons' bottom (33) and the sidebar gap (14)";
    EXPECT_EQ(bar->property("sidebarTopClearance").toDouble(), 47);
    bool headerShown = false;
    for (QQuickItem* child : bar->childItems()) {
        headerShown = headerShown || (child->isVisible() && !child->childItems().isEmpty() &&
                                      child->childItems().front()->inherits("QQuickRow") && child->x() >= 92);
    }
    EXPECT_FALSE(headerShown) << "no header row beside the buttons";
}

// A window whose first control asks for the focus: the sink takes it at the first activation,
// Tab leaves the sink for the content and the next Tab reaches the control; a text field that
// has the focus keeps it.
TEST(UnifiedTitleBarFocus, TheSinkTakesTheFirstFocusUnlessSomeoneIsTyping) {
    for (const bool typing : {false, true}) {
        SCOPED_TRACE(typing ? "text field focused" : "button focused");
        QQmlEngine engine;
        installZelkUIModule(engine);
        QQuickWindow window;
        const QByteArray qml = QStringLiteral(R"(
import QtQuick
import Zelk.UI
Item {
    property alias titleBar: bar
    ZelkUnifiedTitleBar { id: bar; width: parent.width }
    Rectangle { objectName: "control"; y: 60; width: 80; height: 24; activeFocusOnTab: true; focus: !%1 }
    TextInput { objectName: "field"; y: 100; width: 80; height: 24; focus: %1 }
}
)")
                                   .arg(typing ? QStringLiteral("true") : QStringLiteral("false"))
                                   .toUtf8();
        QQuickItem* root = testing::createItem(engine, qml, window.contentItem());
        ASSERT_NE(root, nullptr);
        root->setSize(QSizeF(400, 200));
        window.resize(400, 200);
        window.show();
        window.requestActivate();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.isActive(); }, 3000));
        auto* bar = root->property("titleBar").value<QQuickItem*>();
        auto* sink = bar->property("focusSink").value<QQuickItem*>();
        auto* control = root->findChild<QQuickItem*>(QStringLiteral("control"));
        auto* field = root->findChild<QQuickItem*>(QStringLiteral("field"));
        ASSERT_TRUE(sink && control && field);
        if (typing) {
            QTest::qWait(50);
            EXPECT_EQ(window.activeFocusItem(), field);
            continue;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.activeFocusItem() == sink; }, 2000));
        QTest::keyClick(&window, Qt::Key_Tab);
        EXPECT_EQ(window.activeFocusItem(), window.contentItem());
        // The window's own buttons come first, in reading order, then the content's control.
        for (const QString& name : {QStringLiteral("closeButton"), QStringLiteral("minimizeButton"),
                                   QStringLiteral("zoomButton")}) {
            QTest::keyClick(&window, Qt::Key_Tab);
            ASSERT_NE(window.activeFocusItem(), nullptr);
            EXPECT_EQ(window.activeFocusItem()->objectName(), name);
        }
        QTest::keyClick(&window, Qt::Key_Tab);
        EXPECT_EQ(window.activeFocusItem(), control);
        // Once per showing: activating the window again leaves the focus where it is.
        EXPECT_TRUE(bar->property("hasClearedInitialFocus").toBool());
        window.hide();
        EXPECT_FALSE(bar->property("hasClearedInitialFocus").toBool());
    }
}

// The sink takes only a focus left over from the last showing: a dialog of the window keeps the
// focus it took (also one that showed with the window), and so does a control the window focused
// while it was away.
TEST(UnifiedTitleBarFocus, TheSinkLeavesADialogAndAControlFocusedWhileTheWindowWasAway) {
    QQmlEngine engine;
    installZelkUIModule(engine);
    QQuickWindow window;
    QQuickItem* root = testing::createItem(engine, R"(
import QtQuick
import Zelk.UI
Item {
    property alias titleBar: bar
    property alias dialog: dialog
    ZelkUnifiedTitleBar { id: bar; width: parent.width; focusKeepers: [dialog] }
    Rectangle { objectName: "control"; y: 60; width: 80; height: 24; activeFocusOnTab: true }
    Rectangle { objectName: "other"; y: 90; width: 80; height: 24; activeFocusOnTab: true }
    FocusScope {
        id: dialog
        y: 120; width: 200; height: 60
        Rectangle { objectName: "dialogCard"; width: 80; height: 24; focus: true }
        Component.onCompleted: forceActiveFocus()
    }
}
)", window.contentItem());
    ASSERT_NE(root, nullptr);
    root->setSize(QSizeF(400, 200));
    window.resize(400, 200);
    auto named = [&](const char* name) { return root->findChild<QQuickItem*>(QString::fromLatin1(name)); };
    auto* sink = root->property("titleBar").value<QQuickItem*>()->property("focusSink").value<QQuickItem*>();
    auto showAndSettle = [&] {
        window.show();
        window.requestActivate();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.isActive(); }, 3000));
        QTest::qWait(50); // the sink acts on a queued call after the activation
    };

    // The dialog showed with the window and took the focus: the sink leaves it there.
    ASSERT_NO_FATAL_FAILURE(showAndSettle());
    EXPECT_EQ(window.activeFocusItem(), named("dialogCard"));

    // Closed, the dialog hands the focus on; the control the user was on is left over when the
    // window goes, and the sink takes it at the next showing.
    root->property("dialog").value<QQuickItem*>()->setVisible(false);
    named("control")->forceActiveFocus(Qt::TabFocusReason);
    window.hide();
    ASSERT_NO_FATAL_FAILURE(showAndSettle());
    EXPECT_EQ(window.activeFocusItem(), sink);

    // A control the window focuses while it is away keeps the focus when it shows.
    window.hide();
    named("other")->forceActiveFocus(Qt::OtherFocusReason);
    ASSERT_NO_FATAL_FAILURE(showAndSettle());
    EXPECT_EQ(window.activeFocusItem(), named("other"));
}

// Each window button is pressed from the keyboard with Space or Return and carries its name in the
// bar's language.
TEST_F(TitleBarFixture, TheWindowButtonsArePressedFromTheKeyboardAndNamed) {
    window.requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isActive(); }, 3000));
    auto button = [&](const char* name) { return bar->property(name).value<QQuickItem*>(); };
    auto press = [&](QQuickItem* target, Qt::Key key) {
        target->forceActiveFocus(Qt::TabFocusReason);
        ASSERT_TRUE(target->hasActiveFocus());
        QTest::keyClick(&window, key);
    };
    for (const auto& [language, close, minimize, zoom] :
         {std::tuple{"en", "Close", "Minimize", "Zoom"}, std::tuple{"tr", "Kapat", "Simge Durumuna Küçült", "Yakınlaştır"}}) {
        bar->setProperty("language", QString::fromUtf8(language));
        for (const auto& [item, expected] : {std::pair{button("closeButton"), close},
                                             std::pair{button("minimizeButton"), minimize},
                                             std::pair{button("zoomButton"), zoom}}) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item);
            ASSERT_NE(accessible, nullptr);
            EXPECT_EQ(accessible->role(), QAccessible::Button);
            EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromUtf8(expected));
        }
    }

    press(button("zoomButton"), Qt::Key_Space);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.visibility() == QWindow::Maximized; }, 2000));
    press(button("zoomButton"), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.visibility() == QWindow::Windowed; }, 2000));
    press(button("minimizeButton"), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.visibility() == QWindow::Minimized; }, 2000));
    window.showNormal();
    window.requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isActive(); }, 3000));
    press(button("closeButton"), Qt::Key_Space);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 2000));
}

// The focused control shows the thin accent ring just outside its shape; without the focus the bar's
// own fill is there.
TEST_F(TitleBarFixture, TheFocusedButtonShowsItsRing) {
    window.requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isActive(); }, 3000));
    auto* zoom = bar->property("zoomButton").value<QQuickItem*>();
    ASSERT_NE(zoom, nullptr);
    const QPoint ringTop = zoom->mapToScene(QPointF(zoom->width() / 2, -1.6)).toPoint();
    bar->forceActiveFocus();
    ASSERT_TRUE(testing::waitForFrame(window));
    EXPECT_EQ(window.grabWindow().pixelColor(ringTop), QColor("#1c1f26"));

    zoom->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(testing::waitForFrame(window));
    const QImage image = window.grabWindow();
    testing::saveScreenshot(image.copy(0, 0, 240, 60), "ChromeUnifiedTitleBar-focusRing", window);
    const QColor ring = image.pixelColor(ringTop);
    EXPECT_LT(ring.red(), 0x70) << ring.name().toStdString();
    EXPECT_GT(ring.green(), 0xa0) << ring.name().toStdString();
    EXPECT_GT(ring.blue(), 0xb0) << ring.name().toStdString();
}

TEST_F(TitleBarFixture, ADoubleClickFollowsTheDesktopSetting) {
    struct Case {
        std::string setting;
        QWindow::Visibility expected;
    };
    for (const Case& c : {Case{"'toggle-maximize'\n", QWindow::Maximized}, Case{"", QWindow::Maximized},
                          Case{"'minimize'\n", QWindow::Minimized}, Case{"'none'\n", QWindow::Windowed}}) {
        window.showNormal();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.visibility() == QWindow::Windowed; }, 2000));
        dragArea().doubleClickSettingProvider = [&c] { return c.setting; };
        QTest::mouseDClick(&window, Qt::LeftButton, {}, QPoint(500, 20));
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.visibility() == c.expected; }, 2000)) << c.setting;
    }
    // A double click on a maximized window restores it.
    window.showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.visibility() == QWindow::Maximized; }, 2000));
    dragArea().doubleClickSettingProvider = [] { return std::string(); };
    QTest::mouseDClick(&window, Qt::LeftButton, {}, QPoint(500, 20));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.visibility() == QWindow::Windowed; }, 2000));
}

TEST_F(TitleBarFixture, TheMinimumSizeFollowsTheScreenAndGrowsASmallerWindow) {
    window.resize(500, 300);
    const QSize visible = window.screen()->availableGeometry().size();
    const ZelkSize applied = ZelkDesktopWindowSizing::zelkApplyDesktopMinimumSize(window, 1040, 680, true);
    EXPECT_EQ(applied,
              ZelkDesktopWindowSizing::resolveMinimumSize(1040, 680, visible.width(), visible.height()));
    EXPECT_EQ(window.minimumSize(), QSize(int(applied.width), int(applied.height)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.size() == window.minimumSize(); }, 2000));

    // Asked not to, it leaves the frame alone.
    QQuickWindow other;
    other.resize(400, 300);
    ZelkDesktopWindowSizing::zelkApplyDesktopMinimumSize(other, 1040, 680, false);
    EXPECT_EQ(other.size(), QSize(400, 300));
}

TEST_F(TitleBarFixture, Renders) {
    for (const auto& [language, title, subtitle] :
         {std::tuple{"en", QStringLiteral("Zelkora"), QStringLiteral("Studio · Command palette")},
          std::tuple{"tr", QStringLiteral("Zelkora"), QStringLiteral("Stüdyo · Komut paleti")}}) {
        load(title, subtitle);
        ASSERT_TRUE(testing::waitForFrame(window));
        const QImage image = window.grabWindow();
        testing::saveScreenshot(image.copy(0, 0, 720, 60), std::string("ChromeUnifiedTitleBar-") + language, window);
        // The close button's red, the zoom button's green, and the bar's own fill beside them.
        const QColor close = image.pixelColor(27, 26);
        EXPECT_NEAR(close.red(), 0xff, 2);
        EXPECT_NEAR(close.green(), 0x5f, 2);
        const QColor zoom = image.pixelColor(71, 26);
        EXPECT_NEAR(zoom.green(), 0xc8, 2);
        EXPECT_EQ(image.pixelColor(86, 5), QColor("#1c1f26"));
    }
}

} // namespace
} // namespace zelk::ui
