#include <atomic>
#include <charconv>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Support/MainQueue.hpp"
#include "Support/ResourceBound.hpp"
#include "Support/X11Desktop.hpp"
#include "ZelkPlatform/Desktop/DesktopInput.hpp"

// After gtest: Xlib's macros would break its headers.
#include <X11/Xlib.h>

namespace zelk::platform {
namespace {

using namespace std::chrono_literals;

bool xdotool(const std::string& arguments) {
    return std::system(("xdotool " + arguments).c_str()) == 0;
}

// The name the keyboard source gives its recording thread.
constexpr const char* recordingThreadName = "zelk-key-record";

struct ThreadCpu {
    int threads = 0;
    double seconds = 0;
};

// CPU time of this process's threads called `name`, from the scheduler's own count.
ThreadCpu threadCpu(const std::string& name) {
    ThreadCpu cpu;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string taskName;
        if (!std::getline(comm, taskName) || taskName != name) {
            continue;
        }
        std::ifstream schedstat(task.path() / "schedstat");
        std::string text;
        unsigned long long nanoseconds = 0;
        if (std::getline(schedstat, text) &&
            std::from_chars(text.data(), text.data() + text.size(), nanoseconds).ec == std::errc{}) {
            ++cpu.threads;
            cpu.seconds += static_cast<double>(nanoseconds) / 1e9;
        }
    }
    return cpu;
}

// Sets the pointer's button map to what it already is. The server still sends every client a
// MappingNotify, those that select no events too.
bool announcePointerMapping() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    unsigned char map[256];
    const int buttons = XGetPointerMapping(display, map, sizeof map);
    const bool announced = buttons > 0 && XSetPointerMapping(display, map, buttons) == MappingSuccess;
    XCloseDisplay(display);
    return announced;
}

class X11Keyboard : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under scripts/with-services";
        source = testing::opened(makeKeyboardEventSource());
        ASSERT_TRUE(source);
        ASSERT_TRUE(source->start([this](const CapturedKeyboardEvent& event) { events.push_back(event); }));
    }

    std::vector<std::string> typedTexts() const {
        std::vector<std::string> texts;
        for (const auto& event : events) {
            if (event.type == CapturedKeyboardEvent::Type::keyDown && !event.text.empty()) {
                texts.push_back(event.text);
            }
        }
        return texts;
    }

    bool sawKey(KeyboardKey key, std::uint32_t marker) const {
        for (const auto& event : events) {
            if (event.type == CapturedKeyboardEvent::Type::keyDown && event.key == key &&
                event.userData == marker) {
                return true;
            }
        }
        return false;
    }

    // A waiting recording thread costs nothing; one that spins takes a core. The bound only
    // catches the latter, even on a loaded machine.
    void expectRecordingThreadIdle() {
        std::this_thread::sleep_for(100ms); // the last key's work
        const ThreadCpu before = threadCpu(recordingThreadName);
        ASSERT_EQ(before.threads, 1) << "one source runs, with one recording thread";
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(1s);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double used = threadCpu(recordingThreadName).seconds - before.seconds;
        EXPECT_LT(used, test::boundSeconds(0.05) * wall)
            << "the recording thread used " << used << " s of CPU in " << wall << " s with no input";
    }

    bool typedAfterward(const std::string& text) {
        return mainQueue.runUntil([&] {
            const auto texts = typedTexts();
            return !texts.empty() && texts.back() == text;
        });
    }

    testing::MainQueue mainQueue;
    std::unique_ptr<KeyboardEventSource> source;
    std::vector<CapturedKeyboardEvent> events;
};

TEST_F(X11Keyboard, SeesTypedTextSpecialKeysAndClicksOfEveryClient) {
    ASSERT_TRUE(xdotool("type --delay 5 'aB;'"));
    ASSERT_TRUE(xdotool("key Return Left"));
    ASSERT_TRUE(xdotool("click 1"));
    ASSERT_TRUE(mainQueue.runUntil(
        [&] { return !events.empty() && events.back().type == CapturedKeyboardEvent::Type::leftMouseDown; }));
    EXPECT_EQ(typedTexts(), (std::vector<std::string>{"a", "B", ";", "\r"}));
    for (const auto& event : events) {
        if (event.text == "B") {
            EXPECT_TRUE(event.modifiers & KeyModifiers::shift);
        }
        if (event.text == "a") {
            EXPECT_EQ(event.modifiers, 0u);
        }
        EXPECT_EQ(event.userData, 0u) << "nothing here was sent by a synthesizer";
    }
    EXPECT_TRUE(sawKey(KeyboardKey::returnKey, 0));
    EXPECT_TRUE(sawKey(KeyboardKey::leftArrow, 0));
    EXPECT_FALSE(source->isSecureInputEnabled());
}

TEST_F(X11Keyboard, TextBeyondAsciiComesOutAsTheCharactersTypedInEveryLocale) {
    // Xlib's own lookup answers in the locale's encoding: Latin-1 in "C", UTF-8 in the app's.
    struct RestoreLocale {
        ~RestoreLocale() { std::setlocale(LC_ALL, "C"); }
    } restore;
    for (const char* locale : {"C", "C.UTF-8"}) {
        SCOPED_TRACE(locale);
        ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr);
        events.clear();
        // Latin-1, a symbol past Latin-1 and another script: xdotool binds each to a spare key.
        ASSERT_TRUE(xdotool("type --delay 40 'é€ж'"));
        ASSERT_TRUE(xdotool("type z"));
        ASSERT_TRUE(mainQueue.runUntil([&] { return !typedTexts().empty() && typedTexts().back() == "z"; }))
            << ::testing::PrintToString(typedTexts());
        EXPECT_EQ(typedTexts(), (std::vector<std::string>{"é", "€", "ж", "z"}));
    }
}

