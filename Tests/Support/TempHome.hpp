#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace zelk::testing {

// A temporary HOME with its own XDG_* folders for the lifetime of the object; the previous
// environment comes back when it is destroyed. Tests never touch the real home.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::filesystem::path& path() const { return root_; }
    std::filesystem::path dataHome() const { return root_ / ".local/share"; }
    std::filesystem::path configHome() const { return root_ / ".config"; }
    std::filesystem::path cacheHome() const { return root_ / ".cache"; }

private:
    std::filesystem::path root_;
    std::map<std::string, std::optional<std::string>> saved_;
};

// Sets an environment variable for the lifetime of the object (unset when value is nullopt).
class ScopedEnv {
public:
    ScopedEnv(std::string name, std::optional<std::string> value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

// Writes a file, creating its folders; returns the path.
std::filesystem::path writeTextFile(const std::filesystem::path& path, const std::string& content);
std::string readTextFile(const std::filesystem::path& path);

// Tests/Fixtures: the fixtures that test programs of several targets share (the LZFSE streams).
std::filesystem::path sharedFixturesDir();
// This project's Tests/ folder, for fixtures that live beside their tests.
std::filesystem::path testsDir();

} // namespace zelk::testing
