#include "Zelkbase/Suite/ZelkSuiteApp.hpp"

#include <map>
#include <string>
#include <system_error>

#include <unistd.h>

#include "ZelkPlatform/Bus/SessionBusConnection.hpp"
#include "ZelkPlatform/Files/DesktopEntry.hpp"
#include "ZelkPlatform/Formats/PropertyList.hpp"
#include "ZelkPlatform/Process/DetachedLaunch.hpp"

// The members that look at running processes and the session bus live apart from the registry
// table, so that a program listing the siblings does not link the bus client.
namespace zelk {
namespace {

namespace fs = std::filesystem;

// The bundle path as written and, when it differs, with its links resolved: /proc reports the
// resolved executable path.
std::vector<std::string> bundlePrefixes(const fs::path& bundle) {
    std::vector<std::string> prefixes{bundle.lexically_normal().string() + "/"};
    std::error_code ec;
    const fs::path resolved = fs::canonical(bundle, ec);
    if (!ec && resolved.string() + "/" != prefixes.front()) {
        prefixes.push_back(resolved.string() + "/");
    }
    return prefixes;
}

bool isNumeric(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// Executables of the live processes we may inspect; other users' processes are not readable
// and cannot be our siblings anyway.
std::vector<std::string> runningExecutables() {
    std::vector<std::string> paths;
    std::error_code ec;
    for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string pid = it->path().filename().string();
        if (!isNumeric(pid)) {
            continue;
        }
        std::error_code linkError;
        const fs::path exe = fs::read_symlink(it->path() / "exe", linkError);
        if (!linkError) {
            paths.push_back(exe.string());
        }
    }
    return paths;
}

bool runsInsideBundle(const ZelkSuiteApp& app) {
    std::vector<std::string> prefixes;
    for (const fs::path& bundle : {app.userBundlePath(), app.systemBundlePath()}) {
        std::error_code ec;
        if (fs::exists(bundle, ec)) {
            const auto more = bundlePrefixes(bundle);
            prefixes.insert(prefixes.end(), more.begin(), more.end());
        }
    }
    if (prefixes.empty()) {
        return false;
    }
    for (const std::string& exe : runningExecutables()) {
        for (const std::string& prefix : prefixes) {
            if (exe.starts_with(prefix)) {
                return true;
            }
        }
    }
    return false;
}

// The startup-notification id that asks for a start without the focus: toolkits take the
// "_TIME" part as the user time of the first window, and a user time of 0 keeps it unfocused.
std::map<std::string, std::string> startEnvironment(const ZelkSuiteApp& app, ZelkSuiteApp::Activation activation) {
    if (activation == ZelkSuiteApp::Activation::activate) {
        return {};
    }
    return {{"DESKTOP_STARTUP_ID", "zelk-" + app.bundleIdentifier() + "-" + std::to_string(::getpid()) + "_TIME0"}};
}

std::expected<void, ZelkSuiteAppError> openDesktopEntry(const ZelkSuiteApp& app, const fs::path& file,
                                                        ZelkSuiteApp::Activation activation) {
    using Reason = ZelkSuiteAppError::Reason;
    const auto entry = platform::DesktopEntry::read(file);
    if (!entry) {
        // Taken away since it was found.
        return std::unexpected(ZelkSuiteAppError(app, Reason::notInstalled));
    }
    const auto argv = entry->commandLine(file);
    if (!argv) {
        return std::unexpected(
            ZelkSuiteAppError(app, Reason::unusableDesktopEntry, file.string() + ": " + argv.error()));
    }
    if (auto started = platform::launchDetached(*argv, entry->value("Path").value_or(""),
                                                 startEnvironment(app, activation));
        !started) {
        return std::unexpected(ZelkSuiteAppError(app, Reason::launchFailed, started.error().description()));
    }
    return {};
}

} // namespace

bool ZelkSuiteApp::isRunning() const {
    return platform::sessionBusNameHasOwner(bundleIdentifier()) || runsInsideBundle(*this);
}

std::expected<void, ZelkSuiteAppError> ZelkSuiteApp::launch() const {
    if (platform::sessionBusNameHasOwner(bundleIdentifier())) {
        // The owner of the name is running; whether it honours the activation is up to it.
        platform::activateSessionBusApplication(bundleIdentifier());
        return {};
    }
    if (runsInsideBundle(*this)) {
        // Running without a bus name: there is no channel to front it, but it is not started twice.
        return {};
    }
    return openInstalled();
}

std::expected<void, ZelkSuiteAppError> ZelkSuiteApp::openInstalled(Activation activation) const {
    using Reason = ZelkSuiteAppError::Reason;
    const auto bundle = installedBundlePath();
    if (!bundle) {
        if (const auto entry = desktopEntryPath()) {
            return openDesktopEntry(*this, *entry, activation);
        }
        return std::unexpected(ZelkSuiteAppError(*this, Reason::notInstalled));
    }
    const auto executable = platform::bundleExecutablePath(*bundle);
    if (!executable) {
        return std::unexpected(
            ZelkSuiteAppError(*this, Reason::missingExecutable, (*bundle / "Contents/Info.plist").string()));
    }
    if (auto started = platform::launchDetached({executable->string()}, {}, startEnvironment(*this, activation));
        !started) {
        return std::unexpected(ZelkSuiteAppError(*this, Reason::launchFailed, started.error().description()));
    }
    return {};
}

} // namespace zelk
