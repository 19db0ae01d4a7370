#pragma once

#include <functional>

#include <QPointF>
#include <QQuickWindow>
#include <QRectF>

namespace zelk::ui {

// A floating panel that the user moves by dragging anywhere on its background. It follows the
// pointer itself (instead of the window manager's move) so that its owner learns when a drag
// begins, moves, ends or is cancelled; presses on text fields, sliders, scroll bars and custom
// drag-tracking items stay theirs. A drag starts once the pointer is 4 points from the press.
class ZelkDraggableFloatingPanel : public QQuickWindow {
    Q_OBJECT
  public:
    static constexpr double dragThreshold = 4;

    explicit ZelkDraggableFloatingPanel(QWindow* parent = nullptr);
    ~ZelkDraggableFloatingPanel() override;

    std::function<void()> onEscapePressed;
    std::function<void(QRectF)> onDragBegan;
    std::function<void(QRectF)> onDragMoved;
    std::function<void(QPointF)> onDragEnded;
    std::function<void()> onDragCancelled;
    // Pointer positions in screen coordinates; the cursor unless a test replaces it.
    std::function<QPointF()> screenMouseLocationProvider;

    bool trackingPotentialDrag() const { return trackingPotentialDrag_; }
    bool didStartDragging() const { return didStartDragging_; }

    // Hides the panel; a drag in progress is cancelled first.
    void orderOut();

  protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void resetDragState(bool notifyCancelled);
    static bool isInteractiveControlThatTracksDrag(const QQuickItem* item);
    QRectF frameRect() const;
    void moveTo(QPointF origin);

    bool trackingPotentialDrag_ = false;
    bool didStartDragging_ = false;
    bool pushedClosedHandCursor_ = false;
    QPointF dragStartScreenPoint_;
    QPointF dragStartWindowOrigin_;
};

} // namespace zelk::ui
