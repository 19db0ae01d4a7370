#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Support/TempHome.hpp"
#include "ZelkPlatform/Formats/Json.hpp"
#include "Zelkbase/Suite/SuiteTestSupport.hpp"
#include "Zelkbase/Suite/ZelkSuiteQuickActions.hpp"

namespace zelk {
namespace {

namespace fs = std::filesystem;
using A = ZelkSuiteApp;
using Delivery = ZelkSuiteQuickAction::Delivery;

std::vector<int> numbers(const std::vector<ZelkSuiteQuickAction>& chips) {
    std::vector<int> out;
    for (const auto& chip : chips) {
        out.push_back(chip.number);
    }
    return out;
}

ZelkSuiteSiblingPresence present(std::set<A::Value> apps) {
    return [apps](A app) { return apps.count(app.value) > 0; };
}

TEST(ZelkSuiteQuickActions, ChipSetsFollowTheHostThePresentSiblingsAndTheLayout) {
    struct Case {
        A currentApp;
        std::set<A::Value> present;
        std::optional<std::int64_t> frozen, problematic;
        bool compact;
        std::vector<int> chips;
    };
    const Case cases[] = {
        // Embedded in the memory app, with neither other sibling present: nothing at all.
        {A::zelkVito, {A::zelkVito}, std::nullopt, std::nullopt, false, {}},
        {A::zelkVito, {A::zelkMoro, A::zelkDani}, std::nullopt, std::nullopt, false, {4, 5, 6, 7, 8, 9}},
        {A::zelkNora, {A::zelkVito, A::zelkMoro, A::zelkDani}, std::nullopt, std::nullopt, false,
         {1, 3, 4, 5, 6, 7, 8, 9}},
        {A::zelkNora, {A::zelkVito, A::zelkMoro, A::zelkDani}, 2, 3, false, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {A::zelkNora, {A::zelkVito, A::zelkMoro, A::zelkDani}, 2, 3, true, {1, 2, 4, 5, 6, 8}},
        {A::zelkNora, {A::zelkVito}, 0, std::nullopt, true, {1}},
        {A::zelkDani, {A::zelkDani}, std::nullopt, std::nullopt, false, {}},
    };
    for (const auto& c : cases) {
        const auto chips = zelkSuiteQuickActions(
            {c.currentApp, c.frozen, c.problematic, ZelkLanguage::en, c.compact}, present(c.present));
        EXPECT_EQ(numbers(chips), c.chips) << c.currentApp.rawValue() << (c.compact ? " compact" : " full");
    }
}

TEST(ZelkSuiteQuickActions, CountsInTitlesAndTheEmphasizedChipInBothLanguages) {
    const auto all = present({A::zelkVito, A::zelkMoro, A::zelkDani});
    auto chips = zelkSuiteQuickActions({A::zelkNora, 2, 3, ZelkLanguage::tr, false}, all);
    ASSERT_EQ(chips.size(), 9u);
    EXPECT_EQ(chips[1].title, "Donukları Uyandır (2)");
    EXPECT_EQ(chips[3].title, "Donmuşları Öldür (3)");
    EXPECT_TRUE(chips[3].emphasized);
    EXPECT_EQ(chips[7].title, "Dani HUD");
    EXPECT_EQ(chips[0].helpText, "Arka planda ZelkVito akıllı bellek rahatlatmayı çalıştır");
    for (std::size_t i = 0; i < chips.size(); ++i) {
        EXPECT_EQ(chips[i].emphasized, i == 3) << i;
    }
    chips = zelkSuiteQuickActions({A::zelkNora, std::nullopt, 0, ZelkLanguage::en, false}, all);
    EXPECT_EQ(numbers(chips), (std::vector<int>{1, 3, 4, 5, 6, 7, 8, 9}));
    const auto& kill = chips[2];
    EXPECT_EQ(kill.title, "Kill Frozen");
    EXPECT_FALSE(kill.emphasized);
    EXPECT_EQ(kill.kind, ZelkSuiteCommandKind::moroAllFrozen);
    EXPECT_EQ(kill.delivery, Delivery::awaited);
    EXPECT_EQ(chips[0].successMessage, "Sent Smart RAM Offload to ZelkVito");
    EXPECT_EQ(chips[1].delivery, Delivery::openingDrop);  // 3 Virtual Disk Lab
    EXPECT_EQ(chips[3].delivery, Delivery::togglingDrop); // 5 Target Window
}

TEST(ZelkSuiteQuickActions, AwaitedFeedbackPrefersTheSummary) {
    const auto chips = zelkSuiteQuickActions({A::zelkNora, std::nullopt, std::nullopt, ZelkLanguage::en, false},
                                             present({A::zelkMoro}));
    const auto& kill = chips.front();
    ZelkSuiteCommandResult result;
    result.succeeded = true;
    EXPECT_EQ(zelkSuiteAwaitedFeedback(result, kill, ZelkLanguage::en), "Sent Kill All Frozen command to ZelkMoro");
    result.summary = "Killed 2 apps";
    EXPECT_EQ(zelkSuiteAwaitedFeedback(result, kill, ZelkLanguage::en), "Killed 2 apps");
    result = {};
    EXPECT_EQ(zelkSuiteAwaitedFeedback(result, kill, ZelkLanguage::en), "ZelkMoro CLI is unavailable");
    EXPECT_EQ(zelkSuiteAwaitedFeedback(result, kill, ZelkLanguage::tr), "ZelkMoro CLI bulunamadı");
    result.summary = "ZelkMoro timed out";
    EXPECT_EQ(zelkSuiteAwaitedFeedback(result, kill, ZelkLanguage::en), "ZelkMoro timed out");
}

TEST(ZelkSuiteQuickActions, ASiblingInstalledAsADesktopEntryShowsItsGroupAndIsStartedByItsDrop) {
    testing::TempHome home;
    testing::ScopedEnv path("PATH", (home.path() / "bin").string());
    testing::ScopedEnv desktop("XDG_CURRENT_DESKTOP", std::nullopt);
    const fs::path mark = home.path() / "started";
    testing::ScopedEnv markEnv("ZELK_FAKE_SIBLING_MARK", mark.string());
    const ZelkSuiteQuickActionsInput input{A::zelkNora, std::nullopt, std::nullopt, ZelkLanguage::en, false};
    // A program that is not one of the sibling's tool names: only the entry can make it present.
    const fs::path program = testing::suite::installTool(home.path() / "bin", "dani-gui", "fake-sibling.sh");
    EXPECT_TRUE(zelkSuiteQuickActions(input).empty()) << "no sibling is installed yet";

    testing::writeTextFile(home.dataHome() / "applications/com.halvero.zelkdani.desktop",
                           "[Desktop Entry]\nType=Application\nName=ZelkDani\nExec=" + program.string() +
                               "\n");
    const auto chips = zelkSuiteQuickActions(input);
    EXPECT_EQ(numbers(chips), (std::vector<int>{8, 9}));

    // Not running: the command waits in its file and the entry's program is started.
    ZelkSuiteCommandBus bus{home.path() / "bus"};
    const auto outcome = zelkSuiteDropCommand(chips.front(), A::zelkNora, bus, ZelkLanguage::en);
    EXPECT_TRUE(outcome.delivered) << outcome.message;
    EXPECT_EQ(outcome.message, "Toggled ZelkDani Floating HUD");
    const auto waiting = bus.peekPendingCommand(A::zelkDani, std::chrono::system_clock::now(), 25);
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->kind, ZelkSuiteCommandKind::daniToggleHUD);
    // A toggling chip starts it in the background: its startup id asks for no focus.
    EXPECT_TRUE(testing::suite::waitUntil([&] { return testing::readTextFile(mark).find("_TIME0") != std::string::npos; }))
        << testing::readTextFile(mark);

    // An opening chip starts it to be used: no such id.
    fs::remove(mark);
    ASSERT_TRUE(zelkSuiteDropCommand(chips.back(), A::zelkNora, bus, ZelkLanguage::en).delivered);
    ASSERT_TRUE(testing::suite::waitUntil([&] { return fs::exists(mark); }));
    EXPECT_TRUE(testing::suite::waitUntil([&] { return testing::readTextFile(mark).find('\n') != std::string::npos; }));
    EXPECT_EQ(testing::readTextFile(mark).find("_TIME0"), std::string::npos) << testing::readTextFile(mark);
}

// A sibling that the test decides about, recording what the drop asked of it.
struct FakeSiblingEnvironment {
    bool running = false;
    bool installed = false;
    std::optional<ZelkSuiteAppError::Reason> openFails;
    std::vector<std::string> posted;
    std::vector<std::string> fronted;
    std::vector<std::string> opened;
    std::vector<ZelkSuiteApp::Activation> activations;

