#pragma once

#include <QPointer>
#include <QVariantMap>

#include "ZelkbaseUI/Credits/ZelkCreditsAccountBinding.hpp"
#include "ZelkbaseUI/Credits/ZelkCreditsAccountModel.hpp"
#include "ZelkbaseUI/Credits/ZelkLanguageAwareUIState.hpp"

namespace zelk::ui {

// The credits pill's state: whether its wallet popover is open, and what it shows for the
// account it watches, in the override or the interface language.
class ZelkCreditsHeaderPillUIState : public ZelkLanguageAwareUIState {
    Q_OBJECT
    Q_PROPERTY(zelk::ui::ZelkCreditsAccountModel* account READ account WRITE setAccount NOTIFY accountChanged)
    Q_PROPERTY(bool isPopoverPresented READ isPopoverPresented WRITE setPopoverPresented NOTIFY
                   popoverPresentedChanged)
    // label, tooltip, dotTint, borderTint, borderOpacity, showsWarningSymbol, warningTint.
    Q_PROPERTY(QVariantMap appearance READ appearance NOTIFY appearanceChanged)

  public:
    explicit ZelkCreditsHeaderPillUIState(QObject* parent = nullptr);

    ZelkCreditsAccountModel* account() const { return account_.get(); }
    void setAccount(ZelkCreditsAccountModel* account);
    bool isPopoverPresented() const { return isPopoverPresented_; }
    void setPopoverPresented(bool presented);
    QVariantMap appearance() const;

    // The pill's click.
    Q_INVOKABLE void togglePopover();
    // The pill came on screen: the store refreshes when its data is five minutes old.
    Q_INVOKABLE void appeared();

  Q_SIGNALS:
    void accountChanged();
    void popoverPresentedChanged();
    void appearanceChanged();

  private:
    ZelkCreditsAccountBinding account_;
    bool isPopoverPresented_ = false;
};

} // namespace zelk::ui
