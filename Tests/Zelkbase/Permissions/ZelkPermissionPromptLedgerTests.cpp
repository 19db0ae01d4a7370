#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "Zelkbase/Permissions/ZelkPermissionPromptLedger.hpp"

namespace zelk {
namespace {

class PromptLedgerTest : public ::testing::Test {
  protected:
    static constexpr const char* kKey = "prompts";
    zelk::testing::TempHome home;
    platform::UserDefaults defaults{"com.halvero.ledger-tests"};
    ZelkPermissionPromptLedger ledger{kKey, defaults};
    const Date t = Date{std::chrono::seconds(1'700'000'000)} + std::chrono::milliseconds(500);
};

TEST_F(PromptLedgerTest, OneTimePromptIsClaimedOnceUntilReset) {
    EXPECT_FALSE(ledger.hasPrompted("camera"));
    EXPECT_TRUE(ledger.claimOneTimePrompt("camera", t));
    EXPECT_EQ((*defaults.value(kKey))["camera"].get<double>(), 1'700'000'000.5);
    EXPECT_FALSE(ledger.claimOneTimePrompt("camera", t + std::chrono::hours(1)));
    EXPECT_EQ((*defaults.value(kKey))["camera"].get<double>(), 1'700'000'000.5);
    EXPECT_TRUE(ledger.hasPrompted("camera"));

    ledger.reset("camera");
    EXPECT_FALSE(ledger.hasPrompted("camera"));
    EXPECT_TRUE(defaults.value(kKey)->is_object());
    EXPECT_TRUE(ledger.claimOneTimePrompt("camera", t));

    ledger.markPrompted("microphone", t);
    ledger.resetAll();
    EXPECT_FALSE(defaults.value(kKey));
    EXPECT_FALSE(ledger.hasPrompted("microphone"));
}

TEST_F(PromptLedgerTest, MarkingReplacesTheOlderTimeAndKeepsOtherKeys) {
    ledger.markPrompted("camera", t);
    ledger.markPrompted("accessibility", t);
    ledger.markPrompted("camera", Date{std::chrono::seconds(5)});
    EXPECT_EQ((*defaults.value(kKey))["camera"].get<double>(), 5.0);
    EXPECT_TRUE(ledger.hasPrompted("accessibility"));
    ledger.reset("absent");
    EXPECT_TRUE(ledger.hasPrompted("camera"));
}

TEST_F(PromptLedgerTest, DamagedRecordReadsAsEmptyAndIsReplacedOnWrite) {
    const json::Value damaged[] = {"text", json::Value::array({1.0}),
                                   json::Value{{"camera", 1.0}, {"mic", "x"}}};
    for (const json::Value& value : damaged) {
        ASSERT_TRUE(defaults.set(kKey, value));
        EXPECT_FALSE(ledger.hasPrompted("camera")) << value.dump();
    }
    EXPECT_TRUE(ledger.claimOneTimePrompt("screenRecording", t));
    EXPECT_EQ(*defaults.value(kKey), (json::Value{{"screenRecording", 1'700'000'000.5}}));
}

TEST_F(PromptLedgerTest, ConcurrentClaimsHaveExactlyOneWinner) {
    std::atomic<int> winners = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 16; ++i) {
        threads.emplace_back([&] {
            if (ledger.claimOneTimePrompt("automation", t)) {
                ++winners;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(winners.load(), 1);
}

} // namespace
} // namespace zelk
