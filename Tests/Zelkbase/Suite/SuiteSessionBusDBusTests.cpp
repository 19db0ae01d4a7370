#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include "Support/FakeBusPeer.hpp"
#include "Support/TempHome.hpp"
#include "ZelkPlatform/Bus/DistributedNotificationCenter.hpp"
#include "Zelkbase/Process/ZelkProcessRunner.hpp"
#include "Zelkbase/Suite/SuiteTestSupport.hpp"
#include "Zelkbase/Suite/ZelkSuiteCommandBus.hpp"
#include "Zelkbase/Telemetry/ZelkSuiteTelemetryBus.hpp"

namespace zelk {
namespace {

namespace fs = std::filesystem;
using namespace zelk::testing;
using namespace zelk::testing::suite;
using K = ZelkSuiteCommandKind;
using A = ZelkSuiteApp;

constexpr const char* kMatch =
    "type='signal',path='/com/halvero/Notifications',interface='com.halvero.Notifications',member='Posted'";

// A sibling seen from the bus: its own connection, which may own the sibling's bus name, answers
// org.freedesktop.Application.Activate and records every distributed notification it receives.
class FakeSibling {
  public:
    explicit FakeSibling(std::optional<std::string> busName = std::nullopt) {
        sd_bus* bus = peer_.bus();
        sd_bus_add_match(bus, nullptr, kMatch, &FakeSibling::onSignal, this);
        if (busName) {
            std::string path = "/" + *busName;
            std::replace(path.begin(), path.end(), '.', '/');
            sd_bus_add_object_vtable(bus, nullptr, path.c_str(), "org.freedesktop.Application", kVtable,
                                     this);
            if (sd_bus_request_name(bus, busName->c_str(), 0) < 0) {
                throw std::runtime_error("cannot own " + *busName);
            }
        }
        peer_.start();
    }
    ~FakeSibling() { peer_.stop(); }
    FakeSibling(const FakeSibling&) = delete;
    FakeSibling& operator=(const FakeSibling&) = delete;

    std::vector<platform::DistributedNotification> received() const {
        std::lock_guard guard(lock_);
        return received_;
    }
    bool hasReceived(const std::string& name) const {
        for (const auto& n : received()) {
            if (n.name == name) {
                return true;
            }
        }
        return false;
    }
    std::size_t count(const std::string& name) const {
        std::size_t n = 0;
        for (const auto& notification : received()) {
            n += notification.name == name;
        }
        return n;
    }
    int activations() const { return activations_; }

  private:
    static int onSignal(sd_bus_message* message, void* self, sd_bus_error*) {
        const char* name = nullptr;
        const char* object = nullptr;
        if (sd_bus_message_read(message, "ss", &name, &object) >= 0) {
            auto* sibling = static_cast<FakeSibling*>(self);
            std::lock_guard guard(sibling->lock_);
            sibling->received_.push_back({name, object});
        }
        return 0;
    }
    static int onActivate(sd_bus_message* message, void* self, sd_bus_error*) {
        ++static_cast<FakeSibling*>(self)->activations_;
        return sd_bus_reply_method_return(message, "");
    }
    static constexpr sd_bus_vtable kVtable[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("Activate", "a{sv}", "", &FakeSibling::onActivate, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_VTABLE_END,
    };

    std::atomic<int> activations_{0};
    mutable std::mutex lock_;
    std::vector<platform::DistributedNotification> received_;
    FakeBusPeer peer_; // last: it goes first, and with it every callback into the members above
};

// Posts from a process of its own, as a sibling would.
void postFromAnotherProcess(const std::string& name, const std::string& object = "") {
    const auto result = ZelkProcessRunner::runWithTimeLimit(
        "/usr/bin/dbus-send",
        {"--session", "--type=signal", "/com/halvero/Notifications", "com.halvero.Notifications.Posted",
         "string:" + name, "string:" + object},
        std::chrono::seconds(10));
    ASSERT_EQ(result.exitCode, 0) << result.stderrString();
}

TEST(DistributedNotificationCenter, PostReachesAnotherConnection) {
    FakeSibling sibling;
    const platform::DistributedNotification expected{"com.halvero.test.reach", "studio"};
    platform::DistributedNotificationCenter::shared()->post(expected.name, expected.object);
    ASSERT_TRUE(waitUntil([&] { return sibling.hasReceived(expected.name); }));
    // Other tests may post on the same bus at the same time: look only at ours.
    for (const auto& notification : sibling.received()) {
        if (notification.name == expected.name) {
            EXPECT_EQ(notification, expected);
        }
    }
}

TEST(DistributedNotificationCenter, ObserverHearsAnotherProcess) {
    const auto center = platform::DistributedNotificationCenter::shared();
    std::mutex lock;
    std::vector<platform::DistributedNotification> seen;
    const auto token =
        center->addObserver("com.halvero.test.ping", [&](const platform::DistributedNotification& n) {
            std::lock_guard guard(lock);
            seen.push_back(n);
        });
    postFromAnotherProcess("com.halvero.test.other");
    postFromAnotherProcess("com.halvero.test.ping", "payload");
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard guard(lock);
        return !seen.empty();
    }));
    center->removeObserver(token);
    std::lock_guard guard(lock);
    EXPECT_EQ(seen, (std::vector<platform::DistributedNotification>{{"com.halvero.test.ping", "payload"}}));
}

