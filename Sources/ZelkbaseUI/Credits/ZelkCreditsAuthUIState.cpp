#include "ZelkbaseUI/Credits/ZelkCreditsAuthUIState.hpp"

#include <QClipboard>
#include <QGuiApplication>

#include "Zelkbase/Cloud/Credits/ZelkCreditsAccountStore.hpp"
#include "ZelkbaseUI/Credits/ZelkCreditsAuthRules.hpp"
#include "ZelkbaseUI/Credits/ZelkCreditsBrowser.hpp"
#include "ZelkbaseUI/Credits/ZelkCreditsMainThread.hpp"

namespace zelk::ui {
ZelkCreditsAuthUIState::ZelkCreditsAuthUIState(QObject* parent) : QObject(parent) {}

void ZelkCreditsAuthUIState::setAccount(ZelkCreditsAccountModel* account) {
    account_.bind(this, account, &ZelkCreditsAuthUIState::accountChanged, &ZelkCreditsAuthUIState::changed);
}

QString ZelkCreditsAuthUIState::language() const { return language_.code(); }

void ZelkCreditsAuthUIState::setLanguage(const QString& code) {
    if (language_.setCode(code)) {
        Q_EMIT changed();
    }
}

void ZelkCreditsAuthUIState::setManualTokenInput(const QString& text) {
    if (text != manualTokenInput_) {
        manualTokenInput_ = text;
        Q_EMIT changed();
    }
}

bool ZelkCreditsAuthUIState::canSaveManualToken() const {
    return zelkCreditsCanSaveManualToken(manualTokenInput_.toStdString());
}

QVariantMap ZelkCreditsAuthUIState::appearance() const {
    if (!account_) {
        return {};
    }
    const auto look = ZelkCreditsAuthAppearance::make(ZelkCreditsViewInput::from(account_->store()),
                                                      showReconnectOptions_, language_.value());
    auto text = [](const std::string& value) { return QString::fromStdString(value); };
    return {{QStringLiteral("signedIn"), look.signedIn},
            {QStringLiteral("showsAuthButtons"), look.showsAuthButtons},
            {QStringLiteral("browserButtonEnabled"), look.browserButtonEnabled},
            {QStringLiteral("browserSpinner"), look.browserSpinner},
            {QStringLiteral("showsPendingRow"), look.showsPendingRow},
            {QStringLiteral("pendingText"), text(look.pendingText)},
            {QStringLiteral("openBrowserURL"), text(look.openBrowserURL)},
            {QStringLiteral("showsDeviceCode"), look.showsDeviceCode},
            {QStringLiteral("userCode"), text(look.userCode)},
            {QStringLiteral("deviceOpenURL"), text(look.deviceOpenURL)},
            {QStringLiteral("deviceCodeButtonEnabled"), look.deviceCodeButtonEnabled},
            {QStringLiteral("manualTokenPlaceholder"), text(look.manualTokenPlaceholder)}};
}

void ZelkCreditsAuthUIState::toggleReconnectOptions() {
    showReconnectOptions_ = !showReconnectOptions_;
    Q_EMIT changed();
}

void ZelkCreditsAuthUIState::toggleOtherOptions() {
    showOtherOptions_ = !showOtherOptions_;
    Q_EMIT changed();
}

void ZelkCreditsAuthUIState::toggleManualToken() {
    showManualToken_ = !showManualToken_;
    Q_EMIT changed();
}

void ZelkCreditsAuthUIState::startBrowserSignIn() {
    if (account_ && !account_->isSigningIn()) {
        account_->startOneClickSignIn();
    }
}

void ZelkCreditsAuthUIState::startDeviceSignIn() {
    if (account_ && !account_->isSigningIn()) {
        account_->startDeviceSignIn();
    }
}

void ZelkCreditsAuthUIState::cancelSignIn() {
    if (account_) {
        account_->cancelPendingSignIn();
    }
}

void ZelkCreditsAuthUIState::openConnectPage() {
    if (account_) {
        zelkCreditsOpenServerURL(ZelkCreditsAuthAppearance::make(ZelkCreditsViewInput::from(account_->store()),
                                                      showReconnectOptions_, language_.value())
                          .openBrowserURL);
    }
}

void ZelkCreditsAuthUIState::openDeviceApprovalPage() {
    if (account_) {
        zelkCreditsOpenServerURL(ZelkCreditsAuthAppearance::make(ZelkCreditsViewInput::from(account_->store()),
                                                      showReconnectOptions_, language_.value())
                          .deviceOpenURL);
    }
}

void ZelkCreditsAuthUIState::copyUserCode() {
    if (!account_) {
        return;
    }
    const auto state = account_->store().state();
    if (!state.pendingDeviceSignIn) {
        return;
    }
    if (auto* clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(QString::fromStdString(state.pendingDeviceSignIn->userCode));
    }
    copiedCode_ = true;
    Q_EMIT changed();
}

void ZelkCreditsAuthUIState::saveManualToken() {
    if (!account_ || !canSaveManualToken()) {
        return;
    }
    account_->store().saveManualToken(manualTokenInput_.toStdString(),
                                      [this, guard = zelkCreditsGuard(this)](bool signedIn) {
                                          zelkCreditsPostToView(guard, [this, signedIn] {
                                              if (!signedIn) {
                                                  return;
                                              }
                                              manualTokenInput_.clear();
                                              showManualToken_ = false;
                                              showOtherOptions_ = false;
                                              showReconnectOptions_ = false;
                                              Q_EMIT changed();
                                          });
                                      });
}

} // namespace zelk::ui
