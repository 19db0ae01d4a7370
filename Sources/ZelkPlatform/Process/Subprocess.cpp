#include "ZelkPlatform/Process/Subprocess.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string_view>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zelk::platform {
namespace {

// posix_spawn's attribute and file-action objects, released on every path.
struct SpawnSetup {
    posix_spawn_file_actions_t actions{};
    posix_spawnattr_t attributes{};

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

void check(int rc, const char* what) {
    if (rc != 0) {
        throw std::system_error(rc, std::generic_category(), what);
    }
}

void redirect(SpawnSetup& setup, const StreamRedirect& stream, int target) {
    switch (stream.kind) {
    case StreamRedirect::Kind::inherit:
        return;
    case StreamRedirect::Kind::nullDevice:
        check(posix_spawn_file_actions_addopen(&setup.actions, target, "/dev/null",
                                               target == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0),
              "posix_spawn_file_actions_addopen");
        return;
    case StreamRedirect::Kind::descriptor:
        // glibc clears close-on-exec when the descriptor already has the target's number.
        check(posix_spawn_file_actions_adddup2(&setup.actions, stream.fd, target),
              "posix_spawn_file_actions_adddup2");
        return;
    }
}

// The child starts with a clean signal state: a blocked or ignored SIGTERM inherited from this
// process would defeat termination, and a program that lives on must not inherit the signals
// our threads block.
void prepare(SpawnSetup& setup, const SpawnOptions& options) {
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    check(posix_spawnattr_setsigmask(&setup.attributes, &none), "posix_spawnattr_setsigmask");
    check(posix_spawnattr_setsigdefault(&setup.attributes, &all), "posix_spawnattr_setsigdefault");
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (options.newSession) {
        flags = static_cast<short>(flags | POSIX_SPAWN_SETSID);
    } else if (options.newProcessGroup) {
        check(posix_spawnattr_setpgroup(&setup.attributes, 0), "posix_spawnattr_setpgroup");
        flags = static_cast<short>(flags | POSIX_SPAWN_SETPGROUP);
    }
    check(posix_spawnattr_setflags(&setup.attributes, flags), "posix_spawnattr_setflags");
    redirect(setup, options.standardInput, STDIN_FILENO);
    redirect(setup, options.standardOutput, STDOUT_FILENO);
    redirect(setup, options.standardError, STDERR_FILENO);
    // Only the three standard streams pass to the child, even descriptors some library opened
    // without close-on-exec.
    check(posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1),
          "posix_spawn_file_actions_addclosefrom_np");
    if (options.workingDirectory) {
        check(posix_spawn_file_actions_addchdir_np(&setup.actions, options.workingDirectory->c_str()),
              "posix_spawn_file_actions_addchdir_np");
    }
}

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

void reapBlocking(pid_t pid, int& status) {
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

ExitStatus ExitStatus::fromWaitStatus(int status) {
    if (WIFSIGNALED(status)) {
        return {WTERMSIG(status), true};
    }
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, false};
}

Subprocess Subprocess::spawn(const SpawnOptions& options) {
    SpawnSetup setup;
    prepare(setup, options);
    std::vector<std::string> argvStrings = options.argv;
    if (argvStrings.empty()) {
        argvStrings.push_back(options.executable.string());
    }
    std::vector<char*> argv = pointers(argvStrings);
    std::vector<std::string> envStrings;
    std::vector<char*> envp;
    if (options.environment) {
        envStrings = mergedEnvironment(*options.environment);
        envp = pointers(envStrings);
    }
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, options.executable.c_str(), &setup.actions, &setup.attributes,
                                 argv.data(), options.environment ? envp.data() : environ);
    if (rc != 0) {
        throw std::system_error(rc, std::generic_category(), "cannot start " + options.executable.string());
    }
    // The child stays unreaped until we reap it, so its id cannot be recycled before the pidfd
    // holds it.
    const long fd = ::syscall(SYS_pidfd_open, pid, 0);
    if (fd < 0) {
        const int error = errno;
        ::kill(pid, SIGKILL);
        int status = 0;
        reapBlocking(pid, status);
        throw std::system_error(error, std::generic_category(),
                                "cannot watch " + options.executable.string());
    }
    return Subprocess(pid, UniqueFd(static_cast<int>(fd)));
}

Subprocess::Subprocess(Subprocess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), pidfd_(std::move(other.pidfd_)),
      status_(std::exchange(other.status_, std::nullopt)) {}

Subprocess& Subprocess::operator=(Subprocess&& other) noexcept {
    if (this != &other) {
        killAndReap();
        pid_ = std::exchange(other.pid_, -1);
        pidfd_ = std::move(other.pidfd_);
        status_ = std::exchange(other.status_, std::nullopt);
    }
    return *this;
}

Subprocess::~Subprocess() {
    killAndReap();
}

void Subprocess::killAndReap() noexcept {
    if (pid_ > 0 && !status_) {
        sendSignal(SIGKILL);
        int status = 0;
        reapBlocking(pid_, status);
    }
    pid_ = -1;
    pidfd_.reset();
    status_.reset();
}

void Subprocess::release() noexcept {
    pid_ = -1;
    pidfd_.reset();
    status_.reset();
}

void Subprocess::sendSignal(int signal) const {
    if (pidfd_.valid() && !status_) {
        ::syscall(SYS_pidfd_send_signal, pidfd_.get(), signal, nullptr, 0);
    }
}

std::optional<ExitStatus> Subprocess::tryWait() {
    if (status_ || pid_ <= 0) {
        return status_;
    }
    int status = 0;
    pid_t reaped = 0;
    do {
        reaped = ::waitpid(pid_, &status, WNOHANG);
    } while (reaped < 0 && errno == EINTR);
    if (reaped == pid_) {
        status_ = ExitStatus::fromWaitStatus(status);
    } else if (reaped < 0) {
        // Someone else reaped it (SIGCHLD ignored process-wide): the status is lost.
        status_ = ExitStatus{-1, false};
    }
    return status_;
}

bool Subprocess::endsWithin(std::chrono::milliseconds limit) const {
    const auto deadline = Clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd p{pidfd_.get(), POLLIN, 0};
        const int rc =
            ::poll(&p, 1, static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
        if (rc > 0) {
            return true;
        }
        if (rc == 0 || errno != EINTR) {
            return false;
        }
    }
}

std::optional<ExitStatus> Subprocess::waitFor(std::chrono::milliseconds limit) {
    if (status_ || pid_ <= 0) {
        return status_;
    }
    if (!endsWithin(limit)) {
        return std::nullopt;
    }
    return tryWait();
}

ExitStatus Subprocess::wait() {
    if (status_ || pid_ <= 0) {
        return status_.value_or(ExitStatus{-1, false});
    }
    int status = 0;
    pid_t reaped = 0;
    do {
        reaped = ::waitpid(pid_, &status, 0);
    } while (reaped < 0 && errno == EINTR);
    status_ = reaped == pid_ ? ExitStatus::fromWaitStatus(status) : ExitStatus{-1, false};
    return *status_;
}

ExitStatus Subprocess::terminate(std::chrono::milliseconds grace) {
    if (status_ || pid_ <= 0) {
        return status_.value_or(ExitStatus{-1, false});
    }
    sendSignal(SIGTERM);
    if (!endsWithin(grace)) {
        sendSignal(SIGKILL);
    }
    return wait();
}

} // namespace zelk::platform
