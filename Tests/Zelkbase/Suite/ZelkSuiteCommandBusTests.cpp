#include <atomic>
#include <chrono>
#include <filesystem>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "ZelkPlatform/Bus/DistributedNotificationCenter.hpp"
#include "ZelkPlatform/Formats/Iso8601.hpp"
#include "Zelkbase/Localization/ZelkLanguage.hpp"
#include "Zelkbase/Suite/SuiteTestSupport.hpp"
#include "Zelkbase/Suite/ZelkSuiteCLIBridge.hpp"
#include "Zelkbase/Suite/ZelkSuiteCommandBus.hpp"

namespace zelk {
namespace {

namespace fs = std::filesystem;
using namespace zelk::testing;
using namespace zelk::testing::suite;
using K = ZelkSuiteCommandKind;
using A = ZelkSuiteApp;
using std::chrono::seconds;

Date at(const char* text) {
    return iso8601::parse(text, true).value();
}

ZelkSuiteCommandEnvelope envelope(A target, K kind, Date timestamp = at("2026-03-01T10:00:00Z")) {
    return ZelkSuiteCommandEnvelope{*crypto::Uuid::parse("0B5C2B6C-44E5-4B8E-9D0E-2C1D6E7F8A90"),
                                    timestamp,
                                    A::zelkMoro,
                                    target,
                                    kind,
                                    std::nullopt,
                                    std::nullopt,
                                    std::nullopt};
}

// Every test gets its own home and an in-process notification center it can inspect.
class ZelkSuiteCommandBusTest : public ::testing::Test {
  protected:
    void SetUp() override { platform::DistributedNotificationCenter::setShared(center); }
    void TearDown() override { platform::DistributedNotificationCenter::setShared(nullptr); }

    std::vector<std::string> postedNames() const {
        std::vector<std::string> names;
        for (const auto& n : center->posted()) {
            names.push_back(n.name);
        }
        return names;
    }