    ZelkSuiteDropEnvironment environment() {
        return {[this](A) { return running; },
                [this](A) { return installed; },
                [this](A app) { fronted.emplace_back(app.rawValue()); },
                [this](A app, ZelkSuiteApp::Activation activation) -> std::expected<void, ZelkSuiteAppError> {
                    opened.emplace_back(app.rawValue());
                    activations.push_back(activation);
                    if (openFails) {
                        return std::unexpected(ZelkSuiteAppError(app, *openFails, "exec failed"));
                    }
                    return {};
                },
                [this](const std::string& name) { posted.push_back(name); }};
    }
};

class SuiteDrop : public ::testing::Test {
  protected:
    testing::TempHome home;
    ZelkSuiteCommandBus bus{home.path() / "bus"};
    FakeSiblingEnvironment sibling;
    std::vector<ZelkSuiteQuickAction> chips =
        zelkSuiteQuickActions({A::zelkNora, std::nullopt, std::nullopt, ZelkLanguage::en, false},
                              present({A::zelkVito, A::zelkMoro, A::zelkDani}));
    const ZelkSuiteQuickAction& chip(int number) {
        return *std::find_if(chips.begin(), chips.end(), [number](const auto& c) { return c.number == number; });
    }
};

TEST_F(SuiteDrop, NotInstalledAndNotRunningWritesNothing) {
    const auto outcome = zelkSuiteDropCommand(chip(3), A::zelkNora, bus, ZelkLanguage::tr, sibling.environment());
    EXPECT_FALSE(outcome.delivered);
    EXPECT_EQ(outcome.message, "ZelkVito kurulu değil");
    EXPECT_FALSE(fs::exists(bus.commandsDirectory()));
}

TEST_F(SuiteDrop, RunningSiblingGetsTheFileAndTheNotificationAndOnlyOpeningChipsFrontIt) {
    sibling.running = true;
    auto outcome = zelkSuiteDropCommand(chip(6), A::zelkNora, bus, ZelkLanguage::en, sibling.environment());
    EXPECT_TRUE(outcome.delivered);
    EXPECT_EQ(outcome.message, "Toggled ZelkMoro Quick HUD");
    EXPECT_EQ(sibling.posted, std::vector<std::string>{"com.halvero.suite.command.zelkmoro"});
    EXPECT_TRUE(sibling.fronted.empty());
    const auto first = bus.peekPendingCommand(A::zelkMoro, std::chrono::system_clock::now(), 25);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->kind, ZelkSuiteCommandKind::moroToggleQuickHUD);
    EXPECT_EQ(first->sourceApp, A::zelkNora);

