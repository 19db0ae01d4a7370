#pragma once

#include <functional>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "ZelkoraApp/ViewModels/Studio/StudioControllerBinding.hpp"

namespace zelkora {

class LaunchController;

// The settings page over the controller: its texts, the toggles' values, the exchange-rate
// tiles, and one controller call per control. Each configuration control writes its one field,
// after which the controller re-applies the whole configuration. No state of its own.
class SettingsModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* controller READ controllerObject WRITE setControllerObject NOTIFY controllerChanged)
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY textsChanged)
    Q_PROPERTY(QVariantList rateTiles READ rateTiles NOTIFY ratesChanged)
    Q_PROPERTY(QString refreshLabel READ refreshLabel NOTIFY refreshingChanged)
    Q_PROPERTY(QString statusBadge READ statusBadge NOTIFY ratesChanged)

  public:
    explicit SettingsModel(QObject* parent = nullptr);
    ~SettingsModel() override;

    QObject* controllerObject() const;
    void setControllerObject(QObject* controller);

    QVariantMap texts() const;
    // One tile per currency other than the dollar: code and rate text ("152.00 JPY").
    QVariantList rateTiles() const;
    QString refreshLabel() const;
    QString statusBadge() const;

    Q_INVOKABLE void setHotkeysEnabled(bool on);
    Q_INVOKABLE void setShowSuiteFirst(bool on);
    Q_INVOKABLE void setExpanderEnabled(bool on);
    Q_INVOKABLE void setLaunchAtLogin(bool on);
    Q_INVOKABLE void setLanguage(const QString& code);
    Q_INVOKABLE void setLiveCurrencyRefreshEnabled(bool on);
    Q_INVOKABLE void refreshRates();
    Q_INVOKABLE void openAccessibilitySettings();
    Q_INVOKABLE void revealDataFolder();
    Q_INVOKABLE void rescanApplications();

    // Opens the desktop's accessibility settings; an error text for the user when it cannot.
    // Replaceable so that tests open nothing.
    std::function<QString()> openAccessibilityPane;

    // The adaptive grid's column count for a width.
    Q_INVOKABLE int columnCount(qreal width, qreal minimumItemWidth, qreal spacing) const;

  Q_SIGNALS:
    void controllerChanged();
    void textsChanged();
    void ratesChanged();
    void refreshingChanged();

  private:
    StudioControllerBinding controller_;
};

} // namespace zelkora
