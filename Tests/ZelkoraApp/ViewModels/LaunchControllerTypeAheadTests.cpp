// Keys typed right after the palette's hot key, before the palette has the focus: the hot key
// holds the keyboard, and the controller hands what it held to the palette or gives it back.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ZelkoraApp/ViewModels/LaunchControllerFixture.hpp"

namespace zelkora::testing {
namespace {

using namespace std::chrono_literals;
using zelk::platform::HeldKey;
using zelk::platform::HotkeyChord;
using zelk::platform::HotkeyTag;

const HotkeyChord altSpace{49, 0x800};

std::string names(const std::vector<HeldKey>& keys) {
    std::string all;
    for (const auto& key : keys) {
        all += all.empty() ? key.keyName : " " + key.keyName;
    }
    return all;
}

class TypeAheadTests : public ::testing::Test {
  protected:
    void SetUp() override {
        h.addDesktopApp("org.example.calendar", "Calendar");
        c = &h.start();
        // Shown, the panel takes the focus only when a test says so.
        h.panel->keyWindow = false;
    }

    // Alt+Space and then `keys` typed before the controller saw the press.
    void pressAndType(const std::vector<std::string>& keys) {
        h.hotkeys->press(HotkeyTag{zelk::ZelkGlobalHotkeyManager::signature, *c->paletteHotkeyID()});
        for (const auto& key : keys) {
            h.hotkeys->type(HeldKey{key, key.size() == 1 ? key : std::string(), 0});
        }
    }

