#include "ZelkbaseUI/Design/Backdrop/ZelkDesktopMotionSignals.hpp"

#include <utility>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QAbstractNativeEventFilter>
#include <QDBusVariant>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QPointer>
#include <QStandardPaths>
#include <QThreadPool>

#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>
#include <X11/extensions/scrnsaver.h>

#include "Zelkbase/Process/ZelkBinaryLocator.hpp"
#include "Zelkbase/Process/ZelkDesktopSetting.hpp"

namespace zelk::ui {
namespace {

constexpr const char* desktopInterfaceSchema = "org.gnome.desktop.interface";
constexpr const char* enableAnimationsKey = "enable-animations";
// The key's path in the settings database, which the database's change signal names.
const QString enableAnimationsPath = QStringLiteral("/org/gnome/desktop/interface/enable-animations");
// What the desktop says of the key: true for "reduce", false for "animate", nothing when it has
// no answer (no schema or key, an error, the limit reached).
std::optional<bool> readReduceMotion() {
    const auto value = ZelkDesktopSetting::read(desktopInterfaceSchema, enableAnimationsKey);
    const QByteArray answer = value ? QByteArray::fromStdString(*value).trimmed() : QByteArray();
    if (answer == "true" || answer == "false") {
        return answer == "false";
    }
    return std::nullopt;
}

const QString screenSaverInterface = QStringLiteral("org.freedesktop.ScreenSaver");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// The power-profiles daemon under its current and its former name.
struct PowerProfilesName {
    const char* service;
    const char* path;
    const char* interface;
};
constexpr PowerProfilesName powerProfilesNames[] = {
    {"org.freedesktop.UPower.PowerProfiles", "/org/freedesktop/UPower/PowerProfiles", "org.freedesktop.UPower.PowerProfiles"},
    {"net.hadess.PowerProfiles", "/net/hadess/PowerProfiles", "net.hadess.PowerProfiles"},
};

Display* x11Display() {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->display() : nullptr;
}

bool isPowerSaver(const QVariant& profile) { return profile.toString() == QLatin1String("power-saver"); }

} // namespace

ZelkDesktopMotionSignals& ZelkDesktopMotionSignals::shared() {
    // Made on the GUI thread by the first backdrop; parented to the application so that it goes
    // before the connections it uses.
    static ZelkDesktopMotionSignals* instance = [] {
        auto* made = new ZelkDesktopMotionSignals();
        if (qGuiApp != nullptr) {
            made->setParent(qGuiApp);
        }
        return made;
    }();
    return *instance;
}

ZelkDesktopMotionSignals::ZelkDesktopMotionSignals() {
    displayPoll_.setInterval(displayPollMilliseconds);
    displayPoll_.setTimerType(Qt::VeryCoarseTimer);
    connect(&displayPoll_, &QTimer::timeout, this, &ZelkDesktopMotionSignals::pollDisplayPower);
    watchDesktopSettings();
    watchScreenSaver();
    watchXScreenSaver();
    watchPowerProfiles();
}


// The X server's own screen saver (`xset s`, the idle timeout) tells the clients that asked
// through MIT-SCREEN-SAVER events, which arrive on the toolkit's connection.
class ZelkDesktopMotionSignals::XScreenSaverFilter final : public QAbstractNativeEventFilter {
  public:
    XScreenSaverFilter(ZelkDesktopMotionSignals& owner, int eventBase) : owner_(owner), eventBase_(eventBase) {}
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") {
            return false;
        }
        // The wire layout of ScreenSaverNotify: the code, then the state (off, on, cycle, disabled).
        const auto* bytes = static_cast<const unsigned char*>(message);
        if ((bytes[0] & 0x7f) == eventBase_ + ScreenSaverNotify) {
            owner_.setXScreenSaverOn(bytes[1] == ScreenSaverOn || bytes[1] == ScreenSaverCycle);
        }
        return false;
    }

  private:
    ZelkDesktopMotionSignals& owner_;
    int eventBase_;
};

