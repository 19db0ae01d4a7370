#include "ZelkbaseUI/Credits/ZelkCreditsAccountModel.hpp"

#include <QMetaObject>
#include <QPointer>

#include "Zelkbase/Cloud/Credits/ZelkCreditsAccountStore.hpp"
#include "ZelkbaseUI/Credits/ZelkCreditsViewInput.hpp"

namespace zelk::ui {
namespace {

QString fromOptional(const std::optional<std::string>& text) {
    return text ? QString::fromStdString(*text) : QString();
}

} // namespace

ZelkCreditsAccountModel::ZelkCreditsAccountModel(QObject* parent)
    : ZelkCreditsAccountModel(ZelkCreditsAccountStore::shared(), parent) {}

ZelkCreditsAccountModel::ZelkCreditsAccountModel(ZelkCreditsAccountStore& store, QObject* parent)
    : QObject(parent), store_(store) {
    // The store may announce a change from any thread; the signal is always emitted on ours.
    QPointer<ZelkCreditsAccountModel> self(this);
    observer_ = store_.addObserver([self] {
        QMetaObject::invokeMethod(
            self.data(), [self] {
                if (ZelkCreditsAccountModel* model = self.data()) {
                    ++model->revision_;
                    emit model->changed();
                }
            },
            Qt::QueuedConnection);
    });
}

ZelkCreditsAccountModel::~ZelkCreditsAccountModel() {
    store_.removeObserver(observer_);
}

bool ZelkCreditsAccountModel::isSignedIn() const { return store_.state().isSignedIn; }
bool ZelkCreditsAccountModel::isRefreshing() const { return store_.state().isRefreshing; }
bool ZelkCreditsAccountModel::isSigningIn() const { return store_.state().isSigningIn; }
bool ZelkCreditsAccountModel::isSavingBudget() const { return store_.state().isSavingBudget; }

QString ZelkCreditsAccountModel::email() const {
    const auto state = store_.state();
    return state.profile ? fromOptional(state.profile->email) : QString();
}

double ZelkCreditsAccountModel::creditsAvailable() const {
    const auto state = store_.state();
    return state.profile ? state.profile->creditsAvailable() : 0.0;
}

QString ZelkCreditsAccountModel::healthStatus() const {
    switch (store_.healthStatus()) {
    case ZelkCreditsHealthStatus::disconnected: return QStringLiteral("disconnected");
    case ZelkCreditsHealthStatus::healthy: return QStringLiteral("healthy");
    case ZelkCreditsHealthStatus::warning: return QStringLiteral("warning");
    case ZelkCreditsHealthStatus::critical: return QStringLiteral("critical");
    }
    return QStringLiteral("disconnected");
}

bool ZelkCreditsAccountModel::hasWarningOrAlert() const { return store_.hasWarningOrAlert(); }
QString ZelkCreditsAccountModel::pendingConnectURL() const { return fromOptional(store_.state().pendingConnectURL); }

QString ZelkCreditsAccountModel::pendingUserCode() const {
    const auto state = store_.state();
    return state.pendingDeviceSignIn ? QString::fromStdString(state.pendingDeviceSignIn->userCode) : QString();
}

QString ZelkCreditsAccountModel::lastError() const { return fromOptional(store_.state().lastError); }
bool ZelkCreditsAccountModel::allowsExternalPortalLinks() const { return ZelkCreditsAccountStore::allowsExternalPortalLinks(); }

void ZelkCreditsAccountModel::refresh() { store_.refresh(); }
void ZelkCreditsAccountModel::refreshIfStale(double maxAgeSeconds) { store_.refreshIfStale(maxAgeSeconds); }
void ZelkCreditsAccountModel::startOneClickSignIn() { store_.startOneClickSignIn(); }
void ZelkCreditsAccountModel::startDeviceSignIn() { store_.startDeviceSignIn(); }
void ZelkCreditsAccountModel::cancelPendingSignIn() { store_.cancelPendingSignIn(); }
void ZelkCreditsAccountModel::saveManualToken(const QString& token) { store_.saveManualToken(token.toStdString()); }
void ZelkCreditsAccountModel::signOut() { store_.signOut(); }
void ZelkCreditsAccountModel::openTopUpPage() { store_.openTopUpPage(ZelkLanguage::current()); }
void ZelkCreditsAccountModel::openBudgetsPage() { store_.openBudgetsPage(ZelkLanguage::current()); }

// The portal's address may come from the account's profile: the views open its pages only over
// https, even where the store would also take a loopback address.
void ZelkCreditsAccountModel::openTopUpPageIn(const QString& language) {
    const ZelkLanguage lang = ZelkLanguage::fromRawValue(language.toStdString()).value_or(ZelkLanguage::en);
    const auto url = ZelkCreditsAccountManager::topUpURL(store_.portalAddress(), lang);
    if (ZelkCreditsAccountStore::allowsExternalPortalLinks() && url && zelkCreditsIsOpenableServerURL(*url)) {
        store_.openTopUpPage(lang);
    }
}

void ZelkCreditsAccountModel::openBudgetsPageIn(const QString& language) {
    const ZelkLanguage lang = ZelkLanguage::fromRawValue(language.toStdString()).value_or(ZelkLanguage::en);
    const auto url = ZelkCreditsAccountManager::budgetsURL(store_.portalAddress(), lang);
    if (url && zelkCreditsIsOpenableServerURL(*url)) {
        store_.openBudgetsPage(lang);
    }
}

} // namespace zelk::ui
