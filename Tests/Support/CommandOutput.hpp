#pragma once

#include <optional>
#include <string>

namespace zelk::testing {

// Runs a shell command line (for test tools such as xclip); its standard output, or nullopt
// when it could not run or exited with a failure.
std::optional<std::string> commandOutput(const std::string& commandLine);

} // namespace zelk::testing
