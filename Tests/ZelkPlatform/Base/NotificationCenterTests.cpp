#include "ZelkPlatform/Base/NotificationCenter.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

namespace zelk::platform {
namespace {

TEST(NotificationCenter, DeliversByNameWithObjectAndUserInfo) {
    NotificationCenter center;
    std::vector<std::string> seen;
    center.addObserver("com.halvero.languageDidChange", [&](const Notification& n) {
        seen.push_back(n.object + "|" + (n.userInfo.is_null() ? "null" : n.userInfo.dump()));
    });
    center.addObserver("other", [&](const Notification&) { seen.push_back("wrong"); });
    center.post("com.halvero.languageDidChange", "tr");
    center.post(Notification{"com.halvero.languageDidChange", "", json::Value{{"language", "en"}}});
    EXPECT_EQ(seen, (std::vector<std::string>{"tr|null", "|{\"language\":\"en\"}"}));
}

TEST(NotificationCenter, ObserversMayRemoveAndAddDuringAPost) {
    NotificationCenter center;
    std::vector<std::string> calls;
    NotificationCenter::Token second = 0;
    center.addObserver("n", [&](const Notification&) {
        calls.push_back("first");
        center.removeObserver(second);
        center.addObserver("n", [&](const Notification&) { calls.push_back("added"); });
    });
    second = center.addObserver("n", [&](const Notification&) { calls.push_back("second"); });
    const auto selfRemoving = std::make_shared<NotificationCenter::Token>();
    *selfRemoving = center.addObserver("n", [&, selfRemoving](const Notification&) {
        calls.push_back("self");
        center.removeObserver(*selfRemoving);
    });
    center.post("n");
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "self"}));
    calls.clear();
    center.post("n");
    // "first" adds one more observer on each post.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST(NotificationCenter, RegistrationRemovesItsObserver) {
    NotificationCenter center;
    int count = 0;
    {
        ObserverRegistration outer;
        {
            ObserverRegistration inner(center,
                                       center.addObserver("n", [&](const Notification&) { ++count; }));
            outer = std::move(inner);
        }
        center.post("n");
        EXPECT_EQ(count, 1);
    }
    center.post("n");
    EXPECT_EQ(count, 1);
}

TEST(NotificationCenter, PostsAndRegistrationsFromManyThreads) {
    NotificationCenter center;
    std::atomic<int> delivered{0};
    center.addObserver("tick", [&](const Notification&) { ++delivered; });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                const auto token = center.addObserver("churn", [](const Notification&) {});
                center.post("tick");
                center.post("churn");
                center.removeObserver(token);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(delivered.load(), 2000);
}

TEST(NotificationCenter, RemovalFromAnotherThreadWaitsForTheRunningCall) {
    NotificationCenter center;
    std::mutex mutex;
    std::condition_variable changed;
    bool running = false;
    bool removalReturned = false;
    bool sawRemovalWhileRunning = false;
    const auto token = center.addObserver("n", [&](const Notification&) {
        std::unique_lock lock(mutex);
        running = true;
        changed.notify_all();
        // A correct center keeps the removal waiting for this call, so the deadline passes.
        sawRemovalWhileRunning =
            changed.wait_for(lock, std::chrono::milliseconds(300), [&] { return removalReturned; });
    });
    std::thread poster([&] { center.post("n"); });
    {
        std::unique_lock lock(mutex);
        EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return running; }));
    }
    center.removeObserver(token);
    {
        std::lock_guard lock(mutex);
        removalReturned = true;
    }
    changed.notify_all();
    poster.join();
    EXPECT_FALSE(sawRemovalWhileRunning);
}

} // namespace
} // namespace zelk::platform
