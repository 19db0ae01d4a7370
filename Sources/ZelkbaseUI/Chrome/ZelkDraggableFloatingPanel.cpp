#include "ZelkbaseUI/Chrome/ZelkDraggableFloatingPanel.hpp"

#include <cmath>

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QSurfaceFormat>

#include "ZelkbaseUI/Chrome/ZelkCustomDragTrackingItem.hpp"

namespace zelk::ui {

namespace {

// The topmost visible item under a point of the window's scene.
QQuickItem* deepestItemAt(QQuickItem* item, QPointF scenePoint) {
    if (!item->isVisible() || !item->isEnabled()) {
        return nullptr;
    }
    const QList<QQuickItem*> children = item->childItems();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if (QQuickItem* found = deepestItemAt(*it, scenePoint)) {
            return found;
        }
    }
    return item->contains(item->mapFromScene(scenePoint)) ? item : nullptr;
}

} // namespace

ZelkDraggableFloatingPanel::ZelkDraggableFloatingPanel(QWindow* parent)
    : QQuickWindow(parent), screenMouseLocationProvider([] { return QPointF(QCursor::pos()); }) {
    setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setColor(Qt::transparent);
    // An alpha channel in the surface, or the clear colour comes out opaque.
    QSurfaceFormat surface = format();
    surface.setAlphaBufferSize(8);
    setFormat(surface);
}

ZelkDraggableFloatingPanel::~ZelkDraggableFloatingPanel() {
    resetDragState(false);
}

bool ZelkDraggableFloatingPanel::isInteractiveControlThatTracksDrag(const QQuickItem* item) {
    for (; item; item = item->parentItem()) {
        if (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit") ||
            item->inherits("QQuickSlider") || item->inherits("QQuickRangeSlider") ||
            item->inherits("QQuickScrollBar") || qobject_cast<const ZelkCustomDragTrackingItem*>(item)) {
            return true;
        }
    }
    return false;
}

QRectF ZelkDraggableFloatingPanel::frameRect() const {
    return QRectF(position(), size());
}

void ZelkDraggableFloatingPanel::moveTo(QPointF origin) {
    setPosition(QPoint(static_cast<int>(std::lround(origin.x())), static_cast<int>(std::lround(origin.y()))));
}

void ZelkDraggableFloatingPanel::resetDragState(bool notifyCancelled) {
    const bool hadStarted = didStartDragging_;
    trackingPotentialDrag_ = false;
    didStartDragging_ = false;
    if (pushedClosedHandCursor_) {
        QGuiApplication::restoreOverrideCursor();
        pushedClosedHandCursor_ = false;
    }
    if (notifyCancelled && hadStarted && onDragCancelled) {
        onDragCancelled();
    }
}

void ZelkDraggableFloatingPanel::orderOut() {
    resetDragState(true);
    hide();
}

bool ZelkDraggableFloatingPanel::event(QEvent* event) {
    // Losing focus or being hidden abandons a drag, whoever hid the panel.
    if (event->type() == QEvent::FocusOut || event->type() == QEvent::Hide) {
        resetDragState(true);
    }
    return QQuickWindow::event(event);
}

void ZelkDraggableFloatingPanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QQuickWindow::mousePressEvent(event);
        return;
    }
    resetDragState(false);
    if (QQuickItem* hit = deepestItemAt(contentItem(), event->scenePosition());
        hit && isInteractiveControlThatTracksDrag(hit)) {
        QQuickWindow::mousePressEvent(event);
        return;
    }
    trackingPotentialDrag_ = true;
    dragStartScreenPoint_ = screenMouseLocationProvider();
    dragStartWindowOrigin_ = QPointF(position());
    // The press still reaches the item under the pointer, so buttons keep working.
    QQuickWindow::mousePressEvent(event);
}

void ZelkDraggableFloatingPanel::mouseMoveEvent(QMouseEvent* event) {
    if (!trackingPotentialDrag_) {
        QQuickWindow::mouseMoveEvent(event);
        return;
    }
    const QPointF offset = screenMouseLocationProvider() - dragStartScreenPoint_;
    if (didStartDragging_) {
        moveTo(dragStartWindowOrigin_ + offset);
        if (onDragMoved) {
            onDragMoved(frameRect());
        }
        event->accept();
        return;
    }
    if (std::hypot(offset.x(), offset.y()) < dragThreshold) {
        QQuickWindow::mouseMoveEvent(event);
        return;
    }
    didStartDragging_ = true;
    if (!pushedClosedHandCursor_) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::ClosedHandCursor));
        pushedClosedHandCursor_ = true;
    }
    moveTo(dragStartWindowOrigin_ + offset);
    if (onDragBegan) {
        onDragBegan(frameRect());
    }
    if (onDragMoved) {
        onDragMoved(frameRect());
    }
    event->accept();
}

void ZelkDraggableFloatingPanel::mouseReleaseEvent(QMouseEvent* event) {
    if (!didStartDragging_) {
        trackingPotentialDrag_ = false;
        QQuickWindow::mouseReleaseEvent(event);
        return;
    }
    const QRectF frame = frameRect();
    resetDragState(false);
    // The item that took the press must not take the end of a drag for a click: it loses the
    // pointer (Qt Quick's cancel), and the release it might still see lies far outside it.
    if (!event->points().isEmpty()) {
        if (auto* grabber = qobject_cast<QQuickItem*>(event->exclusiveGrabber(event->points().first()))) {
            grabber->ungrabMouse();
        }
    }
    const QPointF farAway(-10000, -10000);
    QMouseEvent replacement(QEvent::MouseButtonRelease, farAway, farAway, mapToGlobal(farAway),
                            event->button(), event->buttons(), event->modifiers(), event->pointingDevice());
    replacement.setTimestamp(event->timestamp());
    QQuickWindow::mouseReleaseEvent(&replacement);
    event->accept();
    if (onDragEnded) {
        onDragEnded(frame.topLeft());
    }
}

void ZelkDraggableFloatingPanel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        resetDragState(true);
        if (onEscapePressed) {
            onEscapePressed();
        }
        return;
    }
    QQuickWindow::keyPressEvent(event);
}

} // namespace zelk::ui
