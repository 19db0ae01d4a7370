#include "ZelkbaseUI/Design/Emblems/ZelkEmblemRenderer.hpp"

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include <QPainter>

#include <gtest/gtest.h>

#include "../../QmlScene.hpp"
#include "ZelkbaseUI/Design/Emblems/ZelkEmblemArtwork.hpp"
#include "ZelkbaseUI/Design/Emblems/ZelkEmblemImageProvider.hpp"
#include "ZelkbaseUI/Design/Emblems/ZelkEmblemTone.hpp"

namespace zelk {
namespace {

using I = ZelkAppIdentity;
using testing::probe;

// Premultiplied alpha and channels within ±2 of one expected value (white shapes have all four
// equal after premultiplication).
void expectWhiteAt(const QImage& image, int x, int y, int expected, const char* where) {
    const auto p = probe(image, x, y);
    EXPECT_NEAR(p.alpha, expected, 2) << where;
    EXPECT_NEAR(p.red, expected, 2) << where;
    EXPECT_NEAR(p.green, expected, 2) << where;
    EXPECT_NEAR(p.blue, expected, 2) << where;
}

TEST(ZelkEmblemTone, RolesReplaceAlphaAndTurnCutoutsIntoHolesInWhiteGlass) {
    const ZelkEmblemTone& glass = ZelkEmblemTone::whiteGlass();
    EXPECT_TRUE(glass.isWhiteGlass);
    EXPECT_NEAR(glass.primaryColor.alphaF(), 0.98, 1e-3);
    EXPECT_NEAR(glass.accentColor.alphaF(), 0.72, 1e-3);
    const ZelkEmblemTone flat = ZelkEmblemTone::flatLight(QColor(10, 20, 200, 128), QColor(200, 30, 40));
    EXPECT_FALSE(flat.isWhiteGlass);

    struct Case {
        const char* role;
        ZelkFlatPaint paint;
        ZelkFlatPaint::Kind kind;
        QColor rgb; // ignored for cut-outs
        double alpha;
    };
    const QColor white(255, 255, 255);
    const QColor blue(10, 20, 200);
    const QColor hole(238, 241, 247);
    const std::vector<Case> cases = {
        {"glass soft", glass.soft(), ZelkFlatPaint::color, white, 0.16},
        {"glass stroke", glass.stroke(), ZelkFlatPaint::color, white, 0.42},
        {"glass mid", glass.mid(), ZelkFlatPaint::color, white, 0.46},
        {"glass onPrimaryAccent", glass.onPrimaryAccent(), ZelkFlatPaint::cutout, {}, 0.86},
        {"glass cutout raised", glass.cutout(0.3), ZelkFlatPaint::cutout, {}, 0.55},
        {"glass cutout scaled", glass.cutout(0.6), ZelkFlatPaint::cutout, {}, 0.69},
        {"glass cutout capped", glass.cutout(0.88), ZelkFlatPaint::cutout, {}, 1.0},
        {"flat soft", flat.soft(), ZelkFlatPaint::color, blue, 0.11},
        {"flat stroke", flat.stroke(), ZelkFlatPaint::color, blue, 0.28},
        {"flat mid replaces the colour's own alpha", flat.mid(), ZelkFlatPaint::color, blue, 0.46},
        {"flat primary keeps it", flat.primary(), ZelkFlatPaint::color, blue, 128.0 / 255.0},
        {"flat onPrimaryAccent", flat.onPrimaryAccent(), ZelkFlatPaint::color, QColor(200, 30, 40), 1.0},
        {"flat cutout is a pale fill", flat.cutout(0.88), ZelkFlatPaint::color, hole, 0.88},
        {"flat accentAlpha", flat.accentAlpha(0.3), ZelkFlatPaint::color, QColor(200, 30, 40), 0.3},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.paint.kind, c.kind) << c.role;
        if (c.kind == ZelkFlatPaint::cutout) {
            EXPECT_NEAR(c.paint.cutoutAlpha, c.alpha, 1e-9) << c.role;
            continue;
        }
        EXPECT_EQ(c.paint.colorValue.red(), c.rgb.red()) << c.role;
        EXPECT_EQ(c.paint.colorValue.green(), c.rgb.green()) << c.role;
        EXPECT_EQ(c.paint.colorValue.blue(), c.rgb.blue()) << c.role;
        EXPECT_NEAR(c.paint.colorValue.alphaF(), c.alpha, 1e-3) << c.role;
    }
}

TEST(ZelkEmblemRenderer, EveryIdentityDrawsAndDispatchersKeepToTheirRanges) {
    QImage scratch(32, 32, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&scratch);
    for (const I identity : I::allCases()) {
        EXPECT_TRUE(ZelkEmblemRenderer::drawFlatEmblem(identity, painter, ZelkEmblemTone::whiteGlass()))
            << identity.rawValue();
    }
    const auto& tone = ZelkEmblemTone::whiteGlass();
    EXPECT_FALSE(ZelkEmblemArtworkProductivity::draw(I::zelkRuso, painter, tone)); // 35
    EXPECT_TRUE(ZelkEmblemArtworkProductivity::draw(I::zelkEmu, painter, tone));   // 34
    EXPECT_FALSE(ZelkEmblemArtworkSystemNet::draw(I::zelkEmu, painter, tone));
    EXPECT_TRUE(ZelkEmblemArtworkSystemNet::draw(I::zelkAfi, painter, tone)); // 52
    EXPECT_FALSE(ZelkEmblemArtworkMedia::draw(I::zelkLimo, painter, tone));
    EXPECT_FALSE(ZelkEmblemArtworkMedia::draw(I::zelkAfi, painter, tone));
    EXPECT_TRUE(ZelkEmblemArtworkMedia::draw(I::zelkAlo, painter, tone)); // 51
}

// At 64 pixels a canvas unit is 64 × 0.88 / 60 pixels and canvas (50, 50) sits on the centre.
TEST(ZelkEmblemRenderer, CutsRealHolesIntoTheEmblemsOwnShapes) {
    const ZelkEmblemImage emblem = ZelkEmblemRenderer::image(I::zelkIfo, 64, 1, false);
    ASSERT_FALSE(emblem.isNull());
    const QImage& image = emblem.image;
    ASSERT_EQ(image.size(), QSize(64, 64));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    expectWhiteAt(image, 13, 13, 250, "wide tile: white at 0.98");
    expectWhiteAt(image, 18, 23, 63, "label bar: 0.98 with 74.75 % cut out");
    expectWhiteAt(image, 38, 13, 0, "gap between the top tiles");
    expectWhiteAt(image, 1, 1, 0, "outside the artwork");
    expectWhiteAt(image, 62, 62, 0, "outside the artwork");
}

TEST(ZelkEmblemRenderer, DrawsLimoItselfOnTheSharedDisplayFrame) {
    const QImage image = QImage::fromData(ZelkEmblemRenderer::pngData(I::zelkLimo, 64), "PNG");
    ASSERT_EQ(image.size(), QSize(64, 64));
    EXPECT_TRUE(image.hasAlphaChannel());
    const auto at = [](double canvas) {
        return static_cast<int>(std::floor(32 + (canvas - 50) * 64 * 0.88 / 60));
    };
    expectWhiteAt(image, at(65), at(55), 41, "screen face: soft, white at 0.16");
    expectWhiteAt(image, at(48), at(44.5), 250, "play triangle: primary");
    expectWhiteAt(image, at(31), at(33.5), 195, "dot: accent at 0.72 over the soft face");
    expectWhiteAt(image, at(50), at(72.3), 209, "stand: primary at 0.82");
}

TEST(ZelkEmblemRenderer, SizesImagesAndSharesEntriesByPixelCount) {
    const ZelkEmblemImage tiny = ZelkEmblemRenderer::image(I::zelkSimo, 4, 1, false);
    EXPECT_EQ(tiny.pointSize, 10);
    EXPECT_EQ(tiny.image.size(), QSize(16, 16));
    EXPECT_NEAR(tiny.image.deviceIndependentSize().width(), 10, 1e-9);

    const ZelkEmblemImage first = ZelkEmblemRenderer::image(I::zelkPruna, 16, 2, false);
    const ZelkEmblemImage second = ZelkEmblemRenderer::image(I::zelkPruna, 32, 1, false);
    EXPECT_EQ(first.image.size(), QSize(32, 32));
    // The second request gets the entry the first one made, with its point size.
    EXPECT_EQ(second.pointSize, 16);
    EXPECT_EQ(second.image.cacheKey(), first.image.cacheKey());

    const ZelkEmblemImage glass = ZelkEmblemRenderer::image(I::zelkCavo, 20, 2.5, false);
    const ZelkEmblemImage stencil = ZelkEmblemRenderer::image(I::zelkCavo, 20, 2.5, true);
    EXPECT_EQ(glass.image.size(), QSize(50, 50));
    EXPECT_FALSE(glass.isTemplate);
    EXPECT_TRUE(stencil.isTemplate);
    EXPECT_NE(glass.image.cacheKey(), stencil.image.cacheKey());
    EXPECT_EQ(glass.image, stencil.image);
}

TEST(ZelkEmblemRenderer, ImpossibleRequestsGiveEmptyResults) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(ZelkEmblemRenderer::image(I::zelkDeta, nan, 2, false).isNull());
    EXPECT_TRUE(ZelkEmblemRenderer::image(I::zelkDeta, inf, 2, false).isNull());
    // A scale that is not a number is drawn at the largest scale, not refused.
    const auto largest = ZelkEmblemRenderer::image(I::zelkDeta, 32, nan, false);
    ASSERT_FALSE(largest.isNull());
    EXPECT_EQ(largest.image.size(), QSize(96, 96));
    EXPECT_TRUE(ZelkEmblemRenderer::image(I::zelkDeta, 1e12, 3, false).isNull());
    EXPECT_TRUE(ZelkEmblemRenderer::pngData(I::zelkDeta, 0).isEmpty());
    EXPECT_TRUE(ZelkEmblemRenderer::pngData(I::zelkDeta, -3).isEmpty());
    EXPECT_TRUE(ZelkEmblemRenderer::pngData(I::zelkDeta, 1 << 20).isEmpty());
    EXPECT_EQ(QImage::fromData(ZelkEmblemRenderer::pngData(I::zelkDeta, 1), "PNG").size(), QSize(1, 1));
}

