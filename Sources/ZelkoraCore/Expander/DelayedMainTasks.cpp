#include "ZelkoraCore/Expander/DelayedMainTasks.hpp"

#include <utility>

#include "ZelkPlatform/Base/MainExecutor.hpp"

namespace zelkora {

DelayedMainTasks::~DelayedMainTasks() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        due_.clear();
    }
    changed_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void DelayedMainTasks::schedule(std::chrono::steady_clock::duration delay, std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) {
            return;
        }
        due_.emplace(std::chrono::steady_clock::now() + delay, std::move(work));
        if (!thread_.joinable()) {
            thread_ = std::thread([this] { run(); });
        }
    }
    changed_.notify_all();
}

void DelayedMainTasks::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (due_.empty()) {
            changed_.wait(lock);
            continue;
        }
        const auto next = due_.begin()->first;
        if (std::chrono::steady_clock::now() < next) {
            changed_.wait_until(lock, next);
            continue;
        }
        auto work = std::move(due_.begin()->second);
        due_.erase(due_.begin());
        // Posting may run the work inline (a command-line executor); never with the lock held.
        lock.unlock();
        zelk::platform::mainExecutor().post(std::move(work));
        lock.lock();
    }
}

} // namespace zelkora
