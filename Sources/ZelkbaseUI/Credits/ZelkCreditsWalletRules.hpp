#pragma once

#include <cstdint>
#include <string>

#include "Zelkbase/Localization/ZelkLanguage.hpp"
#include "ZelkbaseUI/Credits/ZelkCreditsViewInput.hpp"

namespace zelk::ui {

// What the wallet popover shows for one reading of the store.
struct ZelkCreditsWalletAppearance {
    std::string healthTint;
    // The connected form: signed in with a loaded profile.
    bool connected = false;
    std::string balanceText; // "1,234 cr"
    std::string dollarText;  // "≈ $12.34"
    std::string email;       // empty: no e-mail line
    std::string heldText;    // empty: nothing held
    // Portal pages (top-up and usage) and their divider in the signed-out form; the store's
    // distribution channel decides.
    bool showsPortalLinks = false;
    std::string errorText; // empty: no error row

    static ZelkCreditsWalletAppearance make(const ZelkCreditsViewInput& input, ZelkLanguage language);
};

// "≈ $12.34": two decimals, no grouping, never negative, never from the process locale.
std::string zelkCreditsDollarText(std::int64_t availableMicros);

} // namespace zelk::ui
