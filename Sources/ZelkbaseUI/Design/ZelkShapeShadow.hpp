#pragma once

#include <QColor>
#include <QImage>
#include <QQuickItem>

namespace zelk::ui {

// A soft shadow of a continuous-corner shape. The software scene graph runs no shader effects, so
// the blur is done here on the CPU. The item is larger than the shape it shadows by `extent` on
// every side (QML anchors it with margins of -extent), because an item cannot draw past its own
// bounds.
//
// Along a straight stretch of the shape's edge every line across the shadow is the same, and deep
// inside the shape the shadow is one flat colour: only the corners differ. So the blur runs once
// over a shrunk copy of the shape (its corners, and one line of each edge and of the inside
// between them), and the scene stretches that line over the rest. A panel's shadow then holds a
// few corners' worth of pixels instead of a window-sized picture.
class ZelkShapeShadow : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY appearanceChanged)
    Q_PROPERTY(double blurRadius READ blurRadius WRITE setBlurRadius NOTIFY appearanceChanged)
    Q_PROPERTY(double offsetX READ offsetX WRITE setOffsetX NOTIFY appearanceChanged)
    Q_PROPERTY(double offsetY READ offsetY WRITE setOffsetY NOTIFY appearanceChanged)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY appearanceChanged)
    Q_PROPERTY(bool capsule READ capsule WRITE setCapsule NOTIFY appearanceChanged)
    Q_PROPERTY(double extent READ extent NOTIFY appearanceChanged)

public:
    explicit ZelkShapeShadow(QQuickItem* parent = nullptr);

    QColor color() const { return color_; }
    void setColor(const QColor& colour);
    double blurRadius() const { return blurRadius_; }
    void setBlurRadius(double radius);
    double offsetX() const { return offsetX_; }
    void setOffsetX(double offset);
    double offsetY() const { return offsetY_; }
    void setOffsetY(double offset);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    bool capsule() const { return capsule_; }
    void setCapsule(bool capsule);
    // Room for the blur and the offset around the shape.
    double extent() const;

    // Blurs the image's alpha in place with three box passes (close to a Gaussian of `sigma`).
    static void blurAlpha(QImage& image, double sigma);

    // The whole shadow blurred in one piece, as much of it as the item shows (its size rounded
    // to whole pixels).
    QImage fullPicture() const;

    // How one axis of the item is cut: the first `head` and the last `tail` pixels are drawn as
    // they are; the `length - head - tail` between repeat the shrunk picture's pixel at `head`.
    // Unsliced, the picture spans the whole axis.
    struct Slices {
        int length = 0;
        int head = 0;
        int tail = 0;
        bool sliced() const { return head + tail < length; }
        int pictureLength() const { return sliced() ? head + 1 + tail : length; }
        friend bool operator==(const Slices&, const Slices&) = default;
    };
    // The cut of an axis of `length` pixels whose shape runs from `start` to `end`, with corners
    // that reach `reach` along it, blurred by box passes reaching `blurReach` pixels in all.
    static Slices slices(int length, double start, double end, double reach, int blurReach);

signals:
    void appearanceChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void changed();
    // The shape inside an item of `width` by `height`, and its corner radius.
    QRectF shapeIn(double width, double height) const;
    double radiusFor(const QRectF& shape) const;
    // The tinted, blurred shadow of `shape` (with corners of `radius`) on a picture of `size`.
    QImage render(const QSize& size, const QRectF& shape, double radius) const;
    // The shrunk picture and the cut of both axes that rebuilds the whole shadow from it.
    QImage slicedPicture(Slices& across, Slices& down) const;

    bool stale_ = true;

    QColor color_ = QColor(0, 0, 0, 90);
    double blurRadius_ = 12;
    double offsetX_ = 0;
    double offsetY_ = 4;
    double cornerRadius_ = 0;
    bool capsule_ = false;
};

} // namespace zelk::ui
