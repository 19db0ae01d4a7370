#include "ZelkPlatform/Files/Folders.hpp"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

namespace zelk::platform {
namespace {

namespace fs = std::filesystem;

std::string_view envValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

// XDG base-directory rules: a variable that is empty or relative counts as unset.
std::optional<fs::path> absoluteEnvPath(const char* name) {
    const std::string_view value = envValue(name);
    if (value.empty() || value.front() != '/') {
        return std::nullopt;
    }
    return fs::path(value);
}

fs::path xdgOrHome(const char* name, const char* fallbackUnderHome) {
    if (auto path = absoluteEnvPath(name)) {
        return *path;
    }
    return homeDirectory() / fallbackUnderHome;
}

bool isBlank(std::string_view text) {
    return text.find_first_not_of(" \t\n\r\v\f") == std::string_view::npos;
}

const char* englishUserDirName(const std::string& kind) {
    static constexpr std::pair<std::string_view, const char*> names[] = {
        {"DESKTOP", "Desktop"},     {"DOWNLOAD", "Downloads"}, {"DOCUMENTS", "Documents"},
        {"MUSIC", "Music"},         {"PICTURES", "Pictures"},  {"VIDEOS", "Videos"},
        {"TEMPLATES", "Templates"}, {"PUBLICSHARE", "Public"},
    };
    for (const auto& [name, folder] : names) {
        if (name == kind) {
            return folder;
        }
    }
    return nullptr;
}

// One value of user-dirs.dirs: "$HOME/yyy" or "/yyy", in double quotes, with backslash escapes.
std::optional<fs::path> parseUserDirValue(std::string_view value) {
    if (value.size() < 2 || value.front() != '"') {
        return std::nullopt;
    }
    value.remove_prefix(1);
    std::string unescaped;
    bool closed = false;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            unescaped.push_back(value[++i]);
        } else if (value[i] == '"') {
            closed = true;
            break;
        } else {
            unescaped.push_back(value[i]);
        }
    }
    if (!closed) {
        return std::nullopt;
    }
    constexpr std::string_view homePrefix = "$HOME";
    if (unescaped.starts_with(homePrefix)) {
        std::string_view rest = std::string_view(unescaped).substr(homePrefix.size());
        if (!rest.empty() && rest.front() != '/') {
            return std::nullopt;
        }
        while (!rest.empty() && rest.front() == '/') {
            rest.remove_prefix(1);
        }
        return rest.empty() ? homeDirectory() : homeDirectory() / rest;
    }
    if (!unescaped.empty() && unescaped.front() == '/') {
        return fs::path(unescaped);
    }
    return std::nullopt;
}

} // namespace

fs::path homeDirectory() {
    if (auto home = envValue("HOME"); !home.empty()) {
        return fs::path(home);
    }
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] != '\0') {
        return fs::path(found->pw_dir);
    }
    return fs::path("/");
}

fs::path expandingTilde(std::string_view path) {
    if (path == "~") {
        return homeDirectory();
    }
    if (path.starts_with("~/")) {
        return homeDirectory() / std::string(path.substr(2));
    }
    return fs::path(std::string(path));
}

fs::path applicationSupportDirectory() {
    return xdgOrHome("XDG_DATA_HOME", ".local/share");
}
fs::path cachesDirectory() {
    return xdgOrHome("XDG_CACHE_HOME", ".cache");
}
fs::path configDirectory() {
    return xdgOrHome("XDG_CONFIG_HOME", ".config");
}

fs::path temporaryDirectory() {
    if (auto path = absoluteEnvPath("TMPDIR")) {
        return *path;
    }
    return fs::path("/tmp");
}

std::vector<fs::path> dataDirectories() {
    auto pieces = absolutePathPieces(envValue("XDG_DATA_DIRS"));
    if (pieces.empty()) {
        pieces = {fs::path("/usr/local/share"), fs::path("/usr/share")};
    }
    return pieces;
}

fs::path userDirectory(const std::string& kind) {
    std::ifstream in(configDirectory() / "user-dirs.dirs");
    const std::string variable = "XDG_" + kind + "_DIR";
    std::string line;
    std::optional<fs::path> configured;
    while (in && std::getline(in, line)) {
        std::string_view rest(line);
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) {
            rest.remove_prefix(1);
        }
        if (rest.empty() || rest.front() == '#' || !rest.starts_with(variable)) {
            continue;
        }
        rest.remove_prefix(variable.size());
        if (rest.empty() || rest.front() != '=') {
            continue;
        }
        rest.remove_prefix(1);
        if (auto path = parseUserDirValue(rest)) {
            configured = std::move(path); // the last assignment wins, as in a shell
        }
    }
    if (configured) {
        return *configured;
    }
    if (const char* english = englishUserDirName(kind)) {
        return homeDirectory() / english;
    }
    return homeDirectory();
}

fs::path familyDirectory() {
    return applicationSupportDirectory() / "Halvero";
}

fs::path executablePath() {
    std::error_code ec;
    fs::path path = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return {};
    }
    fs::path resolved = fs::weakly_canonical(path, ec);
    return ec ? path : resolved;
}

fs::path dataDirectoryOf(const fs::path& program) {
    return program.parent_path().parent_path() / "share" / "zelkora";
}

fs::path infoPlistPath() {
    return dataDirectoryOf(executablePath()) / "Info.plist";
}

fs::path resourcesDirectory() {
    if (auto dir = envValue("ZELKORA_RESOURCES_DIR"); !isBlank(dir)) {
        return fs::path(dir);
    }
    return dataDirectoryOf(executablePath());
}

std::vector<fs::path> absolutePathPieces(std::string_view list) {
    std::vector<fs::path> result;
    while (true) {
        const auto colon = list.find(':');
        const std::string_view piece = list.substr(0, colon);
        if (!piece.empty() && piece.front() == '/') {
            result.emplace_back(piece);
        }
        if (colon == std::string_view::npos) {
            break;
        }
        list.remove_prefix(colon + 1);
    }
    return result;
}

std::vector<fs::path> executableSearchPath() {
    if (const char* path = std::getenv("PATH")) {
        return absolutePathPieces(path);
    }
    const std::size_t size = ::confstr(_CS_PATH, nullptr, 0);
    if (size == 0) {
        return {};
    }
    std::string fallback(size, '\0');
    ::confstr(_CS_PATH, fallback.data(), size);
    fallback.pop_back(); // the terminating NUL
    return absolutePathPieces(fallback);
}

bool ensureDirectory(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    return fs::is_directory(dir, ec);
}

} // namespace zelk::platform
