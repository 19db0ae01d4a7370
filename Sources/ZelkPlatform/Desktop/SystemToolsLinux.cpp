#include "ZelkPlatform/Desktop/SystemTools.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>
#include <utility>

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ZelkPlatform/Process/DetachedLaunch.hpp"
#include "ZelkPlatform/Files/FileIO.hpp"
#include "ZelkPlatform/Files/Folders.hpp"
#include "ZelkPlatform/Desktop/Pasteboard.hpp"

extern char** environ;

namespace zelk::platform {
namespace {

std::mutex pasteboardMutex;
std::shared_ptr<Pasteboard> installedPasteboard;

ToolError notFound(const std::string& name) {
    return {ToolError::Kind::notFound, "cannot find " + name + " on PATH"};
}

std::optional<std::filesystem::path> resolveTool(const std::string& name) {
    if (name.empty()) {
        return std::nullopt;
    }
    if (name.front() == '/') {
        return ::access(name.c_str(), X_OK) == 0 ? std::optional<std::filesystem::path>(name) : std::nullopt;
    }
    return findOnPath(name);
}

// A child whose output goes nowhere: the opener may leave a file browser running that holds on
// to whatever descriptors it inherited, so nothing of ours is handed down.
class QuietChild {
  public:
    QuietChild(const QuietChild&) = delete;
    QuietChild& operator=(const QuietChild&) = delete;
    ~QuietChild() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (pidfd_ >= 0) {
            ::close(pidfd_);
        }
    }

    static std::expected<std::unique_ptr<QuietChild>, std::string>
    spawn(const std::filesystem::path& exe, const std::vector<std::string>& argv) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        for (int fd = 0; fd <= 2; ++fd) {
            posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
        }
        std::vector<char*> args;
        for (const auto& a : argv) {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        args.push_back(nullptr);
        pid_t pid = 0;
        const int rc = ::posix_spawn(&pid, exe.c_str(), &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            return std::unexpected("cannot start " + exe.string() + ": " + std::strerror(rc));
        }
        return std::unique_ptr<QuietChild>(new QuietChild(pid));
    }

    // The exit status, or nullopt when the child was still running after `limit` (it is ended).
    std::optional<int> wait(std::chrono::milliseconds limit) {
        if (pidfd_ >= 0 && !exitsWithin(limit)) {
            // Asked politely first; an opener that ignores the request is not waited for twice.
            ::kill(pid_, SIGTERM);
            if (!exitsWithin(std::chrono::seconds(1))) {
                ::kill(pid_, SIGKILL);
            }
            reap();
            return std::nullopt;
        }
        return reap();
    }

  private:
    explicit QuietChild(pid_t pid) : pid_(pid), pidfd_(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))) {}

    bool exitsWithin(std::chrono::milliseconds limit) const {
        pollfd p{pidfd_, POLLIN, 0};
        int rc = 0;
        do {
            rc = ::poll(&p, 1, static_cast<int>(limit.count()));
        } while (rc < 0 && errno == EINTR);
        return rc != 0;
    }

    int reap() {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    }

    pid_t pid_ = -1;
    int pidfd_ = -1;
    bool reaped_ = false;
};

class DesktopSystemTools final : public SystemTools {
  public:
    explicit DesktopSystemTools(ToolRunner runner) : runner_(std::move(runner)) {}

    std::expected<ToolResult, ToolError> run(const std::vector<std::string>& argv,
                                             std::chrono::milliseconds limit) override {
        if (argv.empty()) {
            return std::unexpected(ToolError{ToolError::Kind::launchFailed, "empty command line"});
        }
        const auto exe = resolveTool(argv.front());
        if (!exe) {
            return std::unexpected(notFound(argv.front()));
        }
        return runner_(*exe, std::vector<std::string>(argv.begin() + 1, argv.end()), limit);
    }

    std::expected<void, ToolError> open(const std::string& target, std::chrono::milliseconds limit) override {
        const auto exe = resolveTool("xdg-open");
        if (!exe) {
            return std::unexpected(notFound("xdg-open"));
        }
        auto child = QuietChild::spawn(*exe, {"xdg-open", target});
        if (!child) {
            return std::unexpected(ToolError{ToolError::Kind::launchFailed, child.error()});
        }
        const auto status = (*child)->wait(limit);
        if (!status) {
            return std::unexpected(
                ToolError{ToolError::Kind::timedOut, "xdg-open " + target + " did not finish"});
        }
        if (*status != 0) {
            return std::unexpected(
                ToolError{ToolError::Kind::failed,
                          "xdg-open " + target + " exited with code " + std::to_string(*status)});
        }
        return {};
    }

