#include "ZelkPlatform/Process/DetachedLaunch.hpp"

#include <csignal>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "ZelkPlatform/Process/ChildReaper.hpp"
#include "ZelkPlatform/Process/Subprocess.hpp"

namespace zelk::platform {
namespace {

namespace fs = std::filesystem;
using zelk::testing::ScopedEnv;
using zelk::testing::TempHome;

// Polls until `condition` holds or five seconds pass.
template <typename Condition> bool eventually(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

int zombieChildren() {
    int zombies = 0;
    const std::string self = std::to_string(::getpid());
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream in(entry.path() / "stat");
        std::string line;
        if (!std::getline(in, line)) {
            continue;
        }
        // pid (comm) state ppid ...: the command may hold spaces, so read after the last ')'.
        const auto close = line.rfind(')');
        if (close == std::string::npos || close + 4 > line.size()) {
            continue;
        }
        std::istringstream rest(line.substr(close + 2));
        std::string state, ppid;
        rest >> state >> ppid;
        if (state == "Z" && ppid == self) {
            ++zombies;
        }
    }
    return zombies;
}

std::size_t threadsOfThisProcess() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/task")) {
        ++count;
    }
    return count;
}

std::string written(const fs::path& path) {
    std::ifstream in(path);
    std::string text;
    std::getline(in, text);
    return text;
}

TEST(DetachedLaunch, StartsARealProgramAndReapsIt) {
    ASSERT_TRUE(launchDetached({"/bin/true"}));
    ASSERT_TRUE(launchDetached({"true"}));
    EXPECT_TRUE(eventually([] { return zombieChildren() == 0; }));
}

TEST(DetachedLaunch, PassesArgumentsVerbatimAndHonoursTheWorkingFolder) {
    TempHome home;
    const fs::path out = home.path() / "out.txt";
    // The argument reaches the program as one word: no shell splits or expands it.
    ASSERT_TRUE(launchDetached({"/bin/sh", "-c",
                                "printf '%s|%s' \"$0\" \"$(pwd)\" > out.txt.tmp && mv out.txt.tmp out.txt",
                                "$HOME; echo injected"},
                               home.path()));
    ASSERT_TRUE(eventually([&] { return fs::exists(out); }));
    EXPECT_EQ(written(out), "$HOME; echo injected|" + fs::canonical(home.path()).string());
}

TEST(DetachedLaunch, ChildInheritsOnlyStandardDescriptors) {
    TempHome home;
    const int leaked = ::open("/dev/null", O_RDONLY); // deliberately without O_CLOEXEC
    ASSERT_GE(leaked, 0);
    ASSERT_EQ(::dup2(leaked, 100), 100);
    const fs::path out = home.path() / "fds.txt";
    auto result = launchDetached({"/bin/sh", "-c",
                                  "[ -e /proc/self/fd/100 ] && echo open > \"$1.tmp\" || echo closed > "
                                  "\"$1.tmp\"; mv \"$1.tmp\" \"$1\"",
                                  "sh", out.string()});
    ::close(100);
    ::close(leaked);
    ASSERT_TRUE(result);
    ASSERT_TRUE(eventually([&] { return fs::exists(out); }));
    EXPECT_EQ(written(out), "closed");
}

TEST(DetachedLaunch, FailsClearlyWhenTheProgramCannotRun) {
    TempHome home;
    const fs::path plain = zelk::testing::writeTextFile(home.path() / "script.sh", "#!/bin/sh\n");
    ::chmod(plain.c_str(), 0644);
    struct Case {
        std::vector<std::string> argv;
        fs::path workingDirectory;
        std::string fragment;
    };
    const Case cases[] = {
        {{(home.path() / "missing").string()},
         {},
         (home.path() / "missing").string() + ": No such file or directory"},
        {{plain.string()}, {}, plain.string() + ": not executable"},
        {{home.path().string()}, {}, home.path().string() + ": not a regular file"},
        {{"zelk-no-such-program-anywhere"}, {}, "zelk-no-such-program-anywhere: not found on PATH"},
        {{}, {}, "no program given"},
        {{"/bin/true"}, home.path() / "nowhere", (home.path() / "nowhere").string() + " does not exist"},
        // Runnable from the test's working folder, but not from wherever a launcher happens to be.
        {{"bin/true"}, {}, "bin/true: a relative program path is not run"},
        {{"./true"}, fs::path("/bin"), "./true: a relative program path is not run"},
    };
    for (const auto& c : cases) {
        auto result = launchDetached(c.argv, c.workingDirectory);
        ASSERT_FALSE(result) << c.fragment;
        EXPECT_NE(result.error().description().find(c.fragment), std::string::npos)
            << result.error().description();
    }
}

