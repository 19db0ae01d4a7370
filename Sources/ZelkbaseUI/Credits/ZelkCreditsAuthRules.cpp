#include "ZelkbaseUI/Credits/ZelkCreditsAuthRules.hpp"

#include "Zelkbase/Localization/ZelkText.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"

namespace zelk::ui {

ZelkCreditsAuthAppearance ZelkCreditsAuthAppearance::make(const ZelkCreditsViewInput& input,
                                                          bool showReconnectOptions, ZelkLanguage language) {
    auto t = [language](const std::string& en, const std::string& tr) {
        return zelkText(en, tr, std::nullopt, language);
    };
    const auto& state = input.state;
    ZelkCreditsAuthAppearance out;
    out.signedIn = state.isSignedIn;
    out.showsAuthButtons = !state.isSignedIn || showReconnectOptions;
    out.browserButtonEnabled = !state.isSigningIn;
    out.deviceCodeButtonEnabled = !state.isSigningIn;
    const bool device = state.pendingDeviceSignIn.has_value();
    out.browserSpinner = state.isSigningIn && !device;
    out.showsPendingRow = state.isSigningIn;
    if (state.isSigningIn) {
        out.pendingText = device ? t("Waiting for device approval in browser…", "Tarayıcıda cihaz onayı bekleniyor…")
                                 : t("Complete sign-in in your browser…", "Tarayıcıda oturum açmayı tamamlayın…");
        if (!device && state.pendingConnectURL && zelkCreditsIsOpenableServerURL(*state.pendingConnectURL)) {
            out.openBrowserURL = *state.pendingConnectURL;
        }
    }
    if (device) {
        out.showsDeviceCode = true;
        out.userCode = state.pendingDeviceSignIn->userCode;
        for (const auto* candidate :
             {&state.pendingDeviceSignIn->verificationURIComplete, &state.pendingDeviceSignIn->verificationURI}) {
            if (zelkCreditsIsOpenableServerURL(*candidate)) {
                out.deviceOpenURL = *candidate;
                break;
            }
        }
    }
    const std::string host = zelkCreditsPortalHost();
    const std::string prefix(zelkCreditsConnectionTokenPrefix);
    out.manualTokenPlaceholder = t("Paste " + host + " connection code (" + prefix + "…)…",
                                   host + " bağlantı kodunu yapıştırın (" + prefix + "…)…");
    return out;
}

bool zelkCreditsCanSaveManualToken(std::string_view input) {
    return !unicode::trimWhitespaceAndNewlines(input).empty();
}

} // namespace zelk::ui
