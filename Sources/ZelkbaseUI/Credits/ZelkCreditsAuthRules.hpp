#pragma once

#include <string>

#include "Zelkbase/Localization/ZelkLanguage.hpp"
#include "ZelkbaseUI/Credits/ZelkCreditsViewInput.hpp"

namespace zelk::ui {

// What the sign-in block shows for one reading of the store and its own expanded state.
struct ZelkCreditsAuthAppearance {
    bool signedIn = false;
    // The sign-in group: always signed out, and under "Switch Account" when expanded.
    bool showsAuthButtons = false;
    bool browserButtonEnabled = true;
    // A browser sign-in is running: a spinner instead of the browser symbol.
    bool browserSpinner = false;
    bool showsPendingRow = false;
    std::string pendingText;
    // The address "Open Browser" opens; empty hides the button.
    std::string openBrowserURL;
    bool showsDeviceCode = false;
    std::string userCode;
    // The device approval page: the complete address when it is https, else the plain one when
    // it is; empty hides the button.
    std::string deviceOpenURL;
    bool deviceCodeButtonEnabled = true;
    std::string manualTokenPlaceholder;

    static ZelkCreditsAuthAppearance make(const ZelkCreditsViewInput& input, bool showReconnectOptions,
                                          ZelkLanguage language);
};

// The connection code may be saved once it holds more than white space.
bool zelkCreditsCanSaveManualToken(std::string_view input);

} // namespace zelk::ui
