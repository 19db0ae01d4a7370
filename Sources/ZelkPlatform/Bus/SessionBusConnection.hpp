#pragma once

#include <chrono>
#include <exception>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

// The one way to the user's D-Bus session bus. Everything that speaks to the bus goes through a
// SessionBusConnection, so that opening, flushing and closing live in one place and no bus
// library type leaks into the headers of its users.
namespace zelk::platform {

// A bus operation that failed: names what was asked ("call org.freedesktop.DBus.NameHasOwner")
// and the bus's reason.
class BusError : public std::exception {
  public:
    BusError(std::string operation, std::string cause);

    const std::string& operation() const { return operation_; }
    const std::string& cause() const { return cause_; }
    const char* what() const noexcept override { return message_.c_str(); }

  private:
    std::string operation_;
    std::string cause_;
    std::string message_;
};

// An empty a{sv}: the "platform data" argument that freedesktop interfaces take.
struct BusEmptyVariantDictionary {
    friend bool operator==(BusEmptyVariantDictionary, BusEmptyVariantDictionary) = default;
};

// The argument kinds our calls need: s, as, b and an empty a{sv}.
using BusArgument = std::variant<std::string, std::vector<std::string>, bool, BusEmptyVariantDictionary>;

struct BusMethodCall {
    std::string destination;
    std::string path;
    std::string interface;
    std::string member;
    std::vector<BusArgument> arguments = {};
};

// One connection of its own to the session bus, flushed and closed when it goes. Move-only. A
// connection is used by one thread at a time: the bus library does not share connections
// between threads, so a thread that needs the bus opens its own.
class SessionBusConnection {
  public:
    // The leading string arguments of a received signal, in order.
    using SignalHandler = std::function<void(const std::vector<std::string>& arguments)>;

    static std::expected<SessionBusConnection, BusError> open();

    ~SessionBusConnection();
    SessionBusConnection(SessionBusConnection&& other) noexcept;
    SessionBusConnection& operator=(SessionBusConnection&& other) noexcept;
    SessionBusConnection(const SessionBusConnection&) = delete;
    SessionBusConnection& operator=(const SessionBusConnection&) = delete;

    // Sends a signal whose arguments are all strings and flushes it.
    std::expected<void, BusError> emitSignal(const std::string& path, const std::string& interface,
                                             const std::string& member,
                                             const std::vector<std::string>& arguments);

    // Calls a method and waits at most `timeout` (zero: the bus library's default) for its reply,
    // which is dropped.
    std::expected<void, BusError> call(const BusMethodCall& method, std::chrono::microseconds timeout);
    // Calls a method whose reply is one boolean.
    std::expected<bool, BusError> callForBool(const BusMethodCall& method, std::chrono::microseconds timeout);
    // Sends a method call that asks for no reply, and flushes it.
    std::expected<void, BusError> send(const BusMethodCall& method);

    // Whether some connection owns `busName`.
    std::expected<bool, BusError> nameHasOwner(const std::string& busName);

    // Subscribes to the signals `matchRule` selects; the handler runs inside processPending().
    std::expected<void, BusError> addMatch(const std::string& matchRule, SignalHandler handler);
    // Reads and dispatches everything that has arrived. False when the connection is gone.
    bool processPending();
    // Waits until the connection has something to process, its next internal deadline comes or
    // `wakeFd` becomes readable. False when waiting failed.
    bool waitForActivity(int wakeFd);

  private:
    struct State;
    explicit SessionBusConnection(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// Whether some connection of the session bus owns `busName`; false without a bus.
bool sessionBusNameHasOwner(const std::string& busName);

// Asks the owner of `busName` to show itself (org.freedesktop.Application.Activate on the object
// path made from the name, "com.halvero.zelkvito" -> "/com/halvero/zelkvito"), without waiting
// for an answer. False when the request could not be sent.
bool activateSessionBusApplication(const std::string& busName);

} // namespace zelk::platform
