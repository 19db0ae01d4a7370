#pragma once

#include <memory>
#include <optional>

namespace zelk::platform {
class HotkeyBackend;
class KeyboardEventSource;
class KeySynthesizer;
class Pasteboard;
} // namespace zelk::platform

// Shared by the X11 implementations of the platform layer. Connections are passed opaquely
// (an Xlib Display*) so that Xlib stays out of headers.
namespace zelk::platform::x11 {

// Xlib's default error handler ends the process, which a library must never do; this one
// records each error for its connection, so a request can be checked by syncing and asking for
// the errors since its serial.

// Installs the recording handler once per process. Safe to call from any thread.
void installErrorRecorder();

// The code of the first error recorded for `display` with a serial at or after `fromSerial`. Every record for
// that connection is dropped. Call after XSync so that the replies are in.
std::optional<int> takeErrors(const void* display, unsigned long fromSerial);

// Drops whatever is recorded for a connection about to be closed.
void forgetConnection(const void* display);

// Reads the connection's pending events for keymap changes. Xlib updates its cached keymap only
// from events it reads, so a connection that never reads would keep translating keys by the
// layout it started with.
void refreshKeyboardMapping(void* display);
// Asks the server to report layout changes to the connection, which it does not by default.
void watchKeyboardMapping(void* display);

// The X11 implementations, each defined beside its class; DesktopInput's factories call them.
std::unique_ptr<KeyboardEventSource> newKeyboardEventSource();
std::unique_ptr<KeySynthesizer> newKeySynthesizer();
std::unique_ptr<HotkeyBackend> newHotkeyBackend();
std::unique_ptr<Pasteboard> newPasteboard();

} // namespace zelk::platform::x11
