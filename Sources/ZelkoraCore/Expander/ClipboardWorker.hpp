#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "ZelkPlatform/Desktop/Pasteboard.hpp"

namespace zelkora {

// The most clipboard data an expansion keeps to give back afterwards. A clipboard that holds more
// is left unread (reading it could take seconds and as much memory again): the expansion goes
// ahead, and nothing is restored after it.
inline constexpr std::size_t kClipboardSnapshotCap = std::size_t{64} << 20;

// Runs the live expander's clipboard work on a thread of its own, one job after another, so that
// a clipboard owner that is slow to answer never holds up the key handler. The thread starts
// with the first job; destroying the worker runs the jobs already submitted (a clipboard that
// still holds an expansion must get the user's content back) and joins the thread.
class ClipboardWorker {
  public:
    using Job = std::function<void(zelk::platform::Pasteboard&)>;

    explicit ClipboardWorker(std::shared_ptr<zelk::platform::Pasteboard> pasteboard);
    ~ClipboardWorker();
    ClipboardWorker(const ClipboardWorker&) = delete;
    ClipboardWorker& operator=(const ClipboardWorker&) = delete;

    // Runs `job` after the jobs submitted before it. Jobs hand their results back to the main
    // thread themselves.
    void submit(Job job);

  private:
    void run();

    std::shared_ptr<zelk::platform::Pasteboard> pasteboard_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace zelkora
