#include <functional>
#include <string>
#include <vector>

#include <malloc.h>

#include <gtest/gtest.h>

#include <QPainter>
#include <QSGNode>

#include "DesignScene.hpp"
#include "QtSupport/SceneNodeContents.hpp"
#include "ZelkbaseUI/Design/Symbols/ZelkSymbolImageProvider.hpp"
#include "ZelkbaseUI/Design/Symbols/ZelkSymbolTable.hpp"
#include "ZelkbaseUI/Design/ZelkRasterItem.hpp"
#include "ZelkbaseUI/Design/ZelkShapeShadow.hpp"

namespace zelk::ui {
namespace {

using testing::DesignScene;

const QColor ground(0x16, 0x0D, 0x33);

using test::NodeContents;
using test::Recorded;

// The window's pixels where an item's own picture is laid at `position` on the ground, as a
// painted item draws it.
QImage laidOnGround(QSize windowSize, QPointF position, const QImage& picture) {
    QImage expected(windowSize, QImage::Format_ARGB32_Premultiplied);
    expected.fill(ground);
    QPainter painter(&expected);
    painter.drawImage(position, picture);
    painter.end();
    return expected;
}

int differingPixels(const QImage& a, const QImage& b, QPoint* first) {
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    if (left.size() != right.size()) {
        return left.width() * left.height();
    }
    int count = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            if (left.pixel(x, y) != right.pixel(x, y)) {
                if (count++ == 0 && first != nullptr) {
                    *first = QPoint(x, y);
                }
            }
        }
    }
    return count;
}

struct ShadowCase {
    const char* name;
    QSizeF shape;
    double blur;
    double offsetX;
    double offsetY;
    double cornerRadius;
    bool capsule;
    QPointF position;
    QColor colour;
    bool expectSliced;
};

TEST(ZelkShapeShadow, ItsPiecesDrawExactlyTheShadowBlurredWholeFromOneSmallTexture) {
    const ShadowCase cases[] = {
        // The palette's: a 680 × 460 panel, corners of 20, black 0.38 blurred 26, 12 down.
        {"panel", {680, 460}, 26, 0, 12, 20, false, {0, 0}, QColor::fromRgbF(0, 0, 0, 0.38f), true},
        {"panel off the pixel grid", {680, 460}, 26, 0, 12, 20, false, {3.5, 0.25},
         QColor::fromRgbF(0, 0, 0, 0.38f), true},
        // The toast's capsule, its width not a whole number and its place half a pixel off.
        {"toast", {143.5, 36}, 12, 0, 4, 0, true, {10.5, 7.5}, QColor::fromRgbF(0, 0, 0, 0.35f), true},
        {"tall capsule", {40.25, 300.25}, 12, 0, 4, 0, true, {0.75, 0.75}, QColor::fromRgbF(0, 0, 0, 0.35f), true},
        {"coloured, thrown left", {200, 120}, 10, -6, 8, 4, false, {2, 3}, QColor(40, 90, 200, 150), true},
        {"square corners", {200, 120}, 16, 0, 0, 0, false, {0, 0}, QColor::fromRgbF(0, 0, 0, 0.5f), true},
        {"no blur", {120, 80}, 0, 0, 3, 10, false, {1, 1}, QColor::fromRgbF(0, 0, 0, 0.5f), true},
        // Too small for any edge to repeat: one piece, the whole picture.
        {"small", {30, 20}, 12, 0, 4, 6, false, {5, 5}, QColor::fromRgbF(0, 0, 0, 0.4f), false},
    };
    for (const ShadowCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QSize windowSize(860, 640);
        DesignScene scene(QStringLiteral("import QtQuick\nItem { width: 860; height: 640 }"), windowSize, ground);
        auto* shadow = new Recorded<ZelkShapeShadow>();
        shadow->setColor(c.colour);
        shadow->setBlurRadius(c.blur);
        shadow->setOffsetX(c.offsetX);
        shadow->setOffsetY(c.offsetY);
        shadow->setCornerRadius(c.cornerRadius);
        shadow->setCapsule(c.capsule);
        const double e = shadow->extent();
        shadow->setParentItem(scene.root());
        shadow->setPosition(c.position);
        shadow->setSize(c.shape + QSizeF(2 * e, 2 * e));
        const QImage shown = scene.grab();

        const QImage whole = shadow->fullPicture();
        ASSERT_FALSE(whole.isNull());
        QPoint first;
        EXPECT_EQ(differingPixels(shown, laidOnGround(windowSize, c.position, whole), &first), 0)
            << "first at " << first.x() << "," << first.y();

        const NodeContents& held = shadow->contents;
        EXPECT_EQ(held.textures.size(), 1U) << "every piece draws from one texture";
        EXPECT_EQ(held.otherDrawingNodes, 0);
        const long wholePixels = long(whole.width()) * whole.height();
        if (c.expectSliced) {
            EXPECT_GT(held.imagePieces, 1);
            EXPECT_LT(held.texturePixels, wholePixels) << "the texture is a shrunk shadow";
        } else {
            EXPECT_EQ(held.imagePieces, 1);
            EXPECT_EQ(held.texturePixels, wholePixels);
        }
    }
}

