#pragma once

#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

#include "ZelkPlatform/Files/UniqueFd.hpp"
#include "ZelkPlatform/Process/Subprocess.hpp"

namespace zelk::platform {

// Waits for children that nobody awaits (programs launched to live on their own) so that none
// stays a zombie: one thread for all of them, asleep in poll() on their pidfds, so no SIGCHLD
// handler is installed and no thread blocks per child. The thread starts with the first child.
// Destroying the reaper stops and joins its thread; children still running are released, not
// killed: they outlive the launcher.
class ChildReaper {
  public:
    ChildReaper();
    ~ChildReaper();
    ChildReaper(const ChildReaper&) = delete;
    ChildReaper& operator=(const ChildReaper&) = delete;

    // The reaper of this process's detached launches.
    static ChildReaper& shared();

    // Takes over a child; it is reaped once it ends. Should no thread be available, the child
    // waits for the next adoption to start one.
    void adopt(Subprocess child);
    // Children not yet reaped.
    std::size_t pendingCount() const;

  private:
    void run();
    void wake() const;
    // Reaps every child that has ended; the pidfds of those still running, wake pipe first.
    std::vector<int> reapEnded();

    mutable std::mutex mutex_;
    std::vector<Subprocess> children_;
    bool stopping_ = false;
    UniqueFd wakeFd_; // an eventfd
    std::thread thread_;
};

} // namespace zelk::platform
