#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

// What program an argument vector really runs, told as keys that a launcher's Exec line and a
// running process's command line have in common. An interpreter or wrapper never identifies a
// program by itself: "python3 /usr/share/x/x.py" is the script, "env A=1 prog" is prog,
// "sh -c 'cd /opt/x && exec ./run'" is /opt/x/run, "flatpak run org.x.App" is the app id.
//
// Keys: "program:<canonical path>" (a binary, or a script run by its interpreter), "name:<word>"
// (a script or class named without a folder that could not be resolved), "module:<name>"
// (python -m, java -m), "code:<text>" (python -c, perl -e, …), "flatpak:<app id>",
// "snap:<snap name>".
namespace zelkora::ProgramIdentity {

struct Resolver {
    // Finds a program named without a folder (a PATH lookup); nullopt when it is not there.
    std::function<std::optional<std::filesystem::path>(const std::string&)> findProgram;
    // The folder relative paths start from; empty when unknown.
    std::filesystem::path workingDirectory;
};

// The keys of `argv`, most specific first; empty when the real program cannot be told (an
// unknown variable as the program, a wrapper without a program).
std::vector<std::string> keys(std::span<const std::string> argv, const Resolver& resolver);

// The keys of a process: its executable (its real program when it is no interpreter), its
// command line read as above, and what its control group says of a Flatpak or Snap sandbox.
std::vector<std::string> processKeys(const std::optional<std::filesystem::path>& executable,
                                     std::span<const std::string> argv,
                                     const std::filesystem::path& workingDirectory,
                                     std::string_view controlGroups);

} // namespace zelkora::ProgramIdentity
