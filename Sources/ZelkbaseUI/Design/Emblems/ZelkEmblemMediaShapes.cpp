// The media emblems as shape tables, in ordinal order from zelkRuso. zelkLimo's slot stays empty:
// the renderer draws it itself.
#include <algorithm>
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

constexpr std::size_t first = 35;
constexpr std::size_t count = 17;
constexpr std::size_t limo = 38;

Shape F(QPainterPath geometry, PaintSpec shapePaint) {
    return fill(std::move(geometry), shapePaint);
}
Shape S(QPainterPath geometry, PaintSpec shapePaint, double width) {
    return ZelkEmblemShapes::stroke(std::move(geometry), shapePaint, width);
}

QPointF polar(double radius, double degrees) {
    const double t = degrees * std::numbers::pi / 180;
    return {50 + radius * std::cos(t), 50 + radius * std::sin(t)};
}

Emblem ibri() {
    Emblem e;
    e.shapes.push_back(F(oval(24, 24, 52, 52), primary()));
    for (int k = 0; k < 6; ++k) {
        const double a = 60.0 * k;
        e.shapes.push_back(S(line({polar(10.5, a), polar(25.5, a + 48)}), cutout(1), 2.6));
    }
    e.shapes.push_back(F(oval(39.5, 39.5, 21, 21), cutout(1)));
    e.shapes.push_back(F(oval(43.5, 43.5, 13, 13), accent()));
    return e;
}

Emblem nuva() {
    struct Bar {
        double x, height;
        bool strong;
    };
    constexpr Bar bars[] = {{24, 18, false}, {32.5, 32, true},  {41, 46, true}, {49.5, 38, false},
                            {58, 50, true},  {66.5, 28, false}, {75, 16, false}};
    Emblem e;
    for (const Bar& bar : bars) {
        e.shapes.push_back(F(rr(bar.x - 2.6, 50 - bar.height / 2, 5.2, bar.height, std::min(2.6, bar.height / 2)),
                             bar.strong ? primary() : mid()));
    }
    e.shapes.push_back(F(rr(48.1, 21, 2.8, 58, 1.4), accentPrimaryInGlass()));
    return e;
}

Emblem venu() {
    const PaintSpec a = differs({Role::tintA, 0}, {Role::mid, 0});
    const PaintSpec b = differs({Role::tintB, 0}, {Role::primaryAlpha, 0.28});
    Emblem e;
    e.tints = Tints::venu;
    e.shapes = {
        F(poly({{24.89, 35.5}, {40.96, 26.22}, {50, 31.44}, {33.93, 40.72}}), a),
        F(poly({{40.96, 26.22}, {50, 31.44}, {45.40, 34.10}}), b),
        F(poly({{24.89, 35.5}, {33.93, 40.72}, {33.93, 59.28}, {24.89, 64.5}}), a),
        F(poly({{24.89, 64.5}, {33.93, 59.28}, {50, 79}}), a),
        F(poly({{33.93, 59.28}, {50, 68.56}, {50, 79}}), b),
        F(poly({{40.96, 44.78}, {50, 50}, {50, 60.44}, {40.96, 55.22}}), accent()),
        F(poly({{50, 21}, {75.11, 35.5}, {50, 50}, {40.96, 44.78}, {57.03, 35.5}, {40.96, 26.22}}), primary()),
        F(poly({{50, 50}, {75.11, 35.5}, {75.11, 45.94}, {59.04, 55.22}}), a),
        F(poly({{75.11, 45.94}, {66.07, 59.28}, {66.07, 51.16}}), b),
        F(poly({{75.11, 45.94}, {75.11, 64.5}, {66.07, 59.28}}), a),
        F(poly({{50, 50}, {59.04, 55.22}, {59.04, 63.34}, {66.07, 59.28}, {75.11, 64.5}, {50, 79}}), primary()),
    };
    return e;
}

