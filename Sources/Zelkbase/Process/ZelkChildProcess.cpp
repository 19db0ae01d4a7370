#include "Zelkbase/Process/ZelkChildProcess.hpp"

#include <csignal>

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
    child_.sendSignal(SIGTERM);
}

std::optional<ZelkChildProcess::Clock::time_point> ZelkChildProcess::terminationRequestedAt() const {
    std::lock_guard guard(lock_);
    return terminationRequestedAt_;
}

void ZelkChildProcess::kill() {
    std::lock_guard guard(lock_);
    child_.sendSignal(SIGKILL);
}

std::optional<platform::ExitStatus> ZelkChildProcess::reapIfExited() {
    std::lock_guard guard(lock_);
    return child_.tryWait();
}

} // namespace zelk
