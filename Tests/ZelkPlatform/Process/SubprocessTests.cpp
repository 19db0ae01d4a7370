#include "ZelkPlatform/Process/Subprocess.hpp"

#include <array>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace zelk::platform {
namespace {

using namespace std::chrono_literals;

Subprocess shell(const std::string& script, StreamRedirect out = {}, bool newSession = false) {
    return Subprocess::spawn({.executable = "/bin/sh",
                              .argv = {"sh", "-c", script},
                              .standardOutput = out,
                              .newSession = newSession});
}

// A child's standard output through a pipe, read to its end.
class CapturedOutput {
  public:
    CapturedOutput() {
        std::array<int, 2> fds{};
        if (::pipe2(fds.data(), O_CLOEXEC) != 0) {
            throw std::system_error(errno, std::generic_category(), "pipe2");
        }
        read_ = UniqueFd(fds[0]);
        write_ = UniqueFd(fds[1]);
    }
    StreamRedirect redirect() const { return StreamRedirect::descriptor(write_.get()); }
    // Our write end closed, so the read ends when the child's copies are gone.
    std::string readAll() {
        write_.reset();
        std::string text;
        std::array<char, 4096> buffer{};
        for (;;) {
            const ssize_t n = ::read(read_.get(), buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return text;
            }
            text.append(buffer.data(), static_cast<std::size_t>(n));
        }
    }
    // The first line, without waiting for the end.
    std::string readLine() {
        std::string line;
        char c = 0;
        while (::read(read_.get(), &c, 1) == 1 && c != '\n') {
            line += c;
        }
        return line;
    }

  private:
    UniqueFd read_;
    UniqueFd write_;
};

bool processExists(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// A hexadecimal signal set from /proc/<pid>/status ("SigBlk", "SigIgn").
unsigned long long signalSet(const std::string& status, const std::string& field) {
    std::istringstream lines(status);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.starts_with(field + ":")) {
            return std::stoull(line.substr(field.size() + 1), nullptr, 16);
        }
    }
    ADD_FAILURE() << "no " << field << " in " << status;
    return ~0ULL;
}

unsigned long long bit(int signal) {
    return 1ULL << (signal - 1);
}

TEST(Subprocess, ExitStatusIsTheCodeOrTheEndingSignalsNumber) {
    struct Case {
        const char* script;
        ExitStatus expected;
    };
    const Case cases[] = {
        {"exit 0", {0, false}},
        {"exit 3", {3, false}},
        {"exit 255", {255, false}},
        {"kill -TERM $$", {SIGTERM, true}},
        {"kill -KILL $$", {SIGKILL, true}},
    };
    for (const auto& c : cases) {
        auto child = shell(c.script);
        EXPECT_EQ(child.wait(), c.expected) << c.script;
        EXPECT_EQ(child.exitStatus(), c.expected) << c.script;
    }
    EXPECT_TRUE(ExitStatus{}.succeeded());
    EXPECT_FALSE((ExitStatus{0, true}).succeeded());
}

TEST(Subprocess, MissingProgramIsASystemErrorNamingIt) {
    try {
        Subprocess::spawn({.executable = "/nonexistent/zelk-tool"});
        FAIL() << "spawning a missing program must fail";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code().value(), ENOENT);
        EXPECT_NE(std::string(error.what()).find("cannot start /nonexistent/zelk-tool"), std::string::npos)
            << error.what();
    }
}

TEST(Subprocess, OnlyTheStandardStreamsAreInheritedAndInputIsTheNullDevice) {
    const int leaked = ::open("/dev/null", O_RDONLY); // deliberately without O_CLOEXEC
    ASSERT_GE(leaked, 0);
    ASSERT_EQ(::dup2(leaked, 100), 100);
    CapturedOutput out;
    auto child = shell("[ -e /proc/self/fd/100 ] && echo open || echo closed; cat; echo end", out.redirect());
    ::close(100);
    ::close(leaked);
    EXPECT_EQ(out.readAll(), "closed\nend\n"); // cat read end of file at once
    EXPECT_EQ(child.wait(), (ExitStatus{0, false}));
}

TEST(Subprocess, SignalMaskAndIgnoredSignalsAreReset) {
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    sigset_t previousMask;
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &blocked, &previousMask), 0);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previousAction {};
    ASSERT_EQ(::sigaction(SIGUSR2, &ignore, &previousAction), 0);

    CapturedOutput out;
    // cat replaces the shell, so the status is the one the spawn left behind.
    auto child = shell("exec cat /proc/self/status", out.redirect());
    ::sigaction(SIGUSR2, &previousAction, nullptr);
    ::pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);

    const std::string status = out.readAll();
    EXPECT_EQ(child.wait(), (ExitStatus{0, false}));
    EXPECT_EQ(signalSet(status, "SigBlk") & bit(SIGUSR1), 0u);
    EXPECT_EQ(signalSet(status, "SigIgn") & bit(SIGUSR2), 0u);
}

TEST(Subprocess, NewSessionOnlyWhenAsked) {
    for (const bool newSession : {false, true}) {
        CapturedOutput out;
        // Field 6 of /proc/self/stat is the session; exec keeps the child's process id.
        auto child = shell("exec cat /proc/self/stat", out.redirect(), newSession);
        const std::string stat = out.readAll();
        child.wait();
        std::istringstream fields(stat.substr(stat.rfind(')') + 2));
        std::string state, parent, group, session;
        fields >> state >> parent >> group >> session;
        const pid_t expected = newSession ? child.pid() : ::getsid(0);
        EXPECT_EQ(session, std::to_string(expected)) << "new session: " << newSession;
    }
}

TEST(Subprocess, TerminateEscalatesToKillForAChildIgnoringTerm) {
    CapturedOutput polite;
    auto cooperative = shell("echo ready; exec sleep 30", polite.redirect());
    ASSERT_EQ(polite.readLine(), "ready");
    EXPECT_EQ(cooperative.terminate(10s), (ExitStatus{SIGTERM, true}));

    CapturedOutput stubborn;
    // An ignored disposition survives exec: sleep itself ignores SIGTERM.
    auto ignoring = shell("trap '' TERM; echo ready; exec sleep 30", stubborn.redirect());
    ASSERT_EQ(stubborn.readLine(), "ready");
    EXPECT_EQ(ignoring.terminate(100ms), (ExitStatus{SIGKILL, true}));
}

TEST(Subprocess, WaitForGivesUpWhileTheChildRuns) {
    auto child = shell("exec sleep 30");
    EXPECT_EQ(child.waitFor(10ms), std::nullopt);
    EXPECT_FALSE(child.exitStatus());
    child.sendSignal(SIGTERM);
    EXPECT_EQ(child.waitFor(10s), (ExitStatus{SIGTERM, true}));
}

TEST(Subprocess, DestroyingAnUnreapedChildKillsAndReapsIt) {
    pid_t pid = 0;
    {
        auto child = shell("exec sleep 30");
        pid = child.pid();
        Subprocess moved = std::move(child);
        EXPECT_FALSE(child.valid());
        EXPECT_EQ(moved.pid(), pid);
        EXPECT_TRUE(processExists(pid));
    }
    // Reaped, not a zombie: the id is gone.
    EXPECT_FALSE(processExists(pid));
}

} // namespace
} // namespace zelk::platform
