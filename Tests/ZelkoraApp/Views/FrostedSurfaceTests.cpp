#include <functional>
#include <memory>
#include <string>

#include <QPainter>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <gtest/gtest.h>

#include "ZelkbaseUI/Chrome/ZelkFloatingPanelController.hpp"
#include "ZelkbaseUI/Chrome/ZelkFloatingPanelWindow.hpp"
#include "QtSupport/SceneNodeContents.hpp"
#include "ZelkoraApp/ViewModels/LaunchControllerFixture.hpp"
#include "ZelkoraApp/Views/Palette/FrostedSurfaceRules.hpp"
#include "ZelkoraApp/Views/Palette/PaletteWindowHost.hpp"

namespace zelkora::testing {
namespace {

TEST(FrostedGlassSurfaceTests, TheSurfaceIsItsOwnPictureHeldInOneTextureOfItsSize) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    const QColor ground(200, 200, 200);
    QQuickWindow window;
    window.setColor(ground);
    window.resize(720, 500);
    auto* surface = new zelk::test::Recorded<FrostedGlassSurfaceItem>;
    surface->setParentItem(window.contentItem());
    surface->setPosition(QPointF(20, 20));
    surface->setSize(QSizeF(680, 460));
    surface->setProperty("cornerRadius", 20);
    surface->setProperty("stops", QVariantList{QColor(0x3b, 0x1d, 0x6e), QColor(0x24, 0x12, 0x4a), QColor(0x12, 0x0a, 0x2a)});
    surface->setProperty("backdropColor", FrostedSurfaceRules::backdropColor(true));
    window.show();
    const QImage shown = window.grabWindow().convertToFormat(QImage::Format_ARGB32);

    QImage expected(window.size(), QImage::Format_ARGB32_Premultiplied);
    expected.fill(ground);
    {
        QPainter painter(&expected);
        painter.drawImage(QPointF(20, 20), surface->picture());
    }
    EXPECT_EQ(shown, expected.convertToFormat(QImage::Format_ARGB32));
    // The picture itself: the translucent backdrop and tint in the middle, nothing in the
    // rounded-off corner.
    const QImage picture = surface->picture();
    EXPECT_EQ(qAlpha(picture.pixel(1, 1)), 0);
    EXPECT_GT(qAlpha(picture.pixel(340, 230)), 150);
    EXPECT_LT(qAlpha(picture.pixel(340, 230)), 255);

    EXPECT_EQ(surface->contents.textures.size(), 1U);
    EXPECT_EQ(surface->contents.imagePieces, 1);
    EXPECT_EQ(surface->contents.otherDrawingNodes, 0);
    EXPECT_EQ(surface->contents.largestTexture, QSize(680, 460));

    // The opaque backdrop (no compositor) is a new picture.
    surface->setProperty("backdropColor", FrostedSurfaceRules::backdropColor(false));
    const QImage opaque = window.grabWindow();
    EXPECT_EQ(qAlpha(surface->picture().pixel(340, 230)), 255);
    EXPECT_EQ(opaque.pixelColor(360, 250), QColor::fromRgba(surface->picture().pixel(340, 230)));
    delete surface;
    window.grabWindow();
}

// The band over a picture that moves beneath it: each frame it is part of, it leaves every pixel as
// the items beneath it drew them, and a new phase brings it into the next frame whole.
TEST(FrostedGlassSurfaceTests, TheRedrawBandDrawsNothingOfItsOwn) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QQuickWindow window;
    window.setColor(QColor(30, 20, 50));
    window.resize(300, 200);
    auto* surface = new FrostedGlassSurfaceItem;
    surface->setParentItem(window.contentItem());
    surface->setSize(QSizeF(300, 200));
    surface->setProperty("backdropColor", FrostedSurfaceRules::backdropColor(true));
    // A translucent square, moved at each frame as the rows move while the bar folds.
    auto* moving = new zelk::test::Recorded<FrostedGlassSurfaceItem>;
    moving->setParentItem(window.contentItem());
    moving->setSize(QSizeF(60, 40));
    moving->setProperty("cornerRadius", 6);
    auto* band = new RedrawBandItem;
    band->setParentItem(window.contentItem());
    band->setPosition(QPointF(0, 40));
    band->setSize(QSizeF(300, 120));
    window.show();
    for (int frame = 0; frame < 6; ++frame) {
        moving->setPosition(QPointF(20 + 7.5 * frame, 50 + 3.25 * frame));
        band->setPhase(frame);
        const QImage withBand = window.grabWindow();
        band->setVisible(false);
        const QImage without = window.grabWindow();
        band->setVisible(true);
        EXPECT_EQ(withBand, without) << "frame " << frame;
    }
    delete band;
    delete moving;
    delete surface;
}

// Every item a painted item's node draws is held twice (its picture and its texture's copy).
// Nothing in the palette's window may be one that spans the panel.
TEST(FrostedGlassSurfaceTests, ThePalettesWindowHoldsNoPanelSizedPaintedItem) {
    ControllerHarness h;
    h.addDesktopApp("org.example.calendar", "Calendar");
    LaunchController& c = h.start();
    auto host = std::make_shared<PaletteWindowHost>(c);
    c.setPalettePanel(host);
    c.openCommandPalette();
    ASSERT_TRUE(host->loadErrors().isEmpty()) << host->loadErrors().toStdString();
    QQuickWindow* window = host->panel().panel();
    ASSERT_TRUE(waitUntil([&] { return host->view() && window->isExposed(); }));
    window->grabWindow();

    // The item tree, not the object tree: a view's items need not be its objects' children.
    QList<QQuickItem*> items;
    std::function<void(QQuickItem*)> gather = [&](QQuickItem* item) {
        items.append(item);
        for (QQuickItem* child : item->childItems()) {
            gather(child);
        }
    };
    gather(window->contentItem());
    ASSERT_GT(items.size(), 10);
    int surfaces = 0;
    for (QQuickItem* item : items) {
        surfaces += qobject_cast<FrostedGlassSurfaceItem*>(item) != nullptr ? 1 : 0;
        if (auto* painted = qobject_cast<QQuickPaintedItem*>(item)) {
            EXPECT_LT(painted->width() * painted->height(), 680.0 * 460 / 8)
                << painted->metaObject()->className() << " " << painted->width() << "x" << painted->height();
        }
    }
    EXPECT_EQ(surfaces, 1);
    c.setPalettePanel(nullptr);
    host.reset();
}

} // namespace
} // namespace zelkora::testing
