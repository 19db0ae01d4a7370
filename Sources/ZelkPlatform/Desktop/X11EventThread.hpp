#pragma once

#include <atomic>
#include <expected>
#include <functional>
#include <string>
#include <thread>

#include "ZelkPlatform/Desktop/DesktopError.hpp"
#include "ZelkPlatform/Files/UniqueFd.hpp"

namespace zelk::platform::x11 {

class X11Connection;

// The thread that serves a connection's events for one service. It runs `pump` (which reads
// what Xlib has, under the service's own lock), then waits until the connection's socket has
// data or someone calls wake(), and again. The wait looks at the socket alone, so `pump` must
// leave Xlib's event queue empty: XPending and its kin read nothing while the queue holds an
// event, and the socket would stay readable. It ends when stopped, when `pump` returns false, or
// when the connection is lost: a socket that hangs up gets one more pump so that Xlib reports
// the loss, and is taken for lost if it did not. The thread belongs to this object, which joins
// it in stop() and in its destructor.
class X11EventThread {
  public:
    using Pump = std::function<bool()>;

    X11EventThread() = default;
    ~X11EventThread();
    X11EventThread(const X11EventThread&) = delete;
    X11EventThread& operator=(const X11EventThread&) = delete;

    // The connection must outlive the thread. Starting a running thread is an error. `name` (at
    // most 15 bytes) is what ps, top and perf show for the thread; empty keeps the process's.
    std::expected<void, DesktopError> start(X11Connection& connection, Pump pump, std::string name = {});
    // Makes the thread pump soon: after requests on another thread that may have queued events
    // (XSync reads everything the server sent). Any thread; harmless when not running.
    void wake();
    // Asks the thread to end and joins it. Harmless when not running; never call from `pump`.
    void stop();
    bool isRunning() const { return thread_.joinable(); }

  private:
    void run(X11Connection& connection, const Pump& pump, const std::string& name);

    std::atomic<bool> stopping_{false};
    UniqueFd wakeRead_;
    UniqueFd wakeWrite_;
    std::thread thread_;
};

} // namespace zelk::platform::x11