    TempHome home;
    std::shared_ptr<platform::LoopbackNotificationCenter> center =
        std::make_shared<platform::LoopbackNotificationCenter>();
    ZelkSuiteCommandBus bus{home.path() / "Telemetry"};
};

TEST_F(ZelkSuiteCommandBusTest, EnvelopeJsonLeavesOutAbsentValuesAndDropsFractions) {
    auto env = envelope(A::zelkVito, K::vitoFreezePID, at("2026-03-01T10:00:00.750Z"));
    EXPECT_EQ(json::write(env.toJson(), json::Style::compactOrdered),
              R"({"id":"0B5C2B6C-44E5-4B8E-9D0E-2C1D6E7F8A90","timestamp":"2026-03-01T10:00:00Z",)"
              R"("sourceApp":"ZelkMoro","targetApp":"ZelkVito","kind":"vitoFreezePID"})");
    const auto back = ZelkSuiteCommandEnvelope::fromJson(env.toJson());
    EXPECT_EQ(back.timestamp, at("2026-03-01T10:00:00Z"));
    env.timestamp = back.timestamp;
    EXPECT_EQ(back, env);
    env.targetPID = 4242;
    env.targetName = "Safari";
    env.payload = "a/b";
    EXPECT_EQ(ZelkSuiteCommandEnvelope::fromJson(env.toJson()), env);
}

TEST_F(ZelkSuiteCommandBusTest, EnvelopeDecodingIsStrict) {
    const std::string good =
        R"({"id":"0b5c2b6c-44e5-4b8e-9d0e-2c1d6e7f8a90","timestamp":"2026-03-01T10:00:00Z","sourceApp":"ZelkMoro",)"
        R"("targetApp":"ZelkVito","kind":"vitoThawAll","targetPID":null,"extra":1})";
    EXPECT_NO_THROW(ZelkSuiteCommandEnvelope::fromJson(*json::parse(good)));
    const std::vector<std::pair<std::string, std::string>> breaks = {
        {"\"vitoThawAll\"", "\"vitoThawEverything\""},
        {"10:00:00Z", "10:00:00.5Z"},
        {"\"ZelkVito\"", "\"zelkvito\""},
        {"\"targetPID\":null", "\"targetPID\":1.5"},
        {"\"id\":\"0b5c2b6c-44e5-4b8e-9d0e-2c1d6e7f8a90\",", ""},
    };
    for (const auto& [from, to] : breaks) {
        std::string broken = good;
        broken.replace(broken.find(from), from.size(), to);
        EXPECT_THROW(ZelkSuiteCommandEnvelope::fromJson(*json::parse(broken)), json::DecodeError) << broken;
    }
}

TEST_F(ZelkSuiteCommandBusTest, FoldersAndNames) {
    EXPECT_EQ(bus.commandsDirectory(), home.path() / "Telemetry/Commands");
    EXPECT_EQ(bus.commandFile(A::zelkVito), home.path() / "Telemetry/Commands/zelkvito-cmd.json");
    EXPECT_EQ(ZelkSuiteCommandBus().commandsDirectory(), home.dataHome() / "Halvero/SuiteTelemetry/Commands");
    EXPECT_EQ(ZelkSuiteCommandBus::notificationName(A::zelkVito), "com.halvero.suite.command.zelkvito");
    EXPECT_FALSE(fs::exists(bus.commandsDirectory())); // nothing is created up front
}

TEST_F(ZelkSuiteCommandBusTest, EnqueueKeepsOneSlotPerTarget) {
    EXPECT_TRUE(bus.enqueue(envelope(A::zelkVito, K::vitoThawAll)));
    EXPECT_TRUE(bus.enqueue(envelope(A::zelkVito, K::vitoToggleHUD)));
    const auto pending = bus.peekPendingCommand(A::zelkVito, at("2026-03-01T10:00:05Z"), 25);
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->kind, K::vitoToggleHUD);
    EXPECT_EQ(std::distance(fs::directory_iterator(bus.commandsDirectory()), fs::directory_iterator()), 1);
}

TEST_F(ZelkSuiteCommandBusTest, EnqueueFailsWhereTheFolderCannotBe) {
    writeTextFile(home.path() / "Blocked", "a file, not a folder");
    const ZelkSuiteCommandBus blocked(home.path() / "Blocked");
    EXPECT_FALSE(blocked.enqueue(envelope(A::zelkVito, K::vitoThawAll)));
    auto badText = envelope(A::zelkVito, K::vitoThawAll);
    badText.payload = std::string("\xff\xfe");
    EXPECT_FALSE(bus.enqueue(badText));
}

TEST_F(ZelkSuiteCommandBusTest, ConsumeAcceptsOnlyFreshCommandsForItsApp) {
    const Date now = at("2026-03-01T10:00:25Z");
    struct Case {
        const char* stamp;
        bool accepted;
    };
    for (const Case c : {Case{"2026-03-01T10:00:00Z", true}, Case{"2026-03-01T10:00:45Z", true},
                         Case{"2026-03-01T09:59:59Z", false}, Case{"2026-03-01T10:00:51Z", false}}) {
        ASSERT_TRUE(bus.enqueue(envelope(A::zelkVito, K::vitoThawAll, at(c.stamp))));
        EXPECT_EQ(bus.consumePendingCommand(A::zelkVito, now, 25).has_value(), c.accepted) << c.stamp;
        EXPECT_FALSE(fs::exists(bus.commandFile(A::zelkVito))) << "consumed files are always deleted";
    }
    // Half a second past the limit is too old.
    ASSERT_TRUE(bus.enqueue(envelope(A::zelkVito, K::vitoThawAll, at("2026-03-01T10:00:00Z"))));
    EXPECT_FALSE(bus.consumePendingCommand(A::zelkVito, addingSeconds(now, 0.5), 25));
}

TEST_F(ZelkSuiteCommandBusTest, DamagedOrMisaddressedFilesAreConsumedAndIgnored) {
    const fs::path slot = bus.commandFile(A::zelkVito);
    const std::string base =
        R"({"id":"0B5C2B6C-44E5-4B8E-9D0E-2C1D6E7F8A90","timestamp":"2026-03-01T10:00:00Z","sourceApp":"ZelkMoro",)";
    for (const std::string& content : {
             base + R"("targetApp":"ZelkDani","kind":"vitoThawAll"})", // another app's command
             base + R"("targetApp":"ZelkVito","kind":"vitoMeltAll"})", // no such kind
             std::string(R"({"id":"x","timestamp":)"),                 // damaged JSON
         }) {
        writeTextFile(slot, content);
        EXPECT_FALSE(bus.consumePendingCommand(A::zelkVito, at("2026-03-01T10:00:01Z"), 25)) << content;
        EXPECT_FALSE(fs::exists(slot));
    }
    EXPECT_FALSE(bus.consumePendingCommand(A::zelkVito, at("2026-03-01T10:00:01Z"), 25));
}

TEST_F(ZelkSuiteCommandBusTest, PeekLeavesTheFileForTheConsumer) {
    ASSERT_TRUE(bus.enqueue(envelope(A::zelkNora, K::noraOpenToday)));
    const Date now = at("2026-03-01T10:00:03Z");
    const auto peeked = bus.peekPendingCommand(A::zelkNora, now, 25);
    const auto consumed = bus.consumePendingCommand(A::zelkNora, now, 25);
    ASSERT_TRUE(peeked);
    EXPECT_EQ(peeked, consumed);
    EXPECT_FALSE(bus.consumePendingCommand(A::zelkNora, now, 25));
}

// The start-up drain and a notification's drain may run at the same time on two threads: each
// command file reaches exactly one of them.
TEST_F(ZelkSuiteCommandBusTest, ConcurrentConsumersTakeACommandOnlyOnce) {
    constexpr int kConsumers = 4;
    const Date now = at("2026-03-01T10:00:01Z");
    for (int round = 0; round < 50; ++round) {
        ASSERT_TRUE(bus.enqueue(envelope(A::zelkVito, K::vitoThawAll)));
        std::latch start(kConsumers);
        std::atomic<int> taken{0};
        std::vector<std::thread> consumers;
        for (int i = 0; i < kConsumers; ++i) {
            consumers.emplace_back([&] {
                start.arrive_and_wait();
                if (bus.consumePendingCommand(A::zelkVito, now, 25)) {
                    ++taken;
                }
            });
        }
        for (std::thread& consumer : consumers) {
            consumer.join();
        }
        ASSERT_EQ(taken, 1) << "round " << round;
        EXPECT_FALSE(fs::exists(bus.commandFile(A::zelkVito)));
    }
}

TEST_F(ZelkSuiteCommandBusTest, ListenerDrainsAFileWrittenBeforeItStarted) {
    ASSERT_TRUE(bus.enqueue(envelope(A::zelkVito, K::vitoOpenDiskLab, std::chrono::system_clock::now())));
    std::mutex lock;
    std::vector<ZelkSuiteCommandEnvelope> received;
    const auto started = std::chrono::steady_clock::now();
    const auto token = bus.startListening(A::zelkVito, [&](const ZelkSuiteCommandEnvelope& env) {
        std::lock_guard guard(lock);
        received.push_back(env);
    });
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard guard(lock);
        return !received.empty();
    }));
    EXPECT_GE(std::chrono::steady_clock::now() - started, ZelkSuiteCommandBus::initialDrainDelay);
    EXPECT_EQ(received.front().kind, K::vitoOpenDiskLab);
    EXPECT_FALSE(fs::exists(bus.commandFile(A::zelkVito)));

    // Later commands arrive through the notification.
    ASSERT_TRUE(bus.enqueue(envelope(A::zelkVito, K::vitoThawAll, std::chrono::system_clock::now())));
    center->post(ZelkSuiteCommandBus::notificationName(A::zelkVito));
    {
        std::lock_guard guard(lock);
        ASSERT_EQ(received.size(), 2u);
        EXPECT_EQ(received.back().kind, K::vitoThawAll);
    }
    center->removeObserver(token);
}

