#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ZelkPlatform/Desktop/SystemTools.hpp"
#include "Zelkbase/Process/ZelkProcessCancellation.hpp"
#include "Zelkbase/Process/ZelkProcessResult.hpp"

namespace zelk {

// Runs one child process to its end, blocking the calling thread: never call it on the main
// thread. Both output pipes are drained while the child runs, so a chatty child never stalls.
namespace ZelkProcessRunner {

// Bytes kept of standard error, and of standard output unless it is captured whole.
inline constexpr std::size_t tailLimit = 32768;
// Standard output captured whole is still bounded: a tool that never stops printing must not
// exhaust memory. Past this size only the tail is kept.
inline constexpr std::size_t fullStdoutLimit = std::size_t{16} << 20;
// A child still alive this long after the termination request is killed.
inline constexpr std::chrono::milliseconds killGracePeriod{2000};
// After the child ended, output is read at most this long: a grandchild that inherited the pipes
// may keep them open for ever.
inline constexpr std::chrono::milliseconds finalDrainLimit{1000};

// Live output chunks of both streams, unmarked; a chunk that is not UTF-8 on its own is captured
// but not delivered. Called on the running thread.
using OutputHandler = std::function<void(std::string_view chunk)>;

// How one run goes; every member has a working default, so callers name only what they need:
// `run(tool, {.arguments = {"-v"}, .timeLimit = 5s})`.
struct RunOptions {
    std::vector<std::string> arguments{}; // without the program name
    std::optional<std::filesystem::path> workingDirectory{};
    // Entries added to or replacing the caller's environment.
    std::optional<std::map<std::string, std::string>> environment{};
    // Standard output whole (up to fullStdoutLimit) instead of its last tailLimit bytes.
    bool captureFullStdout = false;
    // Stops the run from another thread.
    std::shared_ptr<ZelkProcessCancellation> cancellation{};
    OutputHandler onOutput{};
    // When it runs out, the run ends as if cancelled: the wait itself watches the clock, no
    // timer thread is involved.
    std::optional<std::chrono::nanoseconds> timeLimit{};
};

// Starts `executable` (no search, no shell). Throws ZelkProcessError (cancelled) when the token is
// cancelled before or during the run or the time limit runs out, and std::system_error when the
// program cannot be started. A non-zero exit status is not an error; a child ended by a signal
// reports the signal's number as its exit code (the platform's ExitStatus convention).
ZelkProcessResult run(const std::filesystem::path& executable, const RunOptions& options);

// A run under a time limit with standard output captured whole.
ZelkProcessResult runWithTimeLimit(const std::filesystem::path& executable,
                                   const std::vector<std::string>& arguments, std::chrono::nanoseconds limit);

// The runner behind the desktop's system tools: a time-limited run whose non-zero exit, launch
// failure or timeout becomes the matching ToolError.
platform::ToolRunner makeToolRunner();

} // namespace ZelkProcessRunner

} // namespace zelk
