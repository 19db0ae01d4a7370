#include "ZelkbaseUI/Chrome/ZelkX11WindowHints.hpp"

#include <array>
#include <vector>

// Qt first: Xlib defines macros (Bool, Status, None) that Qt's headers refuse to follow.
#include <QGuiApplication>
#include <QPointF>
#include <QRegion>
#include <QWindow>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

namespace zelk::ui::ZelkX11WindowHints {

namespace {

Display* qtDisplay() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

constexpr long netWmStateAdd = 1;
constexpr long sourceApplication = 1;

void sendToRoot(Display* display, ::Window window, Atom type, const std::array<long, 5>& data) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    for (std::size_t i = 0; i < data.size(); ++i) {
        event.xclient.data.l[i] = data[i];
    }
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
}

} // namespace

bool isAvailable() {
    return qtDisplay() != nullptr;
}

void makeStickyAndAbove(QWindow& window) {
    Display* display = qtDisplay();
    if (!display) {
        return;
    }
    const auto id = static_cast<::Window>(window.winId());
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom sticky = XInternAtom(display, "_NET_WM_STATE_STICKY", False);
    const Atom above = XInternAtom(display, "_NET_WM_STATE_ABOVE", False);
    const Atom desktop = XInternAtom(display, "_NET_WM_DESKTOP", False);
    if (!window.isVisible()) {
        // Read when the window is mapped; Qt merges its own states into what it finds here.
        const std::array<Atom, 2> states{sticky, above};
        XChangeProperty(display, id, state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(states.data()),
                        static_cast<int>(states.size()));
        const long allDesktops = 0xFFFFFFFF;
        XChangeProperty(display, id, desktop, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&allDesktops), 1);
    } else {
        sendToRoot(
            display, id, state,
            {netWmStateAdd, static_cast<long>(sticky), static_cast<long>(above), sourceApplication, 0});
        sendToRoot(display, id, desktop, {0xFFFFFFFF, sourceApplication, 0, 0, 0});
    }
    XFlush(display);
}

std::optional<std::uint32_t> currentServerTime() {
    if (!qtDisplay()) {
        return std::nullopt;
    }
    // Qt's connection delivers its events to Qt; a private one lets us wait for ours. It is asked at
    // every palette opening, so the connection and its window are made once and kept: connecting
    // anew cost more than the round trip itself. Only the main thread asks.
    struct TimeProbe {
        Display* display = nullptr;
        ::Window window = 0;
        Atom name = 0;
    };
    static TimeProbe probe;
    if (probe.display == nullptr) {
        probe.display = XOpenDisplay(nullptr);
        if (probe.display == nullptr) {
            return std::nullopt;
        }
        XSetWindowAttributes attributes{};
        attributes.event_mask = PropertyChangeMask;
        probe.window = XCreateWindow(probe.display, DefaultRootWindow(probe.display), 0, 0, 1, 1, 0, 0,
                                     InputOnly, CopyFromParent, CWEventMask, &attributes);
        probe.name = XInternAtom(probe.display, "_ZELK_TIME_PROBE", False);
    }
    XChangeProperty(probe.display, probe.window, probe.name, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event{};
    XWindowEvent(probe.display, probe.window, PropertyChangeMask, &event);
    return static_cast<std::uint32_t>(event.xproperty.time);
}

void activate(QWindow& window, std::uint32_t timestamp) {
    Display* display = qtDisplay();
    if (!display) {
        return;
    }
    const auto id = static_cast<::Window>(window.winId());
    const long userTime = timestamp;
    XChangeProperty(display, id, XInternAtom(display, "_NET_WM_USER_TIME", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&userTime), 1);
    sendToRoot(display, id, XInternAtom(display, "_NET_ACTIVE_WINDOW", False),
               {sourceApplication, static_cast<long>(timestamp), 0, 0, 0});
    XFlush(display);
}

bool holdsInputFocus(const QWindow& window) {
    Display* display = qtDisplay();
    if (display == nullptr) {
        return true;
    }
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus == static_cast<::Window>(window.winId());
}

bool startMoveFrom(QWindow& window, QPointF pressedAt) {
    Display* display = qtDisplay();
    if (display == nullptr) {
        return false;
    }
    const Atom moveResize = XInternAtom(display, "_NET_WM_MOVERESIZE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    bool supported = false;
    if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_SUPPORTED", False), 0,
                           4096, False, XA_ATOM, &type, &format, &count, &after, &data) == Success &&
        data != nullptr) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !supported; ++i) {
            supported = atoms[i] == moveResize;
        }
    }
    if (data != nullptr) {
        XFree(data);
    }
    if (!supported) {
        return false;
    }
    constexpr long moveDirection = 8; // _NET_WM_MOVERESIZE_MOVE
    constexpr long firstButton = 1;
    const QPointF native = pressedAt * window.devicePixelRatio();
    // The press's implicit grab is ours; the window manager takes the pointer only once it is let go.
    XUngrabPointer(display, CurrentTime);
    sendToRoot(display, static_cast<::Window>(window.winId()), moveResize,
               {static_cast<long>(native.x()), static_cast<long>(native.y()), moveDirection, firstButton,
                sourceApplication});
    XFlush(display);
    return true;
}

void setInputRegion(QWindow& window, const QRegion& region) {
    Display* display = qtDisplay();
    if (display == nullptr) {
        return;
    }
    const auto id = static_cast<::Window>(window.winId());
    if (region.isEmpty()) {
        XShapeCombineMask(display, id, ShapeInput, 0, 0, None, ShapeSet);
    } else {
        std::vector<XRectangle> rectangles;
        rectangles.reserve(static_cast<std::size_t>(region.rectCount()));
        for (const QRect& r : region) {
            rectangles.push_back({static_cast<short>(r.x()), static_cast<short>(r.y()),
                                  static_cast<unsigned short>(r.width()),
                                  static_cast<unsigned short>(r.height())});
        }
        XShapeCombineRectangles(display, id, ShapeInput, 0, 0, rectangles.data(),
                                static_cast<int>(rectangles.size()), ShapeSet, YXBanded);
    }
    XFlush(display);
}

} // namespace zelk::ui::ZelkX11WindowHints
