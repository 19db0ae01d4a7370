#include "ZelkPlatform/Desktop/DisplayProbe.hpp"

#include <X11/Xlib.h>

namespace zelk::platform {
namespace {

bool offersExtension(Display* display, const char* name) {
    int opcode = 0;
    int firstEvent = 0;
    int firstError = 0;
    return XQueryExtension(display, name, &opcode, &firstEvent, &firstError) != 0;
}

} // namespace

std::optional<DisplayFeatures> probeDisplay() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return std::nullopt;
    }
    DisplayFeatures features;
    features.record = offersExtension(display, "RECORD");
    features.xtest = offersExtension(display, "XTEST");
    XCloseDisplay(display);
    return features;
}

} // namespace zelk::platform
