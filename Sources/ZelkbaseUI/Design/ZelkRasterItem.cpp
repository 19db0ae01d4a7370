#include "ZelkbaseUI/Design/ZelkRasterItem.hpp"

#include <cmath>

#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

namespace zelk::ui {

ZelkTextureNode::ZelkTextureNode(QQuickWindow& window, const QImage& image, const std::vector<Piece>& pieces)
    : texture_(window.createTextureFromImage(image, QQuickWindow::TextureHasAlphaChannel)) {
    if (!texture_) {
        return;
    }
    for (const Piece& part : pieces) {
        if (part.source.isEmpty() || part.target.isEmpty()) {
            continue;
        }
        QSGImageNode* piece = window.createImageNode();
        piece->setOwnsTexture(false);
        piece->setTexture(texture_.get());
        // A piece is drawn either at its own size or stretched from pixels that repeat along the
        // stretch: the nearest pixel is the right one, and blending neighbours would only blur.
        piece->setFiltering(QSGTexture::Nearest);
        piece->setSourceRect(part.source);
        piece->setRect(part.target);
        appendChildNode(piece);
    }
}

// The pieces only borrow the texture: they go first, then it does.
ZelkTextureNode::~ZelkTextureNode() {
    while (QSGNode* piece = firstChild()) {
        removeChildNode(piece);
        delete piece;
    }
}

ZelkRasterItem::ZelkRasterItem(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents, true);
}

QImage ZelkRasterItem::picture(double devicePixelRatio) {
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const int w = static_cast<int>(std::ceil(width() * ratio));
    const int h = static_cast<int>(std::ceil(height() * ratio));
    if (w <= 0 || h <= 0) {
        return {};
    }
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The hints a painted item's painter starts with.
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    paint(&painter);
    painter.end();
    return image;
}

void ZelkRasterItem::repaint() {
    stale_ = true;
    update();
}

void ZelkRasterItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        repaint();
    }
}

QSGNode* ZelkRasterItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    if (old != nullptr && !stale_) {
        return old;
    }
    delete old;
    stale_ = false;
    QQuickWindow* view = window();
    if (view == nullptr) {
        return nullptr;
    }
    const double ratio = view->effectiveDevicePixelRatio();
    const QImage image = picture(ratio);
    if (image.isNull()) {
        return nullptr;
    }
    return new ZelkTextureNode(*view, image,
                               {{QRectF(0, 0, image.width(), image.height()),
                                 QRectF(0, 0, image.width() / ratio, image.height() / ratio)}});
}

} // namespace zelk::ui
