#pragma once

#include <atomic>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "ZelkPlatform/Desktop/DesktopError.hpp"

namespace zelk::platform::x11 {

// One connection to an X server. It owns the Xlib Display (opened from DISPLAY or a given name,
// closed in the destructor) and turns a lost server into a state of its own: Xlib's default is to
// end the whole process. Once lost, the owner stops using the connection (every service checks
// isLost() before it talks to the server) and reports lossError(); the loss is also logged.
//
// The Display is handed out opaquely (void*) so that Xlib stays out of headers. A connection is
// used by one thread at a time: its owner serializes the calls.
class X11Connection {
  public:
    using Result = std::expected<std::unique_ptr<X11Connection>, DesktopError>;

    // `name` empty: the display named by DISPLAY.
    static Result open(const std::string& name = {});
    // Opens and checks that the display offers every extension named ("RECORD", "XTEST").
    static Result openWith(std::initializer_list<const char*> extensions, const std::string& name = {});

    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    void* display() const { return display_; }
    const std::string& name() const { return name_; }
    int fd() const;

    bool hasExtension(const char* extension) const;

    bool isLost() const { return lost_.load(std::memory_order_acquire); }
    // Why the connection is lost; nullopt while it works.
    std::optional<DesktopError> lossError() const;
    // Takes the connection for lost: for a socket that hung up before Xlib noticed. The first
    // cause wins; later calls change nothing.
    void markLost(const std::string& cause);

  private:
    X11Connection(void* display, std::string name);

    void* display_;
    std::string name_;
    std::atomic<bool> lost_{false};
    mutable std::mutex lossMutex_;
    std::optional<DesktopError> loss_;
};

// Where losses are logged: the system journal, unless a program (or a test) routes them
// elsewhere. nullptr restores the journal. The log runs on the thread that found the loss,
// inside an Xlib call: it must not talk to the X server.
using ConnectionLossLog = std::function<void(const DesktopError&)>;
void setConnectionLossLog(ConnectionLossLog log);

} // namespace zelk::platform::x11
