#include "ZelkoraCore/Apps/AppIndexerService.hpp"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "ZelkPlatform/Process/DetachedLaunch.hpp"
#include "ZelkPlatform/Desktop/FileBrowser.hpp"
#include "ZelkPlatform/Files/FileIO.hpp"
#include "ZelkPlatform/Formats/PropertyList.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "ZelkoraCore/Apps/DesktopEntry.hpp"

namespace zelkora::AppIndexerService {
namespace fs = std::filesystem;
namespace {

bool isDesktopEntryFile(const fs::path& path) {
    std::error_code ec;
    return path.extension() == ".desktop" && fs::is_regular_file(path, ec);
}

std::string canonicalText(const fs::path& path) {
    std::error_code ec;
    const fs::path canonical = fs::weakly_canonical(path, ec);
    return ec ? path.lexically_normal().string() : canonical.string();
}

// The program paths one process runs: its executable, and the first two command-line words
// (a script shows its interpreter as the executable and itself as the second word).
void addProcessPrograms(const fs::path& processDir, std::set<std::string>& programs) {
    std::error_code ec;
    const fs::path exe = fs::read_symlink(processDir / "exe", ec);
    if (!ec && exe.is_absolute()) {
        programs.insert(canonicalText(exe));
    }
    const auto cmdline = zelk::platform::readFile(processDir / "cmdline");
    if (!cmdline) {
        return;
    }
    std::size_t start = 0;
    for (int word = 0; word < 2 && start < cmdline->size(); ++word) {
        const std::size_t end = std::min(cmdline->find('\0', start), cmdline->size());
        const std::string argument = cmdline->substr(start, end - start);
        if (!argument.empty() && argument.front() == '/') {
            programs.insert(canonicalText(argument));
        }
        start = end + 1;
    }
}

std::set<std::string> runningPrograms(const fs::path& procRoot) {
    std::set<std::string> programs;
    std::error_code ec;
    fs::directory_iterator it(procRoot, ec);
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c); })) {
            addProcessPrograms(it->path(), programs);
        }
    }
    return programs;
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
        const auto entry = DesktopEntry::read(path);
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

// The spawner's text already starts with "cannot launch <program>: "; the error of ours names
// the application in front, so only the program and its cause are kept.
std::string withoutLead(std::string text) {
    constexpr std::string_view lead = "cannot launch ";
    if (text.starts_with(lead)) {
        text.erase(0, lead.size());
    }
    return text;
}

std::optional<std::string> programPath(const IndexedApplication& app) {
    const auto argv = launchCommand(app.path);
    if (!argv) {
        return std::nullopt;
    }
    const std::string& program = argv->front();
    if (program.find('/') != std::string::npos) {
        return canonicalText(program);
    }
    if (const auto found = zelk::platform::findOnPath(program)) {
        return canonicalText(*found);
    }
    return std::nullopt;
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
        return std::unexpected(AppLaunchError(AppLaunchError::Kind::spawnFailed, path, withoutLead(started.error())));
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
    std::set<std::string> running;
    const std::set<std::string> programs = runningPrograms(procRoot);
    for (const IndexedApplication& app : applications) {
        if (app.bundleID.empty()) {
            continue;
        }
        if (const auto program = programPath(app); program && programs.contains(*program)) {
            running.insert(zelk::unicode::lowercased(app.bundleID));
        }
    }
    return running;
}

} // namespace zelkora::AppIndexerService