    // A second tap replaces the waiting command; the opening chip fronts the sibling.
    outcome = zelkSuiteDropCommand(chip(7), A::zelkNora, bus, ZelkLanguage::en, sibling.environment());
    EXPECT_EQ(outcome.message, "Opening ZelkMoro 24h Analytics");
    EXPECT_EQ(sibling.fronted, std::vector<std::string>{"ZelkMoro"});
    const auto second = bus.consumePendingCommand(A::zelkMoro, std::chrono::system_clock::now(), 25);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->kind, ZelkSuiteCommandKind::moroOpenAnalytics24h);
    EXPECT_NE(second->id, first->id);
    EXPECT_EQ(std::distance(fs::directory_iterator(bus.commandsDirectory()), fs::directory_iterator()), 0);
    EXPECT_TRUE(sibling.opened.empty());
}

TEST_F(SuiteDrop, InstalledSiblingIsStartedWithoutANotification) {
    sibling.installed = true;
    const auto outcome = zelkSuiteDropCommand(chip(8), A::zelkNora, bus, ZelkLanguage::en, sibling.environment());
    EXPECT_TRUE(outcome.delivered);
    EXPECT_EQ(outcome.message, "Toggled ZelkDani Floating HUD");
    EXPECT_EQ(sibling.opened, std::vector<std::string>{"ZelkDani"});
    EXPECT_EQ(sibling.activations, std::vector{ZelkSuiteApp::Activation::inBackground}) << "a toggling chip";
    EXPECT_TRUE(sibling.posted.empty());

    (void)zelkSuiteDropCommand(chip(9), A::zelkNora, bus, ZelkLanguage::en, sibling.environment());
    EXPECT_EQ(sibling.activations.back(), ZelkSuiteApp::Activation::activate) << "an opening chip";
    EXPECT_TRUE(fs::exists(bus.commandFile(A::zelkDani)));
}

TEST_F(SuiteDrop, EveryFailingStepReportsTheTargetsNotInstalledMessage) {
    sibling.running = true;
    // The commands folder cannot be made: a file stands where it would go.
    testing::writeTextFile(home.path() / "bus", "in the way");
    auto outcome = zelkSuiteDropCommand(chip(5), A::zelkNora, bus, ZelkLanguage::en, sibling.environment());
    EXPECT_FALSE(outcome.delivered);
    EXPECT_EQ(outcome.message, "ZelkMoro is not installed");
    EXPECT_TRUE(sibling.posted.empty());
    fs::remove(home.path() / "bus");

    // The command file cannot be written: a folder stands in its place.
    fs::create_directories(bus.commandFile(A::zelkMoro));
    outcome = zelkSuiteDropCommand(chip(5), A::zelkNora, bus, ZelkLanguage::tr, sibling.environment());
    EXPECT_FALSE(outcome.delivered);
    EXPECT_EQ(outcome.message, "ZelkMoro kurulu değil");
    EXPECT_TRUE(sibling.posted.empty());

    // An installed sibling that cannot be started, for whatever reason.
    sibling.running = false;
    sibling.installed = true;
    for (const auto reason : {ZelkSuiteAppError::Reason::launchFailed, ZelkSuiteAppError::Reason::notInstalled}) {
        sibling.openFails = reason;
        outcome = zelkSuiteDropCommand(chip(8), A::zelkNora, bus, ZelkLanguage::en, sibling.environment());
        EXPECT_FALSE(outcome.delivered);
        EXPECT_EQ(outcome.message, "ZelkDani is not installed");
    }
}

} // namespace
} // namespace zelk
