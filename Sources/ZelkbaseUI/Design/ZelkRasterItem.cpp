#include "ZelkbaseUI/Design/ZelkRasterItem.hpp"

#include <cmath>

#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include "ZelkbaseUI/Design/ZelkKeptImagePainter.hpp"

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
        // A piece stretched from pixels that repeat along the stretch takes the nearest one:
        // blending neighbours would only blur. One at its own size is drawn smoothly, as a
        // painted item's picture is.
        const bool ownSize = part.source.size() == part.target.size();
        piece->setFiltering(ownSize ? QSGTexture::Linear : QSGTexture::Nearest);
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

QSize ZelkRasterItem::shownSize() const { return {qRound(width()), qRound(height())}; }

QImage ZelkRasterItem::picture(double devicePixelRatio) {
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // The item's size rounded to whole pixels, as a painted item's picture is: a shape that ends
    // within a pixel's first half leaves that pixel out.
    const QSize size = shownSize() * ratio;
    if (size.isEmpty()) {
        return {};
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    paintKept(image, [this](QPainter& painter) {
        // The hints a painted item's painter starts with.
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        paint(&painter);
    });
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
                               {{QRectF(0, 0, image.width(), image.height()), QRectF(QPointF(0, 0), shownSize())}});
}

} // namespace zelk::ui
