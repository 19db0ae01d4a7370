#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "ZelkoraApp/ViewModels/Studio/StudioControllerBinding.hpp"

namespace zelkora {

class LaunchController;

// The suite hub's live bar over the controller's telemetry: which pills show and what they read,
// the featured suite commands, and whether the card shows at all. No state of its own.
class SuiteHubLiveBarModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* controller READ controllerObject WRITE setControllerObject NOTIFY controllerChanged)
    Q_PROPERTY(bool isVisible READ isVisible NOTIFY changed)
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY changed)
    Q_PROPERTY(bool hasRamPill READ hasRamPill NOTIFY changed)
    Q_PROPERTY(QString ramPillText READ ramPillText NOTIFY changed)
    Q_PROPERTY(bool isMemoryCritical READ isMemoryCritical NOTIFY changed)
    Q_PROPERTY(bool hasCpuPill READ hasCpuPill NOTIFY changed)
    Q_PROPERTY(QString cpuPillText READ cpuPillText NOTIFY changed)
    Q_PROPERTY(bool hasFrozenPill READ hasFrozenPill NOTIFY changed)
    Q_PROPERTY(QString frozenPillText READ frozenPillText NOTIFY changed)
    Q_PROPERTY(QVariantList actions READ actions NOTIFY changed)

  public:
    explicit SuiteHubLiveBarModel(QObject* parent = nullptr);
    ~SuiteHubLiveBarModel() override;

    QObject* controllerObject() const;
    void setControllerObject(QObject* controller);

    bool isVisible() const;
    QVariantMap texts() const;
    bool hasRamPill() const;
    QString ramPillText() const;
    bool isMemoryCritical() const;
    bool hasCpuPill() const;
    QString cpuPillText() const;
    bool hasFrozenPill() const;
    QString frozenPillText() const;
    // One entry per featured command: id, title (in the current language), symbolName,
    // targetApp, commandKind (raw values) and bringToFront.
    QVariantList actions() const;

    Q_INVOKABLE void refresh();
    // Sends the featured command at `index` of `actions`, with its title in the current language.
    Q_INVOKABLE void runAction(int index);

  Q_SIGNALS:
    void controllerChanged();
    void changed();

  private:
    StudioControllerBinding controller_;
};

} // namespace zelkora