ZelkDesktopMotionSignals::~ZelkDesktopMotionSignals() {
    if (xScreenSaverFilter_ && qGuiApp != nullptr) {
        qGuiApp->removeNativeEventFilter(xScreenSaverFilter_.get());
    }
}

void ZelkDesktopMotionSignals::watchXScreenSaver() {
    Display* display = x11Display();
    int eventBase = 0;
    int errorBase = 0;
    if (display == nullptr || XScreenSaverQueryExtension(display, &eventBase, &errorBase) == 0) {
        return;
    }
    const ::Window root = DefaultRootWindow(display);
    XScreenSaverSelectInput(display, root, ScreenSaverNotifyMask);
    if (XScreenSaverInfo* info = XScreenSaverAllocInfo()) {
        if (XScreenSaverQueryInfo(display, root, info) != 0) {
            setXScreenSaverOn(info->state == ScreenSaverOn);
        }
        XFree(info);
    }
    XFlush(display);
    xScreenSaverFilter_ = std::make_unique<XScreenSaverFilter>(*this, eventBase);
    qGuiApp->installNativeEventFilter(xScreenSaverFilter_.get());
}

void ZelkDesktopMotionSignals::watchDesktopSettings() {
    // Read through the desktop's own settings tool, as the app's other desktop settings are:
    // linking the settings library would keep GIO, GObject and the mount libraries resident in a
    // launcher that reads one key.
    if (!ZelkBinaryLocator::locate("gsettings")) {
        return;
    }
    // The read at start is waited for (a few milliseconds), so the first frame already follows
    // it; the reads after a change run off the GUI thread.
    if (const auto reduce = readReduceMotion()) {
        setReduceMotion(*reduce);
    }
    // Changes arrive two ways, one per place the settings can live. The desktop's settings
    // database announces every write on the session bus...
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        bus.connect(QString(), QString(), QStringLiteral("ca.desrt.dconf.Writer"), QStringLiteral("Notify"), this,
                    SLOT(settingsDatabaseChanged(QString, QStringList, QString)));
    }
    // ...and the key-file store, used where that database is not installed, is a file that a
    // write replaces.
    const QString keyFolder = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                                  .filePath(QStringLiteral("glib-2.0/settings"));
    if (QFileInfo(keyFolder).isDir()) {
        keyFileWatcher_ = new QFileSystemWatcher(this);
        keyFileWatcher_->addPath(keyFolder);
        connect(keyFileWatcher_, &QFileSystemWatcher::directoryChanged, this, [this] { rereadSettings(); });
    }
}

void ZelkDesktopMotionSignals::settingsDatabaseChanged(const QString& prefix, const QStringList& changes,
                                                       const QString&) {
    // Each change is named under the prefix; a write of one key or one folder names itself
    // whole, with an empty change or none. A folder (a reset) covers every key under it.
    for (const QString& change : changes.isEmpty() ? QStringList{QString()} : changes) {
        const QString path = prefix + change;
        if (path == enableAnimationsPath || (path.endsWith(QLatin1Char('/')) && enableAnimationsPath.startsWith(path))) {
            rereadSettings();
            return;
        }
    }
}

void ZelkDesktopMotionSignals::rereadSettings() {
    if (settingsReading_) {
        // One read at a time; a change during a read is read once more after it.
        settingsReadAgain_ = true;
        return;
    }
    settingsReading_ = true;
    QThreadPool::globalInstance()->start([self = QPointer<ZelkDesktopMotionSignals>(this)] {
        const auto reduce = readReduceMotion();
        QCoreApplication* app = QCoreApplication::instance();
        if (app == nullptr) {
            return;
        }
        QMetaObject::invokeMethod(
            app,
            [self, reduce] {
                if (ZelkDesktopMotionSignals* target = self.data()) {
                    target->finishSettingsRead(reduce);
                }
            },
            Qt::QueuedConnection);
    });
}

void ZelkDesktopMotionSignals::finishSettingsRead(std::optional<bool> reduce) {
    settingsReading_ = false;
    if (reduce) {
        setReduceMotion(*reduce);
    }
    if (std::exchange(settingsReadAgain_, false)) {
        rereadSettings();
    }
}

