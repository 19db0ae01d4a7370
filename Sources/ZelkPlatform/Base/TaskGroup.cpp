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
        std::vector<OwnedTask<void>> tasks;
        {
            std::lock_guard lock(mutex_);
            tasks.swap(finished_);
            for (auto& [id, task] : running_) {
                tasks.push_back(std::move(task));
            }
            running_.clear();
        }
        if (tasks.empty()) {
            return;
        }
        for (OwnedTask<void>& task : tasks) {
            task.join();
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
    std::vector<OwnedTask<void>> done;
    {
        std::lock_guard lock(mutex_);
        done.swap(finished_);
    }
    // These have left their work behind them; joining them here keeps the group small.
    for (OwnedTask<void>& task : done) {
        task.join();
    }
    std::lock_guard lock(mutex_);
    const std::uint64_t id = nextId_++;
    // The task registers as finished under this lock, so it is in the table before it can.
    OwnedTask<void> task(
        [this, id, body = std::move(body)](const CancellationToken& token) mutable {
            body(token);
            finished(id);
        },
        CancellationToken(stop_.get_token()));
    running_.emplace(id, std::move(task));
}

void TaskGroup::finished(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    // The destructor may have taken the task already to join it.
    if (auto it = running_.find(id); it != running_.end()) {
        finished_.push_back(std::move(it->second));
        running_.erase(it);
    }
}

} // namespace zelk::platform
