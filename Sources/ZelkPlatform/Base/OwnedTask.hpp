#pragma once

#include <chrono>
#include <exception>
#include <future>
#include <thread>
#include <type_traits>
#include <utility>

#include "ZelkPlatform/Base/CancellationToken.hpp"

namespace zelk::platform {

namespace task_detail {

// `work(token)` when the work takes the token, else `work()`.
template <typename Work> decltype(auto) callWithToken(Work& work, const CancellationToken& token) {
    if constexpr (std::is_invocable_v<Work&, const CancellationToken&>) {
        return work(token);
    } else {
        (void)token;
        return work();
    }
}

// Runs the work and hands what it returns, or what it throws, to `promise`.
template <typename T, typename Work>
void fulfil(std::promise<T>& promise, Work& work, const CancellationToken& token) noexcept {
    try {
        if constexpr (std::is_void_v<T>) {
            callWithToken(work, token);
            promise.set_value();
        } else {
            promise.set_value(callWithToken(work, token));
        }
    } catch (...) {
        promise.set_exception(std::current_exception());
    }
}

} // namespace task_detail

// One piece of background work on a thread that this object owns. The work may take the task's
// cancellation token; its result, or what it threw, waits for get(). Destroying the task cancels
// the work and joins its thread, so the work never outlives its owner and no thread is detached.
// Move-only: a moved-from or default task holds nothing.
template <typename T> class OwnedTask {
  public:
    OwnedTask() = default;

    // Runs `work()` or `work(token)` on a new thread. `token` lets a group of tasks share one
    // stop request. Throws std::system_error when no thread can be started.
    template <typename Work>
        requires std::is_invocable_r_v<T, Work&> || std::is_invocable_r_v<T, Work&, const CancellationToken&>
    explicit OwnedTask(Work work, CancellationToken token = CancellationToken());

    // A task whose result comes from elsewhere (work posted to the main executor): it owns no
    // thread, and cancel() reaches nothing.
    explicit OwnedTask(std::future<T> result) noexcept : result_(std::move(result)) {}
    // A task that already holds its result.
    template <typename Value>
        requires(!std::is_void_v<T> && std::is_convertible_v<Value, T>)
    static OwnedTask ready(Value&& value) {
        std::promise<T> promise;
        promise.set_value(std::forward<Value>(value));
        return OwnedTask(promise.get_future());
    }

    OwnedTask(OwnedTask&& other) noexcept
        : token_(other.token_), result_(std::move(other.result_)), thread_(std::move(other.thread_)) {}
    // Cancels and joins the work this task held before taking over `other`'s.
    OwnedTask& operator=(OwnedTask&& other) noexcept {
        if (this != &other) {
            stop();
            token_ = other.token_;
            result_ = std::move(other.result_);
            thread_ = std::move(other.thread_);
        }
        return *this;
    }
    OwnedTask(const OwnedTask&) = delete;
    OwnedTask& operator=(const OwnedTask&) = delete;
    ~OwnedTask() { stop(); }

    // True while a result is still to be taken with get().
    bool valid() const noexcept { return result_.valid(); }
    // Asks the work to stop; it ends when it next looks at its token. Idempotent.
    void cancel() const noexcept {
        if (thread_.joinable()) {
            token_.cancel();
        }
    }
    // Waits until the thread has ended; the result stays for get(). Must not be called from
    // the work itself.
    void join() {
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    // Cancels and joins, as the destructor does.
    void stop() noexcept {
        cancel();
        join();
    }
    template <typename Rep, typename Period>
    std::future_status waitFor(std::chrono::duration<Rep, Period> duration) const {
        return result_.wait_for(duration);
    }
    bool isReady() const { return waitFor(std::chrono::seconds(0)) == std::future_status::ready; }
    // Waits for the result and hands it over, or throws what the work threw. Once only.
    T get() {
        std::future<T> result = std::move(result_);
        join();
        return result.get();
    }

  private:
    CancellationToken token_;
    std::future<T> result_;
    std::thread thread_;
};

template <typename T>
template <typename Work>
    requires std::is_invocable_r_v<T, Work&> || std::is_invocable_r_v<T, Work&, const CancellationToken&>
OwnedTask<T>::OwnedTask(Work work, CancellationToken token) : token_(std::move(token)) {
    std::promise<T> promise;
    result_ = promise.get_future();
    thread_ = std::thread([work = std::move(work), promise = std::move(promise), token = token_]() mutable {
        task_detail::fulfil(promise, work, token);
    });
}

} // namespace zelk::platform
