#pragma once

#include <functional>

#include <QPointF>

#include "ZelkbaseUI/Chrome/ZelkCustomDragTrackingItem.hpp"

namespace zelk::ui {

// An item that reports when a drag starting on it leaves its window (the item is torn off) and
// where such a drag is released. A drag counts from 8 points; the window's frame grown by 4 points
// on every side still counts as inside. A drop outside reports the state false, then the point.
class ZelkTearOffDragRegion : public ZelkCustomDragTrackingItem {
    Q_OBJECT
  public:
    static constexpr double dragThreshold = 8;
    static constexpr double windowSlop = 4;

    explicit ZelkTearOffDragRegion(QQuickItem* parent = nullptr);
    ~ZelkTearOffDragRegion() override;

    std::function<void(bool)> onTearOffStateChanged;
    std::function<void(QPointF)> onTearOffDropped;
    // Pointer positions in screen coordinates; the cursor unless a test replaces it.
    std::function<QPointF()> screenMouseLocationProvider;

    bool isTracking() const { return isTracking_; }
    bool isOutsideHost() const { return isOutsideHost_; }

  signals:
    void tearOffStateChanged(bool outside);
    void tearOffDropped(QPointF screenPoint);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;

  private:
    void reportState(bool outside);
    void popCursor();

    bool isTracking_ = false;
    bool isOutsideHost_ = false;
    QPointF startScreenPoint_;
    bool pushedCursor_ = false;
};

} // namespace zelk::ui
