#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "ZelkoraApp/App/QtMainExecutor.hpp"
#include "ZelkoraApp/ViewModels/LaunchControllerFixture.hpp"

namespace zelkora {
namespace {

TEST(QtMainExecutorTests, WorkFromAnyThreadRunsOnTheMainLoopInOrder) {
    QtMainExecutor executor;
    std::vector<int> order;
    std::vector<bool> onMain;
    std::thread poster([&] {
        for (int i = 0; i < 3; ++i) {
            executor.post([&, i] {
                order.push_back(i);
                onMain.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
            });
        }
    });
    poster.join();
    EXPECT_TRUE(order.empty()) << "posted work waits for the event loop";
    ASSERT_TRUE(testing::waitUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(onMain, (std::vector<bool>{true, true, true}));
}

TEST(QtMainExecutorTests, WorkPostedAfterItsContextIsGoneIsDropped) {
    auto context = std::make_unique<QObject>();
    QtMainExecutor executor(context.get());
    int runs = 0;
    executor.post([&] { ++runs; });
    context.reset(); // queued work goes with its context
    executor.post([&] { ++runs; });
    testing::runEventLoop(std::chrono::milliseconds(20));
    EXPECT_EQ(runs, 0);
}

} // namespace
} // namespace zelkora
