#include "ZelkbaseUI/Credits/ZelkCreditsHeaderPillUIState.hpp"

#include "ZelkbaseUI/Credits/ZelkCreditsHeaderPillRules.hpp"

namespace zelk::ui {

ZelkCreditsHeaderPillUIState::ZelkCreditsHeaderPillUIState(QObject* parent) : ZelkLanguageAwareUIState(parent) {
    relayLanguageChanges(&ZelkCreditsHeaderPillUIState::appearanceChanged);
}

void ZelkCreditsHeaderPillUIState::setAccount(ZelkCreditsAccountModel* account) {
    account_.bind(this, account, &ZelkCreditsHeaderPillUIState::accountChanged,
                  &ZelkCreditsHeaderPillUIState::appearanceChanged);
}

void ZelkCreditsHeaderPillUIState::setPopoverPresented(bool presented) {
    if (isPopoverPresented_ == presented) {
        return;
    }
    isPopoverPresented_ = presented;
    Q_EMIT popoverPresentedChanged();
}

QVariantMap ZelkCreditsHeaderPillUIState::appearance() const {
    if (!account_) {
        return {};
    }
    const auto look = ZelkCreditsHeaderPillAppearance::make(ZelkCreditsViewInput::from(account_->store()),
                                                            effectiveLanguage());
    return {{QStringLiteral("label"), QString::fromStdString(look.label)},
            {QStringLiteral("tooltip"), QString::fromStdString(look.tooltip)},
            {QStringLiteral("dotTint"), QString::fromStdString(look.dotTint)},
            {QStringLiteral("borderTint"), QString::fromStdString(look.borderTint)},
            {QStringLiteral("borderOpacity"), look.borderOpacity},
            {QStringLiteral("showsWarningSymbol"), look.showsWarningSymbol},
            {QStringLiteral("warningTint"), QString::fromStdString(look.warningTint)}};
}

void ZelkCreditsHeaderPillUIState::togglePopover() { setPopoverPresented(!isPopoverPresented_); }

void ZelkCreditsHeaderPillUIState::appeared() {
    if (account_) {
        account_->refreshIfStale(300);
    }
}

} // namespace zelk::ui