// An owner removes its observer before it goes; a delivery already under way must end first, and
// an observer that removes itself on the listening thread must not wait for itself.
TEST(DistributedNotificationCenter, RemovingAnObserverWaitsForItsRunningDelivery) {
    const auto center = platform::makeSessionBusNotificationCenter();
    std::atomic<bool> entered{false};
    std::atomic<bool> finished{false};
    std::atomic<platform::DistributedNotificationCenter::Token> token{0};
    token =
        center->addObserver("com.halvero.test.slowObserver", [&](const platform::DistributedNotification&) {
            entered = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the observer's own work
            center->removeObserver(token);
            finished = true;
        });
    postFromAnotherProcess("com.halvero.test.slowObserver");
    ASSERT_TRUE(waitUntil([&] { return entered.load(); }));
    center->removeObserver(token);
    EXPECT_TRUE(finished) << "removeObserver returned while its observer was still running";
}

TEST(ZelkSuiteCommandBusSession, ListenerDrainsOnStartAndOnANotificationFromAnotherProcess) {
    TempHome home;
    ZelkSuiteCommandBus bus;
    const auto command = [](K kind) {
        return ZelkSuiteCommandEnvelope{*crypto::Uuid::random(),
                                        std::chrono::system_clock::now(),
                                        A::zelkMoro,
                                        A::zelkVito,
                                        kind,
                                        std::nullopt,
                                        std::nullopt,
                                        "payload"};
    };
    ASSERT_TRUE(bus.enqueue(command(K::vitoOpenDiskLab)));
    std::mutex lock;
    std::vector<ZelkSuiteCommandEnvelope> received;
    const auto token = bus.startListening(A::zelkVito, [&](const ZelkSuiteCommandEnvelope& envelope) {
        std::lock_guard guard(lock);
        received.push_back(envelope);
    });
    const auto count = [&] {
        std::lock_guard guard(lock);
        return received.size();
    };
    ASSERT_TRUE(waitUntil([&] { return count() == 1; })); // the start-up drain

    ASSERT_TRUE(bus.enqueue(command(K::vitoThawAll)));
    postFromAnotherProcess(ZelkSuiteCommandBus::notificationName(A::zelkVito));
    ASSERT_TRUE(waitUntil([&] { return count() == 2; }));
    EXPECT_FALSE(fs::exists(bus.commandFile(A::zelkVito)));
    platform::DistributedNotificationCenter::shared()->removeObserver(token);
    std::lock_guard guard(lock);
    EXPECT_EQ(received[0].kind, K::vitoOpenDiskLab);
    EXPECT_EQ(received[1].kind, K::vitoThawAll);
}

