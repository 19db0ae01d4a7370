#include "ZelkbaseUI/Design/ZelkBrandMarkEmblemItem.hpp"

#include <algorithm>

#include <QPainter>
#include <QQuickWindow>

#include "ZelkbaseUI/Design/ZelkAppEmblemHook.hpp"

namespace zelk::ui {

ZelkBrandMarkEmblemItem::ZelkBrandMarkEmblemItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::NoButton);
    setImplicitSize(size_, size_);
}

void ZelkBrandMarkEmblemItem::paint(QPainter* painter) {
    if (app_.isEmpty()) {
        return;
    }
    // At least scale 2, so the cached bitmap is shared with the other emblem views; more on
    // denser screens.
    const double scale = std::max(2.0, window() != nullptr ? window()->effectiveDevicePixelRatio() : 1.0);
    const QImage image = ZelkAppEmblemHook::emblemImage(app_, size_, scale);
    if (image.isNull()) {
        return;
    }
    const QRectF target((width() - size_) / 2, (height() - size_) / 2, size_, size_);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawImage(target, image);
}

void ZelkBrandMarkEmblemItem::setApp(const QString& app) {
    if (app != app_) {
        app_ = app;
        update();
        emit changed();
    }
}

void ZelkBrandMarkEmblemItem::setSize(double size) {
    if (size != size_) {
        size_ = size;
        setImplicitSize(size, size);
        update();
        emit changed();
    }
}

} // namespace zelk::ui
