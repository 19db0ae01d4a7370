#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QObject>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "Support/TempHome.hpp"
#include "ZelkPlatform/Formats/Json.hpp"
#include "Zelkbase/Suite/SuiteTestSupport.hpp"
#include "Zelkbase/Suite/ZelkSuiteCommandBus.hpp"
#include "ZelkbaseUI/QmlScene.hpp"
#include "ZelkbaseUI/Suite/ZelkSuiteQuickActionsStripModel.hpp"

namespace zelk::ui {

// Hears every distributed notification on the session bus, through QtDBus as an app would.
class PostedListener : public QObject {
    Q_OBJECT
  public:
    PostedListener() {
        connected_ = QDBusConnection::sessionBus().connect(
            QString(), QStringLiteral("/com/halvero/Notifications"), QStringLiteral("com.halvero.Notifications"),
            QStringLiteral("Posted"), this, SLOT(posted(QString, QString)));
    }
    bool connected() const { return connected_; }
    int count(const QString& name) const { return static_cast<int>(names_.count(name)); }

  public Q_SLOTS:
    void posted(const QString& name, const QString& object) {
        Q_UNUSED(object);
        names_.append(name);
    }

  private:
    bool connected_ = false;
    QStringList names_;
};

// A running sibling: its own connection owns the sibling's bus name and answers the
// application interface's Activate, counting the calls.
class RunningSiblingOnBus : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
  public:
    explicit RunningSiblingOnBus(const QString& busName)
        : connection_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, busName)), busName_(busName) {
        QString path = QLatin1Char('/') + busName;
        path.replace(QLatin1Char('.'), QLatin1Char('/'));
        connection_.registerObject(path, this, QDBusConnection::ExportScriptableSlots);
        owned_ = connection_.registerService(busName);
    }
    ~RunningSiblingOnBus() override {
        connection_.unregisterService(busName_);
        QDBusConnection::disconnectFromBus(busName_);
    }
    bool owned() const { return owned_; }
    int activations() const { return activations_; }

  public Q_SLOTS:
    Q_SCRIPTABLE void Activate(const QVariantMap& platformData) {
        Q_UNUSED(platformData);
        ++activations_;
    }

  private:
    QDBusConnection connection_;
    QString busName_;
    bool owned_ = false;
    int activations_ = 0;
};

namespace {

namespace fs = std::filesystem;
using namespace zelk::testing;
using namespace zelk::testing::suite;
using A = ZelkSuiteApp;
using testing::processEventsUntil;

class SuiteStripOnTheBus : public ::testing::Test {
  protected:
    void SetUp() override {
        tools = home.path() / "tools";
        installTool(tools, "zelkvito-cli");
        path = std::make_unique<ScopedEnv>("PATH", tools.string() + ":/usr/bin:/bin");
        model.setBus(&bus);
        model.setCurrentApp(QStringLiteral("ZelkNora"));
        ASSERT_TRUE(listener.connected());
    }

    // The chip numbers the strip shows now.
    std::vector<int> shown() {
        std::vector<int> out;
        for (const auto& chip : model.chips()) {
            out.push_back(chip.toMap().value(QStringLiteral("number")).toInt());
        }
        return out;
    }

