#pragma once

#include <optional>
#include <string>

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
// layout it started with. True when a whole new keyboard description arrived (a new layout), not
// just a change of some keys.
bool refreshKeyboardMapping(void* display);
// Asks the server to report layout changes to the connection, which it does not by default.
void watchKeyboardMapping(void* display);

// The text a key press types, as applications read it: the key, with the modifier and group
// state of the moment, through the connection's keymap (control characters included), in UTF-8.
// `symbol`, when given, receives the key's symbol. Reads the keymap the way Xlib's own lookups
// do, with no input method: the built-in one would parse the locale's whole compose table,
// hundreds of kilobytes per connection, for sequences these readers never compose.
std::string typedText(void* display, unsigned int keycode, unsigned int state, unsigned long* symbol = nullptr);

// The character a key symbol stands for, in UTF-8; empty for symbols that type nothing.
std::string symbolText(unsigned long symbol);

} // namespace zelk::platform::x11
