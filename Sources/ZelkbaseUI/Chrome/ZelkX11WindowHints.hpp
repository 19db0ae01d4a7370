#pragma once

#include <cstdint>
#include <optional>

class QPointF;
class QRegion;
class QWindow;

namespace zelk::ui::ZelkX11WindowHints {

// True when the application runs on the X11 platform (not offscreen or Wayland).
bool isAvailable();

// Marks a window as sticky (on every desktop) and above others, before and after it is mapped, so
// the window manager keeps it there. Does nothing off X11.
void makeStickyAndAbove(QWindow& window);

// The X server's time now, read through a property change on a private connection; none off X11.
std::optional<std::uint32_t> currentServerTime();

// Asks the window manager to activate `window` as the result of a user event at `timestamp`, so
// focus-stealing prevention sees a fresh request, not an old one. Does nothing off X11.
void activate(QWindow& window, std::uint32_t timestamp);

// True when the X server sends the keyboard to `window`. The toolkit may count a window active
// before the server has moved the focus to it; until the server has, keys typed go to the window
// that had the focus. Always true off X11, where the toolkit's word is all there is.
bool holdsInputFocus(const QWindow& window);

// Limits where the window takes the pointer to `region` (window coordinates; the X Shape
// extension's input region): presses elsewhere go to whatever lies below. An empty region gives
// the whole window back its input. Does nothing off X11.
void setInputRegion(QWindow& window, const QRegion& region);
// Hands a move of `window` to the window manager as though the pointer had been pressed at
// `pressedAt` (global coordinates): the point pressed stays under the pointer, however far it went
// before the move was asked for. False off X11 or when the window manager offers no such move.
bool startMoveFrom(QWindow& window, QPointF pressedAt);

} // namespace zelk::ui::ZelkX11WindowHints
