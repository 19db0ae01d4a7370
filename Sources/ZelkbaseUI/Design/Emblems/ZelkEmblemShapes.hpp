#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <vector>

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include "ZelkbaseUI/Design/Emblems/ZelkEmblemTone.hpp"

class QPainter;

namespace zelk {

// Emblems written as data: each emblem is a list of shape records in drawing order, and one
// interpreter paints any list. Geometry is in canvas units on the 100-unit square (origin top left,
// y down).
namespace ZelkEmblemShapes {

// Angles of the artwork run from +x towards +y (downwards on the canvas); Qt's arc angles run
// counter-clockwise on screen. An arc from `from` to `to` degrees in increasing angle is therefore
// Qt's start −from with sweep −(to − from).
struct QtArc {
    double start;
    double sweep;
};
QtArc qtArcAngles(double fromDegrees, double toDegrees);

enum class Role : unsigned char {
    none, // the shape is not drawn in this tone (a glass halo in the flat tone)
    primary,
    accent,
    mid,
    soft,
    stroke,
    onPrimaryAccent,
    cutout,       // the tone's cutout(a) role, with its glass floor
    primaryAlpha, // a
    accentAlpha,  // a
    rawCutout,    // erase exactly a, bypassing the role's floor
    tintA,        // a colour the emblem derives from the primary (see Tints)
    tintB,
};

struct Paint {
    Role role = Role::none;
    double alpha = 0;
};

// The paint of one shape in each tone; most shapes use the same role in both.
struct PaintSpec {
    Paint flat;
    Paint glass;
};

// Derived flat tints; in white glass the tint shapes name plain roles instead.
enum class Tints : unsigned char { none, venu, alo };

// The shared shapes of the design system, drawn with their own paints.
enum class Shared : unsigned char { none, displayFrame, foldedSheet, splitShield };

struct Shape {
    QPainterPath path;
    PaintSpec paint;
    double width = 0; // 0 fills, otherwise the stroke width
    Shared shared = Shared::none;
    double turnDegrees = 0; // painter turned about `pivot` while this shape is drawn
    QPointF pivot;
    QRectF clip; // empty: no clip
};

struct Emblem {
    std::vector<Shape> shapes;
    Tints tints = Tints::none;
};

// Draws the shapes in order, each in its own saved state.
void draw(const Emblem& emblem, QPainter& painter, const ZelkEmblemTone& tone);

// The flat tints of the emblems that derive them (opaque colours).
struct TintPair {
    QColor a;
    QColor b;
};
TintPair flatTints(Tints rule, const QColor& primary);

// ---- Record builders, so the tables read like a description of the picture ----

namespace paint {
PaintSpec primary();
PaintSpec accent();
PaintSpec mid();
PaintSpec soft();
PaintSpec stroke();
PaintSpec onPrimaryAccent();
PaintSpec cutout(double alpha);
PaintSpec primaryAlpha(double alpha);
PaintSpec accentAlpha(double alpha);
// Accent in the flat tone, something else in white glass.
PaintSpec accentPrimaryInGlass();
PaintSpec accentMidInGlass();
// A clearing shape drawn only in white glass.
PaintSpec halo();
PaintSpec differs(Paint flat, Paint glass);
} // namespace paint

QPainterPath rr(double x, double y, double width, double height, double radius);
QPainterPath circle(double cx, double cy, double radius);
QPainterPath oval(double x, double y, double width, double height);
QPainterPath poly(std::initializer_list<QPointF> points);
QPainterPath line(std::initializer_list<QPointF> points);
// A diamond of the given half-diagonal.
QPainterPath diamond(double cx, double cy, double half);
QPainterPath arc(double cx, double cy, double radius, double fromDegrees, double toDegrees);
// Absolute commands: M x y, L x y, Q cx cy x y, C c1x c1y c2x c2y x y, Z.
QPainterPath path(std::string_view commands);

Shape fill(QPainterPath geometry, PaintSpec shapePaint);
Shape stroke(QPainterPath geometry, PaintSpec shapePaint, double width);
Shape shared(Shared which);

} // namespace ZelkEmblemShapes

// The shape tables of the three artwork groups, by ordinal within the whole registry. Each answers
// none for an ordinal outside its group (and the media table for zelkLimo, the renderer's own).
namespace ZelkEmblemTables {
const ZelkEmblemShapes::Emblem* productivity(std::size_t ordinal);
const ZelkEmblemShapes::Emblem* media(std::size_t ordinal);
const ZelkEmblemShapes::Emblem* systemNet(std::size_t ordinal);
} // namespace ZelkEmblemTables

} // namespace zelk