TEST(ZelkEmblemRenderer, ConcurrentCallersGetEqualImages) {
    const QImage reference = QImage::fromData(ZelkEmblemRenderer::pngData(I::zelkMulo, 40), "PNG")
                                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    std::vector<QImage> results(8);
    {
        std::vector<std::jthread> threads;
        for (std::size_t t = 0; t < results.size(); ++t) {
            threads.emplace_back([&results, t] {
                for (int round = 0; round < 20; ++round) {
                    // Other keys in between keep the cache busy while the same key is read.
                    ZelkEmblemRenderer::image(I::allCases()[(t * 20 + static_cast<std::size_t>(round)) % 91],
                                              24, 2, round % 2 == 0);
                    results[t] = ZelkEmblemRenderer::image(I::zelkMulo, 40, 1, false).image;
                }
            });
        }
    }
    for (const QImage& image : results) {
        QImage plain = image;
        plain.setDevicePixelRatio(1);
        EXPECT_EQ(plain, reference);
    }
}

TEST(ZelkEmblemImageProvider, ServesPixelSizedAndTintedEmblems) {
    ZelkEmblemImageProvider provider;
    QSize size;
    const QImage glass = provider.requestImage(QStringLiteral("zelkora"), &size, QSize(48, 48));
    EXPECT_EQ(size, QSize(48, 48));
    EXPECT_EQ(glass.devicePixelRatio(), 1);
    EXPECT_EQ(provider.requestImage(QStringLiteral("zelkora"), &size, QSize()).size(), QSize(64, 64));

    const QImage red = provider.requestImage(QStringLiteral("zelkora/template/ff0000"), &size, QSize(64, 64));
    ASSERT_EQ(red.size(), QSize(64, 64));
    const auto tile = probe(red, 16, 8); // the top-left outline
    EXPECT_NEAR(tile.alpha, 250, 2);
    EXPECT_NEAR(tile.red, 250, 2);
    EXPECT_EQ(tile.green, 0);
    EXPECT_NEAR(probe(red, 32, 32).alpha, 117, 2); // the centre square at 0.46

    for (const char* bad :
         {"Zelkora", "", "zelkora/template", "zelkora/template/nocolour", "zelkora/other/ff0000"}) {
        EXPECT_TRUE(provider.requestImage(QString::fromLatin1(bad), &size, QSize(32, 32)).isNull()) << bad;
    }
}

