#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "ZelkPlatform/Files/UniqueFd.hpp"

namespace zelk::platform {

// How a child ended, in the one convention every caller and result type uses: a normal exit
// gives its exit code (0-255); a child ended by a signal gives the signal's number (15 for
// SIGTERM) with `signaled` set. Code that keeps only the number (the process runner's results)
// therefore reports a signal as its number, never as 128 + number.
struct ExitStatus {
    int code = 0;
    bool signaled = false;

    // From a waitpid() status.
    static ExitStatus fromWaitStatus(int status);
    bool succeeded() const { return !signaled && code == 0; }

    friend bool operator==(const ExitStatus&, const ExitStatus&) = default;
};

// Where one standard stream of a child comes from or goes to.
struct StreamRedirect {
    enum class Kind { inherit, nullDevice, descriptor };
    Kind kind = Kind::inherit;
    int fd = -1; // for `descriptor`: ours, duplicated onto the child's stream

    static StreamRedirect inherit() { return {}; }
    static StreamRedirect nullDevice() { return {Kind::nullDevice, -1}; }
    static StreamRedirect descriptor(int fd) { return {Kind::descriptor, fd}; }
};

struct SpawnOptions {
    std::filesystem::path executable{}; // used as given: no PATH search, no shell
    // The whole argument vector, program name first; empty means just the executable's path.
    std::vector<std::string> argv{};
    std::optional<std::filesystem::path> workingDirectory{};
    // Entries added to or replacing the caller's environment.
    std::optional<std::map<std::string, std::string>> environment{};
    // Standard input is the null device unless a pipe is handed over: a child must never read
    // our terminal.
    StreamRedirect standardInput = StreamRedirect::nullDevice();
    StreamRedirect standardOutput{};
    StreamRedirect standardError{};
    // A session of its own, so that our terminal's hang-up does not reach a program that lives on.
    bool newSession = false;
    // A process group of its own, led by the child (its id is the child's), so that the child and
    // everything it starts can be signalled together.
    bool newProcessGroup = false;
};

// One started child, owned: move-only, addressed through a pidfd so that a signal never reaches a
// recycled process id. The child starts with an empty signal mask, every signal at its default
// disposition and no descriptor of ours but its three standard streams. A child that is still
// unreaped when the object goes is killed and reaped; release() hands it over instead.
class Subprocess {
  public:
    using Clock = std::chrono::steady_clock;

    // Throws std::system_error ("cannot start <path>: <cause>") when the program cannot start.
    static Subprocess spawn(const SpawnOptions& options);

    Subprocess() = default;
    Subprocess(Subprocess&& other) noexcept;
    Subprocess& operator=(Subprocess&& other) noexcept;
    Subprocess(const Subprocess&) = delete;
    Subprocess& operator=(const Subprocess&) = delete;
    ~Subprocess();

    bool valid() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // Readable once the child has ended.
    int pidfd() const { return pidfd_.get(); }
    // Set once the child was reaped.
    const std::optional<ExitStatus>& exitStatus() const { return status_; }

    // Through the pidfd; nothing happens once the child was reaped.
    void sendSignal(int signal) const;
    // Reaps the child if it has ended, without blocking.
    std::optional<ExitStatus> tryWait();
    // Waits at most `limit` for the child to end; nullopt when it still runs.
    std::optional<ExitStatus> waitFor(std::chrono::milliseconds limit);
    ExitStatus wait();
    // SIGTERM, then SIGKILL when the child still runs after `grace`; waits for its end.
    ExitStatus terminate(std::chrono::milliseconds grace);

    // Forgets the child without touching it: it lives on unreaped (for a program that must survive
    // us, whose parent then becomes init).
    void release() noexcept;

  private:
    Subprocess(pid_t pid, UniqueFd pidfd) : pid_(pid), pidfd_(std::move(pidfd)) {}
    bool endsWithin(std::chrono::milliseconds limit) const;
    void killAndReap() noexcept;

    pid_t pid_ = -1;
    UniqueFd pidfd_;
    std::optional<ExitStatus> status_;
};

} // namespace zelk::platform
