#pragma once

#include <QQuickItem>

namespace zelk::ui {

// A QML container that lays its visible children out left to right in wrapping lines
// (ZelkFlowLayoutRules). Each child gets its implicit size. The implicit height is what the rules
// measure for the current width (no width yet means one unwrapped line), the implicit width that
// unwrapped line's.
class ZelkFlowLayout : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(double spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)
    Q_PROPERTY(double lineSpacing READ lineSpacing WRITE setLineSpacing NOTIFY lineSpacingChanged)

public:
    explicit ZelkFlowLayout(QQuickItem* parent = nullptr);

    double spacing() const { return spacing_; }
    void setSpacing(double spacing);
    double lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(double lineSpacing);

    // Lays out now rather than at the next polish; tests call it after changing children.
    Q_INVOKABLE void relayout();

signals:
    void spacingChanged();
    void lineSpacingChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void updatePolish() override;
    void componentComplete() override;

private:
    QList<QQuickItem*> laidOutChildren() const;
    void watch(QQuickItem* child);

    double spacing_ = 8;
    double lineSpacing_ = 8;
    bool laying_ = false;
};

} // namespace zelk::ui
