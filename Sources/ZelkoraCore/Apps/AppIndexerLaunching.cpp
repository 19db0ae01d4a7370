#include "ZelkoraCore/Apps/AppIndexerService.hpp"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include "ZelkPlatform/Process/DetachedLaunch.hpp"
#include "ZelkPlatform/Desktop/FileBrowser.hpp"
#include "ZelkPlatform/Formats/PropertyList.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "ZelkPlatform/Files/DesktopEntry.hpp"
#include "ZelkPlatform/Files/FileIO.hpp"
#include "ZelkoraCore/Apps/ProgramIdentity.hpp"

namespace zelkora::AppIndexerService {
namespace fs = std::filesystem;
namespace {

bool isDesktopEntryFile(const fs::path& path) {
    std::error_code ec;
    return path.extension() == ".desktop" && fs::is_regular_file(path, ec);
}

// The process table is read every few seconds while the app idles, so these two go straight to
// the system calls: std::filesystem would stat every link and file before reading it.
std::optional<fs::path> linkTarget(const fs::path& link) {
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(link.c_str(), buffer, sizeof buffer);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer || buffer[0] != '/') {
        return std::nullopt;
    }
    return fs::path(std::string(buffer, static_cast<std::size_t>(length)));
}

std::string processFile(const fs::path& path) {
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return text;
    }
    char chunk[4096];
    for (;;) {
        const ssize_t got = zelk::platform::readSome(fd, chunk, sizeof chunk);
        if (got <= 0) {
            break;
        }
        text.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return text;
}

std::vector<std::string> commandLineWords(const std::string& cmdline) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < cmdline.size()) {
        const std::size_t end = std::min(cmdline.find('\0', start), cmdline.size());
        words.push_back(cmdline.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

bool isProcessNumber(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The keys of what one process runs; empty for a kernel thread or a process that already ended.
std::vector<std::string> processProgramKeys(const fs::path& processDir, const std::optional<fs::path>& executable,
                                            bool readControlGroups) {
    const std::vector<std::string> argv = commandLineWords(processFile(processDir / "cmdline"));
    if (!executable && argv.empty()) {
        return {};
    }
    std::string groups;
    if (readControlGroups) {
        groups = processFile(processDir / "cgroup");
    }
    return ProgramIdentity::processKeys(executable, argv, linkTarget(processDir / "cwd").value_or(fs::path()), groups);
}

// What every process of the table runs, keyed as ProgramIdentity tells programs apart. Control
// groups are read only when an application is known by its sandbox, since only they name it.
// With a memo, a process whose table entry and executable are those of the last look is not read
// again: the directory listing gives each entry's inode, which a reused process number never
// shares with the process that had it before.
std::set<std::string> runningProgramKeys(const fs::path& procRoot, bool readControlGroups, ProcessProgramMemo* memo) {
    std::set<std::string> keys;
    DIR* table = ::opendir(procRoot.c_str());
    if (table == nullptr) {
        if (memo != nullptr) {
            memo->processes.clear();
        }
        return keys;
    }
    if (memo != nullptr && memo->readControlGroups != readControlGroups) {
        memo->processes.clear();
        memo->readControlGroups = readControlGroups;
    }
    std::unordered_map<std::string, ProcessProgramMemo::Process> seen;
    while (const dirent* item = ::readdir(table)) {
        const std::string name = item->d_name;
        if (!isProcessNumber(name)) {
            continue;
        }
        const fs::path processDir = procRoot / name;
        const std::optional<fs::path> executable = linkTarget(processDir / "exe");
        if (memo == nullptr) {
            for (auto& key : processProgramKeys(processDir, executable, readControlGroups)) {
                keys.insert(std::move(key));
            }
            continue;
        }
        ProcessProgramMemo::Process process{static_cast<std::uint64_t>(item->d_ino),
                                            executable ? executable->string() : std::string(), {}};
        const auto known = memo->processes.find(name);
        if (known != memo->processes.end() && known->second.entry == process.entry &&
            known->second.executable == process.executable) {
            process.keys = std::move(known->second.keys);
        } else {
            process.keys = processProgramKeys(processDir, executable, readControlGroups);
        }
        keys.insert(process.keys.begin(), process.keys.end());
        seen.emplace(name, std::move(process));
    }
    ::closedir(table);
    if (memo != nullptr) {
        // Processes that ended leave the memo with this look.
        memo->processes = std::move(seen);
    }
    return keys;
}

std::set<std::string> runningBundleIDsIn(const RunningAppKeys& keys, const fs::path& procRoot, ProcessProgramMemo* memo) {
    std::set<std::string> running;
    if (keys.wanted.empty()) {
        return running;
    }
    const std::set<std::string> programs = runningProgramKeys(procRoot, keys.sandboxed, memo);
    // A few hundred programs run where tens of thousands of applications may be known: each
    // running program is looked up among the keys, which are sorted by program key.
    struct ByKey {
        bool operator()(const std::pair<std::string, std::string>& wanted, const std::string& key) const {
            return wanted.second < key;
        }
        bool operator()(const std::string& key, const std::pair<std::string, std::string>& wanted) const {
            return key < wanted.second;
        }
    };
    for (const auto& program : programs) {
        const auto [first, last] = std::equal_range(keys.wanted.begin(), keys.wanted.end(), program, ByKey{});
        for (auto it = first; it != last; ++it) {
            running.insert(it->first);
        }
    }
    return running;
}

struct LaunchPlan {
    std::vector<std::string> argv;
    fs::path workingDirectory;
};

std::expected<LaunchPlan, AppLaunchError> launchPlan(const std::string& path) {
    using Kind = AppLaunchError::Kind;
    std::error_code ec;
    if (path.empty() || !fs::exists(path, ec)) {
        return std::unexpected(AppLaunchError(Kind::notFound, path, "nothing exists there"));
    }
    if (isDesktopEntryFile(path)) {
        const auto entry = zelk::platform::DesktopEntry::read(path);
        if (!entry) {
            return std::unexpected(AppLaunchError(Kind::noProgram, path, "not a readable desktop entry"));
        }
        auto argv = entry->commandLine(path);
        if (!argv) {
            return std::unexpected(AppLaunchError(Kind::noProgram, path, argv.error()));
        }
        return LaunchPlan{std::move(*argv), entry->value("Path").value_or("")};
    }
    if (const auto executable = zelk::platform::bundleExecutablePath(path)) {
        return LaunchPlan{{executable->string()}, {}};
    }
    return std::unexpected(AppLaunchError(Kind::noProgram, path, "no executable named in its Info.plist"));
}

// The one key an application's own command runs under; nullopt when it has no command or its
// real program cannot be told.
std::optional<std::string> applicationKey(const IndexedApplication& app) {
    const auto plan = launchPlan(app.path);
    if (!plan) {
        return std::nullopt;
    }
    const ProgramIdentity::Resolver resolver{zelk::platform::findOnPath, plan->workingDirectory};
    auto keys = ProgramIdentity::keys(plan->argv, resolver);
    if (keys.empty()) {
        return std::nullopt;
    }
    return std::move(keys.front());
}

} // namespace

std::expected<std::vector<std::string>, AppLaunchError> launchCommand(const std::string& path) {
    auto plan = launchPlan(path);
    if (!plan) {
        return std::unexpected(std::move(plan.error()));
    }
    return std::move(plan->argv);
}

std::expected<void, AppLaunchError> launchApplication(const std::string& path) {
    auto plan = launchPlan(path);
    if (!plan) {
        return std::unexpected(std::move(plan.error()));
    }
    if (auto started = zelk::platform::launchDetached(plan->argv, plan->workingDirectory); !started) {
        return std::unexpected(AppLaunchError(AppLaunchError::Kind::spawnFailed, path, started.error().program() + ": " + started.error().cause()));
    }
    return {};
}

bool revealInFinder(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    if (zelk::platform::showInFileBrowser(path)) {
        return true;
    }
    // Without a file manager on the bus the item cannot be selected; its folder is the next best.
    const fs::path folder = fs::path(path).lexically_normal().parent_path();
    return zelk::platform::openFolderWithDesktop(folder.empty() ? fs::path("/") : folder);
}

std::set<std::string> runningBundleIDs(const std::vector<IndexedApplication>& applications) {
    return runningBundleIDs(applications, "/proc");
}

std::set<std::string> runningBundleIDs(const std::vector<IndexedApplication>& applications, const fs::path& procRoot) {
    return runningBundleIDs(runningAppKeys(applications), procRoot);
}

RunningAppKeys runningAppKeys(const std::vector<IndexedApplication>& applications) {
    RunningAppKeys keys;
    for (const IndexedApplication& app : applications) {
        if (app.bundleID.empty()) {
            continue;
        }
        if (auto key = applicationKey(app)) {
            keys.sandboxed = keys.sandboxed || key->starts_with("flatpak:") || key->starts_with("snap:");
            keys.wanted.emplace_back(zelk::unicode::lowercased(app.bundleID), std::move(*key));
        }
    }
    std::sort(keys.wanted.begin(), keys.wanted.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    return keys;
}

std::set<std::string> runningBundleIDs(const RunningAppKeys& keys, const fs::path& procRoot) {
    return runningBundleIDsIn(keys, procRoot, nullptr);
}

std::set<std::string> runningBundleIDs(const RunningAppKeys& keys, ProcessProgramMemo& memo, const fs::path& procRoot) {
    return runningBundleIDsIn(keys, procRoot, &memo);
}

} // namespace zelkora::AppIndexerService