TEST(ChildReaper, OneThreadReapsManyChildren) {
    // Every child reads the same pipe, so all of them wait until its write end closes.
    int gate[2] = {-1, -1};
    ASSERT_EQ(::pipe2(gate, O_CLOEXEC), 0);
    ChildReaper reaper;
    const auto adoptOne = [&] {
        reaper.adopt(Subprocess::spawn({.executable = "/bin/sh",
                                        .argv = {"sh", "-c", "read line"},
                                        .standardInput = StreamRedirect::descriptor(gate[0])}));
    };
    // The first child starts the reaper's thread (and a sanitizer may start its own beside it).
    adoptOne();
    const std::size_t threadsWithReaper = threadsOfThisProcess();
    constexpr std::size_t kChildren = 40;
    for (std::size_t i = 0; i < kChildren; ++i) {
        adoptOne();
    }
    ::close(gate[0]);
    EXPECT_EQ(reaper.pendingCount(), kChildren + 1);
    EXPECT_LE(threadsOfThisProcess(), threadsWithReaper);
    ::close(gate[1]);
    EXPECT_TRUE(eventually([&] { return reaper.pendingCount() == 0; }));
    EXPECT_EQ(zombieChildren(), 0);
}

TEST(ChildReaper, ChildrenOutliveTheReaper) {
    pid_t pid = 0;
    {
        ChildReaper reaper;
        auto child = Subprocess::spawn({.executable = "/bin/sleep", .argv = {"sleep", "30"}});
        pid = child.pid();
        reaper.adopt(std::move(child));
    }
    // Released, not killed: a launched program survives the launcher.
    EXPECT_EQ(::kill(pid, 0), 0);
    ::kill(pid, SIGKILL);
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
}

TEST(FindOnPath, SearchesOnlyAbsolutePieces) {
    TempHome home;
    const fs::path bin = home.path() / "bin";
    const fs::path tool = zelk::testing::writeTextFile(bin / "zelk-tool", "#!/bin/sh\n");
    ::chmod(tool.c_str(), 0755);
    const fs::path plain = zelk::testing::writeTextFile(home.path() / "other/zelk-tool", "");
    ::chmod(plain.c_str(), 0644);

    {
        ScopedEnv path("PATH", (home.path() / "other").string() + ":" + bin.string());
        EXPECT_EQ(findOnPath("zelk-tool"), tool); // the non-executable one is skipped
        EXPECT_EQ(findOnPath("bin/zelk-tool"), std::nullopt);
        EXPECT_EQ(findOnPath(""), std::nullopt);
    }
    const fs::path cwd = fs::current_path();
    fs::current_path(bin);
    for (const char* relative : {".", "", "bin:", ":"}) {
        ScopedEnv path("PATH", relative);
        EXPECT_EQ(findOnPath("zelk-tool"), std::nullopt) << relative;
    }
    fs::current_path(cwd);
}

TEST(FindOnPath, UsesTheSystemDefaultWhenPathIsUnset) {
    ScopedEnv path("PATH", std::nullopt);
    const auto sh = findOnPath("sh");
    ASSERT_TRUE(sh);
    EXPECT_TRUE(sh->is_absolute());
    EXPECT_TRUE(isExecutableFile(*sh));
}

} // namespace
} // namespace zelk::platform
