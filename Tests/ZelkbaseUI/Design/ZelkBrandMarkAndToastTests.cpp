#include <gtest/gtest.h>

#include <QPainter>

#include "DesignScene.hpp"
#include "ZelkbaseUI/Design/ZelkAppEmblemHook.hpp"
#include "ZelkbaseUI/Design/ZelkBrandMarkGeometry.hpp"
#include "ZelkbaseUI/Design/ZelkBrandMarkMetrics.hpp"
#include "ZelkbaseUI/Design/ZelkBrandMarkModel.hpp"
#include "ZelkbaseUI/Design/ZelkSuiteMarkItem.hpp"
#include "ZelkbaseUI/Design/Emblems/ZelkEmblemRenderer.hpp"
#include "Zelkbase/Identity/ZelkAppIdentity.hpp"

namespace zelk::ui {
namespace {

using testing::DesignScene;
using testing::over;
using testing::pixelNear;
using S = ZelkBrandMarkStyle;
namespace Metrics = ZelkBrandMarkMetrics;

const QColor ground(0x16, 0x0D, 0x33);

// Installs a current-app identity for one test and removes it afterwards.
struct CurrentApp {
    explicit CurrentApp(std::optional<QString> identity) {
        ZelkAppEmblemHook::setCurrentIdentityProvider([identity] { return identity; });
    }
    ~CurrentApp() { ZelkAppEmblemHook::setCurrentIdentityProvider({}); }
};

TEST(ZelkBrandMarkMetrics, LockupSizes) {
    struct Case {
        double size;
        double suiteMark, spacing, divider;
    };
    const Case cases[] = {
        {28, 34, 7, 17},  // ceil(33.04); round(6.72); round(17.36)
        {18, 22, 5, 12},  // round(4.32) = 4 raised to 5; round(11.16) = 11 raised to 12
        {25, 30, 6, 16},  // round(6.0); round(15.5) = 16, halves away from zero
        {40, 48, 10, 25}, // ceil(47.2); round(9.6); round(24.8)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(Metrics::suiteMarkSize(c.size), c.suiteMark);
        EXPECT_EQ(Metrics::lockupSpacing(c.size), c.spacing);
        EXPECT_EQ(Metrics::dividerHeight(c.size), c.divider);
    }
}

TEST(ZelkBrandMarkMetrics, WhenTheLockupShows) {
    struct Case {
        S style;
        bool resolved;
        std::optional<bool> force;
        double size;
        bool lockup;
    };
    const Case cases[] = {
        {S::app, true, std::nullopt, 28, true},      {S::app, true, std::nullopt, 18, true},
        {S::app, true, std::nullopt, 16, false},     {S::app, true, true, 16, true},
        {S::app, true, false, 40, false},            {S::quorraSuite, true, true, 40, false},
        {S::quorraSuite, true, std::nullopt, 40, false}, {S::currentApp, false, true, 40, false},
        {S::currentApp, true, std::nullopt, 20, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.style) << " size " << c.size);
        EXPECT_EQ(Metrics::rendersSuiteLockup(c.style, c.resolved, c.force, c.size), c.lockup);
    }
}

TEST(ZelkBrandMarkModel, UnresolvedCurrentAppShowsTheSuiteMarkAlone) {
    CurrentApp none(std::nullopt);
    ZelkBrandMarkModel model;
    model.setStyle("currentApp");
    model.setSize(40);
    model.setShowSuiteMark(true);
    EXPECT_FALSE(model.rendersSuiteLockup());
    EXPECT_TRUE(model.showsSuiteMarkAlone());
    EXPECT_EQ(model.resolvedApp(), "");

    ZelkAppEmblemHook::setCurrentIdentityProvider([] { return std::optional<QString>("zelkora"); });
    model.refresh();
    EXPECT_TRUE(model.rendersSuiteLockup());
    EXPECT_EQ(model.resolvedApp(), "zelkora");
    model.setShowSuiteMark(QVariant());
    EXPECT_TRUE(model.rendersSuiteLockup());
}

TEST(ZelkBrandMarkGeometry, ThreeEightPointPiecesInsideTheBox) {
    const auto& pieces = ZelkBrandMarkGeometry::allPieces();
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].data(), ZelkBrandMarkGeometry::topRightPiece().data());
    EXPECT_EQ(pieces[1].data(), ZelkBrandMarkGeometry::leftPiece().data());
    for (const auto& piece : pieces) {
        ASSERT_EQ(piece.size(), 8u);
        for (const ZelkMarkPoint& point : piece) {
            EXPECT_GE(point.x, 0);
            EXPECT_LE(point.x, 64);
            EXPECT_GE(point.y, 0);
            EXPECT_LE(point.y, 64);
        }
    }
    // Regions: the top-right piece above the bottom-right one, the left piece left of both.
    const auto centre = [](std::span<const ZelkMarkPoint> piece) {
        double x = 0, y = 0;
        for (const auto& p : piece) {
            x += p.x / 8;
            y += p.y / 8;
        }
        return QPointF(x, y);
    };
    EXPECT_GT(centre(pieces[0]).x(), 32);
    EXPECT_LT(centre(pieces[0]).y(), 32);
    EXPECT_LT(centre(pieces[1]).x(), 32);
    EXPECT_GT(centre(pieces[2]).x(), 32);
    EXPECT_GT(centre(pieces[2]).y(), 32);
}

