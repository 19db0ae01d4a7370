#pragma once

#include <QObject>
#include <QString>

namespace zelk {
class ZelkCreditsAccountStore;
}

namespace zelk::ui {

// The credits account store as QML sees it: read-only properties that follow the store, and the
// store's operations. All logic stays in the store; this only translates.
class ZelkCreditsAccountModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isSignedIn READ isSignedIn NOTIFY changed)
    Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY changed)
    Q_PROPERTY(bool isSigningIn READ isSigningIn NOTIFY changed)
    Q_PROPERTY(bool isSavingBudget READ isSavingBudget NOTIFY changed)
    Q_PROPERTY(QString email READ email NOTIFY changed)
    Q_PROPERTY(double creditsAvailable READ creditsAvailable NOTIFY changed)
    Q_PROPERTY(QString healthStatus READ healthStatus NOTIFY changed)
    Q_PROPERTY(bool hasWarningOrAlert READ hasWarningOrAlert NOTIFY changed)
    Q_PROPERTY(QString pendingConnectURL READ pendingConnectURL NOTIFY changed)
    Q_PROPERTY(QString pendingUserCode READ pendingUserCode NOTIFY changed)
    Q_PROPERTY(QString lastError READ lastError NOTIFY changed)
    Q_PROPERTY(bool allowsExternalPortalLinks READ allowsExternalPortalLinks NOTIFY changed)
    // Grows with every change of the store, so a binding that calls a function over the store
    // can read it to be evaluated again: `(account.revision, ZelkCreditsUI.f(account))`.
    Q_PROPERTY(int revision READ revision NOTIFY changed)

  public:
    // The shared store.
    explicit ZelkCreditsAccountModel(QObject* parent = nullptr);
    ZelkCreditsAccountModel(ZelkCreditsAccountStore& store, QObject* parent = nullptr);
    ~ZelkCreditsAccountModel() override;

    bool isSignedIn() const;
    bool isRefreshing() const;
    bool isSigningIn() const;
    bool isSavingBudget() const;
    QString email() const;
    double creditsAvailable() const;
    // "disconnected", "healthy", "warning" or "critical".
    QString healthStatus() const;
    bool hasWarningOrAlert() const;
    QString pendingConnectURL() const;
    QString pendingUserCode() const;
    QString lastError() const;
    bool allowsExternalPortalLinks() const;

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void refreshIfStale(double maxAgeSeconds);
    Q_INVOKABLE void startOneClickSignIn();
    Q_INVOKABLE void startDeviceSignIn();
    Q_INVOKABLE void cancelPendingSignIn();
    Q_INVOKABLE void saveManualToken(const QString& token);
    Q_INVOKABLE void signOut();
    Q_INVOKABLE void openTopUpPage();
    Q_INVOKABLE void openBudgetsPage();
    // The same in the view's language (a code such as "tr"). The top-up page, like the usage
    // page, opens only where external portal links are allowed.
    Q_INVOKABLE void openTopUpPageIn(const QString& language);
    Q_INVOKABLE void openBudgetsPageIn(const QString& language);

    int revision() const { return revision_; }
    ZelkCreditsAccountStore& store() const { return store_; }

  signals:
    void changed();

  private:
    ZelkCreditsAccountStore& store_;
    int observer_ = 0;
    int revision_ = 0;
};

} // namespace zelk::ui
