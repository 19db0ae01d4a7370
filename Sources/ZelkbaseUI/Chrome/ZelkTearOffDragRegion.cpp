#include "ZelkbaseUI/Chrome/ZelkTearOffDragRegion.hpp"

#include <cmath>

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QQuickWindow>

namespace zelk::ui {

ZelkTearOffDragRegion::ZelkTearOffDragRegion(QQuickItem* parent)
    : ZelkCustomDragTrackingItem(parent),
      screenMouseLocationProvider([] { return QPointF(QCursor::pos()); }) {
    setAcceptedMouseButtons(Qt::LeftButton);
    setCursor(Qt::OpenHandCursor);
}

ZelkTearOffDragRegion::~ZelkTearOffDragRegion() {
    popCursor();
}

void ZelkTearOffDragRegion::popCursor() {
    if (pushedCursor_) {
        QGuiApplication::restoreOverrideCursor();
        pushedCursor_ = false;
    }
}

void ZelkTearOffDragRegion::reportState(bool outside) {
    if (onTearOffStateChanged) {
        onTearOffStateChanged(outside);
    }
    emit tearOffStateChanged(outside);
}

void ZelkTearOffDragRegion::mousePressEvent(QMouseEvent* event) {
    isTracking_ = true;
    isOutsideHost_ = false;
    startScreenPoint_ = screenMouseLocationProvider();
    event->accept();
}

void ZelkTearOffDragRegion::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (!isTracking_ || !window()) {
        return;
    }
    const QRectF frame = window()->frameGeometry();
    const QPointF pointer = screenMouseLocationProvider();
    const QPointF offset = pointer - startScreenPoint_;
    if (std::hypot(offset.x(), offset.y()) < dragThreshold) {
        return;
    }
    if (!pushedCursor_) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::ClosedHandCursor));
        pushedCursor_ = true;
    }
    const bool outside = !frame.adjusted(-windowSlop, -windowSlop, windowSlop, windowSlop).contains(pointer);
    if (outside == isOutsideHost_) {
        return;
    }
    isOutsideHost_ = outside;
    reportState(outside);
}

void ZelkTearOffDragRegion::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (!isTracking_) {
        return;
    }
    const bool wasOutside = isOutsideHost_;
    const QPointF location = screenMouseLocationProvider();
    isTracking_ = false;
    if (isOutsideHost_) {
        isOutsideHost_ = false;
        reportState(false);
    }
    popCursor();
    if (wasOutside) {
        if (onTearOffDropped) {
            onTearOffDropped(location);
        }
        emit tearOffDropped(location);
    }
}

void ZelkTearOffDragRegion::mouseUngrabEvent() {
    // Another item or a window manager took the pointer: the drag is over without a drop.
    isTracking_ = false;
    if (isOutsideHost_) {
        isOutsideHost_ = false;
        reportState(false);
    }
    popCursor();
}

} // namespace zelk::ui
