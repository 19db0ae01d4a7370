// The system and network emblems as shape tables, in ordinal order from zelkAfi.
#include <array>
#include <cmath>
#include <cstddef>
#include <utility>

#include "ZelkbaseUI/Design/Emblems/ZelkEmblemShapes.hpp"

namespace zelk::ZelkEmblemTables {
namespace {

using namespace ZelkEmblemShapes;
using namespace ZelkEmblemShapes::paint;

constexpr std::size_t first = 52;
constexpr std::size_t count = 39;

Shape F(QPainterPath geometry, PaintSpec shapePaint) {
    return fill(std::move(geometry), shapePaint);
}
Shape S(QPainterPath geometry, PaintSpec shapePaint, double width) {
    return ZelkEmblemShapes::stroke(std::move(geometry), shapePaint, width);
}

// The symmetric shield four emblems share (not the split shield of the design system).
QPainterPath shieldOutline() {
    return path("M50 22.5 L73 31.2 C73 49.6 65.8 65.8 50 76.5 C34.2 65.8 27 49.6 27 31.2 Z");
}

// A four-pointed star of quadratic curves whose controls sit on the diagonals at `bend` of the
// reach.
QPainterPath sparkle(double cx, double cy, double reach, double bend) {
    const double k = reach * bend;
    QPainterPath p;
    p.moveTo(cx, cy - reach);
    p.quadTo(cx + k, cy - k, cx + reach, cy);
    p.quadTo(cx + k, cy + k, cx, cy + reach);
    p.quadTo(cx - k, cy + k, cx - reach, cy);
    p.quadTo(cx - k, cy - k, cx, cy - reach);
    p.closeSubpath();
    return p;
}

// The knot's ribbons live on a grid of their own centred on (31.95, 33.4).
QPainterPath ribbon(std::initializer_list<QPointF> points) {
    QPainterPath p = poly(points);
    p.translate(50 - 31.95, 50 - 33.4);
    return p;
}

Emblem vito() {
    Emblem e;
    for (int i = 0; i < 3; ++i) {
        const double c = 38 + 12 * i;
        e.shapes.push_back(S(line({{c, 22}, {c, 30}}), mid(), 3.8));
        e.shapes.push_back(S(line({{c, 70}, {c, 78}}), mid(), 3.8));
        e.shapes.push_back(S(line({{22, c}, {30, c}}), mid(), 3.8));
        e.shapes.push_back(S(line({{70, c}, {78, c}}), mid(), 3.8));
    }
    e.shapes.push_back(F(rr(30, 30, 40, 40, 8), primary()));
    e.shapes.push_back(F(rr(40.5, 40.5, 19, 19, 4.5), onPrimaryAccent()));
    return e;
}

// Accent in the flat tone, an exact hole (past the role's floor) in white glass.
PaintSpec accentOrHole(double alpha) {
    return differs({Role::accent, 0}, {Role::rawCutout, alpha});
}

std::array<Emblem, count> build() {
    return {{
        // 52 zelkAfi
        {{S(arc(50, 50, 24, 45, 280), primary(), 5.5), S(arc(50, 50, 24, -50, 20), accent(), 5.5),
          F(diamond(50, 50, 11), primary()), F(diamond(50, 50, 4.8), cutout(1))}},
        // 53 zelkVito
        vito(),
        // 54 zelkDani
        {{F(circle(50, 50, 25.5), soft()), S(circle(50, 50, 25.5), primary(), 4.2),
          S(line({{27, 52}, {37, 52}, {43, 36}, {51, 63}, {57, 45}, {62, 52}, {73, 52}}), primary(), 4),
          F(circle(43, 36, 3.2), accent())}},
        // 55 zelkMoro
        {{F(poly({{39, 23}, {61, 23}, {77, 39}, {77, 61}, {61, 77}, {39, 77}, {23, 61}, {23, 39}}), primary()),
          S(line({{40, 40}, {60, 60}}), cutout(1), 5.8), S(line({{60, 40}, {40, 60}}), cutout(1), 5.8)}},
        // 56 zelkTeri
        {{F(rr(21, 33, 52, 34, 8), soft()), S(rr(21, 33, 52, 34, 8), primary(), 3.8),
          F(rr(75, 43, 4.8, 14, 2.4), primary()),
          F(poly({{50, 36.5}, {39.5, 51.5}, {47.5, 51.5}, {44.5, 63.5}, {56.5, 48.5}, {48.5, 48.5}}),
            accentPrimaryInGlass())}},
        // 57 zelkUtin
        {{F(rr(32, 23, 45, 31, 6.5), mid()), F(rr(20, 32, 50, 36, 8), halo()), F(rr(22, 34, 46, 32, 7), primary()),
          F(circle(45, 50, 8.2), cutout(1)), F(circle(45, 50, 4.2), accent()),
          F(rr(36, 71, 18, 4.4, 2.2), primaryAlpha(0.8))}},
        // 58 zelkRefa
        {{F(rr(31, 23, 32, 52, 16), primary()), F(rr(44.5, 31, 5, 12, 2.5), onPrimaryAccent()),
          S(line({{31, 45}, {63, 45}}), cutout(0.5), 2.2), S(arc(64, 49, 9, -42, 42), accent(), 3.4),
          S(arc(64, 49, 15, -42, 42), mid(), 3.4)}},
        // 59 zelkVelmora
        {{F(ribbon({{31.95, 3.93}, {46.21, 12.7}, {46.21, 28.72}, {60.73, 37.39}, {49.34, 43.59},
                    {34.02, 34.57}, {34.07, 18.85}, {20.96, 10.63}}),
            primary()),
          F(ribbon({{17.69, 12.39}, {29.83, 19.8}, {29.83, 34.67}, {13.65, 44.25}, {13.71, 59.01},
                    {1.81, 51.66}, {1.86, 38.05}, {17.69, 28.47}}),
            differs({Role::primaryAlpha, 0.36}, {Role::primaryAlpha, 0.44})),
          F(ribbon({{31.95, 38.1}, {48.48, 47.98}, {62.19, 40.27}, {62.19, 51.66}, {48.08, 60.07},
                    {31.9, 50.8}, {16.28, 59.62}, {16.33, 47.27}}),
            differs({Role::primaryAlpha, 0.68}, {Role::primaryAlpha, 0.72})),
          F(circle(50, 52.2, 10.6), cutout(1)), S(circle(50, 52.2, 8.7), ZelkEmblemShapes::paint::stroke(), 1.4),
          F(sparkle(49.1, 52.9, 5.8, 0.2), primary()),
          F(sparkle(54.1, 48.3, 2.3, 0.22), differs({Role::accent, 0}, {Role::primaryAlpha, 0.75}))}},
        // 60 zelkPeli
        {{shared(Shared::displayFrame), S(line({{34, 39.5}, {61, 39.5}}), primary(), 3.4),
          S(line({{55.5, 34.2}, {61.5, 39.5}, {55.5, 44.8}}), primary(), 3.4),
          S(line({{66, 50}, {39, 50}}), accent(), 3.4),
          S(line({{44.5, 44.7}, {38.5, 50}, {44.5, 55.3}}), accent(), 3.4)}},
        // 61 zelkOsa
        {{F(rr(23, 26, 24, 48, 6.5), primary()), F(rr(31, 31, 8, 2.6, 1.3), cutout(0.75)),
          S(arc(52, 50, 7.5, -45, 45), accent(), 3.6), S(arc(52, 50, 13.5, -45, 45), accent(), 3.6),
          F(rr(70, 29, 8, 42, 4), mid())}},
        // 62 zelkOth
        {{S(arc(28, 72, 44, -86, -4), mid(), 5), S(arc(28, 72, 30, -86, -4), primary(), 5.2),
          S(arc(28, 72, 16.5, -86, -4), accent(), 5.2), F(circle(28, 72, 6.5), primary())}},
        // 63 zelkWiro
        {{S(arc(50, 40, 13, -42, 42), accent(), 3.8), S(arc(50, 40, 22, -42, 42), mid(), 3.8),
          S(arc(50, 40, 13, 138, 222), accent(), 3.8), S(arc(50, 40, 22, 138, 222), mid(), 3.8),
          F(circle(50, 40, 5.8), accentPrimaryInGlass()), S(line({{50, 46}, {50, 75}}), primary(), 5),
          S(line({{37, 75}, {63, 75}}), primary(), 5)}},
        // 64 zelkEpo
        {{shared(Shared::splitShield), S(line({{38, 49}, {62, 49}}), cutout(1), 3.4),
          F(circle(38, 49, 4.5), cutout(1)), F(circle(62, 49, 4.5), cutout(1)), F(circle(50, 49, 7.4), cutout(1)),
          F(circle(50, 49, 4.8), accent())}},
        // 65 zelkTobu
        {{F(circle(47, 48, 22.5), soft()), S(circle(47, 48, 22.5), primary(), 3.8),
          S(line({{25, 48}, {69, 48}}), primary(), 2.8), S(oval(36, 25.5, 22, 45), primary(), 2.8),
          F(diamond(66, 65, 13.5), halo()), F(diamond(66, 65, 11.5), accent()), F(circle(66, 65, 3.8), cutout(1))}},
        // 66 zelkFiva
        {{F(shieldOutline(), primary()), S(circle(50, 48, 14.5), cutout(0.7), 3), S(circle(50, 48, 8.5), cutout(0.9), 3),
          F(circle(50, 48, 3.8), onPrimaryAccent())}},
        // 67 zelkMiru
        {{S(line({{41, 27}, {50, 35}, {59, 27}}), accent(), 4.4), S(line({{50, 34}, {50, 59}}), primary(), 5.5),
          S(line({{37, 49}, {50, 61.5}, {63, 49}}), primary(), 5.5), F(rr(25, 69, 50, 6.2, 3.1), mid())}},
        // 68 zelkDusa
        {{F(circle(50, 50, 26), soft()), S(circle(50, 50, 26), primary(), 4),
          S(line({{41, 35}, {41, 61}}), primary(), 4.4), S(line({{34.5, 55}, {41, 62}, {47.5, 55}}), primary(), 4.4),
          S(line({{59, 65}, {59, 39}}), accent(), 4.4), S(line({{52.5, 45}, {59, 38}, {65.5, 45}}), accent(), 4.4)}},
        // 69 zelkBeku
        {{F(poly({{22, 46}, {76, 24}, {47, 53}}), primary()), F(poly({{47, 53}, {76, 24}, {56, 76}}), mid()),
          S(line({{47, 53}, {74, 26}}), cutout(1), 2.2), F(rr(24, 63, 15, 4.4, 2.2), accent()),
          F(rr(24, 71, 10, 4.4, 2.2), accent())}},
        // 70 zelkGami
        {{F(rr(21, 25, 58, 50, 11), soft()), S(rr(21, 25, 58, 50, 11), ZelkEmblemShapes::paint::stroke(), 1.6),
          F(poly({{30, 40.5}, {34.4, 36.2}, {48.2, 50}, {34.4, 63.8}, {30, 59.5}, {39.5, 50}}), primary()),
          F(rr(50.5, 56.5, 18.5, 5.8, 2.9), accent())}},
        // 71 zelkWab
        {{F(rr(25, 24, 50, 14, 7), primary()), F(rr(25, 43, 50, 14, 7), mid()), F(rr(25, 62, 50, 14, 7), primary()),
          F(circle(35, 31, 3), cutout(1)), F(circle(35, 50, 3), cutout(1)), F(rr(32, 67, 14, 4, 2), onPrimaryAccent())}},
        // 72 zelkNatu
        {{S(arc(50, 35, 12, -135, -45), accent(), 3.6), S(arc(50, 35, 19, -135, -45), mid(), 3.2),
          F(rr(22, 38, 56, 16.5, 6), primary()), F(rr(22, 58.5, 56, 16.5, 6), mid()),
          F(circle(32, 46.25, 3.2), onPrimaryAccent()), F(rr(42, 44.5, 26, 3.4, 1.7), cutout(0.75)),
          F(circle(32, 66.75, 3.2), cutout(1)), F(rr(42, 65, 20, 3.4, 1.7), cutout(0.65))}},
        // 73 zelkHomi
        {{shared(Shared::splitShield), F(circle(50, 45, 7.2), cutout(1)),
          F(poly({{46.5, 49}, {53.5, 49}, {55, 61}, {45, 61}}), cutout(1)), F(circle(50, 45, 3.4), accent())}},
        // 74 zelkMeru
        {{F(poly({{50, 22.5}, {72.5, 35}, {50, 47}, {27.5, 35}}), primary()),
          F(poly({{25.5, 38}, {48, 50.3}, {48, 75.5}, {25.5, 62.6}}),
            differs({Role::primaryAlpha, 0.72}, {Role::primaryAlpha, 0.65})),
          F(poly({{74.5, 38}, {52, 50.3}, {52, 75.5}, {74.5, 62.6}}),
            differs({Role::accentAlpha, 0.92}, {Role::primaryAlpha, 0.38})),
          S(line({{57, 54}, {69, 47.4}}), cutout(0.65), 2.5), S(line({{57, 62.5}, {69, 55.9}}), cutout(0.65), 2.5)}},
        // 75 zelkRavo
        {{F(rr(25, 22, 50, 56, 9), primary()), F(poly({{50, 35}, {61, 47}, {39, 47}}), cutout(0.9)),
          F(rr(39, 51, 22, 4, 2), cutout(0.75)), F(rr(32, 64, 24, 4.5, 2.25), onPrimaryAccent()),
          F(circle(64, 66.25, 2.8), cutout(1))}},
        // 76 zelkDoma
        {{S(line({{36, 30}, {36, 70}}), primary(), 5), S(path("M36 66 C36 48 64 58 64 40"), accent(), 5),
          F(circle(36, 29, 7.5), primary()), F(circle(36, 29, 3), cutout(1)), F(circle(36, 71, 7.5), primary()),
          F(circle(36, 71, 3), cutout(1)), F(circle(64, 38, 7.5), accent()), F(circle(64, 38, 3), cutout(1))}},
        // 77 zelkSiro
        {{F(shieldOutline(), primary()), S(line({{28, 43}, {72, 43}}), cutout(1), 2.6),
          S(line({{31, 55}, {69, 55}}), cutout(1), 2.6), S(line({{50, 30}, {50, 43}}), cutout(1), 2.6),
          S(line({{41, 43}, {41, 55}}), cutout(1), 2.6), S(line({{59, 43}, {59, 55}}), cutout(1), 2.6),
          F(rr(43, 45, 14, 8, 2), accentOrHole(0.5))}},
        // 78 zelkBadu
        {{F(rr(27, 55, 46, 20, 6.5), mid()), F(rr(20, 23, 60, 40, 9), halo()), F(rr(22, 25, 56, 36, 8), primary()),
          F(rr(41, 34, 18, 18, 4.5), cutout(1)), F(rr(45.5, 38.5, 9, 9, 2.2), accent())}},
        // 79 zelkGeto
        {{F(rr(45, 28, 30, 48, 7), mid()), F(rr(23, 22, 36, 56, 8.5), halo()), F(rr(25, 24, 32, 52, 7.5), primary()),
          F(rr(35, 29.5, 12, 2.8, 1.4), cutout(0.75)), F(circle(41, 50, 8.2), cutout(1)),
          F(circle(41, 50, 4.4), accent())}},
        // 80 zelkOguri
        {{S(circle(50, 50, 21.5), primary(), 10.5), S(arc(50, 50, 21.5, -102, -78), accentOrHole(0.62), 11),
          S(arc(50, 50, 21.5, 78, 102), accentOrHole(0.62), 11), S(arc(50, 50, 21.5, -12, 12), accentOrHole(0.62), 11),
          S(arc(50, 50, 21.5, 168, 192), accentOrHole(0.62), 11)}},
        // 81 zelkRova
        {{F(rr(23, 22, 54, 56, 10), primary()), S(circle(50, 44.5, 14.5), cutout(0.42), 3),
          S(line({{30, 45}, {39.5, 45}, {44.5, 34.5}, {51.5, 54.5}, {56.5, 41}, {60.5, 45}, {70, 45}}), cutout(1), 3.5),
          F(rr(31, 65.5, 25, 4.5, 2.25), onPrimaryAccent()), F(circle(65, 67.75, 3), cutout(1))}},
        // 82 zelkFomu
        {{shared(Shared::splitShield), F(poly({{50, 39.5}, {58, 48.5}, {50, 57.5}, {42, 48.5}}), onPrimaryAccent())}},
        // 83 zelkDrin
        {{F(shieldOutline(), primary()), S(arc(50, 49, 12.5, -50, 225), cutout(0.92), 3.4),
          F(poly({{37, 43}, {44.5, 36.5}, {45, 44.5}}), cutout(0.92)),
          S(line({{50, 41.5}, {50, 49.5}, {56.5, 53}}), cutout(1), 3.4), F(circle(50, 49.5, 2.8), accent())}},
        // 84 zelkFanu
        {{F(shieldOutline(), primary()), S(arc(50, 48.5, 13.5, 0, 270), cutout(0.95), 2.8),
          S(arc(50, 48.5, 13.5, -82, -8), onPrimaryAccent(), 3.6), S(line({{50, 32}, {50, 38}}), cutout(1), 2.5),
          S(line({{50, 59}, {50, 65}}), cutout(1), 2.5), S(line({{33.5, 48.5}, {39.5, 48.5}}), cutout(1), 2.5),
          S(line({{60.5, 48.5}, {66.5, 48.5}}), cutout(1), 2.5), S(line({{50, 48.5}, {58.2, 40.3}}), cutout(1), 3.2),
          F(circle(50, 48.5, 5.2), cutout(1)), F(circle(50, 48.5, 2.7), accentPrimaryInGlass())}},
        // 85 zelkHari
        {{F(rr(40, 21, 20, 5.5, 2.75), accent()), F(rr(24, 28, 52, 6.5, 3.25), primary()),
          F(path("M28 37.5 L72 37.5 L68.5 72 C68 75.6 65.1 78 61.5 78 L38.5 78 C34.9 78 32 75.6 31.5 72 Z"),
            primary()),
          S(line({{41.5, 49.5}, {58.5, 66.5}}), cutout(1), 4.4), S(line({{58.5, 49.5}, {41.5, 66.5}}), cutout(1), 4.4),
          F(poly({{69.5, 19.3}, {73.7, 23.5}, {69.5, 27.7}, {65.3, 23.5}}), accent())}},
        // 86 zelkWimuAndroid
        {{F(rr(26, 19, 42, 62, 9.5), primary()), F(rr(40.5, 24.5, 13, 2.8, 1.4), cutout(0.82)),
          F(rr(31.5, 31, 31, 37, 5), cutout(0.92)), F(rr(36, 36.5, 16, 3.4, 1.7), primary()),
          F(rr(36, 43.5, 22, 3.4, 1.7), mid()), F(rr(36, 50.5, 14, 3.4, 1.7), mid()),
          F(rr(41, 73.5, 12, 2.8, 1.4), cutout(0.75)), F(circle(68, 66, 15.5), halo()), F(circle(68, 66, 13), accent()),
          S(line({{62.2, 66.2}, {66.2, 70.4}, {74.2, 61.8}}), cutout(1), 3.6)}},
        // 87 zelkWimuTV
        {{F(rr(16, 21, 66, 44, 8), primary()), F(rr(21.5, 26.5, 55, 33, 4.5), cutout(0.92)),
          F(rr(26, 31.5, 15, 10, 2.6), primary()), F(rr(44, 31.5, 15, 10, 2.6), mid()),
          F(rr(26, 45, 23, 4.2, 2.1), mid()), F(rr(26, 51.5, 14, 3.4, 1.7), mid()),
          F(rr(44.5, 65, 9, 7.5, 2), primary()), F(rr(32, 71.5, 34, 5, 2.5), primary()),
          F(circle(70, 64, 15.5), halo()), F(circle(70, 64, 13), accent()),
          S(line({{64.2, 64.2}, {68.2, 68.4}, {76.2, 59.8}}), cutout(1), 3.6)}},
        // 88 zelkWimuWin
        {{F(rr(19, 19, 26, 26, 5.5), primary()), F(rr(49, 19, 26, 26, 5.5), mid()), F(rr(19, 49, 26, 26, 5.5), mid()),
          F(rr(49, 49, 26, 26, 5.5), primary()), F(rr(25, 25, 14, 4, 2), cutout(0.85)),
          F(rr(25, 32.5, 9.5, 3.5, 1.75), cutout(0.65)), F(circle(70, 66, 16), halo()),
          F(circle(70, 66, 13.4), accent()), S(line({{64, 66.2}, {68.2, 70.5}, {76.4, 61.6}}), cutout(1), 3.8)}},
        // 89 zelkPolu
        {{F(path("M27 17 L69 17 L66.5 37 C65 49 57.5 56 48 56 C38.5 56 31 49 29.5 37 Z"), primary()),
          F(rr(37.5, 24.5, 9.2, 9.2, 2), cutout(0.94)), F(rr(49.3, 24.5, 9.2, 9.2, 2), cutout(0.94)),
          F(rr(37.5, 36.3, 9.2, 9.2, 2), cutout(0.76)), F(rr(49.3, 36.3, 9.2, 9.2, 2), cutout(0.76)),
          F(rr(44.5, 54.5, 7, 21.5, 3), primary()), F(rr(30, 74, 36, 6.5, 3.25), primary()),
          F(circle(71, 65, 15), halo()), F(circle(71, 65, 12.5), accent()),
          F(poly({{67.2, 59.4}, {77.2, 65}, {67.2, 70.6}}), cutout(1))}},
        // 90 zelkBanu
        {{F(rr(18, 22, 54, 37, 7), primary()), F(rr(24, 28, 42, 25, 3.5), cutout(0.92)),
          S(line({{28, 41.5}, {35, 41.5}, {39.5, 33.5}, {45, 47.5}, {49.5, 38.5}, {53.5, 41.5}, {61, 41.5}}),
            primary(), 3.2),
          F(rr(14, 62.5, 50, 5.8, 2.9), mid()), F(rr(54, 40, 29, 42, 8), halo()),
          F(rr(56.5, 42.5, 24, 37, 6.5), accent()), F(rr(65, 46.5, 7, 2.2, 1.1), cutout(0.75)),
          S(line({{62.5, 62.5}, {67, 67.2}, {75.2, 57.5}}), cutout(1), 3.8)}},
    }};
}

} // namespace

const ZelkEmblemShapes::Emblem* systemNet(std::size_t ordinal) {
    static const std::array<Emblem, count> table = build();
    if (ordinal < first || ordinal >= first + count) {
        return nullptr;
    }
    return &table[ordinal - first];
}

} // namespace zelk::ZelkEmblemTables
