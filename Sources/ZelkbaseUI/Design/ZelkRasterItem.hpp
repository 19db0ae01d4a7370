#pragma once

#include <memory>
#include <vector>

#include <QImage>
#include <QQuickItem>
#include <QRectF>
#include <QSGNode>

class QPainter;
class QSGImageNode;
class QSGTexture;
class QQuickWindow;

namespace zelk::ui {

// One texture and the image nodes that draw pieces of it. The texture made from an image takes
// that image's pixels without copying them, and nothing else keeps them: a QQuickPaintedItem
// keeps a picture of its whole size twice (its own and the texture's), this holds it once.
//
// A node is made whole and never changed: a new picture or cut takes a new node. The software
// renderer places a node added under a plain node as though it stood at the window's origin,
// while a node that replaces an item's old one takes the item's place.
class ZelkTextureNode : public QSGNode {
public:
    // Draws `source` (in the image's pixels) into `target` (in the item's coordinates).
    struct Piece {
        QRectF source;
        QRectF target;
    };
    ZelkTextureNode(QQuickWindow& window, const QImage& image, const std::vector<Piece>& pieces);
    ~ZelkTextureNode() override;

    QSGTexture* texture() const { return texture_.get(); }

private:
    std::unique_ptr<QSGTexture> texture_;
};

// An item drawn by `paint` into one image of its size (in device pixels) that becomes its
// texture. The picture is made again only when the item's size or appearance changes, so a
// showing of a window that holds it costs no painting.
class ZelkRasterItem : public QQuickItem {
    Q_OBJECT

public:
    explicit ZelkRasterItem(QQuickItem* parent = nullptr);

    // The item's whole picture as `paint` draws it, at the given device pixel ratio.
    QImage picture(double devicePixelRatio = 1.0);
    // The part of the item the picture covers: its size rounded to whole pixels.
    QSize shownSize() const;

protected:
    // Draws the whole item, in its own coordinates, on a transparent picture of its size.
    virtual void paint(QPainter* painter) = 0;
    // The picture is out of date: a new one is drawn for the next frame.
    void repaint();

    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    bool stale_ = true;
};

} // namespace zelk::ui
