#pragma once

#include <optional>
#include <string>

#include "Zelkbase/Localization/ZelkLanguage.hpp"

namespace zelkora {

// What the user is told when the desktop refused the global hot keys: which chord, who most
// likely holds it, how to free it and what opens the palette meanwhile.
struct HotkeyRefusals {
    bool palette = false;  // Alt+Space
    bool suiteHub = false; // Ctrl+Alt+Space
    // The running window manager's name: it is the usual holder of Alt+Space, which several of
    // them bind to their window menu.
    std::optional<std::string> windowManager;
    // Whether a tray host shows the icon, whose menu holds the palette's command.
    bool hasTrayHost = false;
};

// Empty when nothing was refused.
std::string describeHotkeyRefusals(const HotkeyRefusals& refusals, zelk::ZelkLanguage language);

} // namespace zelkora
