// The desktop's word on motion, as the backdrop hears it: the reduce-motion setting through
// GSettings (its key-file back end, changed on disk as a settings tool would), the screen saver's
// signal on the session bus, and the power-profiles daemon's profile on the bus it is reached on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QObject>
#include <QVariantMap>

#include "Support/TempHome.hpp"
#include "ZelkbaseUI/Design/Backdrop/ZelkDesktopMotionSignals.hpp"

namespace zelk::ui {
namespace {

bool waitUntil(const std::function<bool()>& condition, int milliseconds = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void writeAnimationsSetting(const std::filesystem::path& configHome, bool enabled) {
    const auto file = configHome / "glib-2.0/settings/keyfile";
    std::filesystem::create_directories(file.parent_path());
    const auto temporary = file.string() + ".new";
    std::ofstream(temporary) << "[org/gnome/desktop/interface]\nenable-animations=" << (enabled ? "true" : "false")
                             << "\n";
    std::filesystem::rename(temporary, file);
}

// The settings of this process and of the tool it runs live in the key file under the test's home.
// False when the schema that holds the key is not installed.
bool useKeyFileSettings() {
    ::setenv("GSETTINGS_BACKEND", "keyfile", 1);
    ::setenv("GSETTINGS_SCHEMA_DIR", "/usr/share/glib-2.0/schemas", 1);
    return std::filesystem::exists("/usr/share/glib-2.0/schemas/org.gnome.desktop.interface.gschema.xml");
}

// Each test runs in a process of its own, so the shared object is made fresh under the
// environment the test sets up first.
TEST(BackdropDesktopSignals, TheDesktopsReduceMotionSettingIsFollowed) {
    testing::TempHome home;
    if (!useKeyFileSettings()) {
        GTEST_SKIP() << "gsettings-desktop-schemas is not installed";
    }
    writeAnimationsSetting(home.configHome(), false);
    auto& desktop = ZelkDesktopMotionSignals::shared();
    EXPECT_TRUE(desktop.reduceMotion()) << "read at start";
    writeAnimationsSetting(home.configHome(), true);
    EXPECT_TRUE(waitUntil([&] { return !desktop.reduceMotion(); })) << "animations switched back on";
    writeAnimationsSetting(home.configHome(), false);
    EXPECT_TRUE(waitUntil([&] { return desktop.reduceMotion(); })) << "and off again";
}

TEST(BackdropDesktopSignals, TheSettingsDatabasesChangeSignalHasTheSettingReadAgain) {
    testing::TempHome home;
    if (!useKeyFileSettings()) {
        GTEST_SKIP() << "gsettings-desktop-schemas is not installed";
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected()) << "run under scripts/with-services";
    auto& desktop = ZelkDesktopMotionSignals::shared();
    ASSERT_FALSE(desktop.reduceMotion());
    // The key file's folder is made anew, out of the watch that the first read set up: only the
    // signal can tell of the writes below.
    std::filesystem::remove_all(home.configHome() / "glib-2.0");
    waitUntil([] { return false; }, 100);
    const auto announce = [&](const QString& prefix, const QStringList& changes) {
        QDBusMessage notify = QDBusMessage::createSignal(QStringLiteral("/ca/desrt/dconf/Writer/user"),
                                                         QStringLiteral("ca.desrt.dconf.Writer"), QStringLiteral("Notify"));
        notify << prefix << changes << QStringLiteral("tag");
        ASSERT_TRUE(bus.send(notify));
    };
    struct Write {
        const char* what;
        bool animations;
        QString prefix;
        QStringList changes;
        bool concernsTheKey;
    };
    const Write writes[] = {
        {"the key alone", false, QStringLiteral("/org/gnome/desktop/interface/enable-animations"), {QString()}, true},
        {"another key of the folder", true, QStringLiteral("/org/gnome/desktop/interface/"),
         {QStringLiteral("color-scheme")}, false},
        {"the key among others", true, QStringLiteral("/org/gnome/desktop/"),
         {QStringLiteral("wm/preferences/theme"), QStringLiteral("interface/enable-animations")}, true},
        {"a folder above it reset", false, QStringLiteral("/org/gnome/"), {QString()}, true},
    };
    for (const auto& write : writes) {
        SCOPED_TRACE(write.what);
        const bool before = desktop.reduceMotion();
        writeAnimationsSetting(home.configHome(), write.animations);
        announce(write.prefix, write.changes);
        if (write.concernsTheKey) {
            EXPECT_TRUE(waitUntil([&] { return desktop.reduceMotion() == !write.animations; }));
        } else {
            // A read would have come back in milliseconds.
            waitUntil([] { return false; }, 300);
            EXPECT_EQ(desktop.reduceMotion(), before) << "a write elsewhere is not read";
        }
    }
}

TEST(BackdropDesktopSignals, TheScreenSaverOnTheSessionBusCountsAsSleepingScreens) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected()) << "run under scripts/with-services";
    auto& desktop = ZelkDesktopMotionSignals::shared();
    EXPECT_FALSE(desktop.screensAsleep());
    const auto announce = [&](bool active) {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/ScreenSaver"),
                                                         QStringLiteral("org.freedesktop.ScreenSaver"),
                                                         QStringLiteral("ActiveChanged"));
        signal << active;
        ASSERT_TRUE(bus.send(signal));
    };
    announce(true);
    EXPECT_TRUE(waitUntil([&] { return desktop.screensAsleep(); }));
    announce(false);
    EXPECT_TRUE(waitUntil([&] { return !desktop.screensAsleep(); }));
}

// The daemon's object: its one property, readable through the standard properties interface.
class PowerProfilesAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "net.hadess.PowerProfiles")
    Q_PROPERTY(QString ActiveProfile READ activeProfile)
public:
    explicit PowerProfilesAdaptor(QObject* parent) : QDBusAbstractAdaptor(parent) {}
    QString activeProfile() const { return profile; }
    QString profile = QStringLiteral("power-saver");
};

TEST(BackdropDesktopSignals, APowerSavingProfileIsReadAndFollowed) {
    // The daemon lives on the system bus; here the test's own bus stands in for it.
    const char* session = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_NE(session, nullptr) << "run under scripts/with-services";
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", session, 1);
    QDBusConnection bus = QDBusConnection::systemBus();
    ASSERT_TRUE(bus.isConnected());
    QObject daemon;
    auto* adaptor = new PowerProfilesAdaptor(&daemon);
    ASSERT_TRUE(bus.registerObject(QStringLiteral("/net/hadess/PowerProfiles"), &daemon));
    ASSERT_TRUE(bus.registerService(QStringLiteral("net.hadess.PowerProfiles")));

    auto& desktop = ZelkDesktopMotionSignals::shared();
    EXPECT_TRUE(waitUntil([&] { return desktop.powerSaver(); })) << "read at start";
    const auto announce = [&](const QString& profile) {
        adaptor->profile = profile;
        QDBusMessage changed = QDBusMessage::createSignal(QStringLiteral("/net/hadess/PowerProfiles"),
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("PropertiesChanged"));
        changed << QStringLiteral("net.hadess.PowerProfiles")
                << QVariantMap{{QStringLiteral("ActiveProfile"), profile}} << QStringList();
        ASSERT_TRUE(bus.send(changed));
    };
    announce(QStringLiteral("balanced"));
    EXPECT_TRUE(waitUntil([&] { return !desktop.powerSaver(); }));
    announce(QStringLiteral("power-saver"));
    EXPECT_TRUE(waitUntil([&] { return desktop.powerSaver(); }));
}

} // namespace
} // namespace zelk::ui

#include "BackdropDesktopSignalsDBusTests.moc"
