#include "ZelkPlatform/Base/ThreadPriority.hpp"

#include <algorithm>
#include <optional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace zelk::platform {
namespace {

TEST(ThreadPriority, OnlyTheCallingThreadMovesDownAndStopsAtTheLowest) {
    const std::optional<int> mine = currentThreadNiceness();
    ASSERT_TRUE(mine.has_value());
    std::vector<std::optional<int>> seen;
    std::optional<int> started;
    std::thread worker([&] {
        seen.push_back(currentThreadNiceness());
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(moveCurrentThreadToBackground()) << "move " << i;
            seen.push_back(currentThreadNiceness());
        }
        // A thread started from here inherits what this one has now.
        std::thread([&] { started = currentThreadNiceness(); }).join();
    });
    worker.join();

    const int step = backgroundNicenessStep;
    const std::vector<std::optional<int>> expected{
        *mine, std::min(*mine + step, 19), std::min(*mine + 2 * step, 19), std::min(*mine + 3 * step, 19)};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(started, expected.back());
    EXPECT_EQ(currentThreadNiceness(), mine) << "the thread that started the worker keeps its own";
}

} // namespace
} // namespace zelk::platform
