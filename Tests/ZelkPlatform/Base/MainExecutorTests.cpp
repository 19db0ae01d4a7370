#include "ZelkPlatform/Base/MainExecutor.hpp"

#include <vector>

#include <gtest/gtest.h>

namespace zelk::platform {
namespace {

class QueueExecutor final : public MainExecutor {
  public:
    void post(std::function<void()> work) override { queue.push_back(std::move(work)); }
    std::vector<std::function<void()>> queue;
};

TEST(MainExecutor, RunsInlineUntilAnotherIsInstalled) {
    int runs = 0;
    mainExecutor().post([&] { ++runs; });
    EXPECT_EQ(runs, 1);

    auto queue = std::make_shared<QueueExecutor>();
    setMainExecutor(queue);
    mainExecutor().post([&] { ++runs; });
    EXPECT_EQ(runs, 1);
    ASSERT_EQ(queue->queue.size(), 1u);
    queue->queue.front()();
    EXPECT_EQ(runs, 2);

    setMainExecutor(nullptr);
    mainExecutor().post([&] { ++runs; });
    EXPECT_EQ(runs, 3);
}

} // namespace
} // namespace zelk::platform
