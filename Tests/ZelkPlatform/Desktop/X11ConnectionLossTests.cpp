#include <algorithm>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Support/MainQueue.hpp"
#include "Support/TempHome.hpp"
#include "Support/X11Desktop.hpp"
#include "ZelkPlatform/Desktop/DesktopInput.hpp"
#include "ZelkPlatform/Desktop/X11Connection.hpp"

extern char** environ;

namespace zelk::platform {
namespace {

// An X server of the test's own, so that killing it disturbs no other test.
class PrivateXServer {
  public:
    explicit PrivateXServer(std::vector<std::string> options = {}) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            return;
        }
        // The server writes its display number to descriptor 3 once it accepts clients.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // Without -noreset the server resets whenever its last client leaves, refusing clients meanwhile.
        std::vector<std::string> arguments = {"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-noreset"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (auto& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        std::string number;
        char c = 0;
        while (pid_ > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') {
            number.push_back(c);
        }
        ::close(fds[0]);
        if (!number.empty()) {
            name_ = ":" + number;
        }
    }

    ~PrivateXServer() { kill(); }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // Empty when the server did not start.
    const std::string& name() const { return name_; }

    // As a crash would: no goodbye to its clients.
    void kill() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

  private:
    pid_t pid_ = -1;
    std::string name_;
};

// Collects what the connections log when they break.
class LossLogRecorder {
  public:
    LossLogRecorder() {
        x11::setConnectionLossLog([this](const DesktopError& error) {
            std::lock_guard lock(mutex_);
            messages_.push_back(error.description());
        });
    }
    ~LossLogRecorder() { x11::setConnectionLossLog(nullptr); }

    std::vector<std::string> messages() const {
        std::lock_guard lock(mutex_);
        return messages_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> messages_;
};

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(X11ConnectionLoss, AKilledServerEndsEveryServiceWithALoggedErrorAndTheProcessLives) {
    PrivateXServer server;
    ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
    const zelk::testing::ScopedEnv display("DISPLAY", server.name());
    const LossLogRecorder log;
    zelk::testing::MainQueue mainQueue;

    auto keyboard = zelk::testing::opened(makeKeyboardEventSource());
    auto synthesizer = zelk::testing::opened(makeKeySynthesizer());
    auto hotkeys = zelk::testing::opened(makeHotkeyBackend());
    auto pasteboard = zelk::testing::opened(makeSystemPasteboard());
    ASSERT_TRUE(keyboard && synthesizer && hotkeys && pasteboard);
    ASSERT_TRUE(keyboard->start([](const CapturedKeyboardEvent&) {}));
    const HotkeyChord altSpace{49, HotkeyChord::option};
    ASSERT_TRUE(hotkeys->grab(altSpace, {1, 1}));
    ASSERT_TRUE(pasteboard->setString("before"));
    ASSERT_TRUE(synthesizer->isAvailable());

    server.kill();
    // A new service says why there is none. (Asked at once: the number is free for the next
    // server from now on.)
    const auto again = makeHotkeyBackend();
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().kind(), DesktopError::Kind::cannotOpen);
    EXPECT_EQ(again.error().description(), "cannot open X display " + server.name() + ": Connection refused");

    // The threads that wait on the server notice on their own; the synthesizer when it is used.
    EXPECT_FALSE(synthesizer->tapDeleteBackward(1));
    ASSERT_TRUE(mainQueue.runUntil(
        [&] { return keyboard->failure() && hotkeys->failure() && pasteboard->failure(); }));
    for (const auto& failure :
         {keyboard->failure(), synthesizer->failure(), hotkeys->failure(), pasteboard->failure()}) {
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind(), DesktopError::Kind::connectionLost);
        EXPECT_TRUE(contains(failure->description(), "lost the connection to X display " + server.name()))
            << failure->description();
    }

    // Every later call fails cleanly.
    EXPECT_FALSE(keyboard->isRunning());
    EXPECT_FALSE(keyboard->start([](const CapturedKeyboardEvent&) {}));
    EXPECT_FALSE(synthesizer->isAvailable());
    EXPECT_FALSE(synthesizer->tapPasteChord(2));
    const auto refused = hotkeys->grab(HotkeyChord{0, HotkeyChord::control}, {1, 2});
    ASSERT_FALSE(refused);
    EXPECT_TRUE(contains(refused.error().reason, "cannot register Ctrl+a: lost the connection"))
        << refused.error().reason;
    hotkeys->release({1, 1});
    EXPECT_FALSE(pasteboard->setString("after"));
    EXPECT_EQ(pasteboard->string(), std::nullopt);
    EXPECT_TRUE(pasteboard->items().empty());
    pasteboard->clearContents();

    const auto messages = log.messages();
    EXPECT_FALSE(messages.empty());
    for (const auto& message : messages) {
        EXPECT_TRUE(contains(message, "lost the connection to X display " + server.name())) << message;
    }

    // Releasing the services frees their dead connections without waiting for anyone.
    keyboard.reset();
    synthesizer.reset();
    hotkeys.reset();
    pasteboard.reset();
}

TEST(X11ConnectionLoss, FactoriesNameTheDisplayAndTheCause) {
    PrivateXServer withoutRecord({"-extension", "RECORD"});
    ASSERT_FALSE(withoutRecord.name().empty()) << "Xvfb did not start";
    struct Case {
        std::optional<std::string> display;
        DesktopError::Kind kind;
        std::string description;
    };
    const std::vector<Case> cases = {
        {std::nullopt, DesktopError::Kind::noDisplay, "cannot open an X display: DISPLAY is not set"},
        {":9999", DesktopError::Kind::cannotOpen,
         "cannot open X display :9999: no X server is running on it"},
        {"nonsense", DesktopError::Kind::cannotOpen,
         "cannot open X display nonsense: not a valid display name"},
        {withoutRecord.name(), DesktopError::Kind::missingExtension,
         "display " + withoutRecord.name() + " lacks the RECORD extension"},
    };
    for (const auto& row : cases) {
        const zelk::testing::ScopedEnv display("DISPLAY", row.display);
        const auto source = makeKeyboardEventSource();
        ASSERT_FALSE(source) << row.description;
        EXPECT_EQ(source.error().kind(), row.kind) << row.description;
        EXPECT_EQ(source.error().description(), row.description);
        EXPECT_EQ(source.error().display(), row.kind == DesktopError::Kind::noDisplay ? "" : *row.display);
    }

    // The probe tells what is missing, and the factories agree with it. (This Xvfb drops XTEST
    // together with RECORD.)
    const zelk::testing::ScopedEnv display("DISPLAY", withoutRecord.name());
    const auto features = probeDisplayFeatures();
    ASSERT_TRUE(features) << features.error().description();
    EXPECT_FALSE(features->record);
    const auto synthesizer = makeKeySynthesizer();
    EXPECT_EQ(synthesizer.has_value(), features->xtest);
    if (!synthesizer) {
        EXPECT_EQ(synthesizer.error().description(),
                  "display " + withoutRecord.name() + " lacks the XTEST extension");
    }
    EXPECT_TRUE(zelk::testing::opened(makeHotkeyBackend())) << "grabbing keys needs no extension";
}

} // namespace
} // namespace zelk::platform
