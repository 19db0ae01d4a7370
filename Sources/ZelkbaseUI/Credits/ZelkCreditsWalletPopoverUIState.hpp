#pragma once

#include <QPointer>
#include <QVariantMap>

#include "ZelkbaseUI/Credits/ZelkCreditsAccountBinding.hpp"
#include "ZelkbaseUI/Credits/ZelkCreditsAccountModel.hpp"
#include "ZelkbaseUI/Credits/ZelkLanguageAwareUIState.hpp"

namespace zelk::ui {

// The wallet popover's state: what it shows for the account in the override or the interface
// language, and its actions, each one call of the store.
class ZelkCreditsWalletPopoverUIState : public ZelkLanguageAwareUIState {
    Q_OBJECT
    Q_PROPERTY(zelk::ui::ZelkCreditsAccountModel* account READ account WRITE setAccount NOTIFY accountChanged)
    // healthTint, connected, balanceText, dollarText, email, heldText, showsPortalLinks,
    // errorText, isRefreshing.
    Q_PROPERTY(QVariantMap appearance READ appearance NOTIFY appearanceChanged)

  public:
    explicit ZelkCreditsWalletPopoverUIState(QObject* parent = nullptr);

    ZelkCreditsAccountModel* account() const { return account_.get(); }
    void setAccount(ZelkCreditsAccountModel* account);
    QVariantMap appearance() const;

    // The popover opened: the store refreshes when its data is five minutes old.
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void signOut();
    // Both only where the distribution channel allows links to the portal.
    Q_INVOKABLE void openTopUpPage();
    Q_INVOKABLE void openBudgetsPage();

  Q_SIGNALS:
    void accountChanged();
    void appearanceChanged();

  private:
    ZelkCreditsAccountBinding account_;
};

} // namespace zelk::ui