void ZelkDesktopMotionSignals::watchScreenSaver() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    // Screen savers announce themselves on paths of their own: listen on every path.
    bus.connect(QString(), QString(), screenSaverInterface, QStringLiteral("ActiveChanged"), this,
                SLOT(screenSaverActiveChanged(bool)));
    const QDBusMessage ask = QDBusMessage::createMethodCall(screenSaverInterface, QStringLiteral("/org/freedesktop/ScreenSaver"),
                                                            screenSaverInterface, QStringLiteral("GetActive"));
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<bool> reply = *call;
        if (reply.isValid()) {
            setScreenSaverActive(reply.value());
        }
        call->deleteLater();
    });
}

void ZelkDesktopMotionSignals::watchPowerProfiles() {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        return;
    }
    for (const auto& name : powerProfilesNames) {
        const QString service = QString::fromLatin1(name.service);
        const QString path = QString::fromLatin1(name.path);
        bus.connect(service, path, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                    SLOT(powerProfilePropertiesChanged(QString, QVariantMap, QStringList)));
        readPowerProfile(service, path, QString::fromLatin1(name.interface));
    }
}

void ZelkDesktopMotionSignals::readPowerProfile(const QString& service, const QString& path, const QString& interface) {
    QDBusMessage ask = QDBusMessage::createMethodCall(service, path, propertiesInterface, QStringLiteral("Get"));
    ask << interface << QStringLiteral("ActiveProfile");
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<QDBusVariant> reply = *call;
        if (reply.isValid()) {
            setPowerSaver(isPowerSaver(reply.value().variant()));
        }
        call->deleteLater();
    });
}

void ZelkDesktopMotionSignals::screenSaverActiveChanged(bool active) { setScreenSaverActive(active); }

void ZelkDesktopMotionSignals::powerProfilePropertiesChanged(const QString&, const QVariantMap& changed,
                                                             const QStringList&) {
    const auto profile = changed.find(QStringLiteral("ActiveProfile"));
    if (profile != changed.end()) {
        setPowerSaver(isPowerSaver(*profile));
    }
}

void ZelkDesktopMotionSignals::addDisplayWatcher() {
    if (displayWatchers_++ == 0) {
        pollDisplayPower();
        displayPoll_.start();
    }
}

void ZelkDesktopMotionSignals::removeDisplayWatcher() {
    if (displayWatchers_ > 0 && --displayWatchers_ == 0) {
        displayPoll_.stop();
    }
}

void ZelkDesktopMotionSignals::pollDisplayPower() {
    Display* display = x11Display();
    if (display == nullptr) {
        return;
    }
    int eventBase = 0;
    int errorBase = 0;
    if (DPMSQueryExtension(display, &eventBase, &errorBase) == 0 || DPMSCapable(display) == 0) {
        return;
    }
    CARD16 level = DPMSModeOn;
    BOOL enabled = False;
    if (DPMSInfo(display, &level, &enabled) == 0) {
        return;
    }
    setDisplayPoweredDown(enabled != 0 && level != DPMSModeOn);
}

void ZelkDesktopMotionSignals::setReduceMotion(bool reduce) {
    if (reduce != reduceMotion_) {
        reduceMotion_ = reduce;
        emit changed();
    }
}

void ZelkDesktopMotionSignals::setScreenSaverActive(bool active) {
    if (active != screenSaverActive_) {
        screenSaverActive_ = active;
        emit changed();
    }
}

void ZelkDesktopMotionSignals::setXScreenSaverOn(bool on) {
    if (on != xScreenSaverOn_) {
        xScreenSaverOn_ = on;
        emit changed();
    }
}

void ZelkDesktopMotionSignals::setDisplayPoweredDown(bool down) {
    if (down != displayPoweredDown_) {
        displayPoweredDown_ = down;
        emit changed();
    }
}

void ZelkDesktopMotionSignals::setPowerSaver(bool saver) {
    if (saver != powerSaver_) {
        powerSaver_ = saver;
        emit changed();
    }
}

} // namespace zelk::ui
