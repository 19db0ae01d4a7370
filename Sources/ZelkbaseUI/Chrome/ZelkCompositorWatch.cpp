#include "ZelkbaseUI/Chrome/ZelkCompositorWatch.hpp"

#include <string>

#include <QGuiApplication>
#include <QPainterPath>
#include <QRegion>
#include <QWindow>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <xcb/xcb.h>

namespace zelk::ui {
namespace {

Display* x11Display() {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->display() : nullptr;
}

} // namespace

ZelkCompositorWatch& ZelkCompositorWatch::shared() {
    static ZelkCompositorWatch* instance = [] {
        auto* made = new ZelkCompositorWatch();
        if (qGuiApp != nullptr) {
            made->setParent(qGuiApp);
        }
        return made;
    }();
    return *instance;
}

ZelkCompositorWatch::ZelkCompositorWatch() {
    Display* display = x11Display();
    if (display == nullptr) {
        return;
    }
    const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
    selection_ = XInternAtom(display, name.c_str(), False);
    int errorBase = 0;
    if (XFixesQueryExtension(display, &fixesEventBase_, &errorBase) != 0) {
        XFixesSelectSelectionInput(display, DefaultRootWindow(display), selection_,
                                   XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                       XFixesSelectionClientCloseNotifyMask);
        XFlush(display);
        qGuiApp->installNativeEventFilter(this);
    } else {
        fixesEventBase_ = -1;
    }
    refresh();
}

ZelkCompositorWatch::~ZelkCompositorWatch() {
    if (fixesEventBase_ >= 0 && qGuiApp != nullptr) {
        qGuiApp->removeNativeEventFilter(this);
    }
}

bool ZelkCompositorWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || fixesEventBase_ < 0) {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // Every selection-owner event of ours names the one selection we asked about.
    if ((event->response_type & 0x7f) == fixesEventBase_ + XFixesSelectionNotify) {
        refresh();
    }
    return false;
}

void ZelkCompositorWatch::refresh() {
    Display* display = x11Display();
    const bool running = display != nullptr && selection_ != 0 && XGetSelectionOwner(display, selection_) != None;
    if (running != running_) {
        running_ = running;
        Q_EMIT runningChanged(running);
    }
}

ZelkRoundedWindowShape::ZelkRoundedWindowShape(QWindow& window, double cornerRadius, Composited composited)
    : QObject(&window), window_(&window), cornerRadius_(cornerRadius), composited_(composited) {
    connect(&window, &QWindow::widthChanged, this, &ZelkRoundedWindowShape::apply);
    connect(&window, &QWindow::heightChanged, this, &ZelkRoundedWindowShape::apply);
    connect(&ZelkCompositorWatch::shared(), &ZelkCompositorWatch::runningChanged, this, &ZelkRoundedWindowShape::apply);
    apply();
}

void ZelkRoundedWindowShape::setCornerRadius(double radius) {
    cornerRadius_ = radius;
    apply();
}

void ZelkRoundedWindowShape::apply() {
    if (!window_) {
        return;
    }
    const bool composited = ZelkCompositorWatch::shared().running() && composited_ == Composited::clearMask;
    const bool shape =
        x11Display() != nullptr && !composited && cornerRadius_ > 0 && window_->width() > 0 && window_->height() > 0;
    if (!shape) {
        if (shaped_) {
            window_->setMask(QRegion());
            shaped_ = false;
        }
        return;
    }
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, window_->width(), window_->height()), cornerRadius_, cornerRadius_);
    window_->setMask(QRegion(outline.toFillPolygon().toPolygon()));
    shaped_ = true;
}

} // namespace zelk::ui