TEST(ZelkShapeShadow, APanelsShadowHoldsFarLessThanItsWindow) {
    DesignScene scene(QStringLiteral("import QtQuick\nItem { width: 800; height: 600 }"), QSize(800, 600), ground);
    auto* shadow = new Recorded<ZelkShapeShadow>();
    shadow->setColor(QColor::fromRgbF(0, 0, 0, 0.38f));
    shadow->setBlurRadius(26);
    shadow->setOffsetY(12);
    shadow->setCornerRadius(20);
    const double e = shadow->extent();
    shadow->setParentItem(scene.root());
    shadow->setPosition(QPointF(7.5, 4.25));
    shadow->setSize(QSizeF(680 + 2 * e, 460 + 2 * e));
    scene.grab();
    const long window = long(680 + 2 * e) * long(460 + 2 * e);
    EXPECT_LT(shadow->contents.texturePixels * 4, window) << "a quarter of the window at most";

    // A new size or look makes a new texture; the old one is gone with its pieces.
    shadow->setSize(QSizeF(400 + 2 * e, 300 + 2 * e));
    shadow->setColor(QColor::fromRgbF(0, 0, 0, 0.2f));
    const QImage shown = scene.grab();
    EXPECT_EQ(shadow->contents.textures.size(), 1U);
    EXPECT_EQ(differingPixels(shown, laidOnGround(QSize(800, 600), {7.5, 4.25}, shadow->fullPicture()), nullptr), 0);
    // And so does a new size alone, in the item's place.
    shadow->setSize(QSizeF(500 + 2 * e, 200 + 2 * e));
    const QImage resized = scene.grab();
    EXPECT_EQ(differingPixels(resized, laidOnGround(QSize(800, 600), {7.5, 4.25}, shadow->fullPicture()), nullptr), 0);

    // A clear colour draws nothing at all.
    shadow->setColor(Qt::transparent);
    scene.grab();
    EXPECT_EQ(shadow->contents.imagePieces, 0);
}

TEST(ZelkShapeShadow, EdgesAreCutOnlyWhereTheirLinesRepeat) {
    // A 100-pixel axis, the shape from 10 to 90 with corners reaching 15, blurred over 6 pixels:
    // the mask's lines 26 to 73 are alike (a line spared at each corner), the blurred ones 32 to
    // 67, so 32 lead, 32 trail and one line between them is repeated.
    const ZelkShapeShadow::Slices cut = ZelkShapeShadow::slices(100, 10, 90, 15, 6);
    EXPECT_EQ(cut, (ZelkShapeShadow::Slices{100, 32, 32}));
    EXPECT_TRUE(cut.sliced());
    EXPECT_EQ(cut.pictureLength(), 65);
    // Corners and blur that leave no alike lines between them: the axis is drawn whole.
    for (const auto& whole : {ZelkShapeShadow::slices(100, 10, 90, 35, 6), ZelkShapeShadow::slices(100, 10, 90, 15, 24),
                              ZelkShapeShadow::slices(0, 0, 0, 0, 0), ZelkShapeShadow::slices(50, 30, 20, 0, 0)}) {
        EXPECT_FALSE(whole.sliced());
        EXPECT_EQ(whole.pictureLength(), whole.length);
    }
}

// Pictures that are kept after painting (cached symbols, an item's picture) hold their pixels and
// nothing of the painter: an engine left on each would cost about as much again on a small one.
// Counted on the heap, which the sanitizers' allocators do not report.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool heapIsCounted = false;
#else
constexpr bool heapIsCounted = true;
#endif

class PlainPicture : public ZelkRasterItem {
protected:
    void paint(QPainter* painter) override {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(0x80, 0x40, 0xC0));
        painter->drawRoundedRect(QRectF(2, 2, width() - 4, height() - 4), 6, 6);
    }
};

TEST(KeptPictures, HoldTheirPixelsAndNoPaintEngine) {
    if (!heapIsCounted) {
        GTEST_SKIP() << "the sanitizers' allocators keep no heap figures";
    }
    ZelkSymbolImageProvider provider; // names the icon theme
    std::string drawn;
    std::string themed;
    for (const auto& entry : ZelkSymbolTable::entries()) {
        std::string& slot = ZelkSymbolTable::isDrawn(entry.iconName) ? drawn : themed;
        if (slot.empty()) {
            slot = std::string(entry.symbol);
        }
    }
    ASSERT_FALSE(drawn.empty());
    ASSERT_FALSE(themed.empty());
    PlainPicture item;
    item.setSize(QSizeF(40, 40));
    struct Producer {
        const char* what;
        std::function<QImage()> make;
    };
    const Producer producers[] = {
        {"a drawn symbol", [&] { return ZelkSymbolImageProvider::render(drawn, QColor(Qt::white), 32); }},
        {"a theme symbol", [&] { return ZelkSymbolImageProvider::render(themed, QColor(Qt::white), 32); }},
        {"an item's picture", [&] { return item.picture(1.0); }},
    };
    for (const auto& producer : producers) {
        SCOPED_TRACE(producer.what);
        (void)producer.make(); // loads what the first picture needs once: the theme, the renderer
        std::vector<QImage> kept;
        kept.reserve(100);
        const std::size_t before = mallinfo2().uordblks;
        std::size_t pixels = 0;
        for (int i = 0; i < 100; ++i) {
            kept.push_back(producer.make());
            pixels += static_cast<std::size_t>(kept.back().sizeInBytes());
        }
        const std::size_t grown = mallinfo2().uordblks - before;
        ASSERT_GT(pixels, 0u);
        EXPECT_LT(grown, pixels + pixels / 4) << grown << " bytes for " << pixels << " of pixels";
    }
}

} // namespace
} // namespace zelk::ui
