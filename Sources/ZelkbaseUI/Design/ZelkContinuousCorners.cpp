#include "ZelkbaseUI/Design/ZelkContinuousCorners.hpp"

#include <algorithm>

namespace zelk::ui::ZelkContinuousCorners {
namespace {

// How far along each edge a continuous corner reaches, in radii, and where its control points sit
// (as a share of that reach, measured from the corner). 0.4477 is the circle's own value; 0.2 keeps
// the corner's diagonal point where a circle of the same radius would put it, within a few percent.
constexpr double continuousReach = 1.528;
constexpr double circleControl = 0.4477;
constexpr double continuousControl = 0.2;

struct Corner {
    double reach;
    double control;
};

Corner cornerFor(const QRectF& rect, double radius) {
    const double limit = std::min(rect.width(), rect.height()) / 2;
    if (radius <= 0 || limit <= 0) {
        return {0, 0};
    }
    const double reach = std::min(radius * continuousReach, limit);
    if (reach <= radius) {
        return {reach, circleControl};
    }
    const double blend = std::clamp((reach / radius - 1.0) / (continuousReach - 1.0), 0.0, 1.0);
    return {reach, circleControl + (continuousControl - circleControl) * blend};
}

} // namespace

QPainterPath roundedRect(const QRectF& rect, double radius) {
    QPainterPath path;
    if (rect.isEmpty()) {
        return path;
    }
    const Corner c = cornerFor(rect, radius);
    const double l = rect.left();
    const double t = rect.top();
    const double r = rect.right();
    const double b = rect.bottom();
    const double a = c.reach;
    const double k = a * c.control;
    path.moveTo(l + a, t);
    path.lineTo(r - a, t);
    path.cubicTo(r - k, t, r, t + k, r, t + a);
    path.lineTo(r, b - a);
    path.cubicTo(r, b - k, r - k, b, r - a, b);
    path.lineTo(l + a, b);
    path.cubicTo(l + k, b, l, b - k, l, b - a);
    path.lineTo(l, t + a);
    path.cubicTo(l, t + k, l + k, t, l + a, t);
    path.closeSubpath();
    return path;
}

QPainterPath insetRoundedRect(const QRectF& rect, double radius, double inset) {
    return roundedRect(rect.adjusted(inset, inset, -inset, -inset), std::max(radius - inset, 0.0));
}

double capsuleRadius(const QRectF& rect) { return std::min(rect.width(), rect.height()) / 2; }

} // namespace zelk::ui::ZelkContinuousCorners
