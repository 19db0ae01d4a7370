#include "ZelkPlatform/Process/DetachedLaunch.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ZelkPlatform/Files/FileIO.hpp"
#include "ZelkPlatform/Files/Folders.hpp"

extern char** environ;

namespace zelk::platform {
namespace {

namespace fs = std::filesystem;

std::expected<fs::path, std::string> resolveExecutable(const std::string& program) {
    if (program.empty()) {
        return std::unexpected(std::string("cannot launch: no program given"));
    }
    if (program.find('/') == std::string::npos) {
        if (auto found = findOnPath(program)) {
            return *found;
        }
        return std::unexpected("cannot launch " + program + ": not found on PATH");
    }
    struct stat info {};
    if (::stat(program.c_str(), &info) != 0) {
        return std::unexpected("cannot launch " + program + ": " + systemErrorText(errno));
    }
    if (!S_ISREG(info.st_mode)) {
        return std::unexpected("cannot launch " + program + ": not a regular file");
    }
    if (::access(program.c_str(), X_OK) != 0) {
        return std::unexpected("cannot launch " + program + ": not executable");
    }
    return fs::path(program);
}

// The spawn attributes and file actions as RAII, so every early return releases them.
struct SpawnSetup {
    posix_spawnattr_t attributes{};
    posix_spawn_file_actions_t actions{};
    bool attributesReady = false;
    bool actionsReady = false;

    ~SpawnSetup() {
        if (attributesReady) {
            posix_spawnattr_destroy(&attributes);
        }
        if (actionsReady) {
            posix_spawn_file_actions_destroy(&actions);
        }
    }
};

int prepare(SpawnSetup& setup, const fs::path& workingDirectory) {
    if (int rc = posix_spawnattr_init(&setup.attributes); rc != 0) {
        return rc;
    }
    setup.attributesReady = true;
    if (int rc = posix_spawn_file_actions_init(&setup.actions); rc != 0) {
        return rc;
    }
    setup.actionsReady = true;
    // A fresh session, default signal handling and an empty signal mask: the program must not
    // inherit our terminal's hang-up or the signals our threads block.
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&setup.attributes, &all);
    posix_spawnattr_setsigmask(&setup.attributes, &none);
    if (int rc = posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK |
                                                                 POSIX_SPAWN_SETSID);
        rc != 0) {
        return rc;
    }
    if (int rc = posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        rc != 0) {
        return rc;
    }
    // Only standard input, output and error pass to the program, even descriptors some library
    // opened without close-on-exec.
    if (int rc = posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1); rc != 0) {
        return rc;
    }
    if (!workingDirectory.empty()) {
        if (int rc = posix_spawn_file_actions_addchdir_np(&setup.actions, workingDirectory.c_str());
            rc != 0) {
            return rc;
        }
    }
    return 0;
}

void reapInBackground(pid_t pid) {
    try {
        std::thread([pid] {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread to wait with: try once now; otherwise the child stays a zombie until we exit,
        // which is better than blocking the caller.
        int status = 0;
        ::waitpid(pid, &status, WNOHANG);
    }
}

} // namespace

bool isExecutableFile(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::expected<void, std::string> launchDetached(const std::vector<std::string>& argv,
                                                const fs::path& workingDirectory) {
    if (argv.empty()) {
        return std::unexpected(std::string("cannot launch: no program given"));
    }
    auto executable = resolveExecutable(argv.front());
    if (!executable) {
        return std::unexpected(executable.error());
    }
    if (!workingDirectory.empty()) {
        std::error_code ec;
        if (!fs::is_directory(workingDirectory, ec)) {
            return std::unexpected("cannot launch " + argv.front() + ": working folder " +
                                   workingDirectory.string() + " does not exist");
        }
    }
    SpawnSetup setup;
    if (int rc = prepare(setup, workingDirectory); rc != 0) {
        return std::unexpected("cannot launch " + argv.front() + ": " + systemErrorText(rc));
    }
    std::vector<char*> arguments;
    arguments.reserve(argv.size() + 1);
    for (const auto& argument : argv) {
        arguments.push_back(const_cast<char*>(argument.c_str()));
    }
    arguments.push_back(nullptr);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, executable->c_str(), &setup.actions, &setup.attributes,
                                 arguments.data(), environ);
    if (rc != 0) {
        return std::unexpected("cannot launch " + argv.front() + ": " + systemErrorText(rc));
    }
    reapInBackground(pid);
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
