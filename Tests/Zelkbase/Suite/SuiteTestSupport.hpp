#pragma once

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>

#include "Support/TempHome.hpp"
#include "ZelkPlatform/Formats/PropertyList.hpp"
#include "Zelkbase/Suite/ZelkSuiteApp.hpp"

extern char** environ;

// Helpers shared by the suite tests: fake tools and bundles from the fixtures, a fake running
// sibling, and waiting on a condition with a deadline.
namespace zelk::testing::suite {

namespace fs = std::filesystem;

inline fs::path fixture(const std::string& name) {
    return testsDir() / "Zelkbase/Fixtures/Suite" / name;
}

// Copies a fixture script to `folder`/`name`, executable (or not).
inline fs::path installTool(const fs::path& folder, const std::string& name,
                            const std::string& script = "fake-tool.sh", bool executable = true) {
    fs::create_directories(folder);
    const fs::path target = folder / name;
    fs::copy_file(fixture(script), target, fs::copy_options::overwrite_existing);
    fs::permissions(target, executable ? fs::perms(0755) : fs::perms(0644));
    return target;
}

// ~/Applications/<Name>.app with an Info.plist naming `executableName` and, when `program` is
// given, that program copied in as the executable.
inline fs::path makeBundle(ZelkSuiteApp app, const std::string& executableName = "fake-sibling",
                           const std::optional<fs::path>& program = fixture("fake-sibling.sh"),
                           bool withInfo = true) {
    const fs::path bundle = app.userBundlePath();
    fs::create_directories(bundle / "Contents/MacOS");
    if (withInfo) {
        json::Value info = json::Value::object();
        info["CFBundleExecutable"] = executableName;
        info["CFBundleIdentifier"] = app.bundleIdentifier();
        writeTextFile(bundle / "Contents/Info.plist", platform::xmlPropertyList(info));
    }
    if (program) {
        const fs::path exe = bundle / "Contents/MacOS" / executableName;
        fs::copy_file(*program, exe, fs::copy_options::overwrite_existing);
        fs::permissions(exe, fs::perms(0755));
    }
    return bundle;
}

inline bool waitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds deadline = std::chrono::milliseconds(10000)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

// Gone, or a zombie that only waits for whoever adopted it to reap it.
inline bool processEnded(pid_t pid) {
    if (::kill(pid, 0) != 0 && errno == ESRCH) {
        return true;
    }
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

// A sibling that runs: a copy of sleep(1) inside the app's bundle, so /proc shows its executable
// there. Killed and reaped when the object goes.
class RunningSibling {
  public:
    explicit RunningSibling(ZelkSuiteApp app) {
        const fs::path bundle = makeBundle(app, "sleeper", fs::path("/bin/sleep"));
        const std::string exe = (bundle / "Contents/MacOS/sleeper").string();
        std::string seconds = "60";
        char* argv[] = {const_cast<char*>(exe.c_str()), seconds.data(), nullptr};
        if (posix_spawn(&pid_, exe.c_str(), nullptr, nullptr, argv, environ) != 0) {
            pid_ = -1;
        }
    }
    ~RunningSibling() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    RunningSibling(const RunningSibling&) = delete;
    RunningSibling& operator=(const RunningSibling&) = delete;
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
};

} // namespace zelk::testing::suite
