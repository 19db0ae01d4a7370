#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "ZelkPlatform/Process/Subprocess.hpp"

namespace zelk {

// What a child is started with. Standard input is the null device.
struct ZelkChildLaunch {
    std::filesystem::path executable;
    std::vector<std::string> arguments; // without the program name
    std::optional<std::filesystem::path> workingDirectory;
    // Merged over the caller's environment (added or replaced).
    std::optional<std::map<std::string, std::string>> environment;
    int stdoutFd = -1; // the child's ends of the output pipes
    int stderrFd = -1;
};

// One started child of a run: the platform's Subprocess, made safe to share between the running
// thread and a cancellation token that watches it weakly from another thread. The child leads a
// process group of its own, and the termination request and the kill go to that whole group, so a
// tool's own children end with it. When it is destroyed before the child was reaped (an abnormal
// unwinding), the child is killed and reaped.
class ZelkChildProcess {
  public:
    using Clock = std::chrono::steady_clock;

    // Throws std::system_error with the cause when the program cannot be started.
    static std::shared_ptr<ZelkChildProcess> spawn(const ZelkChildLaunch& launch);

    ~ZelkChildProcess() = default;
    ZelkChildProcess(const ZelkChildProcess&) = delete;
    ZelkChildProcess& operator=(const ZelkChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    // Readable once the child has ended.
    int pidfd() const { return pidfd_; }

    bool isRunning() const;
    // The polite request (SIGTERM to the group); remembers when it was first made.
    void requestTermination();
    std::optional<Clock::time_point> terminationRequestedAt() const;
    void kill(); // SIGKILL to the group

    // Reaps the child if it has ended; its exit status once reaped. After a termination request,
    // what is left of its group is killed first.
    std::optional<platform::ExitStatus> reapIfExited();

  private:
    void signalGroup(int signal);
    bool hasEnded() const;

    explicit ZelkChildProcess(platform::Subprocess child)
        : pid_(child.pid()), pidfd_(child.pidfd()), child_(std::move(child)) {}

    const pid_t pid_;
    const int pidfd_;
    mutable std::mutex lock_;
    platform::Subprocess child_;
    std::optional<Clock::time_point> terminationRequestedAt_;
};

} // namespace zelk
