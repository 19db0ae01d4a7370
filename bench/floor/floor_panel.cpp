// The floor the palette is measured against: a minimal resident Qt Quick panel of the palette's size (680x460,
// frameless, on top, software scene graph) with a search field and eight text rows, shown on Alt+Space (an
// XGrabKey on the root window through Qt's own connection) and hidden on Escape. bench-app_latency starts it
// and measures it the same way as the app, in the same run, so the ratio of the two is the figure.
#include <QGuiApplication>
#include <QAbstractNativeEventFilter>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickView>
#include <QQuickWindow>
#include <QScreen>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

static const char* kQml = R"(
import QtQuick
Rectangle {
  color: "#2a2438"; radius: 14; focus: true
  Keys.onEscapePressed: view.hide()
  Rectangle { x: 16; y: 14; width: parent.width - 32; height: 40; radius: 8; color: "#3a3350"
    TextInput { id: field; anchors.fill: parent; anchors.margins: 10; color: "white"; font.pixelSize: 18; focus: true } }
  Column { x: 16; y: 66; spacing: 4
    Repeater { model: 8
      Rectangle { width: 648; height: 44; radius: 8; color: index === 0 ? "#4a4266" : "transparent"
        Text { x: 48; y: 4; text: "Result row " + index; color: "white"; font.pixelSize: 15 }
        Text { x: 48; y: 24; text: "/usr/share/applications/example" + index + ".desktop"; color: "#aaa"; font.pixelSize: 11 } } } }
})";

struct HotKey : QAbstractNativeEventFilter {
    QQuickView* view; xcb_keycode_t code;
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        auto* ev = static_cast<xcb_generic_event_t*>(message);
        if ((ev->response_type & 0x7f) == XCB_KEY_PRESS && reinterpret_cast<xcb_key_press_event_t*>(ev)->detail == code) {
            if (view->isVisible()) view->hide(); else { view->show(); view->raise(); view->requestActivate(); }
            return true;
        }
        return false;
    }
};

int main(int argc, char** argv) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    Display* dpy = x11->display();
    QQuickView view;
    view.setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    view.setColor(Qt::transparent);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setWidth(680); view.setHeight(460);
    view.engine()->rootContext()->setContextProperty("view", &view);
    QQmlComponent c(view.engine());
    c.setData(kQml, QUrl());
    view.setContent(QUrl(), &c, c.create());
    const QRect s = view.screen()->geometry();
    view.setPosition(s.x() + (s.width() - 680) / 2, s.y() + s.height() / 5);
    HotKey hk; hk.view = &view; hk.code = static_cast<xcb_keycode_t>(XKeysymToKeycode(dpy, XK_space));
    for (unsigned extra : {0u, unsigned(LockMask), unsigned(Mod2Mask), unsigned(LockMask | Mod2Mask)})
        XGrabKey(dpy, hk.code, Mod1Mask | extra, DefaultRootWindow(dpy), False, GrabModeAsync, GrabModeAsync);
    XFlush(dpy);
    app.installNativeEventFilter(&hk);
    return app.exec();
}
