#include "ZelkoraApp/Views/ZelkoraChildX11.hpp"
#include "Support/TestPaths.hpp"

#include <filesystem>
#include <fstream>
#include <thread>

#include <QCoreApplication>

#include <QProcessEnvironment>
#include <QString>

namespace zelkora::testing {

using namespace std::chrono_literals;

namespace fs = std::filesystem;

bool startZelkoraChild(QProcess& app, const zelk::testing::TempHome& home,
                       QProcess::ProcessChannelMode errors) {
    const fs::path noSystemData = home.path() / "no-system-data";
    fs::create_directories(noSystemData);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const auto set = [&](const char* key, const fs::path& value) {
        env.insert(QString::fromLatin1(key), QString::fromStdString(value.string()));
    };
    set("HOME", home.path());
    set("XDG_DATA_HOME", home.dataHome());
    set("XDG_CONFIG_HOME", home.configHome());
    set("XDG_CACHE_HOME", home.cacheHome());
    set("XDG_DATA_DIRS", noSystemData);
    // The instance slot lives in the runtime folder: each test's app is the only one of its user.
    const fs::path runtime = home.path() / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    set("XDG_RUNTIME_DIR", runtime);
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(errors);
    app.start(QStringLiteral(ZELK_BINARY_DIR "/bin/Zelkora"), {});
    return app.waitForStarted(5000);
}

void stopZelkoraChild(QProcess& app) {
    if (app.state() == QProcess::NotRunning) {
        return;
    }
    app.terminate();
    if (!app.waitForFinished(5000)) {
        app.kill();
        app.waitForFinished(5000);
    }
}

bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) {
            return true;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

QString xdotool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(5000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QString visibleWindowOf(const QProcess& app, const std::function<bool(const QString& title)>& matches) {
    const QStringList windows = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                         QStringLiteral("--pid"), QString::number(app.processId())})
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& window : windows) {
        if (matches(xdotool({QStringLiteral("getwindowname"), window}))) {
            return window;
        }
    }
    return {};
}

QString visiblePaletteOf(const QProcess& app) {
    return visibleWindowOf(app, [](const QString& title) { return title == QStringLiteral("Zelkora"); });
}

QString visibleStudioOf(const QProcess& app) {
    return visibleWindowOf(app,
                           [](const QString& title) { return title.endsWith(QStringLiteral("by Halvero")); });
}

void writeMarkerEntry(const fs::path& folder, const std::string& name, const fs::path& marker) {
    std::ofstream entry(folder / ("org.example." + name + ".desktop"));
    entry << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=sh -c \"echo " << name << " >> '"
          << marker.string() << "'\"\n";
}

PrivateDisplay::PrivateDisplay(int width, int height, const QString& openboxConfig) {
    server_.setProcessChannelMode(QProcess::SeparateChannels);
    server_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                           QStringLiteral("0"), QString::number(width) + QLatin1Char('x') + QString::number(height) + QStringLiteral("x24"),
                                           QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!server_.waitForStarted(5000)) {
        return;
    }
    // The server writes its display's number once it accepts clients.
    QByteArray number;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!number.contains('\n') && std::chrono::steady_clock::now() < deadline) {
        server_.waitForReadyRead(200);
        number += server_.readAllStandardOutput();
    }
    if (!number.contains('\n')) {
        failure_ = "Xvfb gave no display number: " + server_.readAllStandardError().toStdString();
        return;
    }
    display_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    previous_ = qgetenv("DISPLAY");
    qputenv("DISPLAY", display_.toLatin1());
    // The window manager's theme lives in the system's data folders, which the test's home hides.
    QProcessEnvironment managerEnvironment = QProcessEnvironment::systemEnvironment();
    managerEnvironment.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/local/share:/usr/share"));
    manager_.setProcessEnvironment(managerEnvironment);
    manager_.start(QStringLiteral("openbox"),
                   {QStringLiteral("--config-file"), openboxConfig});
    manager_.waitForStarted(5000);
    ready_ = eventually(
        [] {
            QProcess probe;
            probe.start(QStringLiteral("xprop"),
                        {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            probe.waitForFinished(3000);
            return probe.readAllStandardOutput().contains("window id");
        },
        20s);
    if (!ready_) {
        failure_ = "openbox did not come up on " + display_.toStdString() + ": " +
                   manager_.readAllStandardError().toStdString() + manager_.readAllStandardOutput().toStdString() +
                   " state " + std::to_string(int(manager_.state()));
    }
}

PrivateDisplay::~PrivateDisplay() {
    if (!display_.isEmpty()) {
        qputenv("DISPLAY", previous_);
    }
    for (QProcess* process : {&manager_, &server_}) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(5000)) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }
}

QString PrivateDisplay::testOpenboxConfig() { return QStringLiteral(ZELK_TESTS_DIR "/../scripts/openbox-rc.xml"); }

} // namespace zelkora::testing
