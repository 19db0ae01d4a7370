#include "ZelkbaseUI/Design/Emblems/ZelkEmblemShapes.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <utility>

#include <QPainter>
#include <QPolygonF>

#include "ZelkbaseUI/Design/Emblems/ZelkFlatDraw.hpp"

namespace zelk::ZelkEmblemShapes {
namespace {

ZelkFlatPaint resolve(const Paint& paint, const ZelkEmblemTone& tone, const TintPair* tints) {
    switch (paint.role) {
    case Role::primary:
        return tone.primary();
    case Role::accent:
        return tone.accent();
    case Role::mid:
        return tone.mid();
    case Role::soft:
        return tone.soft();
    case Role::stroke:
        return tone.stroke();
    case Role::onPrimaryAccent:
        return tone.onPrimaryAccent();
    case Role::cutout:
        return tone.cutout(paint.alpha);
    case Role::primaryAlpha:
        return tone.primaryAlpha(paint.alpha);
    case Role::accentAlpha:
        return tone.accentAlpha(paint.alpha);
    case Role::rawCutout:
        return ZelkFlatPaint::makeCutout(paint.alpha);
    case Role::tintA:
        return ZelkFlatPaint::makeColor(tints != nullptr ? tints->a : tone.primaryColor);
    case Role::tintB:
        return ZelkFlatPaint::makeColor(tints != nullptr ? tints->b : tone.primaryColor);
    case Role::none:
        break;
    }
    return {};
}

void drawShared(Shared which, QPainter& painter, const ZelkEmblemTone& tone) {
    switch (which) {
    case Shared::displayFrame:
        ZelkFlatDraw::displayFrame(painter, tone);
        break;
    case Shared::foldedSheet:
        ZelkFlatDraw::foldedSheet(painter, tone);
        break;
    case Shared::splitShield:
        ZelkFlatDraw::splitShield(painter, tone);
        break;
    case Shared::none:
        break;
    }
}

QColor mixWithLight(const QColor& primary, double share) {
    const double light[3] = {238.0 / 255.0, 241.0 / 255.0, 247.0 / 255.0};
    const double own[3] = {primary.redF(), primary.greenF(), primary.blueF()};
    double mixed[3];
    for (int i = 0; i < 3; ++i) {
        mixed[i] = share * own[i] + (1 - share) * light[i];
    }
    return QColor::fromRgbF(static_cast<float>(mixed[0]), static_cast<float>(mixed[1]),
                            static_cast<float>(mixed[2]));
}

} // namespace

QtArc qtArcAngles(double fromDegrees, double toDegrees) {
    return {-fromDegrees, -(toDegrees - fromDegrees)};
}

TintPair flatTints(Tints rule, const QColor& primary) {
    const bool venu = rule == Tints::venu;
    // A colour without three readable components falls back to the emblem's own default blue.
    QColor rgb = primary.isValid() ? primary.toRgb() : QColor();
    if (!rgb.isValid()) {
        rgb = venu ? QColor::fromRgbF(0.17f, 0.21f, 0.54f) : QColor::fromRgbF(0.15f, 0.18f, 0.51f);
    }
    const double luma = 0.299 * rgb.redF() + 0.587 * rgb.greenF() + 0.114 * rgb.blueF();
    if (luma > 0.72) {
        // Mixing a very light primary with the light colour would leave nothing to see.
        return venu ? TintPair{QColor(95, 134, 194), QColor(66, 98, 150)}
                    : TintPair{QColor(112, 144, 196), QColor(126, 156, 206)};
    }
    return venu ? TintPair{mixWithLight(rgb, 0.6), mixWithLight(rgb, 0.42)}
                : TintPair{mixWithLight(rgb, 0.44), mixWithLight(rgb, 0.56)};
}

void draw(const Emblem& emblem, QPainter& painter, const ZelkEmblemTone& tone) {
    TintPair tints;
    const bool derives = emblem.tints != Tints::none && !tone.isWhiteGlass;
    if (derives) {
        tints = flatTints(emblem.tints, tone.primaryColor);
    }
    for (const Shape& shape : emblem.shapes) {
        if (shape.shared != Shared::none) {
            drawShared(shape.shared, painter, tone);
            continue;
        }
        const Paint& paint = tone.isWhiteGlass ? shape.paint.glass : shape.paint.flat;
        if (paint.role == Role::none) {
            continue;
        }
        const ZelkFlatPaint resolved = resolve(paint, tone, derives ? &tints : nullptr);
        const bool framed = shape.turnDegrees != 0 || !shape.clip.isEmpty();
        if (framed) {
            painter.save();
            if (!shape.clip.isEmpty()) {
                painter.setClipRect(shape.clip, Qt::IntersectClip);
            }
            if (shape.turnDegrees != 0) {
                painter.translate(shape.pivot);
                painter.rotate(shape.turnDegrees);
                painter.translate(-shape.pivot);
            }
        }
        if (shape.width > 0) {
            ZelkFlatDraw::stroke(painter, shape.path, resolved, shape.width);
        } else {
            ZelkFlatDraw::fill(painter, shape.path, resolved);
        }
        if (framed) {
            painter.restore();
        }
    }
}

namespace paint {
namespace {
PaintSpec same(Role role, double alpha = 0) {
    return {{role, alpha}, {role, alpha}};
}
} // namespace
PaintSpec primary() {
    return same(Role::primary);
}
PaintSpec accent() {
    return same(Role::accent);
}
PaintSpec mid() {
    return same(Role::mid);
}
PaintSpec soft() {
    return same(Role::soft);
}
PaintSpec stroke() {
    return same(Role::stroke);
}
PaintSpec onPrimaryAccent() {
    return same(Role::onPrimaryAccent);
}
PaintSpec cutout(double alpha) {
    return same(Role::cutout, alpha);
}
PaintSpec primaryAlpha(double alpha) {
    return same(Role::primaryAlpha, alpha);
}
PaintSpec accentAlpha(double alpha) {
    return same(Role::accentAlpha, alpha);
}
PaintSpec accentPrimaryInGlass() {
    return {{Role::accent, 0}, {Role::primary, 0}};
}
PaintSpec accentMidInGlass() {
    return {{Role::accent, 0}, {Role::mid, 0}};
}
PaintSpec halo() {
    return {{Role::none, 0}, {Role::cutout, 1}};
}
PaintSpec differs(Paint flat, Paint glass) {
    return {flat, glass};
}
} // namespace paint

QPainterPath rr(double x, double y, double width, double height, double radius) {
    QPainterPath p;
    p.addRoundedRect(QRectF(x, y, width, height), radius, radius);
    return p;
}

QPainterPath circle(double cx, double cy, double radius) {
    QPainterPath p;
    p.addEllipse(QRectF(cx - radius, cy - radius, 2 * radius, 2 * radius));
    return p;
}

QPainterPath oval(double x, double y, double width, double height) {
    QPainterPath p;
    p.addEllipse(QRectF(x, y, width, height));
    return p;
}

QPainterPath poly(std::initializer_list<QPointF> points) {
    QPainterPath p;
    p.addPolygon(QPolygonF(QList<QPointF>(points)));
    p.closeSubpath();
    return p;
}

QPainterPath line(std::initializer_list<QPointF> points) {
    QPainterPath p;
    bool first = true;
    for (const QPointF& point : points) {
        if (first) {
            p.moveTo(point);
            first = false;
        } else {
            p.lineTo(point);
        }
    }
    return p;
}

QPainterPath diamond(double cx, double cy, double half) {
    return poly({{cx, cy - half}, {cx + half, cy}, {cx, cy + half}, {cx - half, cy}});
}

QPainterPath arc(double cx, double cy, double radius, double fromDegrees, double toDegrees) {
    const QRectF box(cx - radius, cy - radius, 2 * radius, 2 * radius);
    const QtArc qt = qtArcAngles(fromDegrees, toDegrees);
    QPainterPath p;
    p.arcMoveTo(box, qt.start);
    p.arcTo(box, qt.start, qt.sweep);
    return p;
}

QPainterPath path(std::string_view commands) {
    QPainterPath p;
    std::size_t at = 0;
    const auto number = [&]() {
        while (at < commands.size() && (std::isspace(static_cast<unsigned char>(commands[at])) != 0 ||
                                        commands[at] == ',')) {
            ++at;
        }
        double value = 0;
        const auto [end, error] = std::from_chars(commands.data() + at, commands.data() + commands.size(), value);
        at = static_cast<std::size_t>(end - commands.data());
        (void)error;
        return value;
    };
    while (at < commands.size()) {
        const char op = commands[at++];
        switch (op) {
        case 'M': {
            const double x = number();
            p.moveTo(x, number());
            break;
        }
        case 'L': {
            const double x = number();
            p.lineTo(x, number());
            break;
        }
        case 'Q': {
            const double cx = number();
            const double cy = number();
            const double x = number();
            p.quadTo(cx, cy, x, number());
            break;
        }
        case 'C': {
            const double c1x = number();
            const double c1y = number();
            const double c2x = number();
            const double c2y = number();
            const double x = number();
            p.cubicTo(c1x, c1y, c2x, c2y, x, number());
            break;
        }
        case 'Z':
            p.closeSubpath();
            break;
        default:
            break;
        }
    }
    return p;
}

Shape fill(QPainterPath geometry, PaintSpec shapePaint) {
    Shape shape;
    shape.path = std::move(geometry);
    shape.paint = shapePaint;
    return shape;
}

Shape stroke(QPainterPath geometry, PaintSpec shapePaint, double width) {
    Shape shape = fill(std::move(geometry), shapePaint);
    shape.width = width;
    return shape;
}

Shape shared(Shared which) {
    Shape shape;
    shape.shared = which;
    return shape;
}

} // namespace zelk::ZelkEmblemShapes
