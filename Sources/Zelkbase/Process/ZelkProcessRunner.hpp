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

// Starts `executable` (no search, no shell) with `arguments`. `environment` entries are merged
// over the caller's environment. Throws ZelkProcessError (cancelled) when the token is cancelled
// before or during the run, and std::system_error when the program cannot be started. A non-zero
// exit status is not an error.
ZelkProcessResult run(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
                      const std::optional<std::filesystem::path>& workingDirectory,
                      const std::optional<std::map<std::string, std::string>>& environment,
                      bool captureFullStdout, const std::shared_ptr<ZelkProcessCancellation>& cancellation,
                      const OutputHandler& onOutput);

// Runs with a time limit: a timer thread cancels the run's own token when `limit` runs out, so
// the run then throws ZelkProcessError (cancelled). Standard output is captured whole.
ZelkProcessResult runWithTimeLimit(const std::filesystem::path& executable,
                                   const std::vector<std::string>& arguments, std::chrono::nanoseconds limit);

// The runner behind the desktop's system tools: a time-limited run whose non-zero exit, launch
// failure or timeout becomes the matching ToolError.
platform::ToolRunner makeToolRunner();

} // namespace ZelkProcessRunner

} // namespace zelk