Emblem alo() {
    const PaintSpec a = differs({Role::tintA, 0}, {Role::mid, 0});
    const PaintSpec b = differs({Role::tintB, 0}, {Role::mid, 0});
    Emblem e;
    e.tints = Tints::alo;
    // The antenna's rounded ends would poke into the body's top edge; the clip cuts them flat.
    const QRectF aboveBody(0, 0, 100, 31.5);
    Shape left = S(line({{41, 21.8}, {48.2, 31.8}}), a, 3.2);
    left.clip = aboveBody;
    Shape right = S(line({{59, 21.8}, {51.8, 31.8}}), a, 3.2);
    right.clip = aboveBody;
    e.shapes = {left, right, F(rr(19.5, 31.5, 61, 40.5, 7), primary()), F(rr(24.8, 36.8, 40.5, 29.9, 4.2), cutout(1)),
                F(poly({{40.2, 44.2}, {53.2, 51.75}, {40.2, 59.3}}), primary()),
                F(rr(69.2, 38.2, 6.2, 6.2, 3.1), onPrimaryAccent())};
    for (const double y : {50.0, 55.5, 61.0}) {
        e.shapes.push_back(F(rr(69.2, y, 6.2, 2.5, 1.25), cutout(0.55)));
    }
    e.shapes.push_back(F(rr(35.5, 76.2, 29, 3.8, 1.9), b));
    return e;
}

