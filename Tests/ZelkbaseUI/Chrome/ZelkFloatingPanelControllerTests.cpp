#include "ZelkbaseUI/Chrome/ZelkFloatingPanelController.hpp"

#include <cmath>
#include <limits>

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "ChromeTestSupport.hpp"
#include "ZelkbaseUI/Chrome/ZelkFloatingPanelWindow.hpp"

namespace zelk::ui {
namespace {

// A palette-like view: a field that would count the Escapes it sees.
QByteArray paletteQml(const QString& placeholder) {
    return QStringLiteral(R"(
import QtQuick
import Zelk.UI
ZelkPanelSurface {
    property int escapesSeen: 0
    property alias query: field.text
    Text {
        x: 24; y: 22
        text: "%1"
        color: Qt.rgba(1, 1, 1, 0.55)
        font.pixelSize: 20
        visible: field.text.length === 0
    }
    TextInput {
        id: field
        objectName: "field"
        x: 24; y: 22; width: parent.width - 48
        font.pixelSize: 20
        color: "white"
        focus: true
        Keys.onEscapePressed: parent.escapesSeen++
    }
    Rectangle { x: 16; y: 66; width: parent.width - 32; height: 1; color: Qt.rgba(1, 1, 1, 0.12) }
}
)")
        .arg(placeholder)
        .toUtf8();
}

struct PanelFixture : ::testing::Test {
    int dismissals = 0;
    int builds = 0;
    ZelkFloatingPanelController controller{{680, 460}, true, [this] { ++dismissals; }};

    ZelkFloatingPanelController::ContentBuilder
    builder(const QString& placeholder = QStringLiteral("Search")) {
        return [this, placeholder](QQmlEngine& engine) {
            ++builds;
            return testing::createItem(engine, paletteQml(placeholder));
        };
    }
};

TEST_F(PanelFixture, HideWithoutAPanelOnlyCallsOnDismiss) {
    controller.hide();
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(controller.panel(), nullptr);
    EXPECT_FALSE(controller.isVisible());
}

TEST_F(PanelFixture, ShowingTwiceBuildsOnePanelWithAFreshViewAndTheCurrentSize) {
    controller.show(false, std::nullopt, builder());
    ZelkFloatingPanelWindow* first = controller.panel();
    ASSERT_NE(first, nullptr);
    QPointer<QQuickItem> firstContent = controller.contentItem();
    EXPECT_TRUE(controller.isVisible());
    EXPECT_EQ(first->flags() & (Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);

    controller.size = {500, 300};
    controller.show(false, std::nullopt, builder());
    EXPECT_EQ(controller.panel(), first);
    EXPECT_EQ(builds, 2);
    EXPECT_NE(controller.contentItem(), firstContent.data());
    EXPECT_EQ(first->size(), QSize(500, 300));
    // The old view goes once the event loop runs; it is no longer shown meanwhile.
    EXPECT_TRUE(!firstContent || !firstContent->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return firstContent.isNull(); }, 2000));
    EXPECT_EQ(dismissals, 0);
}

TEST_F(PanelFixture, ABuilderHandingBackTheShownViewKeepsItInTheWindow) {
    controller.show(false, std::nullopt, builder());
    QPointer<QQuickItem> shown = controller.contentItem();
    ASSERT_NE(shown, nullptr);
    int sceneChanges = 0;
    QObject::connect(shown.data(), &QQuickItem::windowChanged, [&] { ++sceneChanges; });
    controller.hide();

    int handedBack = 0;
    const auto keep = [&](QQmlEngine&) {
        ++handedBack;
        return controller.contentItem();
    };
    controller.show(false, std::nullopt, keep);
    EXPECT_EQ(handedBack, 1);
    EXPECT_EQ(controller.contentItem(), shown.data());
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->window(), controller.panel());
    EXPECT_EQ(sceneChanges, 0) << "the view left the window and came back";
    QTest::qWait(50);
    EXPECT_FALSE(shown.isNull()) << "the kept view was deleted";

    // A new view after that still replaces it.
    controller.show(false, std::nullopt, builder());
    EXPECT_NE(controller.contentItem(), shown.data());
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.isNull(); }, 2000));
}

TEST_F(PanelFixture, AnAnchorPutsTheBottomLeftCornerOnTheAnchorsWhateverCentringSays) {
    // The desktop's case: an anchor with origin (100, 200) from the bottom of a 900-point screen,
    // converted into Qt's space; the panel's origin converted back must be (100, 200).
    constexpr double screenHeight = 900;
    const ZelkRect anchor{100, screenHeight - 200 - 30, 240, 30};
    for (bool centred : {true, false}) {
        controller.show(centred, anchor, builder());
        const QPoint topLeft = controller.panel()->position();
        EXPECT_EQ(topLeft.x(), 100);
        EXPECT_EQ(screenHeight - (topLeft.y() + 460), 200);
    }
}

TEST_F(PanelFixture, CentresOnThePrimaryScreenWhenThePointerIsOnNone) {
    controller.pointerLocationProvider = [] { return ZelkPoint{-5000, -5000}; };
    controller.show(true, std::nullopt, builder());
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    const ZelkPoint expected = ZelkPanelPlacement::centeredOrigin(
        {double(visible.x()), double(visible.y()), double(visible.width()), double(visible.height())}, 680,
        460);
    EXPECT_EQ(controller.panel()->position(), QPoint(int(expected.x), int(expected.y)));

    // Without centring the panel stays where it is.
    controller.panel()->setPosition(7, 9);
    controller.show(false, std::nullopt, builder());
    EXPECT_EQ(controller.panel()->position(), QPoint(7, 9));
}

