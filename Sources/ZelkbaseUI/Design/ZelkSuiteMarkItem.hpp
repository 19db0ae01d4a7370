#pragma once

#include <QQuickPaintedItem>

class QPainter;

namespace zelk::ui {

// The family's suite mark: three silver pieces with a diagonal sheen, scaled to the item.
class ZelkSuiteMarkItem : public QQuickPaintedItem {
    Q_OBJECT

public:
    explicit ZelkSuiteMarkItem(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

    // Draws the mark into a canvas of `size`; a non-square size stretches it.
    static void paintSuiteMark(QPainter& painter, const QSizeF& size);
};

} // namespace zelk::ui