    std::expected<void, ToolError> launch(const std::vector<std::string>& argv) override {
        if (argv.empty() || !resolveTool(argv.front())) {
            return std::unexpected(notFound(argv.empty() ? std::string() : argv.front()));
        }
        auto launched = launchDetached(argv);
        if (!launched) {
            return std::unexpected(ToolError{ToolError::Kind::launchFailed, launched.error()});
        }
        return {};
    }

    bool hasTool(const std::string& name) override { return resolveTool(name).has_value(); }

    std::optional<std::vector<InterfaceAddress>> interfaceAddresses() override;

    std::optional<std::string> defaultRouteInterface() override {
        const auto table = readFile("/proc/net/route");
        return table ? parseDefaultRouteInterface(*table) : std::nullopt;
    }

    std::expected<void, std::string> copyText(const std::string& text) override {
        std::lock_guard lock(pasteboardMutex);
        if (!installedPasteboard) {
            return std::unexpected("no clipboard is available");
        }
        installedPasteboard->clearContents();
        if (!installedPasteboard->setString(text)) {
            return std::unexpected("the clipboard refused the text");
        }
        return {};
    }

    std::expected<void, std::string> emptyTrash() override {
        return emptyTrashDirectory(applicationSupportDirectory() / "Trash");
    }

  private:
    ToolRunner runner_;
};

std::optional<std::vector<InterfaceAddress>> DesktopSystemTools::interfaceAddresses() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        return std::nullopt;
    }
    std::unique_ptr<ifaddrs, decltype(&::freeifaddrs)> guard(list, &::freeifaddrs);
    std::vector<InterfaceAddress> found;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) {
            continue;
        }
        char host[1025] = {};
        if (::getnameinfo(entry->ifa_addr, sizeof(sockaddr_in), host, sizeof host, nullptr, 0,
                          NI_NUMERICHOST) != 0) {
            continue;
        }
        found.push_back({entry->ifa_name ? entry->ifa_name : "", host, (entry->ifa_flags & IFF_UP) != 0,
                         (entry->ifa_flags & IFF_RUNNING) != 0, (entry->ifa_flags & IFF_LOOPBACK) != 0});
    }
    return found;
}

std::expected<void, std::string> clearFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(folder, ec);
    if (!std::filesystem::exists(status)) {
        return {};
    }
    // Listing through a link would empty whatever folder it points to.
    if (std::filesystem::is_symlink(status)) {
        return std::unexpected("cannot empty " + folder.string() + ": it is a symbolic link");
    }
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) {
        return std::unexpected("cannot read " + folder.string() + ": " + ec.message());
    }
    for (const auto& entry : it) {
        // remove_all removes a symbolic link itself, never what it points to.
        std::filesystem::remove_all(entry.path(), ec);
        if (ec) {
            return std::unexpected("cannot remove " + entry.path().string() + ": " + ec.message());
        }
    }
    return {};
}

} // namespace

std::unique_ptr<SystemTools> makeDesktopSystemTools(ToolRunner runner) {
    return std::make_unique<DesktopSystemTools>(std::move(runner));
}

void setSystemToolsPasteboard(std::shared_ptr<Pasteboard> pasteboard) {
    std::lock_guard lock(pasteboardMutex);
    installedPasteboard = std::move(pasteboard);
}

std::expected<void, std::string> emptyTrashDirectory(const std::filesystem::path& trashDirectory) {
    // Entries go first, their descriptions after: an interrupted run leaves descriptions of
    // deleted files (which the trash ignores) rather than files nobody can restore.
    if (auto files = clearFolder(trashDirectory / "files"); !files) {
        return files;
    }
    if (auto info = clearFolder(trashDirectory / "info"); !info) {
        return info;
    }
    std::error_code ec;
    std::filesystem::remove(trashDirectory / "directorysizes", ec);
    if (ec) {
        return std::unexpected("cannot remove " + (trashDirectory / "directorysizes").string() + ": " +
                               ec.message());
    }
    return {};
}

std::optional<std::string> parseDefaultRouteInterface(std::string_view routeTable) {
    std::istringstream lines{std::string(routeTable)};
    std::string line;
    std::getline(lines, line); // header
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string iface, destination, gateway, flags, refcnt, use, metric, mask;
        if (!(fields >> iface >> destination >> gateway >> flags >> refcnt >> use >> metric >> mask)) {
            continue;
        }
        const unsigned long flagBits = std::strtoul(flags.c_str(), nullptr, 16);
        if (destination == "00000000" && mask == "00000000" && (flagBits & 0x1UL) != 0) {
            return iface;
        }
    }
    return std::nullopt;
}

} // namespace zelk::platform
