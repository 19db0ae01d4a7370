#include "ZelkbaseUI/Chrome/ZelkFloatingPanelWindow.hpp"

#include <QKeyEvent>
#include <QSurfaceFormat>

#include "ZelkbaseUI/Chrome/ZelkCompositorWatch.hpp"
#include "ZelkbaseUI/Chrome/ZelkX11WindowHints.hpp"

namespace zelk::ui {

ZelkFloatingPanelWindow::ZelkFloatingPanelWindow(QWindow* parent) : QQuickWindow(parent) {
    setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Without a compositor the clear colour shows black: the hosted view paints its own fill.
    setColor(Qt::transparent);
    // An alpha channel in the surface, or the clear colour comes out opaque.
    QSurfaceFormat surface = format();
    surface.setAlphaBufferSize(8);
    setFormat(surface);
}

void ZelkFloatingPanelWindow::requestStickyAboveWhenMapped() {
    ZelkX11WindowHints::makeStickyAndAbove(*this);
    stickyRequestPending_ = true;
}

void ZelkFloatingPanelWindow::setCornerRadius(double radius) {
    if (shape_ == nullptr) {
        shape_ = new ZelkRoundedWindowShape(*this, radius);
    } else {
        shape_->setCornerRadius(radius);
    }
}

bool ZelkFloatingPanelWindow::beginMove() {
    moving_ = startSystemMove();
    return moving_;
}

void ZelkFloatingPanelWindow::setInputRegion(const QRegion& region) {
    if (region == inputRegion_) {
        return;
    }
    inputRegion_ = region;
    ZelkX11WindowHints::setInputRegion(*this, region);
}

void ZelkFloatingPanelWindow::exposeEvent(QExposeEvent* event) {
    QQuickWindow::exposeEvent(event);
    if (isExposed() && !wasExposed_ && !inputRegion_.isEmpty()) {
        ZelkX11WindowHints::setInputRegion(*this, inputRegion_);
    }
    wasExposed_ = isExposed();
    if (stickyRequestPending_ && isExposed()) {
        stickyRequestPending_ = false;
        ZelkX11WindowHints::makeStickyAndAbove(*this);
    }
}

void ZelkFloatingPanelWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        if (onEscapePressed) {
            onEscapePressed();
        }
        return;
    }
    QQuickWindow::keyPressEvent(event);
}

} // namespace zelk::ui
