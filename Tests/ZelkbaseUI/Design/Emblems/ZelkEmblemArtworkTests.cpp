#include "ZelkbaseUI/Design/Emblems/ZelkEmblemArtwork.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <QPainter>

#include <gtest/gtest.h>

#include "../../QmlScene.hpp"
#include "ZelkbaseUI/Design/Emblems/ZelkEmblemRenderer.hpp"
#include "ZelkbaseUI/Design/Emblems/ZelkEmblemShapes.hpp"
#include "ZelkbaseUI/Design/Emblems/ZelkEmblemTone.hpp"
#include "Support/TestPaths.hpp"

namespace zelk {
namespace {

using I = ZelkAppIdentity;
using testing::probe;

// Four pixels per canvas unit, so a probe lands well inside even a thin stroke.
constexpr int pixelsPerUnit = 4;

const ZelkEmblemTone& flatTone() {
    static const ZelkEmblemTone tone =
        ZelkEmblemTone::flatLight(QColor::fromRgbF(0.2f, 0.3f, 0.6f), QColor(230, 128, 26));
    return tone;
}

QImage renderCanvas(I identity, const ZelkEmblemTone& tone) {
    QImage image(100 * pixelsPerUnit, 100 * pixelsPerUnit, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(pixelsPerUnit, pixelsPerUnit);
    ZelkEmblemRenderer::drawFlatEmblem(identity, painter, tone);
    painter.end();
    return image;
}

TEST(ZelkEmblemShapes, ArcAnglesTurnIncreasingCanvasAnglesIntoNegativeQtSweeps) {
    const auto afi = ZelkEmblemShapes::qtArcAngles(45, 280);
    EXPECT_DOUBLE_EQ(afi.start, -45);
    EXPECT_DOUBLE_EQ(afi.sweep, -235);
    const auto accent = ZelkEmblemShapes::qtArcAngles(-50, 20);
    EXPECT_DOUBLE_EQ(accent.start, 50);
    EXPECT_DOUBLE_EQ(accent.sweep, -70);
    // An arc built through the helper passes through canvas angle 90, straight below the centre.
    const QPainterPath quarter = ZelkEmblemShapes::arc(50, 50, 20, 0, 90);
    EXPECT_NEAR(quarter.pointAtPercent(0).x(), 70, 1e-6);
    EXPECT_NEAR(quarter.pointAtPercent(0).y(), 50, 1e-6);
    EXPECT_NEAR(quarter.pointAtPercent(1).x(), 50, 1e-6);
    EXPECT_NEAR(quarter.pointAtPercent(1).y(), 70, 1e-6);
    EXPECT_GT(quarter.pointAtPercent(0.5).y(), 50) << "the arc runs below the centre, not above it";
}

TEST(ZelkEmblemShapes, DerivedTintsMixThePrimaryOrFallBackForLightAndUnreadableColours) {
    using ZelkEmblemShapes::Tints;
    struct Case {
        Tints rule;
        QColor primary;
        double a[3];
        double b[3];
        const char* what;
    };
    const QColor blue = QColor::fromRgbF(0.2f, 0.3f, 0.6f);
    const std::vector<Case> cases = {
        {Tints::venu, blue, {0.4933, 0.5580, 0.7475}, {0.6253, 0.6742, 0.8138}, "Venu mixes"},
        {Tints::alo, blue, {0.6107, 0.6613, 0.8064}, {0.5227, 0.5838, 0.7622}, "Alo mixes"},
        {Tints::venu, QColor(Qt::white), {95 / 255.0, 134 / 255.0, 194 / 255.0}, {66 / 255.0, 98 / 255.0, 150 / 255.0},
         "Venu over the luma threshold"},
        {Tints::alo, QColor(Qt::white), {112 / 255.0, 144 / 255.0, 196 / 255.0}, {126 / 255.0, 156 / 255.0, 206 / 255.0},
         "Alo over the luma threshold"},
        // The default blue (luma 0.2357) takes the mixing rule.
        {Tints::venu, QColor(), {0.6 * 0.17 + 0.4 * 238 / 255.0, 0.6 * 0.21 + 0.4 * 241 / 255.0, 0.6 * 0.54 + 0.4 * 247 / 255.0},
         {0.42 * 0.17 + 0.58 * 238 / 255.0, 0.42 * 0.21 + 0.58 * 241 / 255.0, 0.42 * 0.54 + 0.58 * 247 / 255.0},
         "Venu with an unreadable colour"},
    };
    for (const Case& c : cases) {
        const auto tints = ZelkEmblemShapes::flatTints(c.rule, c.primary);
        EXPECT_NEAR(tints.a.redF(), c.a[0], 2e-3) << c.what;
        EXPECT_NEAR(tints.a.greenF(), c.a[1], 2e-3) << c.what;
        EXPECT_NEAR(tints.a.blueF(), c.a[2], 2e-3) << c.what;
        EXPECT_NEAR(tints.b.redF(), c.b[0], 2e-3) << c.what;
        EXPECT_NEAR(tints.b.greenF(), c.b[1], 2e-3) << c.what;
        EXPECT_NEAR(tints.b.blueF(), c.b[2], 2e-3) << c.what;
        EXPECT_EQ(tints.a.alpha(), 255) << c.what;
        EXPECT_EQ(tints.b.alpha(), 255) << c.what;
    }
}

struct Rgba {
    int alpha, red, green, blue;
};

struct Probe {
    I identity;
    bool glass;
    double x, y; // canvas units
    Rgba expected; // premultiplied
    const char* what;
};

constexpr Rgba clear{0, 0, 0, 0};
constexpr Rgba white98{250, 250, 250, 250};
constexpr Rgba white72{184, 184, 184, 184};
constexpr Rgba white46{117, 117, 117, 117};
constexpr Rgba flatPrimary{255, 51, 77, 153};
constexpr Rgba flatAccent{255, 230, 128, 26};
constexpr Rgba flatHole{255, 238, 241, 247};

Rgba whiteAt(double alpha) {
    const int v = static_cast<int>(std::lround(alpha * 255));
    return {v, v, v, v};
}

TEST(ZelkEmblemArtwork, ProbesMatchTheExactValuesOfTheArtwork) {
    const double cos32 = std::cos(32 * M_PI / 180), sin32 = std::sin(32 * M_PI / 180);
    const double cos295 = std::cos(295 * M_PI / 180), sin295 = std::sin(295 * M_PI / 180);
    const double jaw = 8 / std::sqrt(2.0);
    const std::vector<Probe> probes = {
        {I::zelkRuso, true, 30, 35, white98, "Ruso card"},
        {I::zelkRuso, true, 43, 61, clear, "Ruso large peak, a full hole"},
        {I::zelkRuso, true, 64, 64, whiteAt(0.98 * (1 - 0.621)), "Ruso small peak outside the large one"},
        {I::zelkRuso, true, 63, 38, whiteAt(0.98 * 0.14), "Ruso sun, 86 % erased"},
        {I::zelkRuso, false, 63, 38, flatAccent, "Ruso sun in the accent"},
        {I::zelkVito, true, 38, 25, white46, "Vito pin outside the body"},
        {I::zelkVito, true, 34, 50, white98, "Vito body"},
        {I::zelkVito, true, 50, 50, whiteAt(0.137), "Vito die keeps 14 % of the body"},
        {I::zelkVito, false, 50, 50, flatAccent, "Vito die hides the body"},
        {I::zelkRova, true, 50, 59, whiteAt(0.98 * 0.45), "Rova ring at the role's 0.55 floor"},
        {I::zelkRova, true, 30, 30, white98, "Rova body"},
        {I::zelkSiro, true, 50, 49, whiteAt(0.98 * 0.5), "Siro brick erases exactly 0.5"},
        {I::zelkSiro, false, 50, 49, flatAccent, "Siro brick in the accent"},
        {I::zelkOguri, true, 71.5, 50, whiteAt(0.98 * 0.38), "Oguri band erases exactly 0.62"},
        {I::zelkOguri, true, 65.2, 65.2, white98, "Oguri ring between the bands"},
        {I::zelkAfi, true, 50, 74, white98, "Afi primary arc at 90"},
        {I::zelkAfi, true, 26, 50, white98, "Afi primary arc at 180"},
        {I::zelkAfi, true, 50, 26, white98, "Afi primary arc at 270"},
        {I::zelkAfi, true, 74, 50, white72, "Afi accent arc at 0"},
        {I::zelkAfi, false, 74, 50, flatAccent, "Afi accent arc at 0, flat"},
        {I::zelkAfi, true, 50 + 24 * cos32, 50 + 24 * sin32, clear, "Afi gap at 32"},
        {I::zelkAfi, true, 50 + 24 * cos295, 50 + 24 * sin295, clear, "Afi gap at 295"},
        {I::zelkAfi, true, 50, 50, clear, "Afi inner diamond"},
        {I::zelkNora, true, 55.7, 67, clear, "Nora halo ring around the badge"},
        {I::zelkNora, false, 55.7, 67, flatPrimary, "Nora: no halo in the flat tone"},
        {I::zelkNora, true, 69, 60, white72, "Nora badge"},
        {I::zelkNora, true, 67.4, 71.2, clear, "Nora check"},
        {I::zelkVenu, false, 37.4, 33.5, {255, 126, 142, 191}, "Venu tint A for (0.2, 0.3, 0.6)"},
        {I::zelkVenu, false, 45.45, 30.6, {255, 159, 172, 208}, "Venu tint B for (0.2, 0.3, 0.6)"},
        {I::zelkVenu, true, 37.4, 33.5, white46, "Venu tint A is mid in glass"},
        // Facet 2 lies over facet 1, so the two translucent whites compose.
        {I::zelkVenu, true, 45.45, 30.6, whiteAt(0.28 + 0.46 * 0.72), "Venu tint B over tint A in glass"},
        {I::zelkAlo, false, 50, 78, {255, 133, 149, 194}, "Alo tint B for (0.2, 0.3, 0.6)"},
        {I::zelkIbri, true, 67.0, 68.9, clear, "Ibri blade 0 end"},
        {I::zelkIbri, false, 67.0, 68.9, flatHole, "Ibri blade 0 end, flat"},
        {I::zelkIbri, true, 50, 50, white72, "Ibri pupil in the lens hole"},
        {I::zelkHomi, true, 47.5, 55, clear, "Homi keyhole through the left half"},
        {I::zelkHomi, true, 52.5, 55, clear, "Homi keyhole through the right half"},
        {I::zelkHomi, false, 47.5, 55, flatHole, "Homi keyhole, flat"},
        {I::zelkUtin, true, 69, 45, clear, "Utin gap between the screens"},
        {I::zelkUtin, false, 69, 45, {117, 23, 35, 70}, "Utin: front screen on the back one"},
        {I::zelkora, true, 50, 50, white46, "launcher centre square in glass"},
        {I::zelkora, false, 50, 50, flatAccent, "launcher centre square, flat"},
        {I::zelkKiro, true, 66, 66, clear, "Kiro plus"},
        {I::zelkKiro, false, 66, 66, flatHole, "Kiro plus, flat"},
        {I::zelkPruna, true, 52.26, 52.26, clear, "Pruna clearing gap beside the slash"},
        {I::zelkPruna, false, 52.26, 52.26, flatHole, "Pruna clearing gap, flat"},
        {I::zelkPruna, true, 50, 50, white98, "Pruna slash turns primary"},
        {I::zelkPruna, false, 50, 50, flatAccent, "Pruna slash, flat"},
        {I::zelkPado, true, 67 + jaw, 33 - jaw, clear, "Pado jaw on the upper-right diagonal"},
        {I::zelkPado, true, 67 + jaw, 33 + jaw, white98, "Pado head below the jaw"},
        {I::zelkVelmora, true, 50, 42.4, clear, "Velmora window"},
    };
    for (const Probe& p : probes) {
        const QImage image = renderCanvas(p.identity, p.glass ? ZelkEmblemTone::whiteGlass() : flatTone());
        const auto px = probe(image, static_cast<int>(p.x * pixelsPerUnit), static_cast<int>(p.y * pixelsPerUnit));
        EXPECT_NEAR(px.alpha, p.expected.alpha, 2) << p.what;
        EXPECT_NEAR(px.red, p.expected.red, 2) << p.what;
        EXPECT_NEAR(px.green, p.expected.green, 2) << p.what;
        EXPECT_NEAR(px.blue, p.expected.blue, 2) << p.what;
    }
}

TEST(ZelkEmblemArtwork, RoutinesThatIgnoreTheGlassFlagDrawTheSamePictureInBothTones) {
    const QColor primary(40, 90, 200), accent(240, 120, 30);
    const ZelkEmblemTone flat = ZelkEmblemTone::flatLight(primary, accent);
    const ZelkEmblemTone glass{primary, accent, true};
    for (const I identity : {I::zelkPiru, I::zelkHuta, I::zelkJubi, I::zelkMopi, I::zelkBiro, I::zelkHapi,
                             I::zelkJalo, I::zelkNeva, I::zelkGonu, I::zelkUro, I::zelkOth, I::zelkMiru}) {
        EXPECT_EQ(renderCanvas(identity, flat), renderCanvas(identity, glass)) << identity.rawValue();
    }
    // And one that does read it, so the comparison can fail.
    EXPECT_NE(renderCanvas(I::zelkRuso, flat), renderCanvas(I::zelkRuso, glass));
    // Moro never reads the accent.
    EXPECT_EQ(renderCanvas(I::zelkMoro, ZelkEmblemTone::flatLight(primary, accent)),
              renderCanvas(I::zelkMoro, ZelkEmblemTone::flatLight(primary, QColor(10, 200, 10))));
}

TEST(ZelkEmblemArtwork, EveryRoutineReturnsThePainterAsItWasGiven) {
    QImage scratch(64, 64, QImage::Format_ARGB32_Premultiplied);
    scratch.fill(Qt::transparent);
    QPainter painter(&scratch);
    painter.setPen(QPen(QColor(1, 2, 3), 7, Qt::DashLine, Qt::FlatCap, Qt::MiterJoin));
    painter.setBrush(QColor(4, 5, 6));
    painter.setOpacity(0.9);
    painter.translate(3, 4);
    painter.scale(0.6, 0.6);
    const QTransform transform = painter.worldTransform();
    for (const ZelkEmblemTone& tone : {flatTone(), ZelkEmblemTone::whiteGlass()}) {
        for (const I identity : I::allCases()) {
            ASSERT_TRUE(ZelkEmblemRenderer::drawFlatEmblem(identity, painter, tone)) << identity.rawValue();
            EXPECT_EQ(painter.worldTransform(), transform) << identity.rawValue();
            EXPECT_EQ(painter.compositionMode(), QPainter::CompositionMode_SourceOver) << identity.rawValue();
            EXPECT_EQ(painter.pen(), QPen(QColor(1, 2, 3), 7, Qt::DashLine, Qt::FlatCap, Qt::MiterJoin))
                << identity.rawValue();
            EXPECT_EQ(painter.brush(), QBrush(QColor(4, 5, 6))) << identity.rawValue();
            EXPECT_DOUBLE_EQ(painter.opacity(), 0.9) << identity.rawValue();
            EXPECT_FALSE(painter.hasClipping()) << identity.rawValue();
        }
    }
}

TEST(ZelkEmblemArtwork, DispatchersDrawAllTheirIdentitiesAndNothingForAnUnknownOrdinal) {
    QImage scratch(32, 32, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&scratch);
    const auto& tone = ZelkEmblemTone::whiteGlass();
    for (const I identity : I::allCases()) {
        const std::size_t n = identity.ordinal();
        EXPECT_EQ(ZelkEmblemArtworkProductivity::draw(identity, painter, tone), n <= 34) << n;
        EXPECT_EQ(ZelkEmblemArtworkMedia::draw(identity, painter, tone), n >= 35 && n <= 51 && n != 38) << n;
        EXPECT_EQ(ZelkEmblemArtworkSystemNet::draw(identity, painter, tone), n >= 52) << n;
        EXPECT_EQ(ZelkEmblemArtwork::shapes(identity) != nullptr, n != 38) << n;
    }
    painter.end();

    const I unknown{static_cast<I::Value>(100)};
    QImage blank(32, 32, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    QPainter blankPainter(&blank);
    EXPECT_FALSE(ZelkEmblemRenderer::drawFlatEmblem(unknown, blankPainter, tone));
    EXPECT_FALSE(ZelkEmblemArtworkProductivity::draw(unknown, blankPainter, tone));
    EXPECT_FALSE(ZelkEmblemArtworkMedia::draw(unknown, blankPainter, tone));
    EXPECT_FALSE(ZelkEmblemArtworkSystemNet::draw(unknown, blankPainter, tone));
    EXPECT_EQ(ZelkEmblemArtwork::shapes(unknown), nullptr);
    blankPainter.end();
    QImage empty(32, 32, QImage::Format_ARGB32_Premultiplied);
    empty.fill(Qt::transparent);
    EXPECT_EQ(blank, empty);
}

// Every emblem in a grid of 13 × 7 cells: glass emblems rendered by the renderer and laid on a dark
// tile (their holes show the tile), flat emblems drawn straight onto a light one.
QImage contactSheet(int pixelSize, bool glass) {
    constexpr int columns = 13;
    const int cell = pixelSize + 8;
    const int rows = static_cast<int>((ZelkAppIdentity::caseCount + columns - 1) / columns);
    QImage sheet(columns * cell, rows * cell, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(glass ? QColor(38, 44, 66) : QColor(250, 250, 252));
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const I identity : I::allCases()) {
        const int n = static_cast<int>(identity.ordinal());
        const QPointF corner((n % columns) * cell + 4, (n / columns) * cell + 4);
        if (glass) {
            painter.drawImage(corner, QImage::fromData(ZelkEmblemRenderer::pngData(identity, pixelSize), "PNG"));
            continue;
        }
        painter.save();
        const double scale = pixelSize * 0.88 / 60;
        painter.translate(corner + QPointF(pixelSize / 2.0, pixelSize / 2.0));
        painter.scale(scale, scale);
        painter.translate(-50, -50);
        ZelkEmblemRenderer::drawFlatEmblem(identity, painter, flatTone());
        painter.restore();
    }
    painter.end();
    return sheet;
}

// The emblems whose cells differ from the reference by more than `tolerance` in some channel, with the
// number of such pixels in each; a picture of the differences is written beside the screenshots.
std::map<std::string, int> differingCells(const QImage& sheet, const QImage& reference, int pixelSize,
                                          const std::filesystem::path& diffPath) {
    constexpr int tolerance = 2;
    const int cell = pixelSize + 8;
    std::map<std::string, int> cells;
    QImage diff(sheet.size(), QImage::Format_ARGB32);
    diff.fill(Qt::black);
    for (int y = 0; y < sheet.height(); ++y) {
        for (int x = 0; x < sheet.width(); ++x) {
            const QRgb a = sheet.pixel(x, y);
            const QRgb b = reference.pixel(x, y);
            const int worst = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                        std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            if (worst <= tolerance) {
                continue;
            }
            diff.setPixel(x, y, qRgb(255, 255 - std::min(255, worst), 0));
            const auto n = static_cast<std::size_t>((y / cell) * 13 + x / cell);
            const auto all = I::allCases();
            const std::string name = n < all.size() ? std::string(all[n].rawValue()) : "(outside the grid)";
            ++cells[name];
        }
    }
    if (!cells.empty()) {
        diff.save(QString::fromStdString(diffPath.string()), "PNG");
    }
    return cells;
}

// Every sheet is compared with its reference picture in Tests/Fixtures/Emblems, pixel by pixel within
// two steps per channel, so one emblem drawn in a wrong colour or shape fails with its name. After a
// deliberate change to the artwork the references are drawn again with
//     ZELK_UPDATE_FIXTURES=1 build/bin/ZelkbaseUITests --gtest_filter='ZelkEmblemArtwork.ContactSheets*'
// and the new pictures are looked at before they are committed.
TEST(ZelkEmblemArtwork, ContactSheetsOfAllEmblemsMatchTheirReferences) {
    const std::filesystem::path folder = std::filesystem::path(ZELK_BINARY_DIR) / "screenshots";
    const std::filesystem::path references = std::filesystem::path(ZELK_TESTS_DIR) / "Fixtures" / "Emblems";
    std::filesystem::create_directories(folder);
    const bool update = qEnvironmentVariableIntValue("ZELK_UPDATE_FIXTURES") == 1;
    struct Sheet {
        int pixels;
        bool glass;
        const char* name;
    };
    for (const Sheet& s : {Sheet{64, true, "emblems-64-glass.png"}, Sheet{64, false, "emblems-64-flat.png"},
                           Sheet{16, true, "emblems-16-glass.png"}, Sheet{128, true, "emblems-128-glass.png"},
                           Sheet{128, false, "emblems-128-flat.png"}}) {
        const QImage sheet = contactSheet(s.pixels, s.glass).convertToFormat(QImage::Format_ARGB32);
        ASSERT_TRUE(sheet.save(QString::fromStdString((folder / s.name).string()), "PNG")) << s.name;
        // Every cell holds some artwork: its centre region is not the bare tile colour.
        const int cell = s.pixels + 8;
        const QRgb tile = sheet.pixel(0, 0);
        for (const I identity : I::allCases()) {
            const int n = static_cast<int>(identity.ordinal());
            int painted = 0;
            for (int y = 0; y < s.pixels; ++y) {
                for (int x = 0; x < s.pixels; ++x) {
                    painted += sheet.pixel((n % 13) * cell + 4 + x, (n / 13) * cell + 4 + y) != tile ? 1 : 0;
                }
            }
            EXPECT_GT(painted, s.pixels * s.pixels / 8) << identity.rawValue() << " at " << s.pixels;
        }
        const QString referencePath = QString::fromStdString((references / s.name).string());
        if (update) {
            std::filesystem::create_directories(references);
            ASSERT_TRUE(sheet.save(referencePath, "PNG")) << s.name;
        }
        const QImage reference = QImage(referencePath).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(reference.isNull()) << "no reference picture " << referencePath.toStdString();
        ASSERT_EQ(reference.size(), sheet.size()) << s.name;
        const std::string diffName = std::string("diff-") + s.name;
        const auto cells = differingCells(sheet, reference, s.pixels, folder / diffName);
        for (const auto& [emblem, pixels] : cells) {
            ADD_FAILURE() << emblem << " in " << s.name << " differs from its reference in " << pixels
                          << " pixels (see " << (folder / diffName).string() << ")";
        }
    }
}

} // namespace
} // namespace zelk