// The bus-name tests use siblings that no unit test expects to be absent, since the test programs
// run in parallel on one session bus.
TEST(ZelkSuiteCommandBusSession, SiblingOwningItsBusNameRunsAndIsActivatedOnlyForWindows) {
    TempHome home;
    ZelkSuiteCommandBus bus;
    const A teva = A::zelkTeva;
    const std::string commandName = ZelkSuiteCommandBus::notificationName(teva);
    EXPECT_FALSE(teva.isRunning());
    {
        FakeSibling sibling(teva.bundleIdentifier());
        EXPECT_TRUE(teva.isRunning());
        const auto overlay = bus.execute({.kind = K::tevaToggleShelf,
                                          .from = A::zelkMoro,
                                          .to = teva,
                                          .bringToFront = true,
                                          .timeoutSeconds = 10})
                                 .get();
        EXPECT_EQ(overlay.transport, ZelkSuiteCommandTransport::makeLiveDaemonSilentIPC());
        ASSERT_TRUE(waitUntil([&] { return sibling.count(commandName) == 1; }));
        EXPECT_TRUE(bus.consumePendingCommand(teva, std::chrono::system_clock::now(), 25));

        const auto window = bus.execute({.kind = K::tevaOpenPath,
                                         .from = A::zelkMoro,
                                         .to = teva,
                                         .payload = "/srv",
                                         .bringToFront = true,
                                         .timeoutSeconds = 10})
                                .get();
        EXPECT_TRUE(window.succeeded);
        EXPECT_EQ(window.summary, "Dispatched tevaOpenPath to ZelkTeva.");
        ASSERT_TRUE(waitUntil([&] { return sibling.activations() == 1; }));
        EXPECT_TRUE(bus.send({.kind = K::tevaOpenPath, .from = A::zelkMoro, .to = teva}));
        ASSERT_TRUE(waitUntil([&] { return sibling.count(commandName) == 3; }));
        EXPECT_EQ(sibling.activations(), 1) << "neither the overlay nor bringToFront=false activates";
    }
    EXPECT_TRUE(waitUntil([&] { return !teva.isRunning(); }));
}

TEST(ZelkSuiteCommandBusSession, HeadlessCommandIsHandedSilentlyToARunningSibling) {
    TempHome home;
    ZelkSuiteCommandBus bus;
    FakeSibling jalo(A(A::zelkJalo).bundleIdentifier());
    const auto result = bus.execute({.kind = K::jaloMuteAllActive,
                                     .from = A::zelkMoro,
                                     .to = A::zelkJalo,
                                     .launchIfNeeded = true,
                                     .bringToFront = true,
                                     .timeoutSeconds = 10})
                            .get();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.summary, "Sent jaloMuteAllActive silently to running ZelkJalo.");
    ASSERT_TRUE(waitUntil([&] { return jalo.hasReceived("com.halvero.suite.command.zelkjalo"); }));
    EXPECT_EQ(jalo.activations(), 0);
    const auto pending = bus.consumePendingCommand(A::zelkJalo, std::chrono::system_clock::now(), 25);
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->kind, K::jaloMuteAllActive);
}

TEST(ZelkSuiteTelemetryBusSession, PublishingAnnouncesTheUpdateToPeers) {
    TempHome home;
    FakeSibling peer;
    const ZelkSuiteTelemetryBus bus;
    int updates = 0;
    std::mutex lock;
    const auto token = bus.observeTelemetryUpdates([&] {
        std::lock_guard guard(lock);
        ++updates;
    });
    bus.publishLiveTile(ZelkLiveActivityTile(A::zelkVito, std::chrono::system_clock::now(), ::getpid(),
                                             "Memory", "Bellek", "8 GB", std::nullopt, 0.5, std::nullopt,
                                             ZelkLiveActivityTile::Tone::success, 1),
                        true);
    ASSERT_TRUE(
        waitUntil([&] { return peer.hasReceived(ZelkSuiteTelemetryBus::telemetryUpdatedNotification); }));
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard guard(lock);
        return updates >= 1;
    }));
    platform::DistributedNotificationCenter::shared()->removeObserver(token);
    EXPECT_EQ(bus.readLiveTiles(std::chrono::system_clock::now(), 30).size(), 1u);
}

} // namespace
} // namespace zelk
