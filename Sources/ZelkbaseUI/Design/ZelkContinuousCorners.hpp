#pragma once

#include <QPainterPath>
#include <QRectF>

namespace zelk::ui {

// Rounded rectangles with continuous corners: each corner eases out of its edges over about
// 1.5 × the radius instead of meeting a quarter circle at a kink. Where a side is too short for
// that, the corner falls back toward a circle, so a radius of half the height gives a capsule.
namespace ZelkContinuousCorners {

QPainterPath roundedRect(const QRectF& rect, double radius);
// The same shape shrunk by `inset` on every side with the radius shrunk alike: stroking it with a
// pen of width 2 × inset draws a border that lies inside the outer shape's edge.
QPainterPath insetRoundedRect(const QRectF& rect, double radius, double inset);
// A capsule's radius for `rect`: half of the shorter side.
double capsuleRadius(const QRectF& rect);

} // namespace ZelkContinuousCorners

} // namespace zelk::ui