std::array<Emblem, count> build() {
    return {{
        // 35 zelkRuso
        {{F(rr(22, 25, 56, 50, 9), primary()), F(poly({{28, 69}, {44, 46}, {57, 69}}), cutout(0.88)),
          F(poly({{47, 69}, {60, 52}, {72, 69}}), cutout(0.54)), F(oval(57.2, 32.2, 11.6, 11.6), onPrimaryAccent())}},
        // 36 zelkMeda
        {{S(line({{24, 37}, {24, 24}, {37, 24}}), primary(), 4.6), S(line({{63, 24}, {76, 24}, {76, 37}}), primary(), 4.6),
          S(line({{76, 63}, {76, 76}, {63, 76}}), primary(), 4.6), S(line({{37, 76}, {24, 76}, {24, 63}}), primary(), 4.6),
          F(oval(36, 36, 28, 28), mid()), F(oval(42.5, 42.5, 15, 15), accentPrimaryInGlass())}},
        // 37 zelkIbri
        ibri(),
        // 38 zelkLimo: drawn by the renderer
        {},
        // 39 zelkNesi
        {{F(rr(21, 31, 21, 11, 3.4), primary()), F(rr(50, 31, 29, 11, 3.4), primaryAlpha(0.38)),
          F(rr(21, 46.5, 21, 11, 3.4), primaryAlpha(0.32)), F(rr(50, 46.5, 29, 11, 3.4), primary()),
          F(rr(28, 62, 44, 8, 3), primaryAlpha(0.24)), F(rr(44.5, 26.5, 3, 48, 1.5), accentPrimaryInGlass()),
          F(poly({{40.6, 22.5}, {51.4, 22.5}, {46, 29.8}}), accentPrimaryInGlass())}},
        // 40 zelkMaso
        {{F(rr(21, 26, 58, 48, 9), primary()), F(poly({{43, 38}, {62, 48.5}, {43, 59}}), cutout(1)),
          F(rr(29, 65, 42, 3.6, 1.8), cutout(0.45)), F(rr(29, 65, 22, 3.6, 1.8), onPrimaryAccent())}},
        // 41 zelkHapi
        {{S(arc(50, 50, 24, -145, -20), primary(), 5), F(poly({{74, 34}, {73, 47}, {62, 41}}), primary()),
          S(arc(50, 50, 24, 35, 160), mid(), 5), F(poly({{26, 66}, {27, 53}, {38, 59}}), mid()),
          F(diamond(50, 50, 9.5), accent())}},
        // 42 zelkLabi
        {{shared(Shared::foldedSheet), F(rr(35, 47.5, 22, 4.2, 2.1), cutout(0.55)),
          F(rr(35, 56, 30, 4.2, 2.1), cutout(0.55)), F(rr(35, 64.5, 17, 4.2, 2.1), cutout(0.55))}},
        // 43 zelkSuma
        {{F(rr(22, 27, 26, 46, 6), primary()), F(rr(52, 27, 26, 46, 6), mid()), F(rr(28, 40, 14, 3.6, 1.8), cutout(0.7)),
          F(rr(28, 49, 14, 3.6, 1.8), cutout(0.55)), F(rr(28, 58, 10, 3.6, 1.8), cutout(0.55)),
          F(poly({{59, 27}, {69, 27}, {69, 48}, {64, 43.5}, {59, 48}}), accentPrimaryInGlass())}},
        // 44 zelkJalo
        {{F(rr(29.8, 25, 4.4, 50, 2.2), primaryAlpha(0.24)), F(rr(47.8, 25, 4.4, 50, 2.2), primaryAlpha(0.24)),
          F(rr(65.8, 25, 4.4, 50, 2.2), primaryAlpha(0.24)), F(rr(29.8, 42, 4.4, 33, 2.2), accent()),
          F(rr(47.8, 57, 4.4, 18, 2.2), primaryAlpha(0.8)), F(rr(65.8, 36, 4.4, 39, 2.2), accent()),
          F(rr(25, 37.5, 14, 7.4, 2.6), primary()), F(rr(43, 53.5, 14, 7.4, 2.6), primary()),
          F(rr(61, 32, 14, 7.4, 2.6), primary())}},
        // 45 zelkNeva
        {{F(rr(37, 29, 5.5, 38, 2.75), primary()), F(rr(65, 24, 5.5, 37, 2.75), primary()),
          F(poly({{37, 29}, {70.5, 22}, {70.5, 31}, {37, 38}}), accent()), F(oval(24.7, 58.2, 17.6, 17.6), primary()),
          F(oval(52.7, 52.2, 17.6, 17.6), primary())}},
        // 46 zelkGonu
        {{F(rr(41.5, 23, 17, 30, 8.5), primary()), S(arc(50, 46, 15, 10, 170), mid(), 4.2),
          S(line({{50, 61}, {50, 72}}), primary(), 4.2), S(line({{40, 73}, {60, 73}}), primary(), 4.4),
          F(rr(23, 37, 4.8, 18, 2.4), accent()), F(rr(72.2, 37, 4.8, 18, 2.4), accent())}},
        // 47 zelkNuva
        nuva(),
        // 48 zelkUro
        {{S(line({{29, 32}, {71, 68}}), mid(), 2.6), S(path("M26 71 C26 32 74 68 74 29"), primary(), 4.8),
          F(oval(23.8, 26.8, 10.4, 10.4), accent()), F(oval(65.8, 62.8, 10.4, 10.4), accent()),
          F(rr(21, 66, 10.5, 10.5, 2.6), primary()), F(rr(68.5, 23.5, 10.5, 10.5, 2.6), primary())}},
        // 49 zelkRuna
        {{F(rr(37, 25, 26, 10, 4), mid()), F(rr(21, 32, 58, 41, 9), primary()), F(oval(36.5, 39, 27, 27), cutout(1)),
          F(oval(41.2, 43.7, 17.6, 17.6), primary()), F(oval(45.6, 48.1, 8.8, 8.8), onPrimaryAccent()),
          F(oval(66.2, 37.2, 5.6, 5.6), onPrimaryAccent())}},
        // 50 zelkVenu
        venu(),
        // 51 zelkAlo
        alo(),
    }};
}

} // namespace

const ZelkEmblemShapes::Emblem* media(std::size_t ordinal) {
    static const std::array<Emblem, count> table = build();
    if (ordinal < first || ordinal >= first + count || ordinal == limo) {
        return nullptr;
    }
    return &table[ordinal - first];
}

} // namespace zelk::ZelkEmblemTables
