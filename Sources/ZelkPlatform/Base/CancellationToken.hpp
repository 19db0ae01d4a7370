#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>

namespace zelk::platform {

// A stop request that one thread raises and work on another thread watches. Copies share the
// request: hand one copy to the work and keep another to cancel it. A token made from a task
// group's stop token is cancelled by the group as well as by cancel().
class CancellationToken {
  public:
    // A fresh token, cancelled only through cancel() on it or a copy.
    CancellationToken();
    // A token that also follows `outer`, the stop request of a task group.
    explicit CancellationToken(std::stop_token outer);

    void cancel() const noexcept;
    bool isCancelled() const noexcept;
    // Waits up to `duration` and ends early on a stop request; true when the token was cancelled.
    bool waitFor(std::chrono::nanoseconds duration) const;
    // For std::stop_callback, to forward the request to something that is not a task.
    std::stop_token stopToken() const noexcept;

  private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace zelk::platform
