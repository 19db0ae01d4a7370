#include "ZelkbaseUI/Design/Emblems/ZelkAppEmblemItem.hpp"

#include <algorithm>

#include <QPainter>

#include "Zelkbase/Identity/ZelkAppIdentity.hpp"
#include "ZelkbaseUI/Design/Emblems/ZelkEmblemRenderer.hpp"

namespace zelk {

ZelkAppEmblemItem::ZelkAppEmblemItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setImplicitSize(size_, size_);
}

void ZelkAppEmblemItem::setApp(const QString& app) {
    if (app != app_) {
        app_ = app;
        emit appChanged();
        update();
    }
}

void ZelkAppEmblemItem::setSize(qreal size) {
    if (size != size_) {
        size_ = size;
        setImplicitSize(size, size);
        emit sizeChanged();
        update();
    }
}

void ZelkAppEmblemItem::setAsTemplate(bool asTemplate) {
    if (asTemplate != asTemplate_) {
        asTemplate_ = asTemplate;
        emit asTemplateChanged();
        update();
    }
}

void ZelkAppEmblemItem::setTint(const QColor& tint) {
    if (tint != tint_) {
        tint_ = tint;
        emit tintChanged();
        update();
    }
}

void ZelkAppEmblemItem::paint(QPainter* painter) {
    const auto identity = ZelkAppIdentity::fromRawValue(app_.toStdString());
    if (!identity) {
        return;
    }
    const ZelkEmblemImage emblem = ZelkEmblemRenderer::image(*identity, size_, 2, asTemplate_);
    if (emblem.isNull()) {
        return;
    }
    // Fitted and centred, keeping the square.
    const QRectF bounds = boundingRect();
    const qreal side = std::min(bounds.width(), bounds.height());
    const QRectF target(bounds.center().x() - side / 2, bounds.center().y() - side / 2, side, side);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (!asTemplate_) {
        painter->drawImage(target, emblem.image);
        return;
    }
    QImage tinted = emblem.image.copy();
    QPainter tintPainter(&tinted);
    tintPainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tintPainter.fillRect(tinted.rect(), tint_);
    tintPainter.end();
    painter->drawImage(target, tinted);
}

} // namespace zelk
