#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace zelk::testing {

// Stands in for the GUI's event loop: while it lives, work posted to the main executor waits
// in a queue until the test's thread runs it. Restores the inline executor when destroyed.
class MainQueue {
  public:
    MainQueue();
    ~MainQueue();
    MainQueue(const MainQueue&) = delete;
    MainQueue& operator=(const MainQueue&) = delete;

    // Runs what is queued now (and what that work queues meanwhile); returns how many ran.
    int runPending();
    // Runs posted work as it arrives until `done` holds or `timeout` passes; returns `done()`.
    bool runUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

    class Executor;

  private:
    std::shared_ptr<Executor> executor_;
};

} // namespace zelk::testing
