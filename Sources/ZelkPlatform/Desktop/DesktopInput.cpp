#include "ZelkPlatform/Desktop/DesktopInput.hpp"

#include "ZelkPlatform/Desktop/X11Support.hpp"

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
