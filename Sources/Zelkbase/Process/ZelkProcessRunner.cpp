#include "Zelkbase/Process/ZelkProcessRunner.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include <fmt/format.h>

#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "Zelkbase/Process/ZelkChildProcess.hpp"
#include "Zelkbase/Process/ZelkProcessError.hpp"

namespace zelk::ZelkProcessRunner {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How often the wait looks at a termination request made by another thread.
constexpr milliseconds kTick{100};
constexpr std::size_t kChunk = 65536;

struct Pipe {
    platform::UniqueFd read;
    platform::UniqueFd write;
};

Pipe makePipe() {
    std::array<int, 2> fds{};
    if (::pipe2(fds.data(), O_CLOEXEC) != 0) {
        throw std::system_error(errno, std::generic_category(), "cannot create a pipe");
    }
    Pipe pipe{platform::UniqueFd(fds[0]), platform::UniqueFd(fds[1])};
    const int flags = ::fcntl(pipe.read.get(), F_GETFL);
    ::fcntl(pipe.read.get(), F_SETFL, flags | O_NONBLOCK);
    return pipe;
}

// The captured streams; only the running thread touches them. A stream is cut back to its limit
// only once it holds twice as much, so that a child that never stops printing costs one move of
// the kept bytes per limit's worth of output instead of one per chunk; finish() makes the limits
// exact.
struct BoundedBuffer {
    bool keepFullStdout = false;
    std::string out;
    std::string err;

    static void keepTail(std::string& target, std::size_t limit) {
        if (target.size() > limit) {
            target.erase(0, target.size() - limit);
        }
    }
    static void appendBounded(std::string& target, std::string_view chunk, std::size_t limit) {
        target.append(chunk);
        if (target.size() >= 2 * limit) {
            keepTail(target, limit);
        }
    }
    std::size_t outLimit() const { return keepFullStdout ? fullStdoutLimit : tailLimit; }
    void appendOut(std::string_view chunk) { appendBounded(out, chunk, outLimit()); }
    void appendErr(std::string_view chunk) { appendBounded(err, chunk, tailLimit); }
    void finish() {
        keepTail(out, outLimit());
        keepTail(err, tailLimit);
    }
};

struct Stream {
    platform::UniqueFd fd;
    bool isStdout;
};

class RunLoop {
  public:
    RunLoop(ZelkChildProcess& child, Stream out, Stream err, BoundedBuffer& buffer,
            const OutputHandler& onOutput)
        : child_(child), buffer_(buffer), onOutput_(onOutput) {
        streams_[0] = std::move(out);
        streams_[1] = std::move(err);
    }

    std::int32_t run() {
        while (!finished()) {
            escalate();
            waitOnce();
        }
        return *status_;
    }

  private:
    bool finished() {
        if (!status_) {
            return false;
        }
        const bool drained = !streams_[0].fd.valid() && !streams_[1].fd.valid();
        return drained || Clock::now() - *exitedAt_ >= finalDrainLimit;
    }

    // A child that ignores the termination request is killed after the grace period.
    void escalate() {
        if (status_ || killed_) {
            return;
        }
        const auto requested = child_.terminationRequestedAt();
        if (requested && Clock::now() - *requested >= killGracePeriod) {
            child_.kill();
            killed_ = true;
        }
    }

    int timeoutMs() const {
        auto timeout = kTick;
        if (status_) {
            timeout = std::chrono::duration_cast<milliseconds>(finalDrainLimit - (Clock::now() - *exitedAt_));
        }
        return static_cast<int>(std::clamp<milliseconds::rep>(timeout.count(), 0, kTick.count()));
    }

    void waitOnce() {
        std::array<pollfd, 3> fds{};
        std::array<std::size_t, 3> owner{};
        nfds_t count = 0;
        for (std::size_t i = 0; i < 2; ++i) {
            if (streams_[i].fd.valid()) {
                fds[count] = pollfd{streams_[i].fd.get(), POLLIN, 0};
                owner[count++] = i;
            }
        }
        if (!status_) {
            fds[count] = pollfd{child_.pidfd(), POLLIN, 0};
            owner[count++] = 2;
        }
        const int ready = ::poll(fds.data(), count, timeoutMs());
        if (ready <= 0) {
            return; // timeout, or EINTR: the loop looks again
        }
        for (nfds_t i = 0; i < count; ++i) {
            if (fds[i].revents == 0) {
                continue;
            }
            if (owner[i] == 2) {
                noteExit();
            } else {
                readFrom(streams_[owner[i]]);
            }
        }
    }

    void noteExit() {
        if (auto status = child_.reapIfExited()) {
            status_ = status;
            exitedAt_ = Clock::now();
        }
    }