TEST_F(ZelkSuiteCommandBusTest, DataChangedObserversHearTheirAppOnly) {
    int calls = 0;
    const auto token = bus.observeDataChanged(A::zelkNora, [&] { ++calls; });
    ZelkSuiteCLIBridge::postDataChanged(A::zelkNora);
    ZelkSuiteCLIBridge::postDataChanged(A::zelkAbo);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(postedNames(), (std::vector<std::string>{"com.halvero.suite.datachanged.zelknora",
                                                       "com.halvero.suite.datachanged.zelkabo"}));
    center->removeObserver(token);
}

// --- dispatch -------------------------------------------------------------------------------

ZelkSuiteCommandResult run(ZelkSuiteCommandBus& bus, K kind, A to, bool launchIfNeeded = false,
                           bool bringToFront = false, std::optional<std::int32_t> pid = std::nullopt,
                           std::vector<std::string> extra = {}) {
    return bus
        .execute({.kind = kind,
                  .from = A::zelkMoro,
                  .to = to,
                  .targetPID = pid,
                  .launchIfNeeded = launchIfNeeded,
                  .bringToFront = bringToFront,
                  .extraCLISearchDirectories = std::move(extra),
                  .timeoutSeconds = 10})
        .get();
}

TEST_F(ZelkSuiteCommandBusTest, InvalidTargetProcessWinsOverEverything) {
    RunningSibling vito(A::zelkVito);
    for (const std::int32_t pid : {1, 0, -5}) {
        for (const K kind : {K::vitoThawAll, K::vitoToggleHUD, K::vitoOpenDiskLab}) {
            const auto result = run(bus, kind, A::zelkVito, true, true, pid);
            EXPECT_EQ(result.exitCode, 2);
            EXPECT_EQ(result.stderr, "Invalid target PID.");
            EXPECT_EQ(result.summary, "Invalid target process ID.");
            EXPECT_EQ(result.transport, ZelkSuiteCommandTransport::makeUnavailable());
            EXPECT_FALSE(bus.send({.kind = kind,
                                   .from = A::zelkMoro,
                                   .to = A::zelkVito,
                                   .targetPID = pid,
                                   .launchIfNeeded = true,
                                   .bringToFront = true}));
        }
    }
    EXPECT_FALSE(fs::exists(bus.commandsDirectory()));
    EXPECT_TRUE(center->posted().empty());
}