TEST_F(X11Keyboard, SynthesizedKeysComeBackWithTheirMarker) {
    auto synthesizer = testing::opened(makeKeySynthesizer());
    ASSERT_TRUE(synthesizer);
    ASSERT_TRUE(synthesizer->isAvailable());
    ASSERT_TRUE(synthesizer->tapDeleteBackward(77));
    ASSERT_TRUE(synthesizer->tapPasteChord(78));
    ASSERT_TRUE(xdotool("type v")); // the user's own v afterwards
    const auto userTypedV = [&] { return !events.empty() && events.back().text == "v"; };
    ASSERT_TRUE(mainQueue.runUntil(userTypedV));

    EXPECT_TRUE(sawKey(KeyboardKey::deleteBackward, 77));
    int markedPastes = 0;
    for (const auto& event : events) {
        if (event.userData == 78 && event.text == "\x16") {
            EXPECT_TRUE(event.modifiers & KeyModifiers::control) << "the paste chord holds Ctrl";
            ++markedPastes;
        }
    }
    EXPECT_EQ(markedPastes, 1);
    EXPECT_EQ(events.back().userData, 0u) << "a real key is never taken for ours";
}

TEST_F(X11Keyboard, FollowsAKeyboardLayoutChange) {
    auto synthesizer = testing::opened(makeKeySynthesizer());
    ASSERT_TRUE(synthesizer);
    ASSERT_TRUE(synthesizer->isAvailable()); // opened with the first layout
    ASSERT_TRUE(xdotool("type q"));
    ASSERT_TRUE(mainQueue.runUntil([&] { return typedTexts() == std::vector<std::string>{"q"}; }));

    ASSERT_EQ(std::system("setxkbmap -layout us -variant dvorak"), 0);
    struct RestoreLayout {
        ~RestoreLayout() { (void)!std::system("setxkbmap -layout us"); }
    } restore;
    ASSERT_TRUE(xdotool("type q"));
    ASSERT_TRUE(synthesizer->tapPasteChord(5));
    ASSERT_TRUE(mainQueue.runUntil([&] { return typedTexts().size() >= 3; }))
        << ::testing::PrintToString(typedTexts());
    EXPECT_EQ(typedTexts()[1], "q") << "the key is read by the new layout";
    EXPECT_EQ(typedTexts()[2], "\x16") << "the chord still uses the key that types v";
}

TEST_F(X11Keyboard, KeepsHearingKeysAndWaitsIdleAfterAMappingNotice) {
    ASSERT_TRUE(announcePointerMapping());
    ASSERT_TRUE(xdotool("type k"));
    EXPECT_TRUE(typedAfterward("k")) << ::testing::PrintToString(typedTexts());
    expectRecordingThreadIdle();
}

// A keymap change that reaches a new recording connection before Xlib has set it up for XKB
// comes to it as a MappingNotify; xdotool changes the keymap for each character outside it.
TEST_F(X11Keyboard, RestartsWhileTheKeymapChangesHearEveryKeyAndWaitIdle) {
    std::atomic<bool> typing = true;
    std::thread typist([&] {
        while (typing.load()) {
            (void)xdotool("type --delay 1 'éèêëàâ'");
        }
    });
    const auto stopTyping = [&] {
        typing.store(false);
        if (typist.joinable()) {
            typist.join();
        }
    };
    struct StopTypingAtEnd {
        const decltype(stopTyping)& stop;
        ~StopTypingAtEnd() { stop(); }
    } stopTypingAtEnd{stopTyping};

    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        source->stop();
        events.clear();
        ASSERT_TRUE(source->start([this](const CapturedKeyboardEvent& event) { events.push_back(event); }));
        ASSERT_TRUE(xdotool("type z"));
        ASSERT_TRUE(mainQueue.runUntil([&] {
            for (const auto& text : typedTexts()) {
                if (text == "z") {
                    return true;
                }
            }
            return false;
        })) << "the restarted source hears keys";
    }
    stopTyping();
    ASSERT_TRUE(xdotool("type y"));
    EXPECT_TRUE(typedAfterward("y"));
    expectRecordingThreadIdle();
}

TEST_F(X11Keyboard, StoppedSourceDeliversNothing) {
    source->stop();
    EXPECT_FALSE(source->isRunning());
    ASSERT_TRUE(xdotool("type x"));
    // A second source proves the key went through before we look.
    auto witness = testing::opened(makeKeyboardEventSource());
    ASSERT_TRUE(witness);
    std::vector<CapturedKeyboardEvent> seen;
    ASSERT_TRUE(witness->start([&](const CapturedKeyboardEvent& event) { seen.push_back(event); }));
    ASSERT_TRUE(xdotool("type y"));
    ASSERT_TRUE(mainQueue.runUntil([&] { return !seen.empty(); }));
    EXPECT_TRUE(events.empty());
}

} // namespace
} // namespace zelk::platform
