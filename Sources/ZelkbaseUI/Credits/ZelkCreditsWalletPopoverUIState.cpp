#include "ZelkbaseUI/Credits/ZelkCreditsWalletPopoverUIState.hpp"

#include "ZelkbaseUI/Credits/ZelkCreditsWalletRules.hpp"

namespace zelk::ui {

ZelkCreditsWalletPopoverUIState::ZelkCreditsWalletPopoverUIState(QObject* parent) : ZelkLanguageAwareUIState(parent) {
    relayLanguageChanges(&ZelkCreditsWalletPopoverUIState::appearanceChanged);
}

void ZelkCreditsWalletPopoverUIState::setAccount(ZelkCreditsAccountModel* account) {
    account_.bind(this, account, &ZelkCreditsWalletPopoverUIState::accountChanged,
                  &ZelkCreditsWalletPopoverUIState::appearanceChanged);
}

QVariantMap ZelkCreditsWalletPopoverUIState::appearance() const {
    if (!account_) {
        return {};
    }
    const auto input = ZelkCreditsViewInput::from(account_->store());
    const auto look = ZelkCreditsWalletAppearance::make(input, effectiveLanguage());
    return {{QStringLiteral("healthTint"), QString::fromStdString(look.healthTint)},
            {QStringLiteral("connected"), look.connected},
            {QStringLiteral("balanceText"), QString::fromStdString(look.balanceText)},
            {QStringLiteral("dollarText"), QString::fromStdString(look.dollarText)},
            {QStringLiteral("email"), QString::fromStdString(look.email)},
            {QStringLiteral("heldText"), QString::fromStdString(look.heldText)},
            {QStringLiteral("showsPortalLinks"), look.showsPortalLinks},
            {QStringLiteral("errorText"), QString::fromStdString(look.errorText)},
            {QStringLiteral("isRefreshing"), input.state.isRefreshing}};
}

void ZelkCreditsWalletPopoverUIState::appeared() {
    if (account_) {
        account_->refreshIfStale(300);
    }
}

void ZelkCreditsWalletPopoverUIState::refresh() {
    if (account_ && !account_->isRefreshing()) {
        account_->refresh();
    }
}

void ZelkCreditsWalletPopoverUIState::signOut() {
    if (account_) {
        account_->signOut();
    }
}

void ZelkCreditsWalletPopoverUIState::openTopUpPage() {
    if (account_) {
        account_->openTopUpPageIn(languageCode());
    }
}

void ZelkCreditsWalletPopoverUIState::openBudgetsPage() {
    if (account_) {
        account_->openBudgetsPageIn(languageCode());
    }
}

} // namespace zelk::ui
