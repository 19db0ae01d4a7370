#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>

namespace zelk::ui {

// A soft shadow of a continuous-corner shape. The software scene graph runs no shader effects, so
// the blur is done here on the CPU. The item is larger than the shape it shadows by `extent` on
// every side (QML anchors it with margins of -extent), because a painted item cannot draw past its
// own bounds.
class ZelkShapeShadow : public QQuickPaintedItem {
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

    void paint(QPainter* painter) override;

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

signals:
    void appearanceChanged();

private:
    void changed();

    QColor color_ = QColor(0, 0, 0, 90);
    double blurRadius_ = 12;
    double offsetX_ = 0;
    double offsetY_ = 4;
    double cornerRadius_ = 0;
    bool capsule_ = false;
};

} // namespace zelk::ui
