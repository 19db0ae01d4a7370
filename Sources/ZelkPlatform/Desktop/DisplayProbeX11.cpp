#include "ZelkPlatform/Desktop/DesktopInputX11.hpp"
#include "ZelkPlatform/Desktop/X11Connection.hpp"
#include "ZelkPlatform/Desktop/X11Support.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace zelk::platform::x11 {
namespace {

// The window a property of `window` names, or None.
::Window windowProperty(Display* display, ::Window window, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    ::Window found = None;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr) {
        if (type == XA_WINDOW && format == 32 && count == 1) {
            found = static_cast<::Window>(*reinterpret_cast<unsigned long*>(data));
        }
    }
    if (data != nullptr) {
        XFree(data);
    }
    return found;
}

// A window manager that has gone can leave its property on the root window behind: the check
// window counts only while it still exists and names itself.
std::optional<std::string> windowManagerName(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const ::Window root = DefaultRootWindow(display);
    const ::Window child = windowProperty(display, root, check);
    if (child == None) {
        return std::nullopt;
    }
    // A vanished window answers with BadWindow, which the process-wide recorder takes.
    installErrorRecorder();
    const unsigned long serial = NextRequest(display);
    const ::Window self = windowProperty(display, child, check);
    std::optional<std::string> name;
    if (self == child) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        const Atom wmName = XInternAtom(display, "_NET_WM_NAME", False);
        const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
        if (XGetWindowProperty(display, child, wmName, 0, 256, False, utf8, &type, &format, &count, &after,
                               &data) == Success &&
            data != nullptr && type == utf8 && format == 8 && count > 0) {
            name = std::string(reinterpret_cast<const char*>(data), count);
        }
        if (data != nullptr) {
            XFree(data);
        }
    }
    XSync(display, False);
    if (takeErrors(display, serial)) {
        return std::nullopt;
    }
    return name;
}

} // namespace

std::expected<DisplayFeatures, DesktopError> probeDisplay() {
    auto connection = X11Connection::open();
    if (!connection) {
        return std::unexpected(connection.error());
    }
    DisplayFeatures features;
    features.record = (*connection)->hasExtension("RECORD");
    features.xtest = (*connection)->hasExtension("XTEST");
    features.windowManager = windowManagerName(static_cast<Display*>((*connection)->display()));
    return features;
}

} // namespace zelk::platform::x11
