#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Support/MainQueue.hpp"
#include "Support/X11Desktop.hpp"
#include "ZelkPlatform/Desktop/DesktopInput.hpp"

namespace zelk::platform {
namespace {

bool xdotool(const std::string& arguments) {
    return std::system(("xdotool " + arguments).c_str()) == 0;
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
