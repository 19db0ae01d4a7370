#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Support/MainQueue.hpp"
#include "Support/TempHome.hpp"
#include "Zelkbase/Hotkeys/ZelkGlobalHotkeyManager.hpp"

namespace zelk {
namespace {

using platform::HotkeyBackendFake;
using platform::HotkeyChord;
using platform::HotkeyTag;

const ZelkHotkeyDescriptor optionSpace{49, 0x800};
const ZelkHotkeyDescriptor controlOptionSpace{49, 0x1800};

class HotkeyManager : public ::testing::Test {
  protected:
    testing::MainQueue mainQueue;
    std::shared_ptr<HotkeyBackendFake> backend = std::make_shared<HotkeyBackendFake>();
    std::unique_ptr<ZelkGlobalHotkeyManager> manager = std::make_unique<ZelkGlobalHotkeyManager>(backend);
    std::vector<std::string> fired;

    std::function<void()> record(std::string name) {
        return [this, name] { fired.push_back(name); };
    }
};

TEST_F(HotkeyManager, IdentifiersCountUpAndAreNeverReused) {
    EXPECT_EQ(manager->registerHotkey(optionSpace, record("a")), 1u);
    EXPECT_EQ(manager->registerHotkey(controlOptionSpace, record("b")), 2u);
    manager->unregisterAll();
    EXPECT_TRUE(backend->grabbed.empty());
    EXPECT_EQ(manager->registerHotkey(optionSpace, record("c")), 3u);
}

TEST_F(HotkeyManager, ARefusedKeyUsesUpItsIdentifierAndSaysWhichChord) {
    backend->taken = {HotkeyChord{49, 0x800}};
    EXPECT_EQ(manager->registerHotkey(optionSpace, record("a")), std::nullopt);
    ASSERT_TRUE(manager->lastRefusal().has_value());
    EXPECT_EQ(manager->lastRefusal()->chord, (HotkeyChord{49, 0x800}));
    EXPECT_NE(manager->lastRefusal()->reason.find("Alt+space"), std::string::npos)
        << manager->lastRefusal()->reason;
    EXPECT_TRUE(backend->grabbed.empty());
    EXPECT_EQ(manager->registerHotkey(controlOptionSpace, record("b")), 2u);
}

TEST_F(HotkeyManager, PressesRunTheirActionOnTheMainThreadLater) {
    const auto id = manager->registerHotkey(optionSpace, record("palette"));
    manager->registerHotkey(controlOptionSpace, record("hub"));
    ASSERT_TRUE(id);
    backend->press(HotkeyTag{ZelkGlobalHotkeyManager::signature, *id});
    EXPECT_TRUE(fired.empty()) << "the action never runs inside the system callback";
    EXPECT_EQ(mainQueue.runPending(), 1);
    EXPECT_EQ(fired, std::vector<std::string>{"palette"});
}

TEST_F(HotkeyManager, ForeignOrStalePressesRunNothing) {
    const auto id = manager->registerHotkey(optionSpace, record("palette"));
    ASSERT_TRUE(id);
    backend->press(HotkeyTag{0x41424344, *id}); // another code's signature
    EXPECT_EQ(mainQueue.runPending(), 0);

    backend->press(HotkeyTag{ZelkGlobalHotkeyManager::signature, *id});
    manager->unregister(*id); // before the main thread gets to the press
    mainQueue.runPending();
    EXPECT_TRUE(fired.empty());

    backend->press(HotkeyTag{ZelkGlobalHotkeyManager::signature, 99});
    mainQueue.runPending();
    EXPECT_TRUE(fired.empty());
}

// A press that held the keyboard is let go of by its action's owner; where no action is left to
// run (unregistered before the press reached the main thread, or the manager gone), the manager
// lets go of it itself.
TEST_F(HotkeyManager, AHoldNoActionCanEndIsEndedByTheManager) {
    const auto id = manager->registerHotkey(optionSpace, record("palette"));
    ASSERT_TRUE(id);
    backend->holdKeyboardOnPress(HotkeyChord{49, 0x800});
    ASSERT_EQ(manager->backend(), backend.get());

    backend->press(HotkeyTag{ZelkGlobalHotkeyManager::signature, *id});
    ASSERT_TRUE(backend->holding);
    mainQueue.runPending();
    EXPECT_EQ(fired, std::vector<std::string>{"palette"});
    EXPECT_TRUE(backend->holding) << "the action's owner decides when the keyboard goes back";
    (void)backend->releaseHeldKeyboard();

    backend->press(HotkeyTag{ZelkGlobalHotkeyManager::signature, *id});
    ASSERT_TRUE(backend->holding);
    manager->unregister(*id);
    mainQueue.runPending();
    EXPECT_FALSE(backend->holding) << "a press whose action is gone";
    EXPECT_EQ(fired.size(), 1u);

    const auto again = manager->registerHotkey(optionSpace, record("palette"));
    ASSERT_TRUE(again);
    backend->press(HotkeyTag{ZelkGlobalHotkeyManager::signature, *again});
    ASSERT_TRUE(backend->holding);
    manager.reset();
    EXPECT_FALSE(backend->holding) << "a released manager";
    mainQueue.runPending();
}

TEST_F(HotkeyManager, UnregisteringUnknownIdentifiersTouchesNothing) {
    manager->registerHotkey(optionSpace, record("a"));
    manager->unregister(42);
    EXPECT_EQ(backend->releaseCalls, 0);
    EXPECT_EQ(backend->grabbed.size(), 1u);
}

TEST_F(HotkeyManager, ReleasingTheManagerFreesItsKeys) {
    const auto id = manager->registerHotkey(optionSpace, record("a"));
    manager->registerHotkey(controlOptionSpace, record("b"));
    ASSERT_TRUE(id);
    backend->press(HotkeyTag{ZelkGlobalHotkeyManager::signature, *id});
    manager.reset();
    EXPECT_TRUE(backend->grabbed.empty());
    backend->press(HotkeyTag{ZelkGlobalHotkeyManager::signature, *id});
    mainQueue.runPending();
    EXPECT_TRUE(fired.empty()) << "no action of a released manager runs, pending or new";
}

TEST(ZelkHotkeyDescriptorJson, DecodesStrictlyAndRoundTrips) {
    const auto optionSpaceJson = json::parse(R"({"keyCode":49,"carbonModifiers":2048})");
    ASSERT_TRUE(optionSpaceJson);
    EXPECT_EQ(ZelkHotkeyDescriptor::fromJson(*optionSpaceJson), optionSpace);
    EXPECT_EQ(ZelkHotkeyDescriptor::fromJson(optionSpace.toJson()), optionSpace);

    for (const char* bad :
         {R"({"keyCode":49})", R"({"carbonModifiers":2048})", R"({"keyCode":"49","carbonModifiers":0})",
          R"({"keyCode":-1,"carbonModifiers":0})", R"({"keyCode":4294967296,"carbonModifiers":0})",
          R"({"keyCode":49.5,"carbonModifiers":0})", R"([49,2048])"}) {
        SCOPED_TRACE(bad);
        const auto document = json::parse(bad);
        ASSERT_TRUE(document);
        EXPECT_THROW(ZelkHotkeyDescriptor::fromJson(*document), json::DecodeError);
    }
}

} // namespace
} // namespace zelk

namespace zelk {
namespace {

// This program installs no desktop services, as zelkora-cli does not.
TEST(HotkeyManagerWithoutDesktop, RefusesEveryKeyWithTheReason) {
    ZelkGlobalHotkeyManager manager; // the platform's own backend
    ASSERT_TRUE(manager.backendError());
    EXPECT_EQ(manager.backendError()->kind(), platform::DesktopError::Kind::unavailable);
    EXPECT_EQ(manager.registerHotkey(ZelkHotkeyDescriptor{49, 0x800}, [] {}), std::nullopt);
    ASSERT_TRUE(manager.lastRefusal());
    EXPECT_EQ(manager.lastRefusal()->reason,
              "cannot register Alt+space: " + manager.backendError()->description());
    manager.unregisterAll(); // nothing to release, nothing to crash on
}

} // namespace
} // namespace zelk
