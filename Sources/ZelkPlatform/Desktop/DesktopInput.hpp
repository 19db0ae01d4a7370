#pragma once

#include <expected>
#include <memory>

#include "ZelkPlatform/Desktop/DesktopError.hpp"
#include "ZelkPlatform/Desktop/DisplayProbe.hpp"
#include "ZelkPlatform/Desktop/HotkeyBackend.hpp"
#include "ZelkPlatform/Desktop/KeySynthesizer.hpp"
#include "ZelkPlatform/Desktop/KeyboardEventSource.hpp"
#include "ZelkPlatform/Desktop/Pasteboard.hpp"

// The one place that decides which implementation of the desktop input services runs. A program
// that links a desktop's services installs them once at start (the app and the X11 tests install
// the X11 ones, see DesktopInputX11.hpp); without that every factory fails with
// DesktopError::unavailable, which is how zelkora-cli gets by without loading any X11 library.
namespace zelk::platform {

template <typename Service> using DesktopResult = std::expected<std::unique_ptr<Service>, DesktopError>;

// Opens the services of one kind of desktop. Each service opens its own connection, so a failure
// is known when it is made: a factory returns a working service or the reason there is none.
class DesktopInput {
  public:
    virtual ~DesktopInput() = default;

    virtual DesktopResult<KeyboardEventSource> makeKeyboardEventSource() = 0;
    virtual DesktopResult<KeySynthesizer> makeKeySynthesizer() = 0;
    virtual DesktopResult<HotkeyBackend> makeHotkeyBackend() = 0;
    virtual DesktopResult<Pasteboard> makeSystemPasteboard() = 0;
    // The selection a middle-button click pastes, where the desktop has one.
    virtual DesktopResult<Pasteboard> makePrimarySelection() {
        return std::unexpected(DesktopError::unavailable());
    }
    // What the display lets a client do, from a short-lived connection of its own.
    virtual std::expected<DisplayFeatures, DesktopError> probeDisplay() = 0;
};

// The process-wide services; nullptr restores "none". Thread-safe.
void setDesktopInput(std::shared_ptr<DesktopInput> input);
std::shared_ptr<DesktopInput> desktopInput();

// Through the installed services.
DesktopResult<KeyboardEventSource> makeKeyboardEventSource();
DesktopResult<KeySynthesizer> makeKeySynthesizer();
DesktopResult<HotkeyBackend> makeHotkeyBackend();
// The GUI gives the expander its toolkit's clipboard instead; this one owns the selection itself.
DesktopResult<Pasteboard> makeSystemPasteboard();
DesktopResult<Pasteboard> makePrimarySelection();

} // namespace zelk::platform
