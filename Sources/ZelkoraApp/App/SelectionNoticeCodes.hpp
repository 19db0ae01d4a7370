#pragma once

#include <cstdint>

namespace zelkora {

// How the X server marks the notice that a selection changed owner (the X Fixes extension's
// first event) and the atoms of the two selections text fields paste from. All zero where the
// display has no such extension.
struct SelectionNoticeCodes {
    int selectionNotify = 0;
    std::uint32_t clipboard = 0;
    std::uint32_t primary = 0;
};

// Asked over an open Xlib connection (a Display*); Xlib's names stay out of the Qt sources.
SelectionNoticeCodes querySelectionNoticeCodes(void* display);

} // namespace zelkora