TEST_F(ZelkSuiteCommandBusTest, HeadlessKindRunsTheToolAndNeverFallsBack) {
    const fs::path log = home.path() / "args";
    ScopedEnv logEnv("ZELK_FAKE_TOOL_LOG", log.string());
    ScopedEnv mode("ZELK_FAKE_TOOL_MODE", "fail");
    RunningSibling meru(A::zelkMeru);
    installTool(home.path() / "tools", "zelkmeru-cli");
    const auto result =
        run(bus, K::meruRefresh, A::zelkMeru, false, false, std::nullopt, {(home.path() / "tools").string()});
    EXPECT_EQ(result.exitCode, 1); // the tool's own status
    EXPECT_EQ(result.transport, ZelkSuiteCommandTransport::makeCli("zelkmeru-cli"));
    EXPECT_EQ(readTextFile(log), "status\n--json\n");
    EXPECT_FALSE(fs::exists(bus.commandFile(A::zelkMeru)));
    EXPECT_TRUE(center->posted().empty());
}

TEST_F(ZelkSuiteCommandBusTest, HeadlessKindWithoutToolHandsOverSilentlyOrGivesUp) {
    const auto absent = run(bus, K::nevaNextTrack, A::zelkNeva, true, true);
    EXPECT_EQ(absent.exitCode, 127);
    EXPECT_EQ(absent.stderr, "ZelkNeva CLI is unavailable and ZelkNeva is not running.");
    EXPECT_EQ(absent.summary, "ZelkNeva CLI not found and app is not running in background.");
    EXPECT_FALSE(fs::exists(bus.commandFile(A::zelkNeva)));
    EXPECT_FALSE(bus.send({.kind = K::nevaNextTrack,
                           .from = A::zelkMoro,
                           .to = A::zelkNeva,
                           .launchIfNeeded = true,
                           .bringToFront = true}));

    RunningSibling neva(A::zelkNeva);
    const auto delivered = run(bus, K::nevaNextTrack, A::zelkNeva, true, true);
    EXPECT_TRUE(delivered.succeeded);
    EXPECT_EQ(delivered.exitCode, 0);
    EXPECT_EQ(delivered.transport, ZelkSuiteCommandTransport::makeLiveDaemonSilentIPC());
    EXPECT_EQ(delivered.summary, "Sent nevaNextTrack silently to running ZelkNeva.");
    EXPECT_TRUE(delivered.stderr.empty());
    EXPECT_TRUE(fs::exists(bus.commandFile(A::zelkNeva)));
    EXPECT_EQ(postedNames(), std::vector<std::string>{"com.halvero.suite.command.zelkneva"});
    EXPECT_TRUE(bus.send({.kind = K::nevaNextTrack, .from = A::zelkMoro, .to = A::zelkNeva}));
}

TEST_F(ZelkSuiteCommandBusTest, HandOverThatCannotWriteFails) {
    writeTextFile(home.path() / "Blocked", "file");
    ZelkSuiteCommandBus blocked(home.path() / "Blocked");
    RunningSibling neva(A::zelkNeva);
    const auto result = run(blocked, K::nevaNextTrack, A::zelkNeva);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.stderr, "Failed to enqueue silent IPC command.");
    EXPECT_EQ(result.transport, ZelkSuiteCommandTransport::makeLiveDaemonSilentIPC());
    const auto window = run(blocked, K::vitoOpenDiskLab, A::zelkNeva);
    EXPECT_EQ(window.exitCode, 1);
    EXPECT_TRUE(center->posted().empty());
}

