#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QString>

namespace zelk {

// The emblem view of QML ("ZelkAppEmblem"): an app's emblem at `size` points from the renderer's
// cache, always asked at scale 2, fitted into the item. With `asTemplate` only the emblem's shape
// counts and `tint` fills it. An unknown raw id draws nothing. (Not final: QML derives from it.)
class ZelkAppEmblemItem : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QString app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(bool asTemplate READ asTemplate WRITE setAsTemplate NOTIFY asTemplateChanged)
    Q_PROPERTY(QColor tint READ tint WRITE setTint NOTIFY tintChanged)

  public:
    explicit ZelkAppEmblemItem(QQuickItem* parent = nullptr);

    QString app() const { return app_; }
    void setApp(const QString& app);
    qreal size() const { return size_; }
    void setSize(qreal size);
    bool asTemplate() const { return asTemplate_; }
    void setAsTemplate(bool asTemplate);
    QColor tint() const { return tint_; }
    void setTint(const QColor& tint);

    void paint(QPainter* painter) override;

  signals:
    void appChanged();
    void sizeChanged();
    void asTemplateChanged();
    void tintChanged();

  private:
    QString app_;
    qreal size_ = 24;
    bool asTemplate_ = false;
    QColor tint_ = Qt::white;
};

} // namespace zelk
