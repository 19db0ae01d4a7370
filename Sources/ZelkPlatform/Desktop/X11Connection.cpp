#include "ZelkPlatform/Desktop/X11Connection.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include "ZelkPlatform/Base/SystemLog.hpp"
#include "ZelkPlatform/Desktop/X11Support.hpp"
#include "ZelkPlatform/Files/UniqueFd.hpp"

namespace zelk::platform::x11 {
namespace {

std::mutex& registryMutex() {
    static std::mutex mutex;
    return mutex;
}

// Our own connections: Xlib's I/O error handler is process-wide and also sees displays other
// code opened.
std::set<const void*>& ownConnections() {
    static std::set<const void*> connections;
    return connections;
}

ConnectionLossLog& lossLog() {
    static ConnectionLossLog log;
    return log;
}

void logLoss(const DesktopError& error) {
    ConnectionLossLog log;
    {
        std::lock_guard lock(registryMutex());
        log = lossLog();
    }
    if (log) {
        log(error);
        return;
    }
    sendToSystemLog("com.halvero.zelkora", "x11", SystemLogLevel::error, error.description());
}

// Called for every connection that breaks, before its exit handler. Ours say nothing here (their
// exit handler logs); for the others this keeps Xlib's own notice, and their default exit
// handler still ends the process as Xlib always did.
int onIOError(Display* display) {
    bool ours = false;
    {
        std::lock_guard lock(registryMutex());
        ours = ownConnections().count(display) != 0;
    }
    if (!ours) {
        std::fprintf(stderr, "X connection to %s broken\n", DisplayString(display));
    }
    return 0;
}

// Xlib calls this instead of exit() once the connection broke. It enters holding the display's
// user lock, which _XIOError takes for the exit it expects and never gives back: left alone,
// every later Xlib call on the display from another thread (XCloseDisplay in the destructor
// too) would wait for it forever. Giving it back here, on the thread that holds it, leaves a
// display on which Xlib returns at once from every call and which XCloseDisplay frees.
void onConnectionLost(Display* display, void* data) {
    const int cause = errno;
    XUnlockDisplay(display);
    std::string text = "the X server closed the connection";
    if (cause != 0 && cause != EAGAIN && cause != EPIPE && cause != ECONNRESET) {
        text += std::string(" (") + std::strerror(cause) + ")";
    }
    static_cast<X11Connection*>(data)->markLost(text);
}

void installHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        installErrorRecorder();
        XSetIOErrorHandler(onIOError);
    });
}

// Connects to a local server's socket ourselves, only to say why Xlib could not.
int connectLocal(const std::string& path, bool abstract) {
    const UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.valid()) {
        return errno;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    if (path.size() + offset >= sizeof address.sun_path) {
        return ENAMETOOLONG;
    }
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        return errno;
    }
    return 0;
}

// XOpenDisplay says only that it failed. For a local display the socket tells why; for one over
// the network, looking up and connecting could block, so the cause stays general.
std::string openFailureCause(const std::string& name) {
    const auto colon = name.rfind(':');
    if (colon == std::string::npos || colon + 1 >= name.size()) {
        return "not a valid display name";
    }
    const std::string host = name.substr(0, colon);
    std::string number = name.substr(colon + 1);
    number = number.substr(0, number.find('.'));
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
        return "not a valid display name";
    }
    if (!host.empty() && host != "unix") {
        return "the server could not be reached or refused the connection";
    }
    const std::string path = "/tmp/.X11-unix/X" + number;
    if (connectLocal(path, true) == 0 || connectLocal(path, false) == 0) {
        return "the server refused the connection (not authorized?)";
    }
    const int cause = connectLocal(path, false);
    if (cause == ENOENT) {
        return "no X server is running on it";
    }
    return std::strerror(cause);
}

} // namespace

X11Connection::Result X11Connection::open(const std::string& name) {
    std::string displayName = name;
    if (displayName.empty()) {
        const char* variable = std::getenv("DISPLAY");
        if (variable == nullptr || *variable == '\0') {
            return std::unexpected(DesktopError::noDisplay());
        }
        displayName = variable;
    }
    installHandlers();
    Display* display = XOpenDisplay(displayName.c_str());
    if (display == nullptr) {
        return std::unexpected(DesktopError::cannotOpen(displayName, openFailureCause(displayName)));
    }
    std::unique_ptr<X11Connection> connection(new X11Connection(display, std::move(displayName)));
    {
        std::lock_guard lock(registryMutex());
        ownConnections().insert(display);
    }
    XSetIOErrorExitHandler(display, onConnectionLost, connection.get());
    return connection;
}

X11Connection::Result X11Connection::openWith(std::initializer_list<const char*> extensions,
                                              const std::string& name) {
    auto connection = open(name);
    if (!connection) {
        return connection;
    }
    for (const char* extension : extensions) {
        if (!(*connection)->hasExtension(extension)) {
            return std::unexpected(DesktopError::missingExtension((*connection)->name(), extension));
        }
    }
    return connection;
}

X11Connection::X11Connection(void* display, std::string name) : display_(display), name_(std::move(name)) {}

X11Connection::~X11Connection() {
    auto* display = static_cast<Display*>(display_);
    {
        // Before closing: once freed, the address may come back for a display opened elsewhere.
        std::lock_guard lock(registryMutex());
        ownConnections().erase(display);
    }
    forgetConnection(display);
    // Also a lost display: the exit handler gave its lock back, so Xlib frees it without talking
    // to the server.
    XCloseDisplay(display);
}

int X11Connection::fd() const {
    return ConnectionNumber(static_cast<Display*>(display_));
}

bool X11Connection::hasExtension(const char* extension) const {
    if (isLost()) {
        return false;
    }
    int opcode = 0;
    int firstEvent = 0;
    int firstError = 0;
    return XQueryExtension(static_cast<Display*>(display_), extension, &opcode, &firstEvent, &firstError) !=
           0;
}

std::optional<DesktopError> X11Connection::lossError() const {
    std::lock_guard lock(lossMutex_);
    return loss_;
}

void X11Connection::markLost(const std::string& cause) {
    std::optional<DesktopError> error;
    {
        std::lock_guard lock(lossMutex_);
        if (loss_) {
            return;
        }
        loss_ = DesktopError::connectionLost(name_, cause);
        error = loss_;
    }
    lost_.store(true, std::memory_order_release);
    logLoss(*error);
}

void setConnectionLossLog(ConnectionLossLog log) {
    std::lock_guard lock(registryMutex());
    lossLog() = std::move(log);
}

} // namespace zelk::platform::x11
