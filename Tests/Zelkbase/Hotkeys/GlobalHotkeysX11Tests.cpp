#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

// After gtest: Xlib's macros (None, Bool, Status) would break its headers.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "Support/MainQueue.hpp"
#include "Support/TempHome.hpp"
#include "Support/X11Desktop.hpp"
#include "Zelkbase/Hotkeys/ZelkGlobalHotkeyManager.hpp"

namespace zelk {
namespace platform {
void PrintTo(const HeldKey& key, std::ostream* out);
void PrintTo(const HeldKey& key, std::ostream* out) {
    *out << "{" << key.keyName << ", \"" << key.text << "\" (" << key.text.size() << " bytes), " << key.modifiers
         << "}";
}
} // namespace platform
namespace {

using testing::anotherClientCanGrab;
using testing::keyboardIsFree;

const ZelkHotkeyDescriptor optionSpace{49, 0x800};

bool xdotool(const std::string& arguments) {
    return std::system(("xdotool " + arguments).c_str()) == 0;
}

bool numLockIsOn() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    Window root = 0;
    Window child = 0;
    int x = 0;
    int y = 0;
    int wx = 0;
    int wy = 0;
    unsigned int mask = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &wx, &wy, &mask);
    XCloseDisplay(display);
    return (mask & Mod2Mask) != 0;
}

class GlobalHotkeysX11 : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under scripts/with-services"; }

    testing::MainQueue mainQueue;
};

TEST_F(GlobalHotkeysX11, AGrabbedChordFiresOnTheMainThreadAlsoWithNumLock) {
    ZelkGlobalHotkeyManager manager;
    int presses = 0;
    std::thread::id ranOn;
    const auto id = manager.registerHotkey(optionSpace, [&] {
        ++presses;
        ranOn = std::this_thread::get_id();
    });
    ASSERT_EQ(id, 1u) << (manager.lastRefusal() ? manager.lastRefusal()->reason : "");

    ASSERT_TRUE(xdotool("key alt+space"));
    ASSERT_TRUE(mainQueue.runUntil([&] { return presses == 1; }));
    EXPECT_EQ(ranOn, std::this_thread::get_id());

    ASSERT_TRUE(xdotool("key Num_Lock"));
    ASSERT_TRUE(numLockIsOn());
    ASSERT_TRUE(xdotool("key alt+space"));
    const bool firedWithNumLock = mainQueue.runUntil([&] { return presses == 2; });
    ASSERT_TRUE(xdotool("key Num_Lock"));
    EXPECT_TRUE(firedWithNumLock);
    EXPECT_FALSE(numLockIsOn());

    manager.unregister(*id);
    ASSERT_TRUE(xdotool("key alt+space"));
    // The press now reaches whoever has the focus; a fresh grab proves the key is free.
    EXPECT_TRUE(anotherClientCanGrab(Mod1Mask, XK_space));
    mainQueue.runPending();
    EXPECT_EQ(presses, 2);
}

TEST_F(GlobalHotkeysX11, AChordHeldByAnotherClientIsRefusedCleanly) {
    auto first = std::make_unique<ZelkGlobalHotkeyManager>();
    ASSERT_TRUE(first->registerHotkey(optionSpace, [] {}));

    ZelkGlobalHotkeyManager second; // its own X connection: another client
    EXPECT_EQ(second.registerHotkey(optionSpace, [] {}), std::nullopt);
    ASSERT_TRUE(second.lastRefusal());
    EXPECT_NE(second.lastRefusal()->reason.find("Alt+space"), std::string::npos)
        << second.lastRefusal()->reason;
    // Nothing of the refused chord stays with the second client, for any lock state.
    EXPECT_FALSE(anotherClientCanGrab(Mod1Mask | LockMask, XK_space)) << "still the first manager's";

    first.reset(); // releasing the manager frees its keys
    EXPECT_TRUE(anotherClientCanGrab(Mod1Mask, XK_space));
    EXPECT_TRUE(anotherClientCanGrab(Mod1Mask | Mod2Mask | LockMask, XK_space));
    EXPECT_EQ(second.registerHotkey(optionSpace, [] {}), 2u);
}

