#include "ZelkbaseUI/Chrome/ZelkAppActivationDelegate.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>

#include "ZelkPlatform/Base/NotificationCenter.hpp"
#include "ZelkPlatform/Files/UniqueFd.hpp"
#include "Zelkbase/Logging/ZelkAppLogger.hpp"
#include "Zelkbase/Versions/ZelkAppVersion.hpp"
#include "Zelkbase/Versions/ZelkBundle.hpp"
#include "ZelkbaseUI/Chrome/ZelkDesktopWindowSizing.hpp"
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
bool peerIsSameUser(int fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 && credentials.uid == getuid();
}

// The socket's address, when the path fits in one.
std::optional<sockaddr_un> addressOf(const QByteArray& path) {
    sockaddr_un address{};
    if (path.isEmpty() || path.size() >= static_cast<qsizetype>(sizeof address.sun_path)) {
        return std::nullopt;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    return address;
}

// A listening socket at `path`, which only this user may use.
platform::UniqueFd listenAt(const QByteArray& path) {
    const auto address = addressOf(path);
    if (!address) {
        return {};
    }
    platform::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (fd.get() < 0 || ::bind(fd.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
        return {};
    }
    if (::chmod(path.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd.get(), 8) != 0) {
        ::unlink(path.constData());
        return {};
    }
    return fd;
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

bool askRunningInstanceToReopen(const QByteArray& path) {
    const auto address = addressOf(path);
    platform::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!address || fd.get() < 0) {
        return false;
    }
    // Bounds the connect too: an instance too busy to accept would hold it otherwise.
    const timeval limit{socketWaitMilliseconds / 1000, (socketWaitMilliseconds % 1000) * 1000};
    ::setsockopt(fd.get(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
        return false; // nobody listens there
    }
    const auto sent = ::send(fd.get(), reopenMessage.constData(), static_cast<std::size_t>(reopenMessage.size()), MSG_NOSIGNAL);
    return sent == reopenMessage.size();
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

// The instance slot: its listening socket and the connections it has accepted, each with the
// start of a message.
struct ZelkAppActivationDelegate::InstanceSlot {
    struct Peer {
        platform::UniqueFd fd;
        QByteArray received;
        std::unique_ptr<QSocketNotifier> readable;
    };
    QByteArray path;
    platform::UniqueFd listening;
    std::unique_ptr<QSocketNotifier> incoming;
    std::map<int, Peer> peers;

    ~InstanceSlot() {
        // Left behind, the file would make the next start think an instance had crashed.
        ::unlink(path.constData());
    }
};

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
    const QByteArray native = QFile::encodeName(path);
    if (askRunningInstanceToReopen(native)) {
        return false;
    }
    platform::UniqueFd listening = listenAt(native);
    if (listening.get() < 0) {
        // Nobody answered, so what lies there is left over from an instance that died.
        ::unlink(native.constData());
        listening = listenAt(native);
        if (listening.get() < 0) {
            // Lost a race with another start: that one now runs.
            return !askRunningInstanceToReopen(native);
        }
    }
    slot_ = std::make_unique<InstanceSlot>();
    slot_->path = native;
    slot_->listening = std::move(listening);
    slot_->incoming = std::make_unique<QSocketNotifier>(slot_->listening.get(), QSocketNotifier::Read);
    connect(slot_->incoming.get(), &QSocketNotifier::activated, this, &ZelkAppActivationDelegate::acceptConnections);
    return true;
}

void ZelkAppActivationDelegate::acceptConnections() {
    for (;;) {
        platform::UniqueFd peer(::accept4(slot_->listening.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (peer.get() < 0) {
            return; // none waiting any more
        }
        if (!peerIsSameUser(peer.get())) {
            continue;
        }
        const int fd = peer.get();
        auto readable = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(readable.get(), &QSocketNotifier::activated, this, [this, fd] { readFrom(fd); });
        slot_->peers[fd] = InstanceSlot::Peer{std::move(peer), {}, std::move(readable)};
        // A message that arrived with the connection is already waiting.
        readFrom(fd);
    }
}

void ZelkAppActivationDelegate::readFrom(int fd) {
    const auto found = slot_->peers.find(fd);
    if (found == slot_->peers.end()) {
        return;
    }
    auto& peer = found->second;
    const auto drop = [&] {
        // Not from inside the notifier's own signal: it goes once the signal has returned.
        peer.readable->setEnabled(false);
        peer.readable.release()->deleteLater();
        slot_->peers.erase(found);
    };
    // The only message is short: anything longer is not ours.
    char buffer[16];
    const auto wanted = static_cast<std::size_t>(reopenMessage.size() - peer.received.size());
    const auto count = ::read(fd, buffer, std::min(wanted, sizeof buffer));
    if (count < 0 && (errno == EAGAIN || errno == EINTR)) {
        return;
    }
    if (count <= 0) {
        drop(); // closed, or broken
        return;
    }
    peer.received.append(buffer, count);
    if (peer.received == reopenMessage) {
        drop();
        Q_EMIT reopenRequested();
        applicationShouldHandleReopen(hasVisibleWindows());
    } else if (!reopenMessage.startsWith(peer.received)) {
        drop();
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
        // Fronted on a screen smaller than it (or under a panel), it is moved inside.
        if (ZelkX11WindowHints::isAvailable()) {
            ZelkDesktopWindowSizing::keepInsideVisibleArea(*window);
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
