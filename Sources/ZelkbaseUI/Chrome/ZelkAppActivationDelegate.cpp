#include "ZelkbaseUI/Chrome/ZelkAppActivationDelegate.hpp"

#include <fstream>
#include <sstream>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QWindow>

#include "ZelkPlatform/Base/NotificationCenter.hpp"
#include "Zelkbase/Logging/ZelkAppLogger.hpp"
#include "Zelkbase/Versions/ZelkAppVersion.hpp"
#include "Zelkbase/Versions/ZelkBundle.hpp"
#include "ZelkbaseUI/Chrome/ZelkX11WindowHints.hpp"

namespace zelk::ui {

namespace {

const QByteArray reopenMessage = QByteArrayLiteral("reopen\n");
constexpr int socketWaitMilliseconds = 1000;

bool isMainWindowCandidate(const QWindow* window) {
    const Qt::WindowType type = window->type();
    // A window the window manager never sees (the tray icon's own, docked into the tray host)
    // cannot be a main window.
    return (type == Qt::Window || type == Qt::Dialog) && !window->parent() &&
           !window->flags().testFlag(Qt::X11BypassWindowManagerHint);
}

// Only a process of the same user may ask us to reopen; the socket's folder already keeps others
// out, and this holds also where the runtime folder is missing.
bool peerIsSameUser(const QLocalSocket& socket) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    const auto fd = static_cast<int>(socket.socketDescriptor());
    return fd >= 0 && getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
           credentials.uid == getuid();
}

// A folder only this user can enter: the runtime folder when it is ours and private, else a
// private folder of our own in the temporary folder.
QString privateSocketFolder() {
    auto isPrivateFolder = [](const QByteArray& path) {
        struct stat info {};
        return lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
               (info.st_mode & 077) == 0;
    };
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateFolder(runtime)) {
        return QString::fromLocal8Bit(runtime);
    }
    const QByteArray fallback = QDir::tempPath().toLocal8Bit() + "/halvero-" + QByteArray::number(getuid());
    mkdir(fallback.constData(), 0700);
    return isPrivateFolder(fallback) ? QString::fromLocal8Bit(fallback) : QString();
}

bool askRunningInstanceToReopen(const QString& path) {
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(socketWaitMilliseconds)) {
        return false;
    }
    socket.write(reopenMessage);
    const bool written = socket.waitForBytesWritten(socketWaitMilliseconds);
    socket.disconnectFromServer();
    return written;
}

std::string unquoted(std::string value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            ++i;
        }
        out += value[i];
    }
    return out;
}

} // namespace

ZelkAppActivationDelegate::ZelkAppActivationDelegate(QObject* parent) : QObject(parent) {}

ZelkAppActivationDelegate::~ZelkAppActivationDelegate() = default;

QString ZelkAppActivationDelegate::socketPath(const QString& instanceName) {
    const QString folder = privateSocketFolder();
    if (folder.isEmpty()) {
        return {};
    }
    // A name is an identifier, never a path of its own.
    QString safe = instanceName;
    for (QChar& c : safe) {
        if (!(c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u'_')) {
            c = u'_';
        }
    }
    return folder + QStringLiteral("/") + safe + QStringLiteral(".instance");
}

bool ZelkAppActivationDelegate::claimSingleInstance(const QString& instanceName) {
    const QString path = socketPath(instanceName);
    if (path.isEmpty()) {
        // Without a private folder we cannot tell instances apart safely: run, as if alone.
        return true;
    }
    if (askRunningInstanceToReopen(path)) {
        return false;
    }
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        // Nobody answered, so what lies there is left over from an instance that died.
        QLocalServer::removeServer(path);
        if (!server->listen(path)) {
            // Lost a race with another start: that one now runs.
            return !askRunningInstanceToReopen(path);
        }
    }
    server_ = std::move(server);
    connect(server_.get(), &QLocalServer::newConnection, this, &ZelkAppActivationDelegate::acceptConnections);
    return true;
}

void ZelkAppActivationDelegate::acceptConnections() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        socket->setParent(this);
        if (!peerIsSameUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
            // The only message is short: anything longer is not ours.
            buffer->append(socket->read(reopenMessage.size() - buffer->size()));
            if (*buffer == reopenMessage) {
                socket->disconnectFromServer();
                Q_EMIT reopenRequested();
                applicationShouldHandleReopen(hasVisibleWindows());
            } else if (!reopenMessage.startsWith(*buffer)) {
                socket->abort();
            }
        });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A message that arrived with the connection is already waiting.
        if (socket->bytesAvailable() > 0) {
            Q_EMIT socket->readyRead();
        }
    }
}

