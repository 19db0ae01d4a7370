#include "Support/X11Desktop.hpp"

#include "ZelkPlatform/Desktop/DesktopInputX11.hpp"

// After gtest (in the header): Xlib's macros would break its headers.
#include <X11/Xlib.h>

namespace zelk::testing {
namespace {

class X11DesktopEnvironment final : public ::testing::Environment {
  public:
    void SetUp() override { platform::setDesktopInput(platform::x11::desktopInput()); }
    void TearDown() override { platform::setDesktopInput(nullptr); }
};

// gtest owns the environment.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new X11DesktopEnvironment);

} // namespace

bool anotherClientCanGrab(unsigned int modifiers, unsigned long keysym) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    static bool refused = false;
    refused = false;
    auto* previous = XSetErrorHandler([](Display*, XErrorEvent* error) {
        refused = refused || error->error_code == BadAccess;
        return 0;
    });
    const KeyCode key = XKeysymToKeycode(display, keysym);
    const Window root = DefaultRootWindow(display);
    XGrabKey(display, key, modifiers, root, False, GrabModeAsync, GrabModeAsync);
    XSync(display, False);
    XUngrabKey(display, key, modifiers, root);
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return !refused;
}

DeafSelectionOwner::DeafSelectionOwner(std::initializer_list<const char*> selections)
    : display_(XOpenDisplay(nullptr)), selections_(selections.begin(), selections.end()) {
    auto* display = static_cast<Display*>(display_);
    if (display == nullptr) {
        return;
    }
    window_ = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    retake();
}

DeafSelectionOwner::~DeafSelectionOwner() {
    if (display_ != nullptr) {
        XCloseDisplay(static_cast<Display*>(display_));
    }
}

bool DeafSelectionOwner::retake() {
    auto* display = static_cast<Display*>(display_);
    if (display == nullptr) {
        return false;
    }
    ownsAll_ = true;
    for (const std::string& name : selections_) {
        const Atom selection = XInternAtom(display, name.c_str(), False);
        XSetSelectionOwner(display, selection, window_, CurrentTime);
        ownsAll_ = ownsAll_ && XGetSelectionOwner(display, selection) == window_;
    }
    XSync(display, False);
    return ownsAll_;
}

bool keyboardIsFree() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    const int status =
        XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    XUngrabKeyboard(display, CurrentTime);
    XCloseDisplay(display);
    return status == GrabSuccess;
}

} // namespace zelk::testing

// LeakSanitizer's hook for suppressions built into the program. libXtst frees a recording's
// state only when the server ends the recording; a server that was killed never does, so
// the tests that kill one would report those bytes as ours.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:XRecordEnableContextAsync\n";
}
