#pragma once

#include <QQuickItem>

namespace zelk::ui {

// Marks an item that follows mouse drags itself: a draggable panel leaves presses on it, or on
// anything inside it, alone. In QML: `ZelkCustomDragTracking { … }` around such content.
class ZelkCustomDragTrackingItem : public QQuickItem {
    Q_OBJECT
  public:
    explicit ZelkCustomDragTrackingItem(QQuickItem* parent = nullptr);
};

} // namespace zelk::ui
