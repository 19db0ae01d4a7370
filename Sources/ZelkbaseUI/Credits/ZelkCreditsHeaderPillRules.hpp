#pragma once

#include <string>

#include "Zelkbase/Localization/ZelkLanguage.hpp"
#include "ZelkbaseUI/Credits/ZelkCreditsViewInput.hpp"

namespace zelk::ui {

// What the credits pill shows for one reading of the store. Colours are glass token names.
struct ZelkCreditsHeaderPillAppearance {
    std::string label;
    std::string tooltip;
    std::string dotTint;
    std::string borderTint;     // borderSubtle, warning or danger
    double borderOpacity = 1;   // of the border tint
    bool showsWarningSymbol = false;
    std::string warningTint;    // danger when critical, else warning

    static ZelkCreditsHeaderPillAppearance make(const ZelkCreditsViewInput& input, ZelkLanguage language);
};

} // namespace zelk::ui
