#include "ZelkPlatform/Base/TaskGroup.hpp"

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zelk::platform {
namespace {

using namespace std::chrono_literals;

// Long enough that a test only ends in time when cancellation cuts the wait short.
constexpr auto kForever = std::chrono::hours(1);

TEST(TaskGroup, DestructorCancelsAndJoinsEveryTask) {
    std::atomic<int> cancelled{0};
    std::atomic<int> returned{0};
    std::vector<std::future<void>> started;
    {
        TaskGroup group;
        for (int i = 0; i < 3; ++i) {
            std::promise<void> running;
            started.push_back(running.get_future());
            group.spawn([&, running = std::move(running)](const CancellationToken& token) mutable {
                running.set_value();
                if (token.waitFor(kForever)) {
                    ++cancelled;
                }
                ++returned;
            });
        }
        for (auto& future : started) {
            future.wait();
        }
        EXPECT_EQ(returned, 0);
    }
    // Nothing is left running once the owner is gone.
    EXPECT_EQ(returned, 3);
    EXPECT_EQ(cancelled, 3);
}

TEST(TaskGroup, FuturesCarryResultsAndExceptions) {
    TaskGroup group;
    auto withToken =
        group.spawn([](const CancellationToken& token) { return token.isCancelled() ? -1 : 42; });
    auto plain = group.spawn([] { return std::string("plain"); });
    auto failing = group.spawn([]() -> int { throw std::runtime_error("broken"); });
    EXPECT_EQ(withToken.get(), 42);
    EXPECT_EQ(plain.get(), "plain");
    EXPECT_THROW(failing.get(), std::runtime_error);
}

TEST(TaskGroup, DroppedFutureDoesNotBlockAndTasksAfterCancelStartCancelled) {
    TaskGroup group;
    std::promise<bool> seen;
    auto result = seen.get_future();
    // Dropping the future returns at once although the task is still waiting.
    group.spawn([](const CancellationToken& token) { token.waitFor(kForever); });
    group.cancel();
    group.spawn([&seen](const CancellationToken& token) { seen.set_value(token.isCancelled()); });
    EXPECT_TRUE(result.get());
}

TEST(TaskGroup, FinishedThreadsAreReapedSoALongLivedGroupStaysSmall) {
    TaskGroup group;
    constexpr int kTasks = 100;
    for (int i = 0; i < kTasks; ++i) {
        EXPECT_EQ(group.spawn([i] { return i; }).get(), i);
    }
    // Without reaping the group would hold one thread per task ever started.
    EXPECT_LT(group.threadCount(), 10u);
    group.stop();
    EXPECT_EQ(group.threadCount(), 0u);
}

TEST(CancellationToken, WaitEndsWithTheDurationUnlessCancelled) {
    EXPECT_FALSE(CancellationToken().waitFor(1ms));
    EXPECT_FALSE(CancellationToken().isCancelled());
    std::stop_source source;
    const CancellationToken token(source.get_token());
    EXPECT_FALSE(token.waitFor(1ms));
    source.request_stop();
    EXPECT_TRUE(token.isCancelled());
    EXPECT_TRUE(token.waitFor(kForever));
}

} // namespace
} // namespace zelk::platform
