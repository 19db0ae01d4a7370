#include "ZelkbaseUI/Design/ZelkGlassShape.hpp"

#include <QPainter>

#include "ZelkbaseUI/Design/ZelkContinuousCorners.hpp"

namespace zelk::ui {

ZelkGlassShape::ZelkGlassShape(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    // Decoration only: clicks reach whatever lies beneath or the control that owns the shape.
    setAcceptedMouseButtons(Qt::NoButton);
}

void ZelkGlassShape::paint(QPainter* painter) {
    const QRectF bounds(0, 0, width(), height());
    const double radius = capsule_ ? ZelkContinuousCorners::capsuleRadius(bounds) : radius_;
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (fill_.alpha() > 0) {
        painter->fillPath(ZelkContinuousCorners::roundedRect(bounds, radius), fill_);
    }
    if (strokeWidth_ > 0 && stroke_.alpha() > 0) {
        QPen pen(stroke_, strokeWidth_, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        const double inset = strokeCentered_ ? 0.0 : strokeWidth_ / 2;
        painter->drawPath(ZelkContinuousCorners::insetRoundedRect(bounds, radius, inset));
    }
}

void ZelkGlassShape::changed() {
    update();
    emit appearanceChanged();
}

void ZelkGlassShape::setFillColor(const QColor& colour) {
    if (colour != fill_) {
        fill_ = colour;
        changed();
    }
}

void ZelkGlassShape::setStrokeColor(const QColor& colour) {
    if (colour != stroke_) {
        stroke_ = colour;
        changed();
    }
}

void ZelkGlassShape::setStrokeWidth(double width) {
    if (width != strokeWidth_) {
        strokeWidth_ = width;
        changed();
    }
}

void ZelkGlassShape::setCornerRadius(double radius) {
    if (radius != radius_) {
        radius_ = radius;
        changed();
    }
}

void ZelkGlassShape::setCapsule(bool capsule) {
    if (capsule != capsule_) {
        capsule_ = capsule;
        changed();
    }
}

void ZelkGlassShape::setStrokeCentered(bool centered) {
    if (centered != strokeCentered_) {
        strokeCentered_ = centered;
        changed();
    }
}

} // namespace zelk::ui
