#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>

#include "ZelkPlatform/Base/CancellationToken.hpp"

namespace zelk {

// The registry's own serial queue: jobs run one after another, in the order submitted, on one
// thread that the executor starts with its first job and joins in its destructor. Destroying it
// cancels the token that every job's requests watch, runs what is still queued (each then ends
// quickly as cancelled, so no caller's future is left broken) and joins the thread.
class ZelkAIModelRegistryExecutor {
  public:
    ZelkAIModelRegistryExecutor() = default;
    ~ZelkAIModelRegistryExecutor();
    ZelkAIModelRegistryExecutor(const ZelkAIModelRegistryExecutor&) = delete;
    ZelkAIModelRegistryExecutor& operator=(const ZelkAIModelRegistryExecutor&) = delete;

    // `work` takes the executor's token; its result or exception arrives through the future.
    template <typename Work>
    auto submit(Work work) -> std::future<std::invoke_result_t<Work&, const platform::CancellationToken&>>;

    const platform::CancellationToken& token() const { return token_; }

  private:
    void enqueue(std::move_only_function<void()> job);
    void run();

    platform::CancellationToken token_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::move_only_function<void()>> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

template <typename Work>
auto ZelkAIModelRegistryExecutor::submit(Work work)
    -> std::future<std::invoke_result_t<Work&, const platform::CancellationToken&>> {
    using Result = std::invoke_result_t<Work&, const platform::CancellationToken&>;
    std::promise<Result> promise;
    auto future = promise.get_future();
    enqueue([this, work = std::move(work), promise = std::move(promise)]() mutable {
        try {
            if constexpr (std::is_void_v<Result>) {
                work(token_);
                promise.set_value();
            } else {
                promise.set_value(work(token_));
            }
        } catch (...) {
            promise.set_exception(std::current_exception());
        }
    });
    return future;
}

} // namespace zelk
