#include "ZelkbaseUI/Credits/ZelkCreditsWalletRules.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "Zelkbase/Localization/ZelkText.hpp"
#include "ZelkbaseUI/Credits/ZelkCreditsUIFormatter.hpp"

namespace zelk::ui {

std::string zelkCreditsDollarText(std::int64_t availableMicros) {
    double dollars = static_cast<double>(availableMicros) / 1'000'000.0;
    if (!std::isfinite(dollars) || dollars < 0) {
        dollars = 0;
    }
    return fmt::format("≈ ${:.2f}", dollars);
}

ZelkCreditsWalletAppearance ZelkCreditsWalletAppearance::make(const ZelkCreditsViewInput& input,
                                                              ZelkLanguage language) {
    ZelkCreditsWalletAppearance out;
    out.healthTint = zelkCreditsHealthTint(input.health);
    out.showsPortalLinks = input.allowsExternalPortalLinks;
    if (input.state.lastError && !input.state.lastError->empty()) {
        out.errorText = *input.state.lastError;
    }
    const auto& profile = input.state.profile;
    out.connected = input.state.isSignedIn && profile.has_value();
    if (!out.connected) {
        return out;
    }
    const double unit = static_cast<double>(std::max<std::int64_t>(profile->creditUnitMicros, 1));
    const std::string unitText = zelkText("cr", "kr", std::nullopt, language);
    out.balanceText =
        ZelkCreditsUIFormatter::formatCredits(static_cast<double>(profile->availableMicros) / unit, language) + " " +
        unitText;
    out.dollarText = zelkCreditsDollarText(profile->availableMicros);
    out.email = profile->email.value_or("");
    if (profile->heldMicros >= 1) {
        out.heldText = "· " + zelkText("Held", "Bloke", std::nullopt, language) + ": " +
                       ZelkCreditsUIFormatter::formatCredits(static_cast<double>(profile->heldMicros) / unit, language);
    }
    return out;
}

} // namespace zelk::ui