TEST_F(GlobalHotkeysX11, OneRefusedLockVariantReleasesTheOthers) {
    // Someone else holds only the Caps Lock variant of Ctrl+Alt+space.
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    const KeyCode space = XKeysymToKeycode(other, XK_space);
    XGrabKey(other, space, ControlMask | Mod1Mask | LockMask, DefaultRootWindow(other), False, GrabModeAsync,
             GrabModeAsync);
    XSync(other, False);

    ZelkGlobalHotkeyManager manager;
    EXPECT_EQ(manager.registerHotkey(ZelkHotkeyDescriptor{49, 0x1800}, [] {}), std::nullopt);
    ASSERT_TRUE(manager.lastRefusal());
    EXPECT_NE(manager.lastRefusal()->reason.find("Ctrl+Alt+space"), std::string::npos);
    EXPECT_TRUE(anotherClientCanGrab(ControlMask | Mod1Mask, XK_space)) << "the plain variant was released";
    EXPECT_TRUE(anotherClientCanGrab(ControlMask | Mod1Mask | Mod2Mask, XK_space));
    XCloseDisplay(other);
}

// Keys typed with no pause after the hold chord are the backend's, with the text and modifiers
// they were typed with, and the keyboard stays held until it is given back; another chord holds
// nothing.
TEST_F(GlobalHotkeysX11, TheHoldChordKeepsTheKeysTypedNextUntilTheKeyboardIsGivenBack) {
    auto manager = std::make_unique<ZelkGlobalHotkeyManager>();
    int palette = 0;
    int hub = 0;
    ASSERT_TRUE(manager->registerHotkey(optionSpace, [&] { ++palette; }));
    ASSERT_TRUE(manager->registerHotkey(ZelkHotkeyDescriptor{49, 0x1800}, [&] { ++hub; }));
    platform::HotkeyBackend& backend = *manager->backend();
    backend.holdKeyboardOnPress(platform::HotkeyChord{49, 0x800});

    // The hold is taken while the chord is still down, as a hand typing fast still holds it.
    ASSERT_TRUE(xdotool("keydown alt+space"));
    ASSERT_TRUE(mainQueue.runUntil([&] { return palette == 1; }));
    ASSERT_TRUE(xdotool("keyup space keyup alt key --delay 0 c shift+a Return ctrl+b"));
    EXPECT_TRUE(backend.isHoldingKeyboard());
    EXPECT_FALSE(keyboardIsFree()) << "held until given back";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(keyboardIsFree()) << "also after the chord's keys are up";

    using platform::HeldKey;
    const std::vector<HeldKey> expected{
        {"c", "c", 0},
        {"A", "A", platform::HotkeyChord::shift},
        {"Return", "\r", 0},
        {"b", "\x02", platform::HotkeyChord::control},
    };
    EXPECT_EQ(backend.releaseHeldKeyboard(), expected);
    EXPECT_FALSE(backend.isHoldingKeyboard());
    EXPECT_TRUE(keyboardIsFree());
    EXPECT_TRUE(backend.releaseHeldKeyboard().empty()) << "nothing more once given back";

    ASSERT_TRUE(xdotool("key --delay 0 ctrl+alt+space x"));
    ASSERT_TRUE(mainQueue.runUntil([&] { return hub == 1; }));
    EXPECT_FALSE(backend.isHoldingKeyboard()) << "only the hold chord holds";
    EXPECT_TRUE(keyboardIsFree());

    // Held when the manager goes, the keyboard goes back with it.
    ASSERT_TRUE(xdotool("keydown alt+space"));
    ASSERT_TRUE(mainQueue.runUntil([&] { return palette == 2; }));
    ASSERT_TRUE(xdotool("keyup space keyup alt"));
    ASSERT_TRUE(manager->backend()->isHoldingKeyboard());
    manager.reset();
    EXPECT_TRUE(keyboardIsFree());
}

