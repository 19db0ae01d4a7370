#include <gtest/gtest.h>

#include <QPainter>

#include "DesignScene.hpp"
#include "ZelkbaseUI/Design/ZelkContinuousCorners.hpp"

namespace zelk::ui {
namespace {

using testing::DesignScene;
using testing::over;
using testing::pixelNear;

const QColor ground(0x16, 0x0D, 0x33);
QColor white(double opacity) { return QColor::fromRgbF(1, 1, 1, static_cast<float>(opacity)); }

TEST(ZelkContinuousCorners, CornersEaseInsideTheRectAndCapsulesAreRound) {
    const QRectF box(0, 0, 100, 40);
    const QPainterPath path = ZelkContinuousCorners::roundedRect(box, 10);
    EXPECT_EQ(path.boundingRect(), box);
    // The corner pixel stays clear; the middle of every edge is covered.
    EXPECT_FALSE(path.contains(QPointF(1, 1)));
    EXPECT_FALSE(path.contains(QPointF(99, 39)));
    EXPECT_TRUE(path.contains(QPointF(50, 0.5)));
    EXPECT_TRUE(path.contains(QPointF(0.5, 20)));
    // A continuous corner reaches further along the edge than a circular one of the same radius.
    EXPECT_FALSE(path.contains(QPointF(9, 0.3)));
    QPainterPath circular;
    circular.addRoundedRect(box, 10, 10);
    EXPECT_TRUE(circular.contains(QPointF(9, 0.3)));
    // A capsule's ends are half circles.
    const QPainterPath capsule =
        ZelkContinuousCorners::roundedRect(box, ZelkContinuousCorners::capsuleRadius(box));
    EXPECT_TRUE(capsule.contains(QPointF(20, 1)));
    EXPECT_FALSE(capsule.contains(QPointF(3, 3)));
    EXPECT_TRUE(ZelkContinuousCorners::roundedRect(QRectF(), 4).isEmpty());
    // The inset shape for an inner border stays within the outer one.
    EXPECT_TRUE(path.contains(ZelkContinuousCorners::insetRoundedRect(box, 10, 0.5)));
}

TEST(ZelkGlassCard, BorderLiesInsideAndNeverGrowsTheCard) {
    DesignScene scene(R"(
import QtQuick
import Zelk.UI
Item {
    width: 260; height: 120
    ZelkGlassCard {
        objectName: "tight"; x: 10; y: 10; padding: 0; cornerRadius: 12
        Item { objectName: "tightContent"; width: 100; height: 60 }
    }
    ZelkGlassCard {
        objectName: "padded"; x: 130; y: 10; padding: 16; cornerRadius: 14
        Text { text: "Glass card"; color: ZelkGlassTokens.textPrimary; font.pixelSize: 13 }
    }
}
)",
                      QSize(260, 120), ground);
    const QImage image = scene.screenshot("glass-card");
    QQuickItem* tight = scene.item("tight");
    ASSERT_NE(tight, nullptr);
    EXPECT_EQ(tight->size(), QSizeF(100, 60));
    QQuickItem* padded = scene.item("padded");
    EXPECT_GT(padded->width(), 32);
    EXPECT_DOUBLE_EQ(padded->height(), 32 + scene.item("padded")->childItems().at(1)->height());
    const QColor surface = over(white(0.06), ground);
    // The top edge's middle pixel is the border over the surface; one pixel in, the surface alone.
    EXPECT_TRUE(pixelNear(image, {60, 10}, over(white(0.14), surface)));
    EXPECT_TRUE(pixelNear(image, {60, 11}, surface));
    EXPECT_TRUE(pixelNear(image, {60, 40}, surface));
    // Outside the card and in its clear corner: the ground.
    EXPECT_TRUE(pixelNear(image, {60, 9}, ground));
    EXPECT_TRUE(pixelNear(image, {10, 10}, ground));
    EXPECT_TRUE(pixelNear(image, {109, 69}, ground));

