#pragma once

#include <vector>

#include "ZelkPlatform/Desktop/HotkeyBackend.hpp"

namespace zelkora {

// The floating window that shows the palette, as the controller drives it. The view layer
// implements it; the panel builds its content afresh on every show. When the panel closes by
// itself (Escape, losing the focus) it calls LaunchController::paletteDidDismiss().
class PalettePanel {
  public:
    virtual ~PalettePanel() = default;

    // Centred on the screen under the pointer, raised, and given the keyboard focus.
    virtual void show() = 0;
    virtual void hide() = 0;
    // The panel is the application's active (key) window.
    virtual bool isKeyWindow() const = 0;
    // The key window, and the one the display server now sends the keyboard to: keys typed from
    // here on reach the panel. Slower to ask than isKeyWindow().
    virtual bool receivesKeyboard() const { return isKeyWindow(); }
    // The search field holds a non-empty text selection.
    virtual bool hasTextSelection() const = 0;
    // Keys typed before the panel had the focus, pressed and released in it now as though typed
    // there: the field, the key monitor and the panel's own keys take them. Once one of them
    // hides the panel, the rest are dropped.
    virtual void typeKeys(const std::vector<zelk::platform::HeldKey>& keys) = 0;
    // Keys that arrived together may reach the field a moment later, as one edit; this hands
    // them to it now, for whatever must see the field as typed so far.
    virtual void flushTypedText() {}
};

} // namespace zelkora
