#include "ZelkbaseUI/Design/ZelkSuiteMarkItem.hpp"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "ZelkbaseUI/Design/ZelkBrandMarkGeometry.hpp"

namespace zelk::ui {

ZelkSuiteMarkItem::ZelkSuiteMarkItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::NoButton);
}

void ZelkSuiteMarkItem::paint(QPainter* painter) { paintSuiteMark(*painter, QSizeF(width(), height())); }

void ZelkSuiteMarkItem::paintSuiteMark(QPainter& painter, const QSizeF& size) {
    const double w = size.width();
    const double h = size.height();
    QLinearGradient fill(QPointF(0, 0), QPointF(w, h));
    fill.setColorAt(0, QColor(255, 255, 255));
    fill.setColorAt(0.55, QColor(238, 241, 246));
    fill.setColorAt(1, QColor(195, 202, 216));
    // Bottom left to top right.
    QLinearGradient sheen(QPointF(0, h), QPointF(w, 0));
    sheen.setColorAt(0.3, QColor(255, 255, 255, 0));
    sheen.setColorAt(0.5, QColor::fromRgbF(1, 1, 1, 0.55f));
    sheen.setColorAt(0.7, QColor(255, 255, 255, 0));
    const double sx = w / ZelkBrandMarkGeometry::viewBoxSize;
    const double sy = h / ZelkBrandMarkGeometry::viewBoxSize;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const auto& piece : ZelkBrandMarkGeometry::allPieces()) {
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        for (std::size_t i = 0; i < piece.size(); ++i) {
            const QPointF point(piece[i].x * sx, piece[i].y * sy);
            if (i == 0) {
                path.moveTo(point);
            } else {
                path.lineTo(point);
            }
        }
        if (!piece.empty()) {
            path.closeSubpath();
        }
        painter.fillPath(path, fill);
        painter.fillPath(path, sheen);
    }
    painter.restore();
}

} // namespace zelk::ui