    // A card that grows with its content is painted again at its new size.
    scene.item("tightContent")->setWidth(110);
    const QImage grown = scene.grab();
    EXPECT_DOUBLE_EQ(tight->width(), 110);
    EXPECT_TRUE(pixelNear(grown, {115, 40}, surface));
    EXPECT_TRUE(pixelNear(grown, {119, 40}, over(white(0.14), surface)));
}

TEST(ZelkButtons, PressedLooksAndOneLineLabels) {
    DesignScene scene(R"(
import QtQuick
import Zelk.UI
Item {
    width: 420; height: 120
    Row {
        x: 16; y: 16; spacing: 12
        ZelkPrimaryButton { objectName: "primary"; text: "Save changes" }
        ZelkGlassButton { objectName: "glass"; text: "Cancel" }
        ZelkGlassButton { objectName: "active"; text: "Active"; isActive: true }
        ZelkGlassButton { objectName: "disabled"; text: "Disabled"; enabled: false }
    }
    ZelkPrimaryButton {
        objectName: "long"; x: 16; y: 64; width: 140
        text: "A label far too long for one line of this button"
    }
}
)",
                      QSize(420, 120), ground);
    // The long label is there to show the one-line limit: its ellipsis is the point.
    const QStringList shortened{QStringLiteral("A label far too long for one line of this button")};
    QImage image = scene.screenshot("buttons", shortened);
    QQuickItem* primary = scene.item("primary");
    QQuickItem* glass = scene.item("glass");
    QQuickItem* active = scene.item("active");
    ASSERT_TRUE(primary && glass && active);
    // Padding 14 × 7 and 11 × 6 around the label.
    auto* primaryLabel = primary->property("contentItem").value<QQuickItem*>();
    EXPECT_DOUBLE_EQ(primary->height(), primaryLabel->implicitHeight() + 14);
    auto* glassLabel = glass->property("contentItem").value<QQuickItem*>();
    EXPECT_DOUBLE_EQ(glass->width(), glassLabel->implicitWidth() + 22);

    const auto probe = [](QQuickItem* item) { return item->mapToScene(QPointF(4, item->height() / 2)).toPoint(); };
    EXPECT_TRUE(pixelNear(image, probe(primary), over(white(0.96), ground)));
    EXPECT_TRUE(pixelNear(image, probe(glass), over(white(0.10), ground)));
    EXPECT_TRUE(pixelNear(image, probe(active), over(white(0.16), ground)));
    // The enabled state is not read: a disabled glass button looks like an enabled one.
    EXPECT_TRUE(pixelNear(image, probe(scene.item("disabled")), over(white(0.10), ground)));
    // Active uses the strong border: the top edge's middle.
    const QPoint activeTop = active->mapToScene(QPointF(active->width() / 2, 0)).toPoint();
    EXPECT_TRUE(pixelNear(image, activeTop, over(white(0.28), over(white(0.16), ground))));

    // Pressed: the glass button dims at once, the primary one shrinks and dims over 0.12 s.
    scene.press(active->mapToScene(QPointF(active->width() / 2, active->height() / 2)));
    EXPECT_DOUBLE_EQ(active->opacity(), 0.78);
    scene.release(active->mapToScene(QPointF(active->width() / 2, active->height() / 2)));
    EXPECT_DOUBLE_EQ(active->opacity(), 1.0);

    scene.press(primary->mapToScene(QPointF(primary->width() / 2, primary->height() / 2)));
    ASSERT_TRUE(DesignScene::waitFor([&] { return primary->scale() <= 0.98 + 1e-9; }));
    image = scene.screenshot("buttons-primary-pressed", shortened);
    EXPECT_TRUE(pixelNear(image, probe(primary) + QPoint(1, 0), over(white(0.82), ground)));
    scene.release(primary->mapToScene(QPointF(primary->width() / 2, primary->height() / 2)));
    ASSERT_TRUE(DesignScene::waitFor([&] { return primary->scale() >= 1.0 - 1e-9; }));

    auto* longLabel = scene.item("long")->property("contentItem").value<QQuickItem*>();
    EXPECT_EQ(longLabel->property("lineCount").toInt(), 1);
    EXPECT_TRUE(longLabel->property("truncated").toBool());
}

TEST(ZelkGlassInputField, PaddingSurfaceAndBorder) {
    for (const char* language : {"en", "tr"}) {
        const bool turkish = QString(language) == "tr";
        DesignScene scene(QString(R"(
import QtQuick
import Zelk.UI
Item {
    width: 320; height: 100
    ZelkGlassInputField {
        objectName: "field"; x: 16; y: 16; width: 288
        cornerRadius: 9; horizontalPadding: 12; verticalPadding: 8
        placeholderText: "%1"
    }
    ZelkGlassInputField {
        x: 16; y: 56; width: 288
        text: "%2"
    }
}
)")
                              .arg(turkish ? QString::fromUtf8("Komut ara…") : QString("Search commands…"))
                              .arg(turkish ? QString::fromUtf8("İstanbul’da hava") : QString("Weather in Istanbul")),
                          QSize(320, 100), ground);
        const QImage image = scene.screenshot(QString("glass-input-field-%1").arg(language));
        QQuickItem* field = scene.item("field");
        ASSERT_NE(field, nullptr);
        EXPECT_DOUBLE_EQ(field->property("leftPadding").toDouble(), 12);
        EXPECT_DOUBLE_EQ(field->property("topPadding").toDouble(), 8);
        const QColor surface = over(white(0.10), ground);
        EXPECT_TRUE(pixelNear(image, {200, 16 + static_cast<int>(field->height()) / 2}, surface));
        EXPECT_TRUE(pixelNear(image, {200, 16}, over(white(0.14), surface)));
        EXPECT_TRUE(pixelNear(image, {16, 16}, ground));
    }
}

} // namespace
} // namespace zelk::ui
