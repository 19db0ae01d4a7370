#include "ZelkPlatform/Base/TaskGroup.hpp"

#include <condition_variable>

namespace zelk::platform {

TaskGroup::~TaskGroup() {
    stop();
}

void TaskGroup::stop() {
    cancel();
    // A task may start another one while it stops, so the group is emptied until it stays empty.
    for (;;) {
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(mutex_);
            threads.swap(finished_);
            for (auto& [id, thread] : running_) {
                threads.push_back(std::move(thread));
            }
            running_.clear();
        }
        if (threads.empty()) {
            return;
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
    }
}

void TaskGroup::cancel() noexcept {
    stop_.request_stop();
}

std::size_t TaskGroup::threadCount() const {
    std::lock_guard lock(mutex_);
    return running_.size() + finished_.size();
}

void TaskGroup::start(std::move_only_function<void(const CancellationToken&)> body) {
    std::vector<std::thread> done;
    {
        std::lock_guard lock(mutex_);
        done.swap(finished_);
    }
    // These have left their work behind them; joining them here keeps the group small.
    for (std::thread& thread : done) {
        thread.join();
    }
    std::lock_guard lock(mutex_);
    const std::uint64_t id = nextId_++;
    // The thread registers as finished under this lock, so it is in the table before it can.
    std::thread thread(
        [this, id, body = std::move(body), token = CancellationToken(stop_.get_token())]() mutable {
            body(token);
            finished(id);
        });
    running_.emplace(id, std::move(thread));
}

void TaskGroup::finished(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    // The destructor may have taken the thread already to join it.
    if (auto it = running_.find(id); it != running_.end()) {
        finished_.push_back(std::move(it->second));
        running_.erase(it);
    }
}

} // namespace zelk::platform
