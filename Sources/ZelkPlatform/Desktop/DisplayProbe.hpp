#pragma once

#include <optional>

// What the X display named by DISPLAY lets a client do. Each probe opens its own short-lived
// connection, so it is safe from any thread and reflects the display as it is now.
namespace zelk::platform {

struct DisplayFeatures {
    bool record = false; // the RECORD extension: watching key presses system-wide
    bool xtest = false;  // the XTEST extension: synthesizing keys
};

// nullopt when no X display can be reached (DISPLAY unset, a Wayland session without Xwayland,
// or the server refusing us).
std::optional<DisplayFeatures> probeDisplay();

} // namespace zelk::platform
