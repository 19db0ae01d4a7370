#include "ZelkPlatform/Desktop/SystemTools.hpp"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <system_error>
#include <utility>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <unistd.h>

#include "ZelkPlatform/Desktop/Pasteboard.hpp"
#include "ZelkPlatform/Files/FileIO.hpp"
#include "ZelkPlatform/Files/Folders.hpp"
#include "ZelkPlatform/Process/DetachedLaunch.hpp"
#include "ZelkPlatform/Process/Subprocess.hpp"

namespace zelk::platform {
namespace {

std::mutex pasteboardMutex;
std::shared_ptr<Pasteboard> installedPasteboard;

ToolError failure(std::string description) {
    return {ToolError::Kind::failed, std::move(description)};
}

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

// How long an opener that overran its limit gets to end after SIGTERM.
constexpr std::chrono::seconds kOpenerGracePeriod{1};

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
        // The opener's output goes nowhere: it may leave a file browser running that holds on to
        // whatever it inherited, so nothing of ours is handed down.
        Subprocess child;
        try {
            child = Subprocess::spawn({.executable = *exe,
                                       .argv = {"xdg-open", target},
                                       .standardOutput = StreamRedirect::nullDevice(),
                                       .standardError = StreamRedirect::nullDevice()});
        } catch (const std::system_error& error) {
            return std::unexpected(ToolError{ToolError::Kind::launchFailed, error.what()});
        }
        const auto status = child.waitFor(limit);
        if (!status) {
            child.terminate(kOpenerGracePeriod);
            return std::unexpected(
                ToolError{ToolError::Kind::timedOut, "xdg-open " + target + " did not finish"});
        }
        if (!status->succeeded()) {
            return std::unexpected(
                ToolError{ToolError::Kind::failed,
                          "xdg-open " + target + " exited with code " + std::to_string(status->code)});
        }
        return {};
    }

    std::expected<void, ToolError> launch(const std::vector<std::string>& argv) override {
        if (argv.empty() || !resolveTool(argv.front())) {
            return std::unexpected(notFound(argv.empty() ? std::string() : argv.front()));
        }
        auto launched = launchDetached(argv);
        if (!launched) {
            return std::unexpected(ToolError{ToolError::Kind::launchFailed, launched.error().description()});
        }
        return {};
    }

    bool hasTool(const std::string& name) override { return resolveTool(name).has_value(); }

    std::optional<std::vector<InterfaceAddress>> interfaceAddresses() override;

    std::optional<std::string> defaultRouteInterface() override {
        const auto table = readFile("/proc/net/route");
        return table ? parseDefaultRouteInterface(*table) : std::nullopt;
    }

    std::expected<void, ToolError> copyText(const std::string& text) override {
        std::lock_guard lock(pasteboardMutex);
        if (!installedPasteboard) {
            return std::unexpected(ToolError{ToolError::Kind::failed, "no clipboard is available"});
        }
        installedPasteboard->clearContents();
        if (!installedPasteboard->setString(text)) {
            return std::unexpected(ToolError{ToolError::Kind::failed, "the clipboard refused the text"});
        }
        return {};
    }

    std::expected<void, ToolError> emptyTrash() override {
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

std::expected<void, ToolError> clearFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(folder, ec);
    if (!std::filesystem::exists(status)) {
        return {};
    }
    // Listing through a link would empty whatever folder it points to.
    if (std::filesystem::is_symlink(status)) {
        return std::unexpected(failure("cannot empty " + folder.string() + ": it is a symbolic link"));
    }
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) {
        return std::unexpected(failure("cannot read " + folder.string() + ": " + ec.message()));
    }
    for (const auto& entry : it) {
        // remove_all removes a symbolic link itself, never what it points to.
        std::filesystem::remove_all(entry.path(), ec);
        if (ec) {
            return std::unexpected(failure("cannot remove " + entry.path().string() + ": " + ec.message()));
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

std::expected<void, ToolError> emptyTrashDirectory(const std::filesystem::path& trashDirectory) {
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
        return std::unexpected(
            failure("cannot remove " + (trashDirectory / "directorysizes").string() + ": " + ec.message()));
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
