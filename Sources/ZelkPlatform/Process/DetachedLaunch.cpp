#include "ZelkPlatform/Process/DetachedLaunch.hpp"

#include <cerrno>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#include "ZelkPlatform/Files/FileIO.hpp"
#include "ZelkPlatform/Files/Folders.hpp"
#include "ZelkPlatform/Process/ChildReaper.hpp"
#include "ZelkPlatform/Process/Subprocess.hpp"

namespace zelk::platform {
namespace {

namespace fs = std::filesystem;

std::expected<fs::path, LaunchError> resolveExecutable(const std::string& program) {
    if (program.empty()) {
        return std::unexpected(LaunchError({}, "no program given"));
    }
    if (program.find('/') == std::string::npos) {
        if (auto found = findOnPath(program)) {
            return *found;
        }
        return std::unexpected(LaunchError(program, "not found on PATH"));
    }
    // Resolved against this process's working folder, "./prog" would start whatever lies there.
    if (program.front() != '/') {
        return std::unexpected(LaunchError(program, "a relative program path is not run"));
    }
    struct stat info {};
    if (::stat(program.c_str(), &info) != 0) {
        return std::unexpected(LaunchError(program, systemErrorText(errno)));
    }
    if (!S_ISREG(info.st_mode)) {
        return std::unexpected(LaunchError(program, "not a regular file"));
    }
    if (::access(program.c_str(), X_OK) != 0) {
        return std::unexpected(LaunchError(program, "not executable"));
    }
    return fs::path(program);
}

} // namespace

bool isExecutableFile(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::expected<void, LaunchError> launchDetached(const std::vector<std::string>& argv,
                                                const fs::path& workingDirectory,
                                                const std::map<std::string, std::string>& environment) {
    if (argv.empty()) {
        return std::unexpected(LaunchError({}, "no program given"));
    }
    auto executable = resolveExecutable(argv.front());
    if (!executable) {
        return std::unexpected(executable.error());
    }
    if (!workingDirectory.empty()) {
        std::error_code ec;
        if (!fs::is_directory(workingDirectory, ec)) {
            return std::unexpected(
                LaunchError(argv.front(), "working folder " + workingDirectory.string() + " does not exist"));
        }
    }
    SpawnOptions options{.executable = *executable, .argv = argv, .newSession = true};
    if (!workingDirectory.empty()) {
        options.workingDirectory = workingDirectory;
    }
    if (!environment.empty()) {
        options.environment = environment;
    }
    try {
        ChildReaper::shared().adopt(Subprocess::spawn(options));
    } catch (const std::system_error& error) {
        return std::unexpected(LaunchError(argv.front(), systemErrorText(error.code().value())));
    }
    return {};
}

std::optional<fs::path> findOnPath(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos) {
        return std::nullopt;
    }
    for (const auto& dir : executableSearchPath()) {
        fs::path candidate = dir / name;
        if (isExecutableFile(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

} // namespace zelk::platform
