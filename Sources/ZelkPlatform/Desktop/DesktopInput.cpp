#include "ZelkPlatform/Desktop/DesktopInput.hpp"

namespace zelk::platform::x11 {
// Defined beside each X11 implementation.
std::unique_ptr<KeyboardEventSource> newKeyboardEventSource();
std::unique_ptr<KeySynthesizer> newKeySynthesizer();
std::unique_ptr<HotkeyBackend> newHotkeyBackend();
std::unique_ptr<Pasteboard> newPasteboard();
} // namespace zelk::platform::x11

namespace zelk::platform {

std::unique_ptr<KeyboardEventSource> makeKeyboardEventSource() {
    return x11::newKeyboardEventSource();
}
std::unique_ptr<KeySynthesizer> makeKeySynthesizer() {
    return x11::newKeySynthesizer();
}
std::unique_ptr<HotkeyBackend> makeHotkeyBackend() {
    return x11::newHotkeyBackend();
}
std::unique_ptr<Pasteboard> makeSystemPasteboard() {
    return x11::newPasteboard();
}

} // namespace zelk::platform
