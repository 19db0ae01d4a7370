#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zelk {

// Finds an executable by name in a fixed order of folders.
namespace ZelkBinaryLocator {

// Candidates, first executable file wins: `bundleResources`/bin/<name> and `bundleResources`/<name>
// (when a resources folder is given), each extra folder, /opt/homebrew/bin, /usr/local/bin,
// /usr/bin, /bin, then the absolute pieces of PATH. Relative and empty PATH pieces are skipped,
// so a tool of the same name in the current folder never runs.
std::optional<std::filesystem::path> locate(const std::string& name,
                                            const std::optional<std::filesystem::path>& bundleResources,
                                            const std::vector<std::string>& extraSearchDirectories);

// The same with the running program's resources folder and no extra folders.
std::optional<std::filesystem::path> locate(const std::string& name);

} // namespace ZelkBinaryLocator

} // namespace zelk
