#include "Support/TempHome.hpp"
#include "Support/TestPaths.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace zelk::testing {
namespace {

std::optional<std::string> getEnv(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void putEnv(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
    } else {
        ::unsetenv(name.c_str());
    }
}

} // namespace

TempHome::TempHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zelk-home-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary home");
    }
    root_ = pattern;
    const std::map<std::string, std::optional<std::string>> env = {
        {"HOME", root_.string()},
        {"XDG_DATA_HOME", dataHome().string()},
        {"XDG_CONFIG_HOME", configHome().string()},
        {"XDG_CACHE_HOME", cacheHome().string()},
        {"XDG_DATA_DIRS", (root_ / "usr/share").string()},
        {"ZELKORA_RESOURCES_DIR", std::nullopt},
    };
    for (const auto& [name, value] : env) {
        saved_[name] = getEnv(name);
        putEnv(name, value);
    }
    std::filesystem::create_directories(dataHome());
    std::filesystem::create_directories(configHome());
    std::filesystem::create_directories(cacheHome());
}

TempHome::~TempHome() {
    for (const auto& [name, value] : saved_) {
        putEnv(name, value);
    }
    std::error_code ec;
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(root_, ec);
}

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value)
    : name_(std::move(name)), previous_(getEnv(name_)) {
    putEnv(name_, value);
}

ScopedEnv::~ScopedEnv() { putEnv(name_, previous_); }

std::filesystem::path writeTextFile(const std::filesystem::path& path, const std::string& content) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
    return path;
}

std::string readTextFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::filesystem::path sharedFixturesDir() { return testsDir() / "Fixtures"; }
std::filesystem::path testsDir() { return ZELK_TESTS_DIR; }

} // namespace zelk::testing
