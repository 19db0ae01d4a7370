#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace zelkora {

// Runs work on the main executor once a delay has passed on the monotonic clock. One thread
// waits for all deadlines; destroying the object drops whatever has not come due.
class DelayedMainTasks {
  public:
    DelayedMainTasks() = default;
    ~DelayedMainTasks();
    DelayedMainTasks(const DelayedMainTasks&) = delete;
    DelayedMainTasks& operator=(const DelayedMainTasks&) = delete;

    void schedule(std::chrono::steady_clock::duration delay, std::function<void()> work);

  private:
    void run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> due_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace zelkora
