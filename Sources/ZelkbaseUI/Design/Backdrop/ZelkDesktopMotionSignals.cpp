#include "ZelkbaseUI/Design/Backdrop/ZelkDesktopMotionSignals.hpp"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>

// GLib's headers use `signals` as a field name, which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace zelk::ui {
namespace {

constexpr const char* desktopInterfaceSchema = "org.gnome.desktop.interface";
constexpr const char* enableAnimationsKey = "enable-animations";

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
    watchPowerProfiles();
}

ZelkDesktopMotionSignals::~ZelkDesktopMotionSignals() {
    if (settings_ != nullptr) {
        g_signal_handler_disconnect(settings_, settingsHandler_);
        g_object_unref(settings_);
    }
}

void ZelkDesktopMotionSignals::watchDesktopSettings() {
    // Where the schema is not installed, GSettings would abort the process: look it up first.
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (source == nullptr) {
        return;
    }
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, desktopInterfaceSchema, TRUE);
    if (schema == nullptr) {
        return;
    }
    const bool hasKey = g_settings_schema_has_key(schema, enableAnimationsKey) != 0;
    g_settings_schema_unref(schema);
    if (!hasKey) {
        return;
    }
    GSettings* settings = g_settings_new(desktopInterfaceSchema);
    settings_ = settings;
    // GLib calls back on the thread whose main context is the default one: Qt's GUI thread,
    // whose event loop runs on GLib's.
    settingsHandler_ = g_signal_connect(settings, "changed::enable-animations",
                                        G_CALLBACK(+[](GSettings* changed, const gchar*, gpointer self) {
                                            static_cast<ZelkDesktopMotionSignals*>(self)->setReduceMotion(
                                                g_settings_get_boolean(changed, enableAnimationsKey) == 0);
                                        }),
                                        this);
    setReduceMotion(g_settings_get_boolean(settings, enableAnimationsKey) == 0);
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
