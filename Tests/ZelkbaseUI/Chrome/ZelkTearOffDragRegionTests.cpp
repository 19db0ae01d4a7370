#include "ZelkbaseUI/Chrome/ZelkTearOffDragRegion.hpp"

#include <string>
#include <vector>

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include "ChromeTestSupport.hpp"
#include "ZelkbaseUI/ZelkUIModule.hpp"

namespace zelk::ui {
namespace {

struct TearOffFixture : ::testing::Test {
    QQmlEngine engine;
    QQuickWindow window;
    ZelkTearOffDragRegion* region = nullptr;
    QPointF pointer;
    std::vector<std::string> calls;

    void SetUp() override {
        installZelkUIModule(engine);
        QQuickItem* root = testing::createItem(
            engine,
            "import QtQuick\nimport Zelk.UI\nZelkTearOffDragRegion { x: 20; y: 20; width: 100; height: 60 }",
            window.contentItem());
        region = qobject_cast<ZelkTearOffDragRegion*>(root);
        ASSERT_NE(region, nullptr);
        window.setGeometry(100, 100, 300, 200);
        region->screenMouseLocationProvider = [this] { return pointer; };
        region->onTearOffStateChanged = [this](bool outside) { calls.push_back(outside ? "out" : "in"); };
        region->onTearOffDropped = [this](QPointF p) {
            calls.push_back("dropped " + std::to_string(int(p.x())) + "," + std::to_string(int(p.y())));
        };
        window.show();
        pointer = {150, 150};
        QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(50, 50));
    }

    // Only the pointer's screen position counts; the event itself stays inside the window, where
    // the test library delivers it (alternating, so no two moves look alike).
    void moveTo(QPointF screen) {
        pointer = screen;
        local = local == QPoint(60, 50) ? QPoint(61, 50) : QPoint(60, 50);
        QTest::mouseMove(&window, local);
    }
    QPoint local;
};

TEST_F(TearOffFixture, LeavingTheWindowByMoreThanFourPointsTearsOffOnceAndComingBackUndoesIt) {
    // The window's frame is what the user sees of it, margins included.
    const double right = window.frameGeometry().x() + window.frameGeometry().width();
    moveTo({right + 4, 150}); // on the grown edge: still inside
    EXPECT_TRUE(calls.empty());
    moveTo({right + 5, 150});
    EXPECT_EQ(calls, (std::vector<std::string>{"out"}));
    moveTo({600, 150});
    EXPECT_EQ(calls.size(), 1u);
    moveTo({300, 150});
    EXPECT_EQ(calls, (std::vector<std::string>{"out", "in"}));
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(62, 50));
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_FALSE(region->isTracking());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(TearOffFixture, ADropOutsideReportsTheStateBackThenThePoint) {
    moveTo({700, 50});
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(62, 50));
    EXPECT_EQ(calls, (std::vector<std::string>{"out", "in", "dropped 700,50"}));
}

TEST_F(TearOffFixture, AShortDragChangesNothing) {
    moveTo({157, 150});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(57, 50));
    EXPECT_TRUE(calls.empty());
}

} // namespace
} // namespace zelk::ui