std::string ZelkAppActivationDelegate::appName(const std::optional<json::Value>& info,
                                               const std::string& processName) {
    if (info && info->is_object()) {
        for (const char* key : {"CFBundleDisplayName", "CFBundleName"}) {
            const auto found = info->find(key);
            if (found != info->end() && found->is_string()) {
                return found->get<std::string>();
            }
        }
    }
    return processName;
}

std::string ZelkAppActivationDelegate::launchMessage(const std::string& appName,
                                                     const std::string& shortVersion,
                                                     const std::string& build,
                                                     const std::string& operatingSystem) {
    return appName + " v" + shortVersion + " (" + build + ") launched (" + operatingSystem + ")";
}

std::string ZelkAppActivationDelegate::operatingSystemName(std::string_view osReleaseText) {
    std::string prettyName;
    std::string name;
    std::string versionId;
    std::istringstream lines{std::string(osReleaseText)};
    for (std::string line; std::getline(lines, line);) {
        const auto equals = line.find('=');
        if (line.empty() || line.front() == '#' || equals == std::string::npos) {
            continue;
        }
        const std::string key = line.substr(0, equals);
        std::string value = unquoted(line.substr(equals + 1));
        if (key == "PRETTY_NAME") {
            prettyName = value;
        } else if (key == "NAME") {
            name = value;
        } else if (key == "VERSION_ID") {
            versionId = value;
        }
    }
    if (!prettyName.empty()) {
        return prettyName;
    }
    if (!name.empty()) {
        return versionId.empty() ? name : name + " " + versionId;
    }
    return "Linux";
}

std::string ZelkAppActivationDelegate::currentOperatingSystemName() {
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream file(path);
        if (!file) {
            continue;
        }
        // The file is a few hundred bytes; a bound keeps a strange one from costing anything.
        std::string text(16 * 1024, '\0');
        file.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<std::size_t>(file.gcount()));
        return operatingSystemName(text);
    }
    return "Linux";
}

void ZelkAppActivationDelegate::applicationDidFinishLaunching(const ZelkBundle& bundle) {
    const std::string name =
        appName(bundle.infoDictionary(), QCoreApplication::applicationName().toStdString());
    const ZelkAppVersion version = ZelkAppVersion::current(bundle, "1.0.0", "100");
    ZelkAppLogger::shared(name).log(
        ZelkLogLevel::info, "lifecycle",
        launchMessage(name, version.shortVersion, version.buildNumber, currentOperatingSystemName()));
    // A Linux app is a regular app already; what remains is fronting the main window once the
    // event loop runs and the window exists.
    // A panel or popup the user called up in that moment (a hot key pressed right at start-up)
    // keeps the keyboard: fronting the window over it would take the keys typed into it. A main
    // window closed or minimized in that moment stays so: fronting is not reopening.
    QTimer::singleShot(100, this, [] {
        for (const QWindow* window : QGuiApplication::topLevelWindows()) {
            if (window->isVisible() && !isMainWindowCandidate(window)) {
                return;
            }
        }
        if (hasVisibleWindows()) {
            bringStudioWindowToFront();
        }
    });
}

bool ZelkAppActivationDelegate::applicationShouldHandleReopen(bool hasVisibleWindows) {
    if (hasVisibleWindows) {
        bringStudioWindowToFront();
    } else {
        platform::NotificationCenter::shared().post(std::string(zelkReopenStudioWindow));
    }
    return true;
}

bool ZelkAppActivationDelegate::hasVisibleWindows() {
    for (const QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible() && window->visibility() != QWindow::Minimized &&
            isMainWindowCandidate(window)) {
            return true;
        }
    }
    return false;
}

void ZelkAppActivationDelegate::bringStudioWindowToFront() {
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (!isMainWindowCandidate(window)) {
            continue;
        }
        if (window->visibility() == QWindow::Minimized) {
            window->showNormal();
        } else {
            window->show();
        }
        window->raise();
        window->requestActivate();
        // The request comes from another process or a timer, not from an event of ours: a fresh
        // server time keeps focus-stealing prevention from refusing it.
        if (const auto now = ZelkX11WindowHints::currentServerTime()) {
            ZelkX11WindowHints::activate(*window, *now);
        }
        return;
    }
}

} // namespace zelk::ui