TEST_F(PanelFixture, EscapeHidesAndDismissesWithoutReachingTheView) {
    controller.show(true, std::nullopt, builder());
    QQuickItem* view = controller.contentItem();
    ASSERT_NE(view, nullptr);
    QTest::keyClick(controller.panel(), Qt::Key_Escape);
    EXPECT_FALSE(controller.isVisible());
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(view->property("escapesSeen").toInt(), 0);

    // Other keys still reach the view.
    controller.show(true, std::nullopt, builder());
    for (char c : {'c', 'a', 'l', 'c'}) {
        QTest::keyClick(controller.panel(), c);
    }
    EXPECT_EQ(controller.contentItem()->property("query").toString(), QStringLiteral("calc"));
}

TEST_F(PanelFixture, ToggleHidesAShownPanelAndShowsAHiddenOne) {
    controller.toggle(true, std::nullopt, builder());
    EXPECT_TRUE(controller.isVisible());
    EXPECT_EQ(dismissals, 0);
    controller.toggle(true, std::nullopt, builder());
    EXPECT_FALSE(controller.isVisible());
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(builds, 1);
}

// The focus may pass through another window and straight back (the end of a keyboard grab
// does that): the panel stays. A focus that stays away dismisses it.
TEST_F(PanelFixture, AFocusThatComesBackAtOnceKeepsThePanelOneThatStaysAwayDismissesIt) {
    controller.show(true, std::nullopt, builder());
    ZelkFloatingPanelWindow* panel = controller.panel();
    ASSERT_NE(panel, nullptr);
    panel->requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->isActive(); }, 2000));
    int losses = 0;
    QObject::connect(panel, &QWindow::activeChanged, [&] { losses += panel->isActive() ? 0 : 1; });

    QWindow other;
    other.resize(200, 100);
    other.show();
    other.requestActivate();
    panel->requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return losses > 0 && panel->isActive(); }, 2000))
        << "the focus did not pass through the other window and back";
    QTest::qWait(200);
    EXPECT_TRUE(controller.isVisible());
    EXPECT_EQ(dismissals, 0);

    other.requestActivate();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !controller.isVisible(); }, 2000));
    EXPECT_EQ(dismissals, 1);
}

TEST_F(PanelFixture, RendersTheTranslucentPanel) {
    for (const auto& [language, placeholder] :
         {std::pair{"en", QStringLiteral("Search apps, calculate, run commands")},
          std::pair{"tr", QStringLiteral("Uygulama ara, hesapla, komut çalıştır")}}) {
        controller.show(true, std::nullopt, builder(placeholder));
        ASSERT_TRUE(testing::waitForFrame(*controller.panel()));
        const QImage image = controller.panel()->grabWindow();
        testing::saveScreenshot(image, std::string("ChromeFloatingPanel-") + language, *controller.panel());
        // The offscreen grab is opaque, the clear window black: outside the rounded corner it shows
        // through, inside it the 92 % surface (23, 26, 33) lies over it.
        EXPECT_EQ(image.pixelColor(0, 0), QColor(0, 0, 0));
        const QColor body = image.pixelColor(image.width() / 2, image.height() - 40);
        EXPECT_NEAR(body.red(), 21, 2);
        EXPECT_NEAR(body.green(), 23, 2);
        EXPECT_NEAR(body.blue(), 30, 2);
    }
}

TEST(ZelkPanelShadowMargins, RoomForTheBlurAndTheOffsetOnEachSide) {
    struct Case {
        ZelkPanelShadow shadow;
        ZelkPanelMargins margins;
    };
    const Case cases[] = {
        // The palette's: 1.5 × 26 past the panel, the 12 downwards taken from the top.
        {{0.38, 26, 0, 12}, {39, 27, 39, 51}},
        {{0.2, 10, -4, 0}, {19, 15, 11, 15}},
        // An offset larger than the blur's reach leaves that side no room, never less.
        {{0.5, 4, 0, 20}, {6, 0, 6, 26}},
        // Nothing to draw: no room.
        {{0, 26, 0, 12}, {}},
        {{-1, 26, 0, 12}, {}},
        {{0.38, std::nan(""), 0, 12}, {}},
        {{0.38, 26, std::numeric_limits<double>::infinity(), 12}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shadowMargins(c.shadow), c.margins)
            << c.shadow.opacity << " " << c.shadow.radius << " " << c.shadow.offsetX << " " << c.shadow.offsetY;
    }
}

TEST_F(PanelFixture, AShadowWithoutACompositorLeavesTheWindowThePanel) {
    // No compositor runs on this platform: the window is the panel, placed as one without a shadow.
    controller.cornerRadius = 20;
    controller.shadow = ZelkPanelShadow{0.38, 26, 0, 12};
    controller.pointerLocationProvider = [] { return ZelkPoint{-5000, -5000}; };
    controller.show(true, std::nullopt, builder());
    EXPECT_TRUE(controller.margins().isNull());
    EXPECT_EQ(controller.panel()->size(), QSize(680, 460));
    EXPECT_EQ(controller.panelFrame(), controller.panel()->geometry());
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    const ZelkPoint expected = ZelkPanelPlacement::centeredOrigin(
        {double(visible.x()), double(visible.y()), double(visible.width()), double(visible.height())}, 680, 460);
    EXPECT_EQ(controller.panel()->position(), QPoint(int(expected.x), int(expected.y)));
    // The view fills the window, once the window has taken its size.
    ASSERT_TRUE(testing::waitForFrame(*controller.panel()));
    EXPECT_EQ(controller.contentItem()->mapToScene(QPointF(0, 0)), QPointF(0, 0));
    EXPECT_EQ(controller.contentItem()->size(), QSizeF(680, 460));
}

} // namespace
} // namespace zelk::ui
