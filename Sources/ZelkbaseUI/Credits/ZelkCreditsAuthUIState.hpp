#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include "ZelkbaseUI/Credits/ZelkCreditsAccountBinding.hpp"
#include "ZelkbaseUI/Credits/ZelkCreditsAccountModel.hpp"
#include "ZelkbaseUI/Credits/ZelkCreditsViewLanguage.hpp"

namespace zelk::ui {

// The sign-in block's own state (which areas are open, the pasted connection code, whether the
// device code was copied) and its actions; every sign-in step is one call of the account store.
class ZelkCreditsAuthUIState : public QObject {
    Q_OBJECT
    Q_PROPERTY(zelk::ui::ZelkCreditsAccountModel* account READ account WRITE setAccount NOTIFY accountChanged)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY changed)
    Q_PROPERTY(bool showOtherOptions READ showOtherOptions NOTIFY changed)
    Q_PROPERTY(bool showManualToken READ showManualToken NOTIFY changed)
    Q_PROPERTY(QString manualTokenInput READ manualTokenInput WRITE setManualTokenInput NOTIFY changed)
    Q_PROPERTY(bool showReconnectOptions READ showReconnectOptions NOTIFY changed)
    Q_PROPERTY(bool copiedCode READ copiedCode NOTIFY changed)
    Q_PROPERTY(bool canSaveManualToken READ canSaveManualToken NOTIFY changed)
    // signedIn, showsAuthButtons, browserButtonEnabled, browserSpinner, showsPendingRow,
    // pendingText, openBrowserURL, showsDeviceCode, userCode, deviceOpenURL,
    // deviceCodeButtonEnabled, manualTokenPlaceholder.
    Q_PROPERTY(QVariantMap appearance READ appearance NOTIFY changed)

  public:
    explicit ZelkCreditsAuthUIState(QObject* parent = nullptr);

    ZelkCreditsAccountModel* account() const { return account_.get(); }
    void setAccount(ZelkCreditsAccountModel* account);
    QString language() const;
    void setLanguage(const QString& code);
    bool showOtherOptions() const { return showOtherOptions_; }
    bool showManualToken() const { return showManualToken_; }
    QString manualTokenInput() const { return manualTokenInput_; }
    void setManualTokenInput(const QString& text);
    bool showReconnectOptions() const { return showReconnectOptions_; }
    bool copiedCode() const { return copiedCode_; }
    bool canSaveManualToken() const;
    QVariantMap appearance() const;

    Q_INVOKABLE void toggleReconnectOptions();
    Q_INVOKABLE void toggleOtherOptions();
    Q_INVOKABLE void toggleManualToken();
    Q_INVOKABLE void startBrowserSignIn();
    Q_INVOKABLE void startDeviceSignIn();
    Q_INVOKABLE void cancelSignIn();
    // Opens the published sign-in page, or the device approval page, when it is https.
    Q_INVOKABLE void openConnectPage();
    Q_INVOKABLE void openDeviceApprovalPage();
    // Puts exactly the user code on the clipboard as plain text.
    Q_INVOKABLE void copyUserCode();
    // Hands the field's text, untrimmed, to the store; a signed-in answer collapses the block.
    Q_INVOKABLE void saveManualToken();

  Q_SIGNALS:
    void accountChanged();
    void changed();

  private:
    ZelkCreditsAccountBinding account_;
    ZelkCreditsViewLanguage language_;
    bool showOtherOptions_ = false;
    bool showManualToken_ = false;
    QString manualTokenInput_;
    bool showReconnectOptions_ = false;
    bool copiedCode_ = false;
};

} // namespace zelk::ui
