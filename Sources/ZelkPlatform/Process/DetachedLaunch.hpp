#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zelk::platform {

// Starts a program from an argument vector (never through a shell) and does not wait for it: the
// child is reaped in the background. Fails when the executable is missing or not executable, or
// when the spawn fails; what the program does after it started is not awaited. A name without "/"
// is looked up with findOnPath. The program gets its own session, default signal handling,
// standard input from /dev/null, and no descriptor of ours beyond standard output and error.
std::expected<void, std::string> launchDetached(const std::vector<std::string>& argv,
                                                const std::filesystem::path& workingDirectory = {});

// True for a regular file (after following links) that this process may execute.
bool isExecutableFile(const std::filesystem::path& path);

// Finds an executable on PATH (absolute PATH pieces only; relative and empty ones are skipped).
std::optional<std::filesystem::path> findOnPath(const std::string& name);

} // namespace zelk::platform
