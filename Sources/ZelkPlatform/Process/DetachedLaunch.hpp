#pragma once

#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ZelkPlatform/Process/LaunchError.hpp"

namespace zelk::platform {

// Starts a program from an argument vector (never through a shell) and does not wait for it: the
// shared ChildReaper reaps it once it ends. Fails when the executable is missing or not
// executable, the working folder is missing, or the spawn fails; what the program does after it
// started is not awaited. A name without "/" is looked up with findOnPath. The program gets its
// own session, default signal handling, standard input from /dev/null, and no descriptor of ours
// beyond standard output and error.
// `environment` adds to (or replaces in) the program's copy of ours.
std::expected<void, LaunchError> launchDetached(const std::vector<std::string>& argv,
                                                const std::filesystem::path& workingDirectory = {},
                                                const std::map<std::string, std::string>& environment = {});

// True for a regular file (after following links) that this process may execute.
bool isExecutableFile(const std::filesystem::path& path);

// Finds an executable on PATH (absolute PATH pieces only; relative and empty ones are skipped).
std::optional<std::filesystem::path> findOnPath(const std::string& name);

} // namespace zelk::platform
