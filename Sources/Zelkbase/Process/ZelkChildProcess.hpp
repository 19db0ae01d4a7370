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

#include "ZelkPlatform/Files/UniqueFd.hpp"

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

// One started child, addressed through a pidfd so that a signal never reaches a recycled process
// id. The object is shared: the run owns it, a cancellation token watches it weakly. When it is
// destroyed before the child was reaped (an abnormal unwinding), the child is killed and reaped.
class ZelkChildProcess {
  public:
    using Clock = std::chrono::steady_clock;

    // Throws std::system_error with the cause when the program cannot be started.
    static std::shared_ptr<ZelkChildProcess> spawn(const ZelkChildLaunch& launch);

    ~ZelkChildProcess();
    ZelkChildProcess(const ZelkChildProcess&) = delete;
    ZelkChildProcess& operator=(const ZelkChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    // Readable once the child has ended.
    int pidfd() const { return pidfd_.get(); }

    bool isRunning() const;
    // The polite request (SIGTERM); remembers when it was first made.
    void requestTermination();
    std::optional<Clock::time_point> terminationRequestedAt() const;
    void kill(); // SIGKILL

    // Reaps the child if it has ended; its exit status (or ending signal's number) once reaped.
    std::optional<std::int32_t> reapIfExited();

  private:
    ZelkChildProcess(pid_t pid, platform::UniqueFd pidfd) : pid_(pid), pidfd_(std::move(pidfd)) {}
    void sendSignal(int signal) const;

    pid_t pid_;
    platform::UniqueFd pidfd_;
    mutable std::mutex lock_;
    std::optional<Clock::time_point> terminationRequestedAt_;
    std::optional<std::int32_t> exitStatus_;
};

} // namespace zelk
