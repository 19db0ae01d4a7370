#include "ZelkbaseUI/Chrome/ZelkDraggableFloatingPanel.hpp"

#include <string>
#include <vector>

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include "ChromeTestSupport.hpp"
#include "ZelkbaseUI/ZelkUIModule.hpp"

namespace zelk::ui {
namespace {

const QByteArray panelQml = R"(
import QtQuick
import QtQuick.Controls.Basic
import Zelk.UI
ZelkPanelSurface {
    width: 320; height: 240
    property int clicks: 0
    property alias field: field
    MouseArea { objectName: "button"; x: 10; y: 10; width: 80; height: 30; onClicked: parent.clicks++ }
    TextInput { objectName: "textInput"; x: 10; y: 50; width: 120; height: 24; text: "drag me not" }
    TextEdit { objectName: "textEdit"; x: 140; y: 50; width: 120; height: 24; text: "nor me" }
    Slider { objectName: "slider"; x: 10; y: 90; width: 140; height: 30 }
    ScrollBar { objectName: "scrollBar"; x: 290; y: 10; width: 20; height: 200; size: 0.3; policy: ScrollBar.AlwaysOn }
    ZelkCustomDragTracking { objectName: "custom"; x: 160; y: 90; width: 60; height: 60
        Rectangle { anchors.fill: parent; color: "steelblue" } }
    ZelkTearOffDragRegion { objectName: "tearOff"; x: 230; y: 90; width: 50; height: 50 }
    TextField { id: field; objectName: "textField"; x: 10; y: 130; width: 140; height: 30 }
}
)";

struct DraggablePanelFixture : ::testing::Test {
    QQmlEngine engine;
    ZelkDraggableFloatingPanel panel;
    QQuickItem* content = nullptr;
    QPointF pointer;
    std::vector<std::string> calls;

    void SetUp() override {
        installZelkUIModule(engine);
        content = testing::createItem(engine, panelQml, panel.contentItem());
        ASSERT_NE(content, nullptr);
        panel.setGeometry(200, 150, 320, 240);
        panel.screenMouseLocationProvider = [this] { return pointer; };
        panel.onDragBegan = [this](QRectF frame) { calls.push_back("began " + describe(frame.topLeft())); };
        panel.onDragMoved = [this](QRectF frame) { calls.push_back("moved " + describe(frame.topLeft())); };
        panel.onDragEnded = [this](QPointF origin) { calls.push_back("ended " + describe(origin)); };
        panel.onDragCancelled = [this] { calls.push_back("cancelled"); };
        panel.onEscapePressed = [this] { calls.push_back("escape"); };
        panel.show();
    }

    static std::string describe(QPointF p) {
        return std::to_string(int(p.x())) + "," + std::to_string(int(p.y()));
    }

    QQuickItem* child(const char* name) const { return content->findChild<QQuickItem*>(QLatin1String(name)); }

    // The pointer goes to a point of the window; the screen position follows the window's place.
    void press(QPoint local) {
        pointer = QPointF(panel.position() + local);
        QTest::mousePress(&panel, Qt::LeftButton, {}, local);
    }
    void dragBy(QPoint start, QPointF offset) {
        pointer = QPointF(panel.position() + start) + offset;
        QTest::mouseMove(&panel, start + offset.toPoint());
    }
};

TEST_F(DraggablePanelFixture, ControlsThatFollowDragsKeepThemAndThePanelStays) {
    for (const char* name :
         {"textInput", "textEdit", "slider", "scrollBar", "custom", "tearOff", "textField"}) {
        QQuickItem* item = child(name);
        ASSERT_NE(item, nullptr) << name;
        const QPoint start = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        const QPoint before = panel.position();
        press(start);
        EXPECT_FALSE(panel.trackingPotentialDrag()) << name;
        // Towards the middle, so the events stay inside the window.
        const QPoint towardsMiddle(start.x() < 160 ? 1 : -1, start.y() < 120 ? 1 : -1);
        for (int distance : {10, 40}) {
            pointer = QPointF(before + start + towardsMiddle * distance);
            QTest::mouseMove(&panel, start + towardsMiddle * distance);
        }
        QTest::mouseRelease(&panel, Qt::LeftButton, {}, start + towardsMiddle * 40);
        EXPECT_EQ(panel.position(), before) << name;
    }
    EXPECT_TRUE(calls.empty());
}

TEST_F(DraggablePanelFixture, ADragStartsAtFourPointsAndThenFollowsThePointerFromTheStart) {
    const QPoint start(200, 200); // on the surface's background
    press(start);
    EXPECT_TRUE(panel.trackingPotentialDrag());
    dragBy(start, {3, 0});
    EXPECT_EQ(panel.position(), QPoint(200, 150));
    EXPECT_FALSE(panel.didStartDragging());
    EXPECT_TRUE(calls.empty());

    dragBy(start, {4, 0});
    EXPECT_EQ(panel.position(), QPoint(204, 150));
    EXPECT_EQ(calls, (std::vector<std::string>{"began 204,150", "moved 204,150"}));
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);

    // Each step is measured from the press, not from the previous step.
    pointer = QPointF(200 + 200, 150 + 200) + QPointF(-30, 45);
    QTest::mouseMove(&panel, QPoint(10, 10));
    pointer = QPointF(200 + 200, 150 + 200) + QPointF(25, -12);
    QTest::mouseMove(&panel, QPoint(300, 5));
    EXPECT_EQ(panel.position(), QPoint(225, 138));

    QTest::mouseRelease(&panel, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(calls.back(), "ended 225,138");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "began 204,150"), 1);
    EXPECT_FALSE(panel.didStartDragging());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(DraggablePanelFixture, ADragThatBeganOnAButtonNeverClicksItButAClickDoes) {
    const QPoint onButton(40, 25);
    press(onButton);
    QTest::mouseRelease(&panel, Qt::LeftButton, {}, onButton);
    EXPECT_EQ(content->property("clicks").toInt(), 1);

    press(onButton);
    dragBy(onButton, {20, 0});
    // Released over the button where it now is: the replacement release lands far outside it.
    QTest::mouseRelease(&panel, Qt::LeftButton, {}, onButton);
    EXPECT_EQ(content->property("clicks").toInt(), 1);
    EXPECT_EQ(calls.back(), "ended 220,150");
}

TEST_F(DraggablePanelFixture, EscapeCancelsADragFirstAndOtherwiseOnlyEscapes) {
    QTest::keyClick(&panel, Qt::Key_Escape);
    EXPECT_EQ(calls, (std::vector<std::string>{"escape"}));

    calls.clear();
    const QPoint start(200, 200);
    press(start);
    dragBy(start, {10, 0});
    calls.clear();
    QTest::keyClick(&panel, Qt::Key_Escape);
    EXPECT_EQ(calls, (std::vector<std::string>{"cancelled", "escape"}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // A watched press that never became a drag is dropped without a word.
    calls.clear();
    press(start);
    panel.orderOut();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(panel.isVisible());
}

TEST_F(DraggablePanelFixture, HidingDuringADragCancelsIt) {
    const QPoint start(200, 200);
    press(start);
    dragBy(start, {10, 10});
    panel.hide();
    EXPECT_EQ(calls.back(), "cancelled");
    EXPECT_FALSE(panel.didStartDragging());
}

} // namespace
} // namespace zelk::ui
