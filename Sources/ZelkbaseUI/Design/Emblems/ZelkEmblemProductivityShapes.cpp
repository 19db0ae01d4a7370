// The productivity emblems as shape tables, in ordinal order from zelkIfo. Where the pictures
// leave small offsets open, details are inset 5 to 8 units from the edge of the shape they sit on,
// rows and handles are centred on it, and text bars take a corner of half their height, so they
// still read as separate marks at 16 pixels and as clean pills at 128.
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <utility>

#include "ZelkbaseUI/Design/Emblems/ZelkEmblemShapes.hpp"

namespace zelk::ZelkEmblemTables {
namespace {

using namespace ZelkEmblemShapes;
using namespace ZelkEmblemShapes::paint;

constexpr std::size_t count = 35;

Shape F(QPainterPath geometry, PaintSpec shapePaint) {
    return fill(std::move(geometry), shapePaint);
}
Shape S(QPainterPath geometry, PaintSpec shapePaint, double width) {
    return ZelkEmblemShapes::stroke(std::move(geometry), shapePaint, width);
}
// A text bar: a pill of its own height.
QPainterPath bar(double x, double y, double width, double height) {
    return rr(x, y, width, height, height / 2);
}

QPointF polar(double cx, double cy, double radius, double degrees) {
    const double t = degrees * std::numbers::pi / 180;
    return {cx + radius * std::cos(t), cy + radius * std::sin(t)};
}

Emblem fero() {
    Emblem e;
    constexpr double angles[] = {-90, -30, 30, 90, 150, 210};
    for (const double a : angles) {
        e.shapes.push_back(S(line({{50, 50}, polar(50, 50, 23.5, a)}), mid(), 3));
    }
    for (std::size_t i = 0; i < 6; ++i) {
        const QPointF end = polar(50, 50, 23.5, angles[i]);
        e.shapes.push_back(F(circle(end.x(), end.y(), 5.5), i % 2 == 0 ? primary() : accent()));
    }
    e.shapes.push_back(F(circle(50, 50, 9.5), primary()));
    e.shapes.push_back(F(circle(50, 50, 3.8), cutout(1)));
    return e;
}

Emblem pado() {
    Emblem e;
    e.shapes = {S(line({{29, 29}, {71, 71}}), accent(), 6.5), F(circle(29, 29, 5.5), accent()),
                S(line({{43, 57}, {57, 43}}), cutout(1), 11), S(line({{29, 71}, {66, 34}}), primary(), 7.8),
                F(circle(67, 33, 10.5), primary())};
    // The jaw is laid out along +x and turned onto the upper-right diagonal about the head.
    Shape jaw = F(rr(67 + 2, 33 - 4.2, 12, 8.4, 2), cutout(1));
    jaw.turnDegrees = -45;
    jaw.pivot = {67, 33};
    e.shapes.push_back(jaw);
    return e;
}

std::array<Emblem, count> build() {
    return {{
        // 0 zelkIfo
        {{F(rr(23, 23, 32, 24.5, 6), primary()), F(bar(28, 39.5, 15, 3.2), cutout(0.65)),
          F(rr(59, 23, 18, 24.5, 6), accent()), F(rr(23, 52.5, 18, 24.5, 6), mid()),
          F(rr(45, 52.5, 32, 24.5, 6), mid()), F(bar(50, 69, 18, 3.2), cutout(0.65))}},
        // 1 zelkSimo
        {{F(rr(23, 22, 36, 42, 7), mid()), F(rr(41, 36, 36, 42, 7), primary()), F(bar(48, 51, 22, 3.8), cutout(0.75)),
          F(bar(48, 59.5, 16, 3.8), cutout(0.6)), F(rr(61, 21, 16, 16, 5), accent()),
          S(line({{65.5, 29}, {72.5, 29}}), cutout(1), 2.6), S(line({{69.5, 26}, {72.5, 29}}), cutout(1), 2.6),
          S(line({{72.5, 29}, {69.5, 32}}), cutout(1), 2.6)}},
        // 2 zelkPruna
        {{F(circle(50, 50, 25), soft()), S(circle(50, 50, 25), primary(), 4.5), F(circle(50, 50, 12.5), mid()),
          F(circle(50, 50, 5.5), primary()), S(line({{27, 73}, {73, 27}}), cutout(1), 8.6),
          S(line({{27, 73}, {73, 27}}), accentPrimaryInGlass(), 4.4)}},
        // 3 zelkCavo
        {{F(rr(30, 24, 40, 14, 5), primaryAlpha(0.28)), F(rr(26, 33, 48, 16, 6), mid()),
          F(rr(22, 44, 56, 32, 8), primary()), F(bar(38, 55, 24, 5.5), onPrimaryAccent())}},
        // 4 zelkDeta
        {{F(rr(22, 25, 56, 20, 7), soft()), S(rr(22, 25, 56, 20, 7), primary(), 3), F(bar(30, 32.9, 18, 4.2), primary()),
          F(bar(51, 29.5, 3.4, 11), accent()), F(rr(22, 52, 56, 9.5, 4.5), primary()),
          F(rr(22, 66, 42, 9.5, 4.5), mid()), F(rr(68, 66, 10, 9.5, 4.5), accent())}},
        // 5 zelkMulo
        {{F(rr(34, 22, 32, 28, 6), mid()), S(line({{50, 31}, {50, 52}}), accentPrimaryInGlass(), 4.2),
          S(line({{42, 45}, {50, 53.5}, {58, 45}}), accentPrimaryInGlass(), 4.2),
          S(path("M23 54 L23 68 C23 72.4 26.6 76 31 76 L69 76 C73.4 76 77 72.4 77 68 L77 54"), primary(), 5.5)}},
        // 6 zelkora
        {{S(rr(25, 25, 17, 17, 6.5), primary(), 4.6), S(rr(58, 25, 17, 17, 6.5), primary(), 4.6),
          S(rr(25, 58, 17, 17, 6.5), primary(), 4.6), S(rr(58, 58, 17, 17, 6.5), primary(), 4.6),
          F(rr(42, 42, 16, 16, 3.5), accentMidInGlass()), S(rr(42, 42, 16, 16, 3.5), primary(), 4.6)}},
        // 7 zelkOdu
        {{F(rr(26, 27, 48, 51, 8), primary()), F(rr(35, 20, 30, 13.5, 6.5), halo()), F(rr(37, 21, 26, 11, 5.5), accent()),
          F(bar(44, 25, 12, 3), cutout(0.85)), F(bar(35, 43, 30, 4.2), cutout(0.7)), F(bar(35, 53, 24, 4.2), cutout(0.55)),
          F(bar(35, 63, 18, 4.2), cutout(0.55))}},
        // 8 zelkVuri
        {{F(rr(25, 22, 50, 56, 8.5), primary()), F(bar(32, 31, 26, 4.2), cutout(0.75)),
          F(bar(32, 40, 19, 4.2), cutout(0.55)), F(bar(32, 55.5, 11, 3.4), cutout(0.9)),
          F(bar(32, 62, 11, 3.4), cutout(0.9)), F(rr(49, 54.5, 18, 12, 4.5), onPrimaryAccent())}},
        // 9 zelkKiro
        {{F(rr(25, 22, 46, 54, 8), primary()), F(bar(32, 32, 28, 4.2), cutout(0.72)), F(bar(32, 41, 22, 4.2), cutout(0.56)),
          F(bar(32, 50, 15, 4.2), cutout(0.56)), F(rr(52, 52, 28, 28, 8.5), halo()), F(rr(54, 54, 24, 24, 7), accent()),
          S(line({{60.5, 66}, {71.5, 66}}), cutout(1), 3.4), S(line({{66, 60.5}, {66, 71.5}}), cutout(1), 3.4)}},
        // 10 zelkGalu
        {{S(line({{59, 59}, {75, 75}}), primary(), 7.5), F(circle(45, 45, 20), soft()), S(circle(45, 45, 20), primary(), 5.5),
          S(arc(45, 45, 11.5, 210, 270), accent(), 3.6)}},
        // 11 zelkPiru
        {{S(path("M38 50 C50 50 49 34 61 34"), mid(), 4), S(path("M38 50 C50 50 49 66 61 66"), mid(), 4),
          F(rr(22, 40, 20, 20, 6), primary()), F(rr(58, 24, 20, 20, 6), accent()), F(rr(58, 56, 20, 20, 6), primary())}},
        // 12 zelkHuta
        {{F(rr(22, 24, 26, 52, 6.5), primary()), F(rr(52, 24, 26, 24, 6.5), accent()), F(rr(52, 52, 26, 24, 6.5), mid())}},
        // 13 zelkBusa
        {{F(rr(31, 24, 46, 28, 7), primaryAlpha(0.26)), F(rr(27, 34, 46, 28, 7), mid()), F(rr(23, 44, 46, 31, 7.5), primary()),
          F(bar(30, 51, 18, 4.4), onPrimaryAccent()), F(bar(30, 61.5, 32, 3.6), cutout(0.7))}},
        // 14 zelkZeri
        {{F(rr(22, 28, 56, 22, 11), primary()), F(poly({{45, 49}, {55, 49}, {50, 56}}), primary()),
          F(circle(36, 39, 3.4), cutout(1)), F(circle(50, 39, 3.4), onPrimaryAccent()), F(circle(64, 39, 3.4), cutout(1)),
          F(bar(26, 61, 48, 6.5), mid()), F(bar(36, 71, 28, 4.5), accent())}},
        // 15 zelkPasu
        {{F(rr(21, 26, 58, 44, 8.5), soft()), S(rr(21, 26, 58, 44, 8.5), primary(), 3.2),
          F(rr(34, 26, 32, 12.5, 5.5), primary()), F(circle(41.5, 32.25, 2.6), onPrimaryAccent()),
          F(bar(46.5, 30.55, 10.5, 3.4), cutout(0.85)), F(bar(35, 74, 30, 4.2), mid())}},
        // 16 zelkAbo
        {{F(bar(43, 21, 14, 5.5), primary()), F(circle(50, 53, 23), soft()), S(circle(50, 53, 23), mid(), 4.8),
          S(arc(50, 53, 23, -90, 35), accentPrimaryInGlass(), 5.2), S(line({{50, 53}, {50, 39}}), primary(), 3.8),
          S(line({{50, 53}, {60, 58}}), primary(), 3.6), F(circle(50, 53, 3.5), accent())}},
        // 17 zelkNora
        {{F(rr(29, 21, 48, 52, 8), mid()), F(rr(21, 27, 50, 52, 9), halo()), F(rr(22, 28, 48, 50, 8), primary()),
          F(circle(32, 40, 3.4), onPrimaryAccent()), F(circle(32, 53, 3.4), cutout(0.75)),
          F(circle(32, 66, 3.4), cutout(0.55)), F(bar(39, 38, 23, 4), cutout(0.88)), F(bar(39, 51, 19, 4), cutout(0.72)),
          F(bar(39, 64, 13, 4), cutout(0.55)), F(circle(69, 67, 14.5), halo()), F(circle(69, 67, 12.2), accent()),
          S(line({{63.5, 67.2}, {67.4, 71.2}, {75.2, 62.8}}), cutout(1), 3.4)}},
        // 18 zelkJubi
        {{S(path("M40 33 C37.5 30 42.5 26 40 23"), accent(), 3.6), S(path("M50 33 C47.5 29 52.5 24.5 50 20"), accent(), 3.6),
          S(path("M60 33 C57.5 30 62.5 26 60 23"), accent(), 3.6), S(rr(60, 45, 13, 16, 6), primary(), 4.2),
          F(rr(25, 39, 42, 29, 9), primary()), F(bar(21, 72, 50, 5.2), mid())}},
        // 19 zelkWimu
        {{F(rr(23, 27, 54, 20, 10), primary()), F(rr(23, 53, 54, 20, 10), primaryAlpha(0.32)),
          F(circle(67, 37, 7.2), cutout(1)), F(circle(33, 63, 7.2), cutout(1)), F(circle(67, 37, 3.2), accent())}},
        // 20 zelkPado
        pado(),
        // 21 zelkMopi
        {{S(arc(50, 50, 24, -42, 242), primary(), 5.2), F(poly({{72.5, 25.5}, {73.5, 38.5}, {60.8, 35.2}}), primary()),
          S(line({{50, 62}, {50, 39}}), accent(), 5), S(line({{41, 47}, {50, 37.5}, {59, 47}}), accent(), 5)}},
        // 22 zelkDara
        {{F(rr(23, 24, 54, 15, 5), primary()), F(rr(23, 42.5, 54, 15, 5), mid()), F(rr(23, 61, 54, 15, 5), primary()),
          F(rr(40.5, 21, 19, 58, 5), halo()), F(rr(43, 22, 14, 56, 4), accent()), F(rr(46.5, 44.5, 7, 11, 2.5), cutout(1))}},
        // 23 zelkFero
        fero(),
        // 24 zelkTuri
        {{F(rr(30, 24, 40, 20, 5), accentMidInGlass()), F(rr(21, 32, 58, 42, 8.5), halo()),
          F(rr(22, 34, 56, 40, 8), primary()), S(line({{26, 39}, {50, 56}, {74, 39}}), cutout(1), 3.6)}},
        // 25 zelkBiro
        {{F(rr(22, 24, 56, 13, 5), primary()), F(rr(22, 41, 26, 15, 4.5), mid()), F(rr(52, 41, 26, 15, 4.5), accent()),
          F(rr(22, 60, 26, 15, 4.5), primaryAlpha(0.28)), F(rr(52, 60, 26, 15, 4.5), mid())}},
        // 26 zelkTeva
        {{F(rr(22, 24, 24, 16, 5), mid()), F(rr(22, 30, 56, 14, 6), mid()), F(rr(22, 38, 26.5, 38, 6.5), primary()),
          F(rr(51.5, 38, 26.5, 38, 6.5), primaryAlpha(0.75)), F(bar(56.5, 46, 16.5, 4.2), onPrimaryAccent()),
          F(bar(56.5, 54, 12, 3.8), cutout(0.7))}},
        // 27 zelkSelu
        {{F(rr(38, 21, 40, 30, 11), mid()), F(poly({{62, 48}, {72, 46}, {74, 57}}), mid()),
          F(rr(19, 34, 48, 35, 12), halo()), F(rr(21, 36, 44, 32, 11), primary()),
          F(poly({{27, 64}, {39, 66}, {24, 75}}), primary()), F(circle(33, 52, 3.4), cutout(0.88)),
          F(circle(43, 52, 3.4), onPrimaryAccent()), F(circle(53, 52, 3.4), cutout(0.88)),
          F(circle(74, 25, 9.2), halo()), F(circle(74, 25, 7), accent())}},
        // 28 zelkKesu
        {{F(rr(20, 26, 46, 54, 7), mid()), F(rr(24, 19, 50, 60, 8), halo()), F(rr(26, 20, 46, 57, 7), primary()),
          F(bar(33, 28, 28, 4.5), onPrimaryAccent()), F(bar(33, 38, 32, 3.6), cutout(0.84)),
          F(bar(33, 45.5, 26, 3.6), cutout(0.72)), F(bar(33, 53, 18, 3.6), cutout(0.6)),
          F(circle(68, 67, 14.5), halo()), F(circle(68, 67, 12), accent()),
          S(line({{62.8, 67.2}, {66.6, 71}, {74, 63}}), cutout(1), 3.3)}},
        // 29 zelkVeso
        {{F(rr(35, 18, 44, 48, 6.5), primaryAlpha(0.3)), F(rr(28, 25, 44, 48, 6.5), mid()),
          F(rr(19, 31, 48, 52, 8), halo()), F(rr(21, 33, 44, 48, 6.5), primary()), F(circle(34, 47, 4), onPrimaryAccent()),
          F(poly({{26, 72}, {37, 56}, {46, 65}, {53, 58}, {60, 72}}), cutout(0.84)), F(circle(71, 69, 13.5), halo()),
          F(circle(71, 69, 11.2), accent()), F(bar(65.5, 63.25, 11, 2.5), cutout(1)),
          F(bar(66.75, 67.75, 8.5, 2.5), cutout(0.88)), F(bar(65.5, 72.25, 11, 2.5), cutout(0.75))}},
        // 30 zelkYvo
        {{F(rr(37, 17, 42, 42, 10.5), primaryAlpha(0.28)), F(rr(26.5, 26.5, 46, 46, 12), halo()),
          F(rr(28.5, 28.5, 42, 42, 10.5), mid()), F(rr(17.5, 37.5, 46, 46, 12), halo()),
          F(rr(19.5, 39.5, 42, 42, 10.5), primary()), F(rr(27.5, 48.5, 11.5, 24, 3.4), cutout(0.86)),
          F(rr(42, 48.5, 11.5, 24, 3.4), onPrimaryAccent()), F(circle(70, 70, 13.8), halo()),
          F(circle(70, 70, 11.4), accent()), F(bar(64.2, 68.4, 11.6, 3.2), cutout(1)),
          F(rr(68.4, 64.2, 3.2, 11.6, 1.6), cutout(1))}},
        // 31 zelkDavu
        {{F(rr(24, 20, 42, 54, 8), mid()), F(rr(31, 26, 46, 56, 9), halo()), F(rr(33, 28, 42, 52, 8), primary()),
          F(bar(40, 37, 28, 4.2), cutout(0.9)), F(bar(40, 45, 22, 4.2), cutout(0.74)), F(bar(40, 53, 28, 4.2), cutout(0.74)),
          F(bar(40, 65, 16, 5.5), onPrimaryAccent()), F(circle(64, 67.75, 4.2), onPrimaryAccent())}},
        // 32 zelkYuna
        {{F(rr(20, 27, 60, 46, 9.5), primary()), F(circle(30, 50, 5.2), cutout(1)), F(rr(41, 36, 4.5, 28, 1.5), cutout(0.92)),
          F(rr(49, 36, 3.2, 28, 1.5), cutout(0.78)), F(rr(56, 36, 6, 28, 1.5), cutout(0.92)),
          F(rr(66, 36, 6.5, 28, 1.5), onPrimaryAccent())}},
        // 33 zelkSova
        {{F(rr(26, 19, 54, 48, 10.5), mid()), F(rr(18, 27, 58, 56, 12), halo()), F(rr(20, 29, 54, 52, 10.5), primary()),
          F(circle(33, 68, 5.2), onPrimaryAccent()), S(arc(33, 68, 16.5, -90, 0), cutout(0.95), 5.2),
          S(arc(33, 68, 28.5, -90, 0), cutout(0.76), 5.2), F(circle(74, 29, 10.2), halo()), F(circle(74, 29, 8.2), accent()),
          F(poly({{74, 23.6}, {75.6, 27.4}, {79.4, 29}, {75.6, 30.6}, {74, 34.4}, {72.4, 30.6}, {68.6, 29}, {72.4, 27.4}}),
            cutout(1))}},
        // 34 zelkEmu
        {{F(rr(16, 24, 68, 17, 6.5), primary()), F(rr(41, 23, 18, 9.5, 3.8), cutout(1)), F(bar(22, 30, 13, 4.5), cutout(0.84)),
          F(circle(65, 32.5, 3.1), onPrimaryAccent()), F(circle(74.5, 32.5, 3.1), cutout(0.92)),
          S(line({{50, 44.5}, {50, 51.5}}), accent(), 3.8), F(rr(20, 52, 60, 24, 8.5), mid()),
          F(rr(24, 55.5, 52, 17, 6.2), soft()), S(rr(24, 55.5, 52, 17, 6.2), primary(), 2.4),
          F(rr(29, 59.5, 8.5, 9, 2.8), primary()), F(rr(40.5, 59.5, 8.5, 9, 2.8), accent()),
          F(rr(52, 59.5, 8.5, 9, 2.8), primary()), F(rr(63.5, 59.5, 8.5, 9, 2.8), primaryAlpha(0.6))}},
    }};
}

} // namespace

const ZelkEmblemShapes::Emblem* productivity(std::size_t ordinal) {
    static const std::array<Emblem, count> table = build();
    return ordinal < count ? &table[ordinal] : nullptr;
}

} // namespace zelk::ZelkEmblemTables
