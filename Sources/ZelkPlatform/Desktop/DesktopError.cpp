#include "ZelkPlatform/Desktop/DesktopError.hpp"

#include <utility>

namespace zelk::platform {

DesktopError::DesktopError(Kind kind, std::string display, std::string description)
    : kind_(kind), display_(std::move(display)), description_(std::move(description)) {}

DesktopError DesktopError::unavailable() {
    return {Kind::unavailable, {}, "this program has no desktop input services (it is built without X11)"};
}

DesktopError DesktopError::noDisplay() {
    return {Kind::noDisplay, {}, "cannot open an X display: DISPLAY is not set"};
}

DesktopError DesktopError::cannotOpen(std::string display, const std::string& cause) {
    std::string text = "cannot open X display " + display + ": " + cause;
    return {Kind::cannotOpen, std::move(display), std::move(text)};
}

DesktopError DesktopError::missingExtension(std::string display, const std::string& extension) {
    std::string text = "display " + display + " lacks the " + extension + " extension";
    return {Kind::missingExtension, std::move(display), std::move(text)};
}

DesktopError DesktopError::connectionLost(std::string display, const std::string& cause) {
    std::string text = "lost the connection to X display " + display + ": " + cause;
    return {Kind::connectionLost, std::move(display), std::move(text)};
}

DesktopError DesktopError::setupFailed(const std::string& what, const std::string& cause) {
    return {Kind::setupFailed, {}, "cannot " + what + ": " + cause};
}

} // namespace zelk::platform