// The other half of the next test, run in a process of its own so that it can be stopped: it
// registers the palette's chord with the type-ahead hold, as the app does, says "ready", and then
// reports each press with whether it holds the keyboard.
TEST_F(GlobalHotkeysX11, HotkeyHolderProcess) {
    if (std::getenv("ZELK_TEST_HOTKEY_HOLDER") == nullptr) {
        GTEST_SKIP() << "only run by StoppedAppLeavesTheKeyboardFree";
    }
    ZelkGlobalHotkeyManager manager;
    int presses = 0;
    ASSERT_TRUE(manager.registerHotkey(optionSpace, [&] { ++presses; }));
    manager.backend()->holdKeyboardOnPress(platform::HotkeyChord{49, 0x800});
    std::printf("ready\n");
    std::fflush(stdout);
    for (int reported = 0; reported < 1;) {
        if (mainQueue.runUntil([&] { return presses > reported; }, std::chrono::milliseconds(20000))) {
            ++reported;
            std::printf("pressed holding=%d\n", manager.backend()->isHoldingKeyboard() ? 1 : 0);
            std::fflush(stdout);
        } else {
            return;
        }
    }
    (void)manager.backend()->releaseHeldKeyboard();
}

// The line the holder writes next, or "" once it wrote nothing within the time.
std::string lineFrom(int fd, std::chrono::milliseconds timeout) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 50) <= 0) {
            continue;
        }
        char c = 0;
        if (::read(fd, &c, 1) != 1) {
            break;
        }
        if (c == '\n') {
            return line;
        }
        line += c;
    }
    return "";
}

// The server never waits on the app for the hot key: with the app stopped, the chord's press and
// release leave the keyboard to others, and once it runs again the stale press takes no hold.
TEST_F(GlobalHotkeysX11, StoppedAppLeavesTheKeyboardFree) {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::setenv("ZELK_TEST_HOTKEY_HOLDER", "1", 1);
        ::execl("/proc/self/exe", "hotkey-holder", "--gtest_filter=GlobalHotkeysX11.HotkeyHolderProcess",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    const auto waitForHolder = [&] {
        ::kill(holder, SIGKILL);
        int status = 0;
        ::waitpid(holder, &status, 0);
        ::close(out[0]);
    };
    // gtest's own lines come first.
    std::string line;
    while (!(line = lineFrom(out[0], std::chrono::seconds(10))).empty() && line != "ready") {
    }
    if (line != "ready") {
        waitForHolder();
        FAIL() << "the holder process did not register the chord";
    }

    ASSERT_EQ(::kill(holder, SIGSTOP), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(holder, &status, WUNTRACED), holder);
    ASSERT_TRUE(WIFSTOPPED(status));
    const bool pressed = xdotool("key alt+space");
    const bool freeWhileStopped = keyboardIsFree();
    const bool typedOn = xdotool("key x");
    const bool stillFree = keyboardIsFree();

    ::kill(holder, SIGCONT);
    const std::string report = lineFrom(out[0], std::chrono::seconds(10));
    const bool freeAfterwards = keyboardIsFree();
    waitForHolder();

    ASSERT_TRUE(pressed && typedOn);
    EXPECT_TRUE(freeWhileStopped) << "another client could not grab the keyboard";
    EXPECT_TRUE(stillFree);
    EXPECT_EQ(report, "pressed holding=0") << "the press reaches the app late, and holds nothing then";
    EXPECT_TRUE(freeAfterwards);
}

TEST_F(GlobalHotkeysX11, WithoutADisplayEveryKeyIsRefusedNamingTheCause) {
    const testing::ScopedEnv noDisplay("DISPLAY", std::nullopt);
    ZelkGlobalHotkeyManager manager;
    ASSERT_TRUE(manager.backendError());
    EXPECT_EQ(manager.backendError()->kind(), platform::DesktopError::Kind::noDisplay);
    EXPECT_EQ(manager.registerHotkey(optionSpace, [] {}), std::nullopt);
    ASSERT_TRUE(manager.lastRefusal());
    EXPECT_EQ(manager.lastRefusal()->reason,
              "cannot register Alt+space: cannot open an X display: DISPLAY is not set");
}

} // namespace
} // namespace zelk
