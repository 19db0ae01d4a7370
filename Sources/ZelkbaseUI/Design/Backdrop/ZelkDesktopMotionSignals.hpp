#pragma once

#include <memory>
#include <optional>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class QDBusVariant;
class QFileSystemWatcher;

namespace zelk::ui {

// What the desktop says about motion, read where the desktop offers it and false where it does
// not: the reduce-motion setting (`org.gnome.desktop.interface enable-animations`, read with the
// desktop's `gsettings` tool, and again when the settings database or the key file says it
// changed), the screens' sleep (the X server's DPMS state, or the session's screen saver on
// D-Bus, or the X server's own screen saver) and power saving (the power-profiles daemon's "power-saver" profile on the system bus).
// One object serves every backdrop of the process; each flag changes only when it differs.
class ZelkDesktopMotionSignals final : public QObject {
    Q_OBJECT
public:
    static ZelkDesktopMotionSignals& shared();
    ~ZelkDesktopMotionSignals() override;

    bool reduceMotion() const { return reduceMotion_; }
    bool screensAsleep() const { return screenSaverActive_ || xScreenSaverOn_ || displayPoweredDown_; }
    bool powerSaver() const { return powerSaver_; }

    // The DPMS state has no event of its own, so it is looked at every few seconds, and only
    // while some backdrop would drift: a hidden or still backdrop adds no wake-up.
    void addDisplayWatcher();
    void removeDisplayWatcher();

    // How often the DPMS state is looked at while watched.
    static constexpr int displayPollMilliseconds = 4000;

Q_SIGNALS:
    void changed();

private Q_SLOTS:
    void screenSaverActiveChanged(bool active);
    void powerProfilePropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);
    void settingsDatabaseChanged(const QString& prefix, const QStringList& changes, const QString& tag);

private:
    ZelkDesktopMotionSignals();
    void watchDesktopSettings();
    void rereadSettings();
    void finishSettingsRead(std::optional<bool> reduce);
    void watchScreenSaver();
    void watchXScreenSaver();
    void setXScreenSaverOn(bool on);
    void watchPowerProfiles();
    void readPowerProfile(const QString& service, const QString& path, const QString& interface);
    void pollDisplayPower();
    void setReduceMotion(bool reduce);
    void setScreenSaverActive(bool active);
    void setDisplayPoweredDown(bool down);
    void setPowerSaver(bool saver);

    bool reduceMotion_ = false;
    bool screenSaverActive_ = false;
    bool xScreenSaverOn_ = false;
    class XScreenSaverFilter;
    std::unique_ptr<XScreenSaverFilter> xScreenSaverFilter_;
    bool displayPoweredDown_ = false;
    bool powerSaver_ = false;
    bool settingsReading_ = false;
    bool settingsReadAgain_ = false;
    QFileSystemWatcher* keyFileWatcher_ = nullptr;
    int displayWatchers_ = 0;
    QTimer displayPoll_;
};

} // namespace zelk::ui
