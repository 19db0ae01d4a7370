#pragma once

#include <QColor>
#include <QQuickPaintedItem>

namespace zelk::ui {

// The framework's one shape: a continuous-corner rounded rectangle (or capsule) filling the item,
// with an optional border. The border lies inside the edge unless `strokeCentered` asks for one
// centred on it, as a few controls draw.
class ZelkGlassShape : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor NOTIFY appearanceChanged)
    Q_PROPERTY(QColor strokeColor READ strokeColor WRITE setStrokeColor NOTIFY appearanceChanged)
    Q_PROPERTY(double strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY appearanceChanged)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY appearanceChanged)
    Q_PROPERTY(bool capsule READ capsule WRITE setCapsule NOTIFY appearanceChanged)
    Q_PROPERTY(bool strokeCentered READ strokeCentered WRITE setStrokeCentered NOTIFY appearanceChanged)

public:
    explicit ZelkGlassShape(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

    QColor fillColor() const { return fill_; }
    void setFillColor(const QColor& colour);
    QColor strokeColor() const { return stroke_; }
    void setStrokeColor(const QColor& colour);
    double strokeWidth() const { return strokeWidth_; }
    void setStrokeWidth(double width);
    double cornerRadius() const { return radius_; }
    void setCornerRadius(double radius);
    bool capsule() const { return capsule_; }
    void setCapsule(bool capsule);
    bool strokeCentered() const { return strokeCentered_; }
    void setStrokeCentered(bool centered);

signals:
    void appearanceChanged();

private:
    void changed();

    QColor fill_ = Qt::transparent;
    QColor stroke_ = Qt::transparent;
    double strokeWidth_ = 0;
    double radius_ = 0;
    bool capsule_ = false;
    bool strokeCentered_ = false;
};

} // namespace zelk::ui