TEST(ZelkSuiteMark, SilverPiecesAndClearGaps) {
    QImage image(128, 128, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        ZelkSuiteMarkItem::paintSuiteMark(painter, QSizeF(128, 128));
    }
    // Inside the left piece: opaque and light; the corner of the box and the gap between the
    // right-hand pieces stay clear.
    const QColor left = image.pixelColor(34, 64);
    EXPECT_EQ(left.alpha(), 255);
    EXPECT_GT(left.red(), 190);
    EXPECT_GE(left.blue(), left.red()); // the fill cools toward blue-grey
    EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0);
    EXPECT_EQ(image.pixelColor(92, 64).alpha(), 0);
    // The lower right is darker than the upper left of the same piece: the gradient runs diagonally.
    EXPECT_GT(image.pixelColor(14, 16).lightness(), image.pixelColor(54, 112).lightness() - 1);
}

// How many pixels of the scene rectangle differ from the ground by more than the probe tolerance.
int pixelsOffGround(const QImage& image, const QRect& rect) {
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            count += pixelNear(image, {x, y}, ground) ? 0 : 1;
        }
    }
    return count;
}

TEST(ZelkBrandMark, LockupDrawsTheAppsEmblemFromTheRenderer) {
    CurrentApp none(std::nullopt);
    DesignScene scene(R"(
import QtQuick
import Zelk.UI
Item {
    width: 340; height: 80
    Row {
        x: 16; y: 12; spacing: 24
        ZelkBrandMark { objectName: "lockup"; size: 28; style: "app"; app: "zelkora" }
        ZelkBrandMark { objectName: "small"; size: 16; style: "app"; app: "zelkora"; anchors.verticalCenter: parent.verticalCenter }
        ZelkBrandMark { objectName: "suite"; size: 40; style: "quorraSuite"; showSuiteMark: true }
        ZelkBrandMark { objectName: "current"; size: 28; style: "currentApp"; showSuiteMark: true }
        ZelkBrandMark { objectName: "unknown"; size: 28; style: "app"; app: "Zelkora"; showSuiteMark: false }
    }
}
)",
                      QSize(340, 80), ground);
    const QImage image = scene.screenshot("brand-mark");
    QQuickItem* lockup = scene.item("lockup");
    ASSERT_NE(lockup, nullptr);
    // Suite mark 34, spacing 7, divider 1, spacing 7, emblem 28.
    EXPECT_DOUBLE_EQ(lockup->implicitWidth(), 34 + 7 + 1 + 7 + 28);
    EXPECT_DOUBLE_EQ(scene.item("small")->implicitWidth(), 16);
    EXPECT_DOUBLE_EQ(scene.item("suite")->implicitWidth(), 40);
    EXPECT_DOUBLE_EQ(scene.item("current")->implicitWidth(), 28);
    // The divider: white at 0.24, in the middle of the lockup's height.
    const QPoint divider = lockup->mapToScene(QPointF(34 + 7, lockup->height() / 2)).toPoint();
    EXPECT_TRUE(pixelNear(image, divider, over(QColor::fromRgbF(1, 1, 1, 0.24f), ground)));

    // The emblem square holds the renderer's artwork: compare it with the renderer's own bitmap
    // scaled onto the same ground, pixel by pixel.
    const QRect emblem =
        lockup->mapRectToScene(QRectF(34 + 7 + 1 + 7, (lockup->height() - 28) / 2, 28, 28)).toRect();
    const ZelkEmblemImage rendered = ZelkEmblemRenderer::image(ZelkAppIdentity::zelkora, 28, 2, false);
    ASSERT_FALSE(rendered.isNull());
    QImage expected(28, 28, QImage::Format_ARGB32);
    expected.fill(ground);
    {
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(QRectF(0, 0, 28, 28), rendered.image);
    }
    int mismatches = 0;
    for (int y = 0; y < 28; ++y) {
        for (int x = 0; x < 28; ++x) {
            mismatches += pixelNear(image, emblem.topLeft() + QPoint(x, y), expected.pixelColor(x, y), 8) ? 0 : 1;
        }
    }
    EXPECT_LT(mismatches, 28 * 28 / 20);
    EXPECT_GT(pixelsOffGround(image, emblem), 28 * 28 / 4);

    // A text that is no raw id (case counts) draws nothing where the emblem would be.
    QQuickItem* unknown = scene.item("unknown");
    EXPECT_EQ(pixelsOffGround(image, unknown->mapRectToScene(QRectF(0, 0, 28, 28)).toRect()), 0);
}

