#include "ZelkPlatform/Base/OwnedTask.hpp"

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace zelk::platform {
namespace {

using namespace std::chrono_literals;

// Long enough that a test only ends in time when cancellation cuts the wait short.
constexpr auto kForever = std::chrono::hours(1);

// Work that reports when it runs, then waits for its cancellation and counts it. One task each.
struct WaitingWork {
    std::atomic<int> cancelled{0};
    std::atomic<int> returned{0};
    std::promise<void> running;
    std::future<void> started = running.get_future();

    auto work() {
        return [this](const CancellationToken& token) {
            running.set_value();
            if (token.waitFor(kForever)) {
                ++cancelled;
            }
            ++returned;
        };
    }
};

TEST(OwnedTask, DestructorCancelsAndJoinsItsThread) {
    WaitingWork waiting;
    {
        OwnedTask<void> task(waiting.work());
        waiting.started.wait();
        EXPECT_FALSE(task.isReady());
        EXPECT_EQ(waiting.returned, 0);
    }
    // The work has ended before the owner's scope did.
    EXPECT_EQ(waiting.returned, 1);
    EXPECT_EQ(waiting.cancelled, 1);
}

TEST(OwnedTask, ResultsAndExceptionsReachGet) {
    OwnedTask<int> withToken([](const CancellationToken& token) { return token.isCancelled() ? -1 : 42; });
    OwnedTask<std::string> plain([] { return std::string("plain"); });
    OwnedTask<int> failing([]() -> int { throw std::runtime_error("broken"); });
    OwnedTask<void> nothing([] {});
    EXPECT_EQ(withToken.get(), 42);
    EXPECT_FALSE(withToken.valid()) << "a result is handed over once";
    EXPECT_EQ(plain.get(), "plain");
    EXPECT_THROW(failing.get(), std::runtime_error);
    EXPECT_NO_THROW(nothing.get());
}

TEST(OwnedTask, CancelReachesTheWorkAndJoinWaitsForIt) {
    WaitingWork waiting;
    OwnedTask<void> task(waiting.work());
    waiting.started.wait();
    task.cancel();
    task.join();
    EXPECT_EQ(waiting.cancelled, 1);
    EXPECT_TRUE(task.isReady());
    EXPECT_TRUE(task.valid()) << "joining leaves the result for get()";
}

TEST(OwnedTask, MovingHandsTheWorkOverAndAssignmentStopsTheOldWorkFirst) {
    WaitingWork waiting;
    OwnedTask<void> first(waiting.work());
    waiting.started.wait();

    OwnedTask<void> moved(std::move(first));
    { OwnedTask<void> drop(std::move(first)); } // an empty task's end touches nobody's work
    EXPECT_FALSE(first.valid());
    EXPECT_EQ(waiting.cancelled, 0);

    moved = OwnedTask<void>([] {});
    EXPECT_EQ(waiting.cancelled, 1) << "the old work was cancelled and joined before the new one came";
    EXPECT_EQ(waiting.returned, 1);
    EXPECT_NO_THROW(moved.get());
}

TEST(OwnedTask, AGroupsStopRequestReachesTheTask) {
    std::stop_source group;
    WaitingWork waiting;
    OwnedTask<void> task(waiting.work(), CancellationToken(group.get_token()));
    waiting.started.wait();
    group.request_stop();
    task.join();
    EXPECT_EQ(waiting.cancelled, 1);
}

TEST(OwnedTask, AdoptedAndReadyResultsOwnNoThread) {
    std::promise<std::string> elsewhere;
    OwnedTask<std::string> adopted(elsewhere.get_future());
    EXPECT_TRUE(adopted.valid());
    EXPECT_FALSE(adopted.isReady());
    adopted.cancel(); // nothing to reach: the result still comes
    std::thread producer([&] { elsewhere.set_value("posted"); });
    EXPECT_EQ(adopted.get(), "posted");
    producer.join();

    auto ready = OwnedTask<int>::ready(7);
    EXPECT_TRUE(ready.isReady());
    EXPECT_EQ(ready.get(), 7);

    OwnedTask<int> empty;
    EXPECT_FALSE(empty.valid());
}

} // namespace
} // namespace zelk::platform
