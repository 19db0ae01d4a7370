#include "ZelkbaseUI/Credits/ZelkCreditsHeaderPillRules.hpp"

#include "Zelkbase/Localization/ZelkText.hpp"
#include "ZelkbaseUI/Credits/ZelkCreditsUIFormatter.hpp"

namespace zelk::ui {

ZelkCreditsHeaderPillAppearance ZelkCreditsHeaderPillAppearance::make(const ZelkCreditsViewInput& input,
                                                                       ZelkLanguage language) {
    auto t = [language](const std::string& en, const std::string& tr) {
        return zelkText(en, tr, std::nullopt, language);
    };
    ZelkCreditsHeaderPillAppearance out;
    const auto& state = input.state;
    const std::string host = zelkCreditsPortalHost();
    if (state.isSignedIn && state.profile) {
        const std::string balance = ZelkCreditsUIFormatter::formatCredits(state.profile->creditsAvailable(), language) +
                                    " " + t("cr", "kr");
        out.label = balance;
        const std::string identity =
            state.profile->email && !state.profile->email->empty() ? *state.profile->email : host;
        out.tooltip = balance + " · " + identity;
        if (!input.budgetWarnings.empty()) {
            out.tooltip += " — " + input.budgetWarnings.front().message;
        }
    } else {
        out.label = t("Credits", "Kredi");
        out.tooltip = t("Connect your " + host + " shared credits wallet", host + " ortak kredi cüzdanınızı bağlayın");
    }
    out.dotTint = zelkCreditsHealthTint(input.health);
    switch (input.health) {
    case ZelkCreditsHealthStatus::warning:
        out.borderTint = "warning";
        out.borderOpacity = 0.55;
        break;
    case ZelkCreditsHealthStatus::critical:
        out.borderTint = "danger";
        out.borderOpacity = 0.65;
        break;
    default:
        out.borderTint = "borderSubtle";
        out.borderOpacity = 1;
        break;
    }
    const bool attention = (state.profile && state.profile->lowBalance) || !input.budgetWarnings.empty() ||
                           input.health == ZelkCreditsHealthStatus::warning ||
                           input.health == ZelkCreditsHealthStatus::critical;
    out.showsWarningSymbol = state.isSignedIn && attention;
    out.warningTint = input.health == ZelkCreditsHealthStatus::critical ? "danger" : "warning";
    return out;
}

} // namespace zelk::ui
