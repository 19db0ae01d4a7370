#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "ZelkPlatform/Base/CancellationToken.hpp"
#include "ZelkPlatform/Base/OwnedTask.hpp"

namespace zelk::platform {

template <typename Work, bool takesToken> struct TaskResult { using type = std::invoke_result_t<Work&>; };
template <typename Work> struct TaskResult<Work, true> {
    using type = std::invoke_result_t<Work&, const CancellationToken&>;
};

// Owns background tasks, each an OwnedTask. Each task gets the group's cancellation token; the
// destructor cancels every task and joins its thread, so no work outlives its owner. A finished
// thread is joined the next time a task starts, so a group that lives as long as the program
// holds only its running tasks. Objects that start background work hold a group as their last
// member: destroying them stops and awaits that work before anything it uses goes away.
class TaskGroup {
  public:
    TaskGroup() = default;
    ~TaskGroup();
    TaskGroup(const TaskGroup&) = delete;
    TaskGroup& operator=(const TaskGroup&) = delete;

    // Runs `work` on a thread of the group and hands its result (or exception) over through the
    // future. `work` takes a `const CancellationToken&` or nothing. Dropping the future never
    // blocks. Throws std::system_error when no thread can be started.
    template <typename Work> auto spawn(Work work);

    // Asks every task, running or still to come, to stop. Idempotent.
    void cancel() noexcept;
    // Cancels and joins every task now, as the destructor does: for an owner whose group might
    // otherwise be destroyed late, on a thread of its own. Must not be called from a task.
    void stop();
    // Threads not yet joined: the running tasks and those finished since the last start.
    std::size_t threadCount() const;

  private:
    void start(std::move_only_function<void(const CancellationToken&)> body);
    void finished(std::uint64_t id);

    mutable std::mutex mutex_;
    std::stop_source stop_;
    std::uint64_t nextId_ = 0;
    std::map<std::uint64_t, OwnedTask<void>> running_;
    std::vector<OwnedTask<void>> finished_;
};

template <typename Work> auto TaskGroup::spawn(Work work) {
    constexpr bool takesToken = std::is_invocable_v<Work&, const CancellationToken&>;
    using Result = typename TaskResult<Work, takesToken>::type;
    std::promise<Result> promise;
    std::future<Result> future = promise.get_future();
    start([work = std::move(work), promise = std::move(promise)](const CancellationToken& token) mutable {
        task_detail::fulfil(promise, work, token);
    });
    return future;
}

// A future that already holds its value.
template <typename T> std::future<T> readyFuture(T value) {
    std::promise<T> promise;
    promise.set_value(std::move(value));
    return promise.get_future();
}

} // namespace zelk::platform
