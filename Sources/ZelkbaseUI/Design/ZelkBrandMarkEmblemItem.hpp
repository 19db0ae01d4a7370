#pragma once

#include <QQuickPaintedItem>

namespace zelk::ui {

// The brand mark's app emblem from the emblem renderer, centred in a square of `size` points; a
// text that names no app draws nothing.
class ZelkBrandMarkEmblemItem : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QString app READ app WRITE setApp NOTIFY changed)
    Q_PROPERTY(double size READ size WRITE setSize NOTIFY changed)

public:
    explicit ZelkBrandMarkEmblemItem(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

    QString app() const { return app_; }
    void setApp(const QString& app);
    double size() const { return size_; }
    void setSize(double size);

signals:
    void changed();

private:
    QString app_;
    double size_ = 16;
};

} // namespace zelk::ui
