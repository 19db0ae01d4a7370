#pragma once

#include <exception>
#include <future>
#include <thread>
#include <utility>

namespace zelk {

// Runs `work` on a detached thread and hands its result over through a future. Unlike
// std::async, dropping the future never blocks: nobody has to wait for a background tool run.
template <typename Work> auto detachedTask(Work work) -> std::future<decltype(work())> {
    using Result = decltype(work());
    std::promise<Result> promise;
    std::future<Result> future = promise.get_future();
    std::thread([work = std::move(work), promise = std::move(promise)]() mutable {
        try {
            if constexpr (std::is_void_v<Result>) {
                work();
                promise.set_value();
            } else {
                promise.set_value(work());
            }
        } catch (...) {
            promise.set_exception(std::current_exception());
        }
    }).detach();
    return future;
}

// A future that already holds its value.
template <typename T> std::future<T> readyFuture(T value) {
    std::promise<T> promise;
    promise.set_value(std::move(value));
    return promise.get_future();
}

} // namespace zelk