TEST(ZelkBrandMark, CurrentAppFollowsTheRunningAppsIdentity) {
    // Without a stand-in, the identity registry answers for the running process: the test
    // program reads the build's Info.plist beside its folder, which names the app.
    ASSERT_EQ(ZelkAppIdentity::current(), ZelkAppIdentity(ZelkAppIdentity::zelkora));
    EXPECT_EQ(ZelkAppEmblemHook::currentIdentity(), QString("zelkora"));
    CurrentApp vito(QString("zelkvito"));
    ZelkBrandMarkModel model;
    model.setStyle("currentApp");
    model.setSize(28);
    EXPECT_EQ(model.resolvedApp(), "zelkvito");
    EXPECT_FALSE(ZelkAppEmblemHook::emblemImage("zelkora", 28, 2).isNull());
    EXPECT_TRUE(ZelkAppEmblemHook::emblemImage("no such app", 28, 2).isNull());
}

TEST(ZelkToastBanner, CapsuleColoursPositionAndClicksPassThrough) {
    for (const char* language : {"en", "tr"}) {
        const bool turkish = QString(language) == "tr";
        DesignScene scene(QString(R"(
import QtQuick
import Zelk.UI
Item {
    width: 360; height: 160
    property int clicks: 0
    MouseArea { anchors.fill: parent; onClicked: parent.clicks += 1 }
    ZelkToastBanner {
        objectName: "ok"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom; anchors.bottomMargin: 90
        message: "%1"
    }
    ZelkToastBanner {
        objectName: "error"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom; anchors.bottomMargin: 24
        message: "%2"; isError: true
    }
}
)")
                                  .arg(turkish ? QString::fromUtf8("Panoya kopyalandı") : QString("Copied to clipboard"))
                                  .arg(turkish ? QString::fromUtf8("Komut çalıştırılamadı") : QString("Command failed to run")),
                              QSize(360, 160), ground);
        const QImage image = scene.screenshot(QString("toast-banner-%1").arg(language));
        QQuickItem* ok = scene.item("ok");
        QQuickItem* error = scene.item("error");
        ASSERT_TRUE(ok && error);
        // Where the caller put it: centred, 24 above the bottom edge.
        EXPECT_NEAR(error->x() + error->width() / 2, 180, 0.5);
        EXPECT_DOUBLE_EQ(error->y() + error->height(), 160 - 24);
        // Padding 16 × 10 around the row.
        EXPECT_DOUBLE_EQ(error->height(), error->childItems().at(2)->height() + 20);
        // Inside the capsule, between the symbol and the border: black at 0.84 over the ground
        // (the shadow beneath shows through the remaining 0.16).
        const QPoint inside = error->mapToScene(QPointF(12, error->height() / 2)).toPoint();
        const QColor capsule = image.pixelColor(inside);
        EXPECT_LE(capsule.red(), over(QColor::fromRgbF(0, 0, 0, 0.84f), ground).red() + 2);
        EXPECT_LE(capsule.blue(), over(QColor::fromRgbF(0, 0, 0, 0.84f), ground).blue() + 2);
        // The rounded end stays clear: the capsule's corner shows the ground darkened only by shadow.
        const QColor corner = image.pixelColor(error->mapToScene(QPointF(1, 1)).toPoint());
        EXPECT_GT(corner.blue(), capsule.blue() + 10);
        // The error symbol is in the warning colour, never the danger one.
        const QRectF symbol = error->childItems().at(2)->childItems().at(0)->mapRectToScene(
            QRectF(0, 0, error->childItems().at(2)->childItems().at(0)->width(),
                   error->childItems().at(2)->childItems().at(0)->height()));
        int warningPixels = 0;
        int dangerPixels = 0;
        for (int y = static_cast<int>(symbol.top()); y < static_cast<int>(symbol.bottom()); ++y) {
            for (int x = static_cast<int>(symbol.left()); x < static_cast<int>(symbol.right()); ++x) {
                warningPixels += pixelNear(image, {x, y}, QColor(0xFF, 0xB8, 0x4D), 6) ? 1 : 0;
                dangerPixels += pixelNear(image, {x, y}, QColor(0xFF, 0x64, 0x7C), 20) ? 1 : 0;
            }
        }
        EXPECT_GT(warningPixels, 10);
        EXPECT_EQ(dangerPixels, 0);

        // A click on the toast reaches the area beneath it.
        scene.click(error->mapToScene(QPointF(error->width() / 2, error->height() / 2)));
        scene.click(ok->mapToScene(QPointF(ok->width() / 2, ok->height() / 2)));
        EXPECT_EQ(scene.root()->property("clicks").toInt(), 2);
    }
}

} // namespace
} // namespace zelk::ui
