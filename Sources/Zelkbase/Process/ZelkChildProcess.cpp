#include "Zelkbase/Process/ZelkChildProcess.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

extern char** environ;

namespace zelk {
namespace {

// posix_spawn's attribute and file-action objects, released on every path.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;

    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

std::vector<std::string> mergedEnvironment(const std::map<std::string, std::string>& overrides) {
    std::vector<std::string> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        const std::string name(text.substr(0, text.find('=')));
        if (!overrides.contains(name)) {
            entries.emplace_back(text);
        }
    }
    for (const auto& [name, value] : overrides) {
        entries.push_back(name + "=" + value);
    }
    return entries;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    out.reserve(strings.size() + 1);
    for (std::string& s : strings) {
        out.push_back(s.data());
    }
    out.push_back(nullptr);
    return out;
}

void check(int rc, const char* what) {
    if (rc != 0) {
        throw std::system_error(rc, std::generic_category(), what);
    }
}

// The child starts with a clean signal state: a blocked or ignored SIGTERM inherited from this
// process would defeat cancellation.
void prepare(SpawnSetup& setup, const ZelkChildLaunch& launch) {
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    check(posix_spawnattr_setsigmask(&setup.attributes, &none), "posix_spawnattr_setsigmask");
    check(posix_spawnattr_setsigdefault(&setup.attributes, &all), "posix_spawnattr_setsigdefault");
    check(posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF),
          "posix_spawnattr_setflags");
    check(posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0),
          "posix_spawn_file_actions_addopen");
    check(posix_spawn_file_actions_adddup2(&setup.actions, launch.stdoutFd, STDOUT_FILENO),
          "posix_spawn_file_actions_adddup2");
    check(posix_spawn_file_actions_adddup2(&setup.actions, launch.stderrFd, STDERR_FILENO),
          "posix_spawn_file_actions_adddup2");
    if (launch.workingDirectory) {
        check(posix_spawn_file_actions_addchdir_np(&setup.actions, launch.workingDirectory->c_str()),
              "posix_spawn_file_actions_addchdir_np");
    }
}

std::int32_t statusCode(int status) {
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    if (WIFSIGNALED(status)) {
        return WTERMSIG(status);
    }
    return -1;
}

} // namespace

std::shared_ptr<ZelkChildProcess> ZelkChildProcess::spawn(const ZelkChildLaunch& launch) {
    SpawnSetup setup;
    prepare(setup, launch);

    std::vector<std::string> argvStrings{launch.executable.string()};
    argvStrings.insert(argvStrings.end(), launch.arguments.begin(), launch.arguments.end());
    std::vector<char*> argv = pointers(argvStrings);
    std::vector<std::string> envStrings;
    std::vector<char*> envp;
    if (launch.environment) {
        envStrings = mergedEnvironment(*launch.environment);
        envp = pointers(envStrings);
    }

    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, launch.executable.c_str(), &setup.actions, &setup.attributes,
                                 argv.data(), launch.environment ? envp.data() : environ);
    if (rc != 0) {
        throw std::system_error(rc, std::generic_category(), "cannot start " + launch.executable.string());
    }
    // The child is unreaped until we reap it, so its id cannot be recycled before the pidfd
    // holds it.
    const long fd = ::syscall(SYS_pidfd_open, pid, 0);
    if (fd < 0) {
        const int error = errno;
        ::kill(pid, SIGKILL);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        throw std::system_error(error, std::generic_category(), "cannot watch " + launch.executable.string());
    }
    return std::shared_ptr<ZelkChildProcess>(
        new ZelkChildProcess(pid, platform::UniqueFd(static_cast<int>(fd))));
}

ZelkChildProcess::~ZelkChildProcess() {
    if (!exitStatus_) {
        sendSignal(SIGKILL);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

bool ZelkChildProcess::isRunning() const {
    std::lock_guard guard(lock_);
    return !exitStatus_;
}

void ZelkChildProcess::sendSignal(int signal) const {
    ::syscall(SYS_pidfd_send_signal, pidfd_.get(), signal, nullptr, 0);
}

void ZelkChildProcess::requestTermination() {
    std::lock_guard guard(lock_);
    if (exitStatus_) {
        return;
    }
    if (!terminationRequestedAt_) {
        terminationRequestedAt_ = Clock::now();
    }
    sendSignal(SIGTERM);
}

std::optional<ZelkChildProcess::Clock::time_point> ZelkChildProcess::terminationRequestedAt() const {
    std::lock_guard guard(lock_);
    return terminationRequestedAt_;
}

void ZelkChildProcess::kill() {
    std::lock_guard guard(lock_);
    if (!exitStatus_) {
        sendSignal(SIGKILL);
    }
}

std::optional<std::int32_t> ZelkChildProcess::reapIfExited() {
    std::lock_guard guard(lock_);
    if (exitStatus_) {
        return exitStatus_;
    }
    int status = 0;
    pid_t reaped = 0;
    do {
        reaped = ::waitpid(pid_, &status, WNOHANG);
    } while (reaped < 0 && errno == EINTR);
    if (reaped == pid_) {
        exitStatus_ = statusCode(status);
    } else if (reaped < 0) {
        // Someone else reaped it (SIGCHLD ignored process-wide): the status is lost.
        exitStatus_ = -1;
    }
    return exitStatus_;
}

} // namespace zelk
