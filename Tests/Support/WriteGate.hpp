#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace zelk::testing {

// Holds writers on another thread until the test lets them through, and tells the test when one
// has arrived: shows that work runs off the test's thread, and what happens to work handed over
// meanwhile.
class WriteGate {
public:
    void close() {
        const std::lock_guard lock(mutex_);
        open_ = false;
    }
    void open() {
        {
            const std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    // Called by the writer.
    void pass() {
        std::unique_lock lock(mutex_);
        ++arrived_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
    }
    // Whether `count` writers have arrived (each held while the gate is closed) within the limit.
    bool waitForArrivals(int count, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return arrived_ >= count; });
    }
    int arrivals() const {
        const std::lock_guard lock(mutex_);
        return arrived_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = true;
    int arrived_ = 0;
};

} // namespace zelk::testing