    void readFrom(Stream& stream) {
        std::array<char, kChunk> bytes{};
        ssize_t n = 0;
        do {
            n = ::read(stream.fd.get(), bytes.data(), bytes.size());
        } while (n < 0 && errno == EINTR);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
            stream.fd.reset();
            return;
        }
        if (n < 0) {
            return;
        }
        const std::string_view chunk(bytes.data(), static_cast<std::size_t>(n));
        if (stream.isStdout) {
            buffer_.appendOut(chunk);
        } else {
            buffer_.appendErr(chunk);
        }
        // Standard error that arrives after the child ended is kept but not delivered live.
        const bool deliver = stream.isStdout || !status_;
        if (deliver && onOutput_ && unicode::isValidUtf8(chunk)) {
            onOutput_(chunk);
        }
    }

    ZelkChildProcess& child_;
    BoundedBuffer& buffer_;
    const OutputHandler& onOutput_;
    std::array<Stream, 2> streams_;
    std::optional<std::int32_t> status_;
    std::optional<Clock::time_point> exitedAt_;
    bool killed_ = false;
};

void throwIfCancelled(const std::shared_ptr<ZelkProcessCancellation>& cancellation) {
    if (cancellation && cancellation->isCancelled()) {
        throw ZelkProcessError::makeCancelled();
    }
}

// Cancels a token when the limit runs out, unless it is stopped first. Stopping joins the thread.
class DeadlineTimer {
  public:
    DeadlineTimer(std::chrono::nanoseconds limit, std::shared_ptr<ZelkProcessCancellation> token)
        : thread_([this, limit, token = std::move(token)] {
              std::unique_lock lock(mutex_);
              // Spurious wake-ups are waited out: only the limit or a stop ends the wait.
              if (!stopped_cv_.wait_for(lock, limit, [this] { return stopped_; })) {
                  token->cancel();
              }
          }) {}
    ~DeadlineTimer() {
        {
            std::lock_guard guard(mutex_);
            stopped_ = true;
        }
        stopped_cv_.notify_all();
        thread_.join();
    }
    DeadlineTimer(const DeadlineTimer&) = delete;
    DeadlineTimer& operator=(const DeadlineTimer&) = delete;

  private:
    std::mutex mutex_;
    std::condition_variable stopped_cv_;
    bool stopped_ = false;
    std::thread thread_;
};

} // namespace

ZelkProcessResult run(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
                      const std::optional<std::filesystem::path>& workingDirectory,
                      const std::optional<std::map<std::string, std::string>>& environment,
                      bool captureFullStdout, const std::shared_ptr<ZelkProcessCancellation>& cancellation,
                      const OutputHandler& onOutput) {
    throwIfCancelled(cancellation);
    Pipe out = makePipe();
    Pipe err = makePipe();
    const auto child = ZelkChildProcess::spawn(
        {executable, arguments, workingDirectory, environment, out.write.get(), err.write.get()});
    // Our copies of the write ends must go, or the pipes never reach end of file.
    out.write.reset();
    err.write.reset();
    if (cancellation) {
        cancellation->attach(child);
    }
    BoundedBuffer buffer;
    buffer.keepFullStdout = captureFullStdout;
    RunLoop loop(*child, Stream{std::move(out.read), true}, Stream{std::move(err.read), false}, buffer,
                 onOutput);
    const std::int32_t status = loop.run();
    throwIfCancelled(cancellation);
    buffer.finish();
    return ZelkProcessResult{status, std::move(buffer.out), std::move(buffer.err)};
}

ZelkProcessResult runWithTimeLimit(const std::filesystem::path& executable,
                                   const std::vector<std::string>& arguments,
                                   std::chrono::nanoseconds limit) {
    const auto token = ZelkProcessCancellation::make();
    DeadlineTimer timer(limit, token);
    return run(executable, arguments, std::nullopt, std::nullopt, true, token, {});
}

platform::ToolRunner makeToolRunner() {
    return [](const std::filesystem::path& executable, const std::vector<std::string>& arguments,
              std::chrono::milliseconds limit) -> std::expected<platform::ToolResult, platform::ToolError> {
        using Kind = platform::ToolError::Kind;
        const std::string name = executable.filename().string();
        try {
            const ZelkProcessResult result = runWithTimeLimit(executable, arguments, limit);
            if (result.exitCode != 0) {
                const auto failure =
                    ZelkProcessError::makeNonZeroExit(result.exitCode, result.stderrString());
                return std::unexpected(platform::ToolError{Kind::failed, name + ": " + failure.what()});
            }
            return platform::ToolResult{result.exitCode, result.stdoutString(), result.stderrString()};
        } catch (const ZelkProcessError&) {
            return std::unexpected(platform::ToolError{
                Kind::timedOut,
                fmt::format("{} did not finish within {} ms and was stopped", name, limit.count())});
        } catch (const std::system_error& error) {
            return std::unexpected(platform::ToolError{Kind::launchFailed, error.what()});
        }
    };
}

} // namespace zelk::ZelkProcessRunner
