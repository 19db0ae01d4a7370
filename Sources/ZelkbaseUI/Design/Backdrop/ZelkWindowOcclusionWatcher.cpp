#include "ZelkbaseUI/Design/Backdrop/ZelkWindowOcclusionWatcher.hpp"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

// After Qt: Xlib defines macros (None, Status, Bool) that Qt's headers cannot stand.
#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace zelk::ui {

ZelkWindowOcclusionWatcher::ZelkWindowOcclusionWatcher(QWindow& window) : window_(&window) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        return;
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 != nullptr ? x11->display() : nullptr;
    if (display == nullptr) {
        return;
    }
    windowId_ = static_cast<unsigned long>(window.winId());
    // Qt shares this connection and set its own event mask on the window: add to it, never replace.
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, windowId_, &attributes) == 0) {
        return;
    }
    XSelectInput(display, windowId_, attributes.your_event_mask | VisibilityChangeMask);
    XFlush(display);
    QCoreApplication::instance()->installNativeEventFilter(this);
    active_ = true;
}

ZelkWindowOcclusionWatcher::~ZelkWindowOcclusionWatcher() {
    if (active_ && QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

bool ZelkWindowOcclusionWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || message == nullptr) {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_VISIBILITY_NOTIFY) {
        return false;
    }
    const auto* visibility = static_cast<const xcb_visibility_notify_event_t*>(message);
    if (visibility->window != windowId_) {
        return false;
    }
    const bool obscured = visibility->state == XCB_VISIBILITY_FULLY_OBSCURED;
    if (obscured != obscured_) {
        obscured_ = obscured;
        emit obscuredChanged();
    }
    // Qt has no use of its own for these events; let it see them anyway.
    return false;
}

} // namespace zelk::ui