TEST(ZelkAppEmblemView, ShowsEmblemsAtTheirPointSize) {
    testing::QmlScene scene(QStringLiteral(R"(
import QtQuick
import Zelk.UI
Rectangle {
    color: "#1d1530"
    Row {
        x: 8; y: 8; spacing: 8
        ZelkAppEmblem { app: "zelkora"; size: 24 }
        ZelkAppEmblem { app: "zelklimo"; size: 48 }
        ZelkAppEmblem { app: "velmora"; size: 48 }
        ZelkAppEmblem { app: "zelkruso"; size: 48; asTemplate: true; tint: "#ffb84d" }
        ZelkAppEmblem { app: "zelkbanu"; size: 96 }
    }
}
)"),
                            QSize(300, 112));
    ASSERT_TRUE(scene.isReady()) << scene.errors().toStdString();
    const QImage shot = scene.saveScreenshot(QStringLiteral("emblems"));
    ASSERT_FALSE(shot.isNull());
    // The 24-point emblem's top-left outline, white glass over the dark ground.
    const auto tile = probe(shot, 8 + 6, 8 + 3);
    EXPECT_GT(tile.red, 230);
    // The tinted one keeps the tint's hue.
    const auto tinted = probe(shot, 8 + 24 + 8 + 48 + 8 + 48 + 8 + 23, 8 + 10);
    EXPECT_GT(tinted.red, 230);
    EXPECT_LT(tinted.blue, 120);
}

} // namespace
} // namespace zelk
