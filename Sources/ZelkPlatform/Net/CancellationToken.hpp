#pragma once

#include <atomic>
#include <memory>

namespace zelk::platform {
// TaskGroup.hpp has a CancellationToken of its own; the inline namespace keeps the two apart at
// link time (one program holds both), while this one keeps its source name.
inline namespace http {

// A flag that one thread raises and a running operation on another thread watches. Copies share
// the flag: hand one copy to the operation and keep another to cancel it.
class CancellationToken {
  public:
    CancellationToken();

    void cancel() const noexcept;
    bool isCancelled() const noexcept;

  private:
    std::shared_ptr<std::atomic<bool>> flag_;
};

} // namespace http
} // namespace zelk::platform
