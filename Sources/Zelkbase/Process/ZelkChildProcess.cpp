#include "Zelkbase/Process/ZelkChildProcess.hpp"

#include <csignal>

#include <sys/wait.h>

namespace zelk {

std::shared_ptr<ZelkChildProcess> ZelkChildProcess::spawn(const ZelkChildLaunch& launch) {
    std::vector<std::string> argv{launch.executable.string()};
    argv.insert(argv.end(), launch.arguments.begin(), launch.arguments.end());
    platform::Subprocess child = platform::Subprocess::spawn({
        .executable = launch.executable,
        .argv = std::move(argv),
        .workingDirectory = launch.workingDirectory,
        .environment = launch.environment,
        .standardOutput = platform::StreamRedirect::descriptor(launch.stdoutFd),
        .standardError = platform::StreamRedirect::descriptor(launch.stderrFd),
        .newProcessGroup = true,
    });
    return std::shared_ptr<ZelkChildProcess>(new ZelkChildProcess(std::move(child)));
}

bool ZelkChildProcess::isRunning() const {
    std::lock_guard guard(lock_);
    return !child_.exitStatus();
}

void ZelkChildProcess::requestTermination() {
    std::lock_guard guard(lock_);
    if (child_.exitStatus()) {
        return;
    }
    if (!terminationRequestedAt_) {
        terminationRequestedAt_ = Clock::now();
    }
    signalGroup(SIGTERM);
}

std::optional<ZelkChildProcess::Clock::time_point> ZelkChildProcess::terminationRequestedAt() const {
    std::lock_guard guard(lock_);
    return terminationRequestedAt_;
}

void ZelkChildProcess::kill() {
    std::lock_guard guard(lock_);
    signalGroup(SIGKILL);
}

std::optional<platform::ExitStatus> ZelkChildProcess::reapIfExited() {
    std::lock_guard guard(lock_);
    if (terminationRequestedAt_ && !child_.exitStatus() && hasEnded()) {
        // A tool that was asked to stop may leave processes behind that ignore the request (a
        // wrapper's `sleep`): they go with it, while its group's id is still certainly theirs.
        signalGroup(SIGKILL);
    }
    return child_.tryWait();
}

// Called with the lock held. The group carries the child's id, which stays ours until the child
// is reaped: after that the id may name someone else's group, so nothing is sent.
void ZelkChildProcess::signalGroup(int signal) {
    if (child_.exitStatus()) {
        return;
    }
    if (::kill(-pid_, signal) != 0) {
        // No group (it was never made, or is gone): the child alone.
        child_.sendSignal(signal);
    }
}

// Whether the unreaped child has ended, leaving it unreaped.
bool ZelkChildProcess::hasEnded() const {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid != 0;
}

} // namespace zelk
