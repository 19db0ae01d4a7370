#pragma once

#include <expected>
#include <optional>
#include <string>

#include "ZelkPlatform/Desktop/DesktopError.hpp"

// What the X display named by DISPLAY lets a client do. Each probe opens its own short-lived
// connection through the installed desktop services (DesktopInput.hpp), so it is safe from any
// thread and reflects the display as it is now.
namespace zelk::platform {

struct DisplayFeatures {
    bool record = false; // the RECORD extension: watching key presses system-wide
    bool xtest = false;  // the XTEST extension: synthesizing keys
    // The running window manager's own name ("Openbox", "Xfwm4"), from the window that
    // _NET_SUPPORTING_WM_CHECK names; nullopt without one, or when its check window is stale.
    std::optional<std::string> windowManager;
};

// Why there is no answer: no desktop services in this program, DISPLAY unset, or the server
// unreachable or refusing us.
std::expected<DisplayFeatures, DesktopError> probeDisplayFeatures();
// nullopt for every such reason (a Wayland session without Xwayland as well).
std::optional<DisplayFeatures> probeDisplay();

} // namespace zelk::platform
