#include "ZelkbaseUI/Design/ZelkBrandMarkEmblemItem.hpp"

#include <QPainter>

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
    const QImage image = ZelkAppEmblemHook::emblemImage(app_, size_);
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
