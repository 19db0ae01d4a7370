#pragma once

#include <initializer_list>

#include <QPainterPath>
#include <QPointF>

#include "ZelkbaseUI/Design/Emblems/ZelkEmblemTone.hpp"

class QPainter;

namespace zelk {

// Painting one emblem shape, and the shapes several emblems share. Coordinates are canvas units
// on the 100-unit square (origin top left, y down); the painter's transform maps them.
namespace ZelkFlatDraw {

// Each shape is painted in its own saved state, so composition modes, brushes and pens never
// leak into the next one. Fills use the non-zero winding rule.
void fill(QPainter& painter, const QPainterPath& path, const ZelkFlatPaint& paint);
void stroke(QPainter& painter, const QPainterPath& path, const ZelkFlatPaint& paint, double width,
            Qt::PenCapStyle cap = Qt::RoundCap, Qt::PenJoinStyle join = Qt::RoundJoin);

QPainterPath roundedRect(double x, double y, double width, double height, double radius);
QPainterPath ellipse(double x, double y, double width, double height);
QPainterPath polygon(std::initializer_list<QPointF> points);

// A screen on a stand.
void displayFrame(QPainter& painter, const ZelkEmblemTone& tone);
// A page with a folded top-right corner.
void foldedSheet(QPainter& painter, const ZelkEmblemTone& tone);
// A shield split down the middle by a 2.6-unit gap.
void splitShield(QPainter& painter, const ZelkEmblemTone& tone);

} // namespace ZelkFlatDraw

} // namespace zelk
