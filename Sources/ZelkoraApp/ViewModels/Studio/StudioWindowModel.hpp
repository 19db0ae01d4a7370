#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include "Zelkbase/Versions/ZelkAppVersion.hpp"

namespace zelk {
class ZelkVersionLogsViewState;
}

namespace zelkora {

class LaunchController;

// The studio window's frame over the controller: the header's texts and tab buttons, the page
// the selected tab loads, the Rescan button, the confirmation of a pending destructive command
// and the version badge with its version-and-logs window. It keeps no state of its own: every
// value follows a controller property, every control calls one controller operation. The frame
// also hands it to the version badge as the badge's model.
class StudioWindowModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* controller READ controllerObject CONSTANT)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QString language READ language NOTIFY textsChanged)
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY textsChanged)
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY tabsChanged)
    Q_PROPERTY(QString selectedTab READ selectedTab NOTIFY selectedTabChanged)
    Q_PROPERTY(QUrl pageUrl READ pageUrl NOTIFY selectedTabChanged)
    Q_PROPERTY(bool pageAvailable READ pageAvailable NOTIFY selectedTabChanged)
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY scanningChanged)
    Q_PROPERTY(QString rescanLabel READ rescanLabel NOTIFY scanningChanged)
    Q_PROPERTY(bool hasPendingConfirmation READ hasPendingConfirmation NOTIFY confirmationChanged)
    Q_PROPERTY(QString confirmationMessage READ confirmationMessage NOTIFY confirmationChanged)
    Q_PROPERTY(QString shortVersion READ shortVersion NOTIFY textsChanged)
    Q_PROPERTY(QString buildNumber READ buildNumber NOTIFY textsChanged)
    // The version badge's model.
    Q_PROPERTY(QString badgeText READ badgeText NOTIFY textsChanged)
    Q_PROPERTY(QString tooltip READ tooltip NOTIFY textsChanged)
    Q_PROPERTY(QVariantMap colors READ colors CONSTANT)
    Q_PROPERTY(bool showFeedbackButton READ showFeedbackButton CONSTANT)
    Q_PROPERTY(bool isPresented READ isPresented NOTIFY isPresentedChanged)
    Q_PROPERTY(QObject* windowState READ windowState NOTIFY isPresentedChanged)

  public:
    static constexpr int defaultWidth = 1200;
    static constexpr int defaultHeight = 760;
    static constexpr int minimumWidth = 1040;
    static constexpr int minimumHeight = 680;
    static const QString pageBaseUrl;

    explicit StudioWindowModel(LaunchController& controller, QObject* parent = nullptr);
    ~StudioWindowModel() override;

    LaunchController& controller() const { return controller_; }
    QObject* controllerObject() const;
    QColor accent() const;
    QString language() const;
    QVariantMap texts() const;
    QVariantList tabs() const;
    QString selectedTab() const;
    QUrl pageUrl() const;
    bool pageAvailable() const;
    bool isScanning() const;
    QString rescanLabel() const;
    bool hasPendingConfirmation() const;
    QString confirmationMessage() const;
    QString shortVersion() const;
    QString buildNumber() const;
    QString badgeText() const;
    QString tooltip() const;
    QVariantMap colors() const;
    bool showFeedbackButton() const { return false; }
    bool isPresented() const;
    QObject* windowState() const;

    // The controls of the header and the dialog.
    Q_INVOKABLE void selectTab(const QString& tab);
    Q_INVOKABLE void rescan();
    Q_INVOKABLE void openPalette();
    // "Empty Trash": runs the pending command once, if one is still pending.
    Q_INVOKABLE void confirmPending();
    // "Cancel", Escape, a click beside the dialog.
    Q_INVOKABLE void cancelPending();
    // The version badge and its window.
    Q_INVOKABLE void present();
    Q_INVOKABLE void dismiss();

  Q_SIGNALS:
    void textsChanged();
    void tabsChanged();
    void selectedTabChanged();
    void scanningChanged();
    void confirmationChanged();
    void isPresentedChanged();

  private:
    void syncWindowState();
    void readVersion();

    LaunchController& controller_;
    zelk::ZelkAppVersion version_;
    QPointer<zelk::ZelkVersionLogsViewState> windowState_;
};

} // namespace zelkora