    TempHome home;
    fs::path tools;
    std::unique_ptr<ScopedEnv> path;
    ScopedEnv toolLog{"ZELK_FAKE_TOOL_LOG", std::nullopt};
    ScopedEnv toolMode{"ZELK_FAKE_TOOL_MODE", std::nullopt};
    ZelkSuiteCommandBus bus;
    PostedListener listener;
    ZelkSuiteQuickActionsStripModel model;
};

json::Value commandFile(const ZelkSuiteCommandBus& bus, A target) {
    const auto parsed = json::parse(readTextFile(bus.commandFile(target)));
    return parsed ? *parsed : json::Value();
}

TEST_F(SuiteStripOnTheBus, ToolRunningAndInstalledSiblingsEachGetTheirCommand) {
    const QString moroCommand = QStringLiteral("com.halvero.suite.command.zelkmoro");
    // Installed, and running as the owner of its bus name.
    makeBundle(A::zelkMoro);
    RunningSiblingOnBus moro(QString::fromStdString(A(A::zelkMoro).bundleIdentifier()));
    ASSERT_TRUE(moro.owned());
    const fs::path mark = home.path() / "dani-started";
    ScopedEnv markEnv("ZELK_FAKE_SIBLING_MARK", mark.string());
    makeBundle(A::zelkDani);
    model.reload();
    EXPECT_EQ(shown(), (std::vector<int>{1, 3, 4, 5, 6, 7, 8, 9}));
    QSignalSpy feedback(&model, &ZelkSuiteQuickActionsStripModel::feedback);

    // The memory app is only a tool on PATH: the awaited chip runs it, the drop chip cannot reach it.
    const fs::path log = home.path() / "tool.log";
    ScopedEnv logEnv("ZELK_FAKE_TOOL_LOG", log.string());
    model.trigger(1);
    ASSERT_TRUE(processEventsUntil([&] { return feedback.count() == 1; }, 15000));
    EXPECT_EQ(feedback.takeFirst().at(0).toString(), "3 containers running");
    EXPECT_TRUE(fs::exists(log));
    model.trigger(3);
    ASSERT_EQ(feedback.count(), 1);
    EXPECT_EQ(feedback.takeFirst().at(0).toString(), "ZelkVito is not installed");
    EXPECT_FALSE(fs::exists(bus.commandFile(A::zelkVito)));

    // The process app runs and owns its bus name: a toggling chip drops the file and pokes it.
    const auto before = std::chrono::system_clock::now();
    model.trigger(6);
    ASSERT_EQ(feedback.count(), 1);
    EXPECT_EQ(feedback.takeFirst().at(0).toString(), "Toggled ZelkMoro Quick HUD");
    EXPECT_EQ(bus.commandFile(A::zelkMoro).filename(), "zelkmoro-cmd.json");
    const json::Value first = commandFile(bus, A::zelkMoro);
    std::vector<std::string> keys;
    for (const auto& [key, value] : first.items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "timestamp", "sourceApp", "targetApp", "kind"}));
    EXPECT_EQ(first["sourceApp"], "ZelkNora");
    EXPECT_EQ(first["targetApp"], "ZelkMoro");
    EXPECT_EQ(first["kind"], "moroToggleQuickHUD");
    const auto waiting = bus.peekPendingCommand(A::zelkMoro, std::chrono::system_clock::now(), 25);
    ASSERT_TRUE(waiting);
    EXPECT_LE(std::abs(std::chrono::duration<double>(waiting->timestamp - before).count()), 2.0);
    ASSERT_TRUE(processEventsUntil([&] { return listener.count(moroCommand) == 1; }));

    // An opening chip replaces the waiting command, pokes the sibling again and fronts it.
    model.trigger(7);
    EXPECT_EQ(feedback.takeFirst().at(0).toString(), "Opening ZelkMoro 24h Analytics");
    const json::Value second = commandFile(bus, A::zelkMoro);
    EXPECT_EQ(second["kind"], "moroOpenAnalytics24h");
    EXPECT_NE(second["id"], first["id"]);
    ASSERT_TRUE(processEventsUntil([&] { return listener.count(moroCommand) == 2 && moro.activations() == 1; }));
    EXPECT_EQ(std::distance(fs::directory_iterator(bus.commandsDirectory()), fs::directory_iterator()), 1);

    // The telemetry app is installed but not running: the file waits and the app is started.
    model.trigger(8);
    EXPECT_EQ(feedback.takeFirst().at(0).toString(), "Toggled ZelkDani Floating HUD");
    EXPECT_EQ(commandFile(bus, A::zelkDani)["kind"], "daniToggleHUD");
    EXPECT_TRUE(waitUntil([&] { return fs::exists(mark); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(listener.count(QStringLiteral("com.halvero.suite.command.zelkdani")), 0);
    EXPECT_EQ(moro.activations(), 1) << "a toggling chip never fronts the sibling";
}

TEST_F(SuiteStripOnTheBus, ASiblingInstalledAsADesktopEntryIsOfferedAndStarted) {
    const QString daniCommand = QStringLiteral("com.halvero.suite.command.zelkdani");
    const fs::path program = installTool(tools, "dani-gui", "fake-sibling.sh");
    const fs::path mark = home.path() / "dani-started";
    ScopedEnv markEnv("ZELK_FAKE_SIBLING_MARK", mark.string());
    ScopedEnv desktop("XDG_CURRENT_DESKTOP", std::nullopt);
    model.reload();
    EXPECT_EQ(shown(), (std::vector<int>{1, 3})) << "only the memory app's tool is found";

    const fs::path entry = home.dataHome() / "applications/com.halvero.zelkdani.desktop";
    writeTextFile(entry, "[Desktop Entry]\nType=Application\nName=ZelkDani\nExec=" + program.string() + "\n");
    model.reload();
    EXPECT_EQ(shown(), (std::vector<int>{1, 3, 8, 9}));
    QSignalSpy feedback(&model, &ZelkSuiteQuickActionsStripModel::feedback);

    // Not running: the command waits in its file and the entry's program is started, not poked.
    model.trigger(9);
    ASSERT_EQ(feedback.count(), 1);
    EXPECT_EQ(feedback.takeFirst().at(0).toString(), "Opening ZelkDani Thermals & Power");
    EXPECT_EQ(commandFile(bus, A::zelkDani)["kind"], "daniOpenThermalsPower");
    EXPECT_TRUE(waitUntil([&] { return fs::exists(mark); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(listener.count(daniCommand), 0);

    // A running sibling is reached through its bus name however it was installed, as the process
    // app shows above. Owning the telemetry app's name here would make the test above, which
    // shares the bus, see that app running.
    // An entry the desktop does not list does not count.
    writeTextFile(entry, "[Desktop Entry]\nType=Application\nName=ZelkDani\nNoDisplay=true\nExec=" +
                             program.string() + "\n");
    model.reload();
    EXPECT_EQ(shown(), (std::vector<int>{1, 3}));
}

TEST_F(SuiteStripOnTheBus, AStripGoneBeforeItsCommandEndsStillCallsItsHostBack) {
    ScopedEnv late("ZELK_FAKE_TOOL_MODE", "late");
    auto strip = std::make_unique<ZelkSuiteQuickActionsStripModel>();
    strip->setBus(&bus);
    strip->setCurrentApp(QStringLiteral("ZelkNora"));
    int viewReports = 0;
    QStringList hostReports;
    QObject::connect(strip.get(), &ZelkSuiteQuickActionsStripModel::feedback, [&] { ++viewReports; });
    strip->setFeedbackHandler([&](const QString& message) { hostReports << message; });
    strip->trigger(1);
    QElapsedTimer timer;
    timer.start();
    strip.reset();
    EXPECT_LT(timer.elapsed(), 3000) << "the strip does not wait for its command";
    // The host's callback receives the outcome; the gone view does not.
    ASSERT_TRUE(processEventsUntil([&] { return !hostReports.isEmpty(); }, 20000));
    EXPECT_EQ(hostReports, QStringList{QStringLiteral("answered late")});
    EXPECT_EQ(viewReports, 0);
}

TEST_F(SuiteStripOnTheBus, AStripThatStaysHearsItsOutcomeOnceBothWays) {
    ScopedEnv late("ZELK_FAKE_TOOL_MODE", "late");
    int viewReports = 0;
    QStringList hostReports;
    QObject::connect(&model, &ZelkSuiteQuickActionsStripModel::feedback, [&] { ++viewReports; });
    model.setFeedbackHandler([&](const QString& message) { hostReports << message; });
    model.trigger(1);
    ASSERT_TRUE(processEventsUntil([&] { return viewReports > 0; }, 20000));
    QCoreApplication::processEvents();
    EXPECT_EQ(viewReports, 1);
    EXPECT_EQ(hostReports, QStringList{QStringLiteral("answered late")});
}

} // namespace
} // namespace zelk::ui

#include "ZelkSuiteQuickActionsStripDBusTests.moc"
