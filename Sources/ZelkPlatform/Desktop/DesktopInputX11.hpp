#pragma once

#include <memory>

#include "ZelkPlatform/Desktop/DesktopInput.hpp"

// The X11 desktop input services: RECORD, XTEST, XGrabKey and the CLIPBOARD selection, each on a
// connection of its own to the display named by DISPLAY. They build into the ZelkPlatformX11
// library, which only programs that open a display link.
namespace zelk::platform::x11 {

// What a program installs at start: setDesktopInput(x11::desktopInput()).
std::shared_ptr<DesktopInput> desktopInput();

DesktopResult<KeyboardEventSource> newKeyboardEventSource();
DesktopResult<KeySynthesizer> newKeySynthesizer();
DesktopResult<HotkeyBackend> newHotkeyBackend();
DesktopResult<Pasteboard> newPasteboard();
// The PRIMARY selection (what was last selected), which the middle button pastes.
DesktopResult<Pasteboard> newPrimarySelection();
std::expected<DisplayFeatures, DesktopError> probeDisplay();

} // namespace zelk::platform::x11
