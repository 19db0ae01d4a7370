#include "ZelkbaseUI/Credits/ZelkCreditsHeaderPillUIState.hpp"

#include "ZelkbaseUI/Credits/ZelkCreditsHeaderPillRules.hpp"

namespace zelk::ui {

ZelkCreditsHeaderPillUIState::ZelkCreditsHeaderPillUIState(QObject* parent) : ZelkLanguageAwareUIState(parent) {
    connect(this, &ZelkLanguageAwareUIState::languageRevisionChanged, this,
            &ZelkCreditsHeaderPillUIState::appearanceChanged);
    connect(this, &ZelkLanguageAwareUIState::languageChanged, this, &ZelkCreditsHeaderPillUIState::appearanceChanged);
}

void ZelkCreditsHeaderPillUIState::setAccount(ZelkCreditsAccountModel* account) {
    if (account_ == account) {
        return;
    }
    disconnect(accountConnection_);
    disconnect(accountGone_);
    account_ = account;
    if (account_) {
        accountGone_ = connect(account_, &QObject::destroyed, this, [this] {
            account_ = nullptr;
            Q_EMIT accountChanged();
        });
        accountConnection_ = connect(account_, &ZelkCreditsAccountModel::changed, this,
                                     &ZelkCreditsHeaderPillUIState::appearanceChanged);
    }
    Q_EMIT accountChanged();
    Q_EMIT appearanceChanged();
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
