#include "ZelkPlatform/Desktop/X11EventThread.hpp"

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include "ZelkPlatform/Desktop/X11Connection.hpp"

namespace zelk::platform::x11 {

X11EventThread::~X11EventThread() {
    stop();
}

std::expected<void, DesktopError> X11EventThread::start(X11Connection& connection, Pump pump,
                                                        std::string name) {
    if (thread_.joinable()) {
        return std::unexpected(
            DesktopError::setupFailed("start the X11 event thread", "it is already running"));
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        return std::unexpected(DesktopError::setupFailed("start the X11 event thread", std::strerror(errno)));
    }
    wakeRead_ = UniqueFd(fds[0]);
    wakeWrite_ = UniqueFd(fds[1]);
    stopping_.store(false);
    try {
        thread_ = std::thread([this, &connection, pump = std::move(pump), name = std::move(name)] {
            run(connection, pump, name);
        });
    } catch (const std::system_error& error) {
        wakeRead_.reset();
        wakeWrite_.reset();
        return std::unexpected(DesktopError::setupFailed("start the X11 event thread", error.what()));
    }
    return {};
}

void X11EventThread::wake() {
    if (!wakeWrite_.valid()) {
        return;
    }
    // A full pipe already holds a wake-up.
    const char byte = 1;
    while (::write(wakeWrite_.get(), &byte, 1) < 0 && errno == EINTR) {
    }
}

void X11EventThread::stop() {
    if (!thread_.joinable()) {
        return;
    }
    stopping_.store(true);
    wake();
    thread_.join();
    wakeRead_.reset();
    wakeWrite_.reset();
}

void X11EventThread::run(X11Connection& connection, const Pump& pump, const std::string& name) {
    if (!name.empty()) {
        // A longer name is refused, not cut: keep the first 15 bytes.
        ::pthread_setname_np(::pthread_self(), name.substr(0, 15).c_str());
    }
    pollfd fds[2] = {{connection.fd(), POLLIN, 0}, {wakeRead_.get(), POLLIN, 0}};
    for (;;) {
        // Drain first, then look at the flag: a stop() whose wake-up byte this drain swallowed
        // has already set it, and one that comes later leaves its byte for the poll below.
        char drain[64];
        while (::read(wakeRead_.get(), drain, sizeof drain) > 0) {
        }
        if (stopping_.load()) {
            return;
        }
        if (connection.isLost() || !pump() || connection.isLost()) {
            return;
        }
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) {
            connection.markLost(std::string("cannot wait for its events: ") + std::strerror(errno));
            return;
        }
        if ((fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0 && !stopping_.load()) {
            pump();
            connection.markLost("the X server closed the connection");
            return;
        }
    }
}

} // namespace zelk::platform::x11