    ControllerHarness h;
    LaunchController* c = nullptr;
};

TEST_F(TypeAheadTests, ThePaletteHotKeyAloneHoldsTheKeyboardWhileItIsRegistered) {
    EXPECT_EQ(h.hotkeys->holdChord, std::optional(altSpace));
    h.hotkeys->press(HotkeyTag{zelk::ZelkGlobalHotkeyManager::signature, *c->suiteHubHotkeyID()});
    EXPECT_FALSE(h.hotkeys->holding) << "the suite hub's hot key holds nothing";

    c->setPaletteHotkeyEnabled(false);
    EXPECT_EQ(h.hotkeys->holdChord, std::nullopt);
    c->setPaletteHotkeyEnabled(true);
    EXPECT_EQ(h.hotkeys->holdChord, std::optional(altSpace));

    // Refused, the palette's key holds nothing, although the suite hub's key is had.
    h.stop();
    h.hotkeys->grabbed.clear();
    h.hotkeys->taken = {altSpace};
    h.start();
    EXPECT_EQ(h.hotkeys->holdChord, std::nullopt);
}

TEST_F(TypeAheadTests, HeldKeysAreTypedIntoThePaletteOnceItHasTheFocusAndTheKeyboardGoesBackFirst) {
    pressAndType({"c", "a", "l"});
    ASSERT_TRUE(waitUntil([&] { return c->isPaletteVisible(); }));
    EXPECT_TRUE(c->isAwaitingTypeAhead());
    h.hotkeys->type(HeldKey{"e", "e", 0});
    runEventLoop(60ms);
    EXPECT_TRUE(h.panel->typed.empty()) << "nothing is typed before the palette has the focus";
    EXPECT_TRUE(h.hotkeys->holding);

    bool heldWhileTyping = true;
    h.panel->onTypeKeys = [&] { heldWhileTyping = h.hotkeys->holding; };
    h.panel->keyWindow = true;
    ASSERT_TRUE(waitUntil([&] { return !h.panel->typed.empty(); }));
    EXPECT_EQ(names(h.panel->typed), "c a l e");
    EXPECT_FALSE(heldWhileTyping) << "the keyboard is given back before the held keys are typed";
    EXPECT_FALSE(h.hotkeys->holding);
    EXPECT_EQ(h.hotkeys->holdReleases, 1);
    EXPECT_FALSE(c->isAwaitingTypeAhead());
    EXPECT_TRUE(c->isPaletteVisible());
}

// The toolkit can count the palette active a moment before the server sends it the keyboard; a
// key let go in that moment would go on to the window that had the focus.
TEST_F(TypeAheadTests, AKeyPaletteTheKeyboardHasNotReachedYetKeepsTheKeysHeld) {
    h.panel->keyWindow = true;
    h.panel->keyboardArrived = false;
    pressAndType({"c", "a"});
    ASSERT_TRUE(waitUntil([&] { return c->isPaletteVisible(); }));
    runEventLoop(60ms);
    EXPECT_TRUE(h.panel->typed.empty());
    EXPECT_TRUE(h.hotkeys->holding);
    h.hotkeys->type(HeldKey{"Return", "\r", 0});
    h.panel->keyboardArrived = true;
    ASSERT_TRUE(waitUntil([&] { return !h.panel->typed.empty(); }));
    EXPECT_EQ(names(h.panel->typed), "c a Return");
    EXPECT_FALSE(h.hotkeys->holding);
}

TEST_F(TypeAheadTests, AFocusedPaletteTakesTheHeldKeysAtOnce) {
    h.panel->keyWindow = true;
    pressAndType({"n", "Return"});
    ASSERT_TRUE(waitUntil([&] { return c->isPaletteVisible(); }));
    EXPECT_EQ(names(h.panel->typed), "n Return") << "typed within the press's own turn";
    EXPECT_FALSE(h.hotkeys->holding);
}

// Every way the wait can end without the palette taking the focus gives the keyboard back and
// types nothing: the time limit, the palette hidden or dismissed, the hot key pressed again, the
// controller shut down.
TEST_F(TypeAheadTests, EveryOtherEndOfTheWaitGivesTheKeyboardBackAndTypesNothing) {
    struct Case {
        const char* name;
        std::function<void()> end;
    };
    const std::vector<Case> cases{
        {"the time limit",
         [&] {
             runEventLoop(LaunchController::typeAheadLimit / 2);
             EXPECT_TRUE(h.hotkeys->holding) << "still waiting shortly before the limit";
             ASSERT_TRUE(waitUntil([&] { return !h.hotkeys->holding; }, 2s));
             EXPECT_TRUE(c->isPaletteVisible()) << "the palette itself stays";
         }},
        {"hidden", [&] { c->hidePalette(); }},
        {"dismissed by the panel", [&] { c->paletteDidDismiss(); }},
        {"the hot key again",
         [&] {
             h.hotkeys->press(HotkeyTag{zelk::ZelkGlobalHotkeyManager::signature, *c->paletteHotkeyID()});
             ASSERT_TRUE(waitUntil([&] { return !c->isPaletteVisible(); }));
         }},
        {"the suite hub's hot key",
         [&] {
             h.hotkeys->press(HotkeyTag{zelk::ZelkGlobalHotkeyManager::signature, *c->suiteHubHotkeyID()});
             ASSERT_TRUE(waitUntil([&] { return !c->isPaletteVisible(); }));
         }},
        {"shut down", [&] { h.stop(); }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        if (!c) {
            c = &h.start();
        }
        h.panel->keyWindow = false;
        h.panel->typed.clear();
        c->hidePalette();
        pressAndType({"x", "y"});
        ASSERT_TRUE(waitUntil([&] { return c->isPaletteVisible(); }));
        ASSERT_TRUE(h.hotkeys->holding);
        each.end();
        EXPECT_FALSE(h.hotkeys->holding);
        if (h.controller) {
            EXPECT_FALSE(c->isAwaitingTypeAhead());
        } else {
            c = nullptr;
        }
        // Focused late, the palette gets nothing of what was dropped.
        h.panel->keyWindow = true;
        runEventLoop(30ms);
        EXPECT_TRUE(h.panel->typed.empty()) << names(h.panel->typed);
    }
}

TEST_F(TypeAheadTests, ThePaletteOpenedOtherwiseWaitsForNothing) {
    c->openCommandPalette();
    EXPECT_FALSE(c->isAwaitingTypeAhead());
    c->hidePalette();
    c->toggleCommandPalette();
    EXPECT_FALSE(c->isAwaitingTypeAhead()) << "no press held the keyboard";
}

} // namespace
} // namespace zelkora::testing
