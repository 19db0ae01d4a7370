#include "Support/MainQueue.hpp"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "ZelkPlatform/Base/MainExecutor.hpp"

namespace zelk::testing {

class MainQueue::Executor final : public platform::MainExecutor {
  public:
    void post(std::function<void()> work) override {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(work));
        }
        posted_.notify_all();
    }

    // The next piece of work, waiting for one until `until`.
    std::function<void()> take(std::chrono::steady_clock::time_point until) {
        std::unique_lock lock(mutex_);
        posted_.wait_until(lock, until, [this] { return !queue_.empty(); });
        if (queue_.empty()) {
            return nullptr;
        }
        auto work = std::move(queue_.front());
        queue_.pop_front();
        return work;
    }

    void clear() {
        std::deque<std::function<void()>> dropped;
        {
            std::lock_guard lock(mutex_);
            dropped.swap(queue_);
        }
    }

  private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> queue_;
};

MainQueue::MainQueue() : executor_(std::make_shared<Executor>()) {
    platform::setMainExecutor(executor_);
}

MainQueue::~MainQueue() {
    platform::setMainExecutor(nullptr);
    // The platform keeps replaced executors alive; what is still queued goes now, not at exit.
    executor_->clear();
}

int MainQueue::runPending() {
    int count = 0;
    while (auto work = executor_->take(std::chrono::steady_clock::now())) {
        work();
        ++count;
    }
    return count;
}

bool MainQueue::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        const auto slice =
            std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(20));
        if (auto work = executor_->take(slice)) {
            work();
        } else if (std::chrono::steady_clock::now() >= deadline) {
            return done();
        }
    }
    return true;
}

} // namespace zelk::testing
