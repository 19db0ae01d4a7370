#pragma once

#include <memory>

#include "ZelkPlatform/Desktop/HotkeyBackend.hpp"
#include "ZelkPlatform/Desktop/KeySynthesizer.hpp"
#include "ZelkPlatform/Desktop/KeyboardEventSource.hpp"
#include "ZelkPlatform/Desktop/Pasteboard.hpp"

// The one place that decides which implementation of the desktop input services runs: the X11
// ones (RECORD, XTEST, XGrabKey, the CLIPBOARD selection). Each opens its own connection to the
// display named by DISPLAY when it is first needed.
namespace zelk::platform {

std::unique_ptr<KeyboardEventSource> makeKeyboardEventSource();
std::unique_ptr<KeySynthesizer> makeKeySynthesizer();
std::unique_ptr<HotkeyBackend> makeHotkeyBackend();
// The GUI gives the expander its toolkit's clipboard instead; this one owns the selection itself.
std::unique_ptr<Pasteboard> makeSystemPasteboard();

} // namespace zelk::platform
