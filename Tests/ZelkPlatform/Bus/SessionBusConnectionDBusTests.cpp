#include "ZelkPlatform/Bus/SessionBusConnection.hpp"

#include <chrono>
#include <string>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "ZelkPlatform/Files/UniqueFd.hpp"

namespace zelk::platform {
namespace {

using namespace std::chrono_literals;

constexpr const char* kPath = "/com/halvero/Tests";
constexpr const char* kInterface = "com.halvero.Tests";

SessionBusConnection openBus() {
    auto bus = SessionBusConnection::open();
    if (!bus) {
        throw std::runtime_error(std::string(bus.error().what()) + " (run under scripts/with-services)");
    }
    return std::move(*bus);
}

TEST(SessionBusConnection, SignalsReachASubscriberWithTheirStringArguments) {
    auto listener = openBus();
    std::vector<std::vector<std::string>> received;
    ASSERT_TRUE(
        listener.addMatch("type='signal',path='/com/halvero/Tests',interface='com.halvero.Tests'",
                          [&](const std::vector<std::string>& arguments) { received.push_back(arguments); }));
    // Moving the connection keeps its subscription working: the handler is owned, not borrowed.
    SessionBusConnection moved = std::move(listener);

    auto sender = openBus();
    ASSERT_TRUE(sender.emitSignal(kPath, kInterface, "Ping", {"first", ""}));
    ASSERT_TRUE(sender.emitSignal(kPath, kInterface, "Ping", {"second", "with object"}));

    const UniqueFd never(::eventfd(0, EFD_CLOEXEC));
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (received.size() < 2 && std::chrono::steady_clock::now() < deadline) {
        ASSERT_TRUE(moved.processPending());
        if (received.size() < 2) {
            ASSERT_TRUE(moved.waitForActivity(never.get()));
        }
    }
    EXPECT_EQ(received, (std::vector<std::vector<std::string>>{{"first", ""}, {"second", "with object"}}));
}

TEST(SessionBusConnection, MethodCallsAnswerOrNameTheFailedCallAndItsCause) {
    auto bus = openBus();
    EXPECT_EQ(bus.nameHasOwner("org.freedesktop.DBus"), true);
    EXPECT_EQ(bus.nameHasOwner("com.halvero.NobodyOwnsThis"), false);

    const BusMethodCall missing{.destination = "com.halvero.NobodyOwnsThis",
                                .path = "/com/halvero/NobodyOwnsThis",
                                .interface = "org.freedesktop.Application",
                                .member = "Activate",
                                .arguments = {BusEmptyVariantDictionary{}}};
    const auto failed = bus.call(missing, 2s);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().operation(), "call org.freedesktop.Application.Activate");
    EXPECT_FALSE(failed.error().cause().empty());
    EXPECT_TRUE(std::string(failed.error().what()).starts_with("session bus: cannot call "));

    // Asking for no reply succeeds once the call is on its way, whoever gets it.
    EXPECT_TRUE(bus.send(missing));
    EXPECT_FALSE(sessionBusNameHasOwner("com.halvero.NobodyOwnsThis"));
    EXPECT_TRUE(sessionBusNameHasOwner("org.freedesktop.DBus"));
}

TEST(SessionBusConnection, AMovedFromConnectionFailsCleanly) {
    auto bus = openBus();
    SessionBusConnection other = std::move(bus);
    const auto answer = bus.nameHasOwner("org.freedesktop.DBus"); // NOLINT(bugprone-use-after-move)
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().cause(), "connection moved away");
    EXPECT_FALSE(bus.processPending());
    EXPECT_EQ(other.nameHasOwner("org.freedesktop.DBus"), true);
}

TEST(SessionBusConnection, WithoutASessionBusOpeningFailsWithTheReason) {
    const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string address = saved ? saved : "";
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/zelk-test-bus", 1);
    const auto bus = SessionBusConnection::open();
    if (saved) {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    } else {
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    ASSERT_FALSE(bus);
    EXPECT_EQ(bus.error().operation(), "connect");
    EXPECT_FALSE(bus.error().cause().empty());
}

} // namespace
} // namespace zelk::platform
