#include "ZelkbaseUI/Design/Emblems/ZelkFlatDraw.hpp"

#include <QPainter>
#include <QPen>
#include <QPolygonF>

namespace zelk::ZelkFlatDraw {
namespace {

// A cut-out erases the fraction `alpha` of what is already there: black at that alpha, drawn with
// destination-out.
void applyPaint(QPainter& painter, const ZelkFlatPaint& paint, QColor& color) {
    if (paint.kind == ZelkFlatPaint::cutout) {
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        color = QColor::fromRgbF(0, 0, 0, static_cast<float>(paint.cutoutAlpha));
    } else {
        color = paint.colorValue;
    }
}

} // namespace

void fill(QPainter& painter, const QPainterPath& path, const ZelkFlatPaint& paint) {
    painter.save();
    QColor color;
    applyPaint(painter, paint, color);
    QPainterPath winding = path;
    winding.setFillRule(Qt::WindingFill);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(winding);
    painter.restore();
}

void stroke(QPainter& painter, const QPainterPath& path, const ZelkFlatPaint& paint, double width,
            Qt::PenCapStyle cap, Qt::PenJoinStyle join) {
    painter.save();
    QColor color;
    applyPaint(painter, paint, color);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, width, Qt::SolidLine, cap, join));
    painter.drawPath(path);
    painter.restore();
}

QPainterPath roundedRect(double x, double y, double width, double height, double radius) {
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, width, height), radius, radius);
    return path;
}

QPainterPath ellipse(double x, double y, double width, double height) {
    QPainterPath path;
    path.addEllipse(QRectF(x, y, width, height));
    return path;
}

QPainterPath polygon(std::initializer_list<QPointF> points) {
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

void displayFrame(QPainter& painter, const ZelkEmblemTone& tone) {
    const QPainterPath screen = roundedRect(21, 25, 58, 39, 8.5);
    fill(painter, screen, tone.soft());
    stroke(painter, screen, tone.primary(), 3);
    fill(painter, roundedRect(38, 70, 24, 4.6, 2.3), tone.primaryAlpha(0.82));
}

void foldedSheet(QPainter& painter, const ZelkEmblemTone& tone) {
    QPainterPath page;
    page.moveTo(33, 22);
    page.lineTo(56, 22);
    page.lineTo(73, 39);
    page.lineTo(73, 72);
    page.cubicTo(73, 75.3, 70.3, 78, 67, 78);
    page.lineTo(33, 78);
    page.cubicTo(29.7, 78, 27, 75.3, 27, 72);
    page.lineTo(27, 28);
    page.cubicTo(27, 24.7, 29.7, 22, 33, 22);
    page.closeSubpath();
    fill(painter, page, tone.primary());

    QPainterPath fold;
    fold.moveTo(56, 22);
    fold.lineTo(56, 34);
    fold.cubicTo(56, 36.8, 58.2, 39, 61, 39);
    fold.lineTo(73, 39);
    fold.closeSubpath();
    fill(painter, fold, tone.isWhiteGlass ? ZelkFlatPaint::makeCutout(0.55) : tone.accent());
}

void splitShield(QPainter& painter, const ZelkEmblemTone& tone) {
    QPainterPath left;
    left.moveTo(48.7, 23);
    left.lineTo(27, 31.4);
    left.cubicTo(27, 49.4, 33.8, 65.4, 48.7, 76);
    left.closeSubpath();
    fill(painter, left, tone.primary());

    QPainterPath right;
    right.moveTo(51.3, 23);
    right.lineTo(73, 31.4);
    right.cubicTo(73, 49.4, 66.2, 65.4, 51.3, 76);
    right.closeSubpath();
    fill(painter, right, tone.mid());
}

} // namespace zelk::ZelkFlatDraw