TEST_F(ZelkSuiteCommandBusTest, WindowKindToRunningSiblingIsDelivered) {
    RunningSibling vito(A::zelkVito);
    const auto result = run(bus, K::vitoToggleHUD, A::zelkVito, false, true);
    EXPECT_TRUE(result.succeeded);
    EXPECT_EQ(result.transport, ZelkSuiteCommandTransport::makeLiveDaemonSilentIPC());
    EXPECT_EQ(result.summary, "Dispatched vitoToggleHUD to ZelkVito.");
    EXPECT_EQ(postedNames(), std::vector<std::string>{"com.halvero.suite.command.zelkvito"});
    const auto pending = bus.consumePendingCommand(A::zelkVito, std::chrono::system_clock::now(), 25);
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->kind, K::vitoToggleHUD);
    EXPECT_EQ(pending->sourceApp, A::zelkMoro);
}

TEST_F(ZelkSuiteCommandBusTest, InstalledSiblingIsOpenedAfterTheFileIsWritten) {
    const fs::path mark = home.path() / "started";
    ScopedEnv markEnv("ZELK_FAKE_SIBLING_MARK", mark.string());
    makeBundle(A::zelkVito);
    const auto refused = run(bus, K::vitoOpenDiskLab, A::zelkVito, false, true);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_FALSE(fs::exists(bus.commandFile(A::zelkVito)));

    const auto opened = run(bus, K::vitoOpenDiskLab, A::zelkVito, true, true);
    EXPECT_TRUE(opened.succeeded);
    EXPECT_EQ(opened.transport, ZelkSuiteCommandTransport::makeGuiLaunch());
    EXPECT_TRUE(fs::exists(bus.commandFile(A::zelkVito)));
    EXPECT_TRUE(center->posted().empty()); // the sibling finds the file when it starts
    EXPECT_TRUE(waitUntil([&] { return fs::exists(mark); }));
    EXPECT_TRUE(
        bus.send({.kind = K::vitoToggleHUD, .from = A::zelkMoro, .to = A::zelkVito, .launchIfNeeded = true}));
}

TEST_F(ZelkSuiteCommandBusTest, SiblingThatCannotStartIsReportedAsAFailure) {
    makeBundle(A::zelkVito, "fake-sibling", std::nullopt); // Info.plist names a missing executable
    const auto result = run(bus, K::vitoOpenDiskLab, A::zelkVito, true, true);
    EXPECT_FALSE(result.succeeded);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.summary, "Could not open ZelkVito.");
    EXPECT_FALSE(bus.send({.kind = K::vitoOpenDiskLab,
                           .from = A::zelkMoro,
                           .to = A::zelkVito,
                           .launchIfNeeded = true,
                           .bringToFront = true}));
}

TEST_F(ZelkSuiteCommandBusTest, NeitherRunningNorInstalledIsNotDelivered) {
    const auto result = run(bus, K::vitoOpenDiskLab, A::zelkVito, true, true);
    EXPECT_FALSE(result.succeeded);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.stderr, "ZelkVito is not installed or unavailable.");
    EXPECT_EQ(result.summary, "ZelkVito is not installed.");
    EXPECT_EQ(result.transport, ZelkSuiteCommandTransport::makeUnavailable());
    EXPECT_FALSE(bus.send({.kind = K::vitoOpenDiskLab,
                           .from = A::zelkMoro,
                           .to = A::zelkVito,
                           .launchIfNeeded = true,
                           .bringToFront = true}));
}

TEST_F(ZelkSuiteCommandBusTest, SendStartsTheToolInTheBackground) {
    const fs::path log = home.path() / "args";
    ScopedEnv logEnv("ZELK_FAKE_TOOL_LOG", log.string());
    installTool(home.path() / ".local/bin", "zelkmeru-cli");
    EXPECT_TRUE(bus.send({.kind = K::meruRefresh, .from = A::zelkMoro, .to = A::zelkMeru}));
    EXPECT_TRUE(waitUntil([&] { return fs::exists(log) && readTextFile(log) == "status\n--json\n"; }));
    EXPECT_FALSE(
        bus.send({.kind = K::epoSwitchProfile, .from = A::zelkMoro, .to = A::zelkEpo, .payload = "--rm"}));
}

TEST_F(ZelkSuiteCommandBusTest, SummariesFollowTheInterfaceLanguage) {
    ZelkLanguage::setCurrent(ZelkLanguage::tr);
    RunningSibling neva(A::zelkNeva);
    const auto result = run(bus, K::nevaNextTrack, A::zelkNeva);
    ZelkLanguage::setCurrent(ZelkLanguage::en);
    EXPECT_EQ(result.summary, "ZelkNeva arka plan işlemine sessizce iletildi.");
}

} // namespace
} // namespace zelk
