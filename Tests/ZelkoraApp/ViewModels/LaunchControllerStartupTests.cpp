// Start-up, hot keys, permissions, refreshes and teardown of the launcher controller.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include <unistd.h>

#include "Support/TempHome.hpp"
#include "ZelkPlatform/Base/ThreadPriority.hpp"
#include "ZelkoraApp/ViewModels/HotkeyProblemText.hpp"
#include "ZelkoraApp/ViewModels/LaunchControllerFixture.hpp"
#include "ZelkoraCore/Apps/AppIndexerService.hpp"

namespace zelkora::testing {
namespace {

using namespace std::chrono_literals;
using zelk::platform::HotkeyChord;
using zelk::platform::HotkeyTag;

TEST(LaunchStudioTabTests, RawValuesAreExactCaseNames) {
    EXPECT_EQ(LaunchStudioTab::fromRawValue("commandsAndSearch"), LaunchStudioTab::commandsAndSearch);
    EXPECT_EQ(LaunchStudioTab::fromRawValue("SuiteHub"), std::nullopt);
    EXPECT_EQ(LaunchStudioTab::fromRawValue(" settings"), std::nullopt);
    EXPECT_EQ(LaunchStudioTab::allCases().front(), LaunchStudioTab::suiteHub);
    EXPECT_EQ(LaunchStudioTab::allCases().back().rawValue(), "settings");
}

TEST(LaunchControllerStartupTests, FreshInstallStartsWithDefaultsAndScansTheAppFolders) {
    ControllerHarness h;
    h.addDesktopApp("org.example.beta", "Beta");
    h.addDesktopApp("zelkvito", "ZelkVito");
    h.rateAnswers = {false};
    auto& c = h.start();

    EXPECT_TRUE(std::filesystem::exists(h.store().stateFileURL()))
        << "the defaults are written on first start";
    EXPECT_EQ(c.snippets(), h.store().load().snippets);
    std::vector<std::string> triggers;
    std::vector<std::string> builtIn;
    for (const auto& s : c.snippets()) {
        triggers.push_back(s.trigger);
    }
    for (const auto& s : LaunchStore::defaultSnippets()) {
        builtIn.push_back(s.trigger);
    }
    EXPECT_EQ(triggers, builtIn);
    ASSERT_EQ(c.applications().size(), 2u);
    // What the controller keeps is the scan's result field for field, however it is laid out.
    EXPECT_EQ(c.applications(),
              AppIndexerService::scanApplications({h.home.path() / "no-bundles"}, {h.appsFolder}));
    EXPECT_EQ(c.quorraApps().size() + c.standardMacApps().size(), c.applications().size());
    EXPECT_EQ(c.standardMacAppCount(), 1u);
    EXPECT_EQ(c.standardMacApps().size(), 1u);
    // The silent refresh at start-up ran, failed and said nothing.
    EXPECT_EQ(h.rateRequests, 1);
    EXPECT_FALSE(c.isCurrencyLive());
    EXPECT_FALSE(c.currencyLastUpdated().has_value());
    EXPECT_FALSE(c.toastMessage().has_value());
    // Both global hot keys are held: Alt+Space and Ctrl+Alt+Space.
    std::vector<HotkeyChord> chords;
    for (const auto& [tag, chord] : h.hotkeys->grabbed) {
        chords.push_back(chord);
    }
    EXPECT_THAT(chords, ::testing::UnorderedElementsAre(HotkeyChord{49, 0x800}, HotkeyChord{49, 0x1800}));
    EXPECT_TRUE(c.hotkeyProblem().empty());
    EXPECT_TRUE(c.isGlobalExpanderActive());
    EXPECT_EQ(LaunchController::paletteHotkeyLabel(), "Alt+Space");
}

TEST(LaunchControllerStartupTests, RunningAppsMatchBundleIdentifiersIgnoringCase) {
    ControllerHarness h;
    h.addDesktopApp("org.example.Beta", "Beta");
    h.running = {"org.example.beta"};
    auto& c = h.start();
    ASSERT_EQ(c.applications().size(), 1u);
    EXPECT_TRUE(c.isApplicationRunning(c.applications().front()));
    IndexedApplication noID("Loose", "", "/opt/loose", "1.0", false);
    EXPECT_FALSE(c.isApplicationRunning(noID));
}

TEST(LaunchControllerStartupTests, HotkeySwitchRegistersAndReleasesBothKeys) {
    ControllerHarness h;
    auto& c = h.start();
    LaunchConfig off = c.config();
    off.paletteHotkeyEnabled = false;
    c.setConfig(off);
    EXPECT_TRUE(h.hotkeys->grabbed.empty());
    EXPECT_FALSE(c.paletteHotkeyID().has_value());
    EXPECT_FALSE(c.suiteHubHotkeyID().has_value());
    EXPECT_FALSE(h.store().load().config.paletteHotkeyEnabled) << "a settings change is saved";

    c.setPaletteHotkeyEnabled(true);
    EXPECT_EQ(h.hotkeys->grabbed.size(), 2u);
    EXPECT_TRUE(c.paletteHotkeyID().has_value());
    EXPECT_TRUE(c.suiteHubHotkeyID().has_value());
}

TEST(LaunchControllerStartupTests, TakenHotkeyIsReportedOnceAndTheOtherStillWorks) {
    ControllerHarness h;
    h.hotkeys->taken = {HotkeyChord{49, 0x800}};
    h.windowManager = "Openbox";
    auto& c = h.start();
    EXPECT_FALSE(c.paletteHotkeyID().has_value());
    EXPECT_TRUE(c.suiteHubHotkeyID().has_value());
    EXPECT_FALSE(c.paletteHotkeyActive()) << "what shows the chord marks it";
    EXPECT_TRUE(c.suiteHubHotkeyActive());
    EXPECT_THAT(c.hotkeyProblem(), ::testing::StartsWith("Alt+Space is taken by another program, most likely the "
                                                         "window manager (Openbox)."));
    EXPECT_THAT(c.hotkeyProblem(), ::testing::Not(::testing::HasSubstr("Ctrl+Alt")));
    EXPECT_THAT(c.hotkeyProblem(), ::testing::HasSubstr("Palette button opens the palette"));
    EXPECT_THAT(c.hotkeyProblem(), ::testing::Not(::testing::HasSubstr("tray"))) << "no tray host was told";
    // Said once the studio can show it, so the toast's time runs from there.
    EXPECT_FALSE(c.toastMessage().has_value());
    c.announceHotkeyProblem();
    EXPECT_EQ(c.toastMessage(), std::optional<std::string>(c.hotkeyProblem()));
    EXPECT_TRUE(c.toastIsError());
    const auto entries = c.logger().recentEntries(20, zelk::ZelkLogLevel::warn);
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const auto& e) {
        return e.message.find("Global hot key Alt+Space could not be registered") != std::string::npos;
    })) << "the refused chord is logged";
    // With a tray host the icon's menu is named too.
    c.setHasTrayHost(true);
    EXPECT_THAT(c.hotkeyProblem(), ::testing::HasSubstr("Toggle Command Palette in the tray icon's menu"));
    // A settings change that does not touch the hot keys re-registers them but does not
    // announce the same problem again, nor asks the display again.
    NotificationCounter counter(c);
    c.setShowSuiteFirst(true);
    EXPECT_EQ(counter.count("hotkeyProblemChanged"), 0);
    EXPECT_EQ(counter.count("hotkeyStateChanged"), 0);
    EXPECT_EQ(h.windowManagerAsked, 1);
    // Freed and taken again: the marks go.
    h.hotkeys->taken.clear();
    c.setPaletteHotkeyEnabled(false);
    c.setPaletteHotkeyEnabled(true);
    EXPECT_TRUE(c.paletteHotkeyActive());
    EXPECT_TRUE(c.hotkeyProblem().empty());
    EXPECT_GE(counter.count("hotkeyStateChanged"), 1);
}

TEST(LaunchControllerStartupTests, TheRefusalSaysWhichChordWhoHoldsItAndWhatStillOpensThePalette) {
    struct Case {
        const char* name;
        HotkeyRefusals refusals;
        zelk::ZelkLanguage language;
        std::vector<std::string> says;
        std::vector<std::string> neverSays;
    };
    const std::vector<Case> cases{
        {"nothing refused", {}, zelk::ZelkLanguage::en, {}, {"Alt"}},
        {"palette, no window manager, no tray",
         {true, false, std::nullopt, false},
         zelk::ZelkLanguage::en,
         {"Alt+Space is taken by another program. Free it in the desktop's keyboard settings",
          "studio's Palette button opens the palette."},
         {"window manager", "tray", "Alt+space", "still work"}},
        {"suite hub only, the window manager is not blamed",
         {false, true, std::string("Openbox"), true},
         zelk::ZelkLanguage::en,
         {"Ctrl+Alt+Space is taken by another program. ", "Suite Hub tab opens the suite hub."},
         {"Openbox", "Palette button", "tray"}},
        {"both, with the window manager and a tray",
         {true, true, std::string("Xfwm4"), true},
         zelk::ZelkLanguage::en,
         {"Alt+Space and Ctrl+Alt+Space are taken by another program, most likely the window manager (Xfwm4)",
          "Free them", "Toggle Command Palette in the tray icon's menu", "Suite Hub tab"},
         {"still work"}},
        {"Turkish",
         {true, false, std::string("Openbox"), false},
         zelk::ZelkLanguage::tr,
         {"Alt+Space başka bir program tarafından tutuluyor, büyük olasılıkla pencere yöneticisi (Openbox)",
          "Palet düğmesi"},
         {"tepsi", "taken"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = describeHotkeyRefusals(c.refusals, c.language);
        if (c.says.empty()) {
            EXPECT_TRUE(text.empty()) << text;
        }
        for (const auto& part : c.says) {
            EXPECT_THAT(text, ::testing::HasSubstr(part));
        }
        for (const auto& part : c.neverSays) {
            EXPECT_THAT(text, ::testing::Not(::testing::HasSubstr(part)));
        }
    }
}

TEST(LaunchControllerStartupTests, HotkeyPressesReachTheControllerOnTheMainLoop) {
    ControllerHarness h;
    auto& c = h.start();
    h.hotkeys->press(HotkeyTag{zelk::ZelkGlobalHotkeyManager::signature, *c.paletteHotkeyID()});
    ASSERT_TRUE(waitUntil([&] { return c.isPaletteVisible(); }));
    EXPECT_EQ(h.panel->shows, 1);
    EXPECT_TRUE(c.hasPaletteKeyMonitor());

    c.setSelectedTab(LaunchStudioTab::settings);
    h.hotkeys->press(HotkeyTag{zelk::ZelkGlobalHotkeyManager::signature, *c.suiteHubHotkeyID()});
    ASSERT_TRUE(waitUntil([&] { return !c.isPaletteVisible(); }));
    EXPECT_EQ(c.selectedTab(), LaunchStudioTab::suiteHub);
    EXPECT_FALSE(c.hasPaletteKeyMonitor());
    EXPECT_EQ(h.studioFronted, 1) << "no opener bound yet: the window is fronted directly";
}

TEST(LaunchControllerStartupTests, PermissionChangeIsPickedUpByThePoll) {
    ControllerHarness h;
    h.accessibility = false;
    auto& c = h.start();
    EXPECT_FALSE(c.isAccessibilityGranted());
    EXPECT_FALSE(c.isGlobalExpanderActive());
    EXPECT_FALSE(h.keyboard->isRunning());

    h.accessibility = true;
    ASSERT_TRUE(waitUntil([&] { return c.isGlobalExpanderActive(); }));
    EXPECT_TRUE(h.keyboard->isRunning());
    h.accessibility = false;
    ASSERT_TRUE(waitUntil([&] { return !c.isGlobalExpanderActive(); }));
    EXPECT_FALSE(h.keyboard->isRunning());
}

TEST(LaunchControllerStartupTests, IdlePollPublishesNothing) {
    ControllerHarness h;
    h.addDesktopApp("org.example.beta", "Beta");
    h.running = {"org.example.beta"};
    auto& c = h.start();
    waitUntil([] { return false; }, 50ms); // let the first poll settle the running set
    NotificationCounter counter(c);
    runEventLoop(200ms); // ten poll periods
    EXPECT_EQ(counter.total(), 0) << counter.summary();

    h.running = {};
    ASSERT_TRUE(waitUntil([&] { return counter.count("runningBundleIDsChanged") == 1; }));
    runEventLoop(100ms);
    EXPECT_EQ(counter.total(), 1) << counter.summary();
}

TEST(LaunchControllerStartupTests, RescanWhileScanningIsDroppedAndFindsNewApps) {
    ControllerHarness h;
    auto& c = h.start();
    EXPECT_TRUE(c.applications().empty());
    h.addDesktopApp("org.example.gamma", "Gamma");
    NotificationCounter counter(c);
    c.rescanApplications();
    c.rescanApplications();
    EXPECT_TRUE(c.isScanningApps());
    ASSERT_TRUE(waitUntil([&] { return !c.isScanningApps(); }));
    EXPECT_EQ(counter.count("isScanningAppsChanged"), 2) << "one scan: on, then off";
    ASSERT_EQ(c.applications().size(), 1u);
    EXPECT_EQ(c.applications().front().name, "Gamma");
}

// Working out what each application runs reads every entry again: it is done on the scan's thread,
// once per index, and the main thread's looks use the probe made for the index they look with.
TEST(LaunchControllerStartupTests, RunningAppsProbeIsMadeOffTheMainThreadForEachIndex) {
    ControllerHarness h;
    h.addDesktopApp("org.example.beta", "Beta");
    struct Made {
        std::thread::id thread;
        std::size_t apps;
    };
    auto made = std::make_shared<std::vector<Made>>();
    auto madeLock = std::make_shared<std::mutex>();
    auto looks = std::make_shared<std::vector<std::pair<std::size_t, std::size_t>>>(); // probe, index size
    h.environment.prepareRunningApps = [made, madeLock, looks](const std::vector<IndexedApplication>& apps) {
        std::size_t number = 0;
        {
            const std::lock_guard lock(*madeLock);
            made->push_back({std::this_thread::get_id(), apps.size()});
            number = made->size();
        }
        return LaunchControllerEnvironment::RunningAppsProbe(
            [number, looks](const std::vector<IndexedApplication>& current) {
                looks->emplace_back(number, current.size());
                return current.empty() ? std::set<std::string>{} : std::set<std::string>{"org.example.beta"};
            });
    };
    auto& c = h.start();
    ASSERT_EQ(c.applications().size(), 1u);
    EXPECT_TRUE(c.isApplicationRunning(c.applications().front()));

    h.addDesktopApp("org.example.gamma", "Gamma");
    c.rescanApplications();
    ASSERT_TRUE(waitUntil([&] { return !c.isScanningApps(); }));
    ASSERT_EQ(c.applications().size(), 2u);
    c.refreshRunningApps();

    std::vector<Made> seen;
    {
        const std::lock_guard lock(*madeLock);
        seen = *made;
    }
    // The empty index before the first scan, then one probe per scan.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].thread, std::this_thread::get_id());
    EXPECT_EQ(seen[0].apps, 0u);
    for (std::size_t i : {1u, 2u}) {
        EXPECT_NE(seen[i].thread, std::this_thread::get_id()) << "scan " << i;
        EXPECT_EQ(seen[i].apps, i) << "scan " << i;
    }
    // Every look used the probe of the index it was made for.
    ASSERT_FALSE(looks->empty());
    for (const auto& [probe, size] : *looks) {
        EXPECT_EQ(seen[probe - 1].apps, size) << "probe " << probe;
    }
    EXPECT_EQ(looks->back().first, 3u);
}

// The scan gives way to the thread that answers keys: it runs at a lower weight, on its own thread
// only, whichever scan it is.
TEST(LaunchControllerStartupTests, ScansRunBelowTheMainThread) {
    ControllerHarness h;
    h.addDesktopApp("org.example.beta", "Beta");
    auto seen = std::make_shared<std::vector<std::optional<int>>>();
    auto seenLock = std::make_shared<std::mutex>();
    const std::thread::id mainThread = std::this_thread::get_id();
    h.environment.prepareRunningApps = [seen, seenLock, mainThread](const std::vector<IndexedApplication>&) {
        if (std::this_thread::get_id() != mainThread) {
            const std::lock_guard lock(*seenLock);
            seen->push_back(zelk::platform::currentThreadNiceness());
        }
        return LaunchControllerEnvironment::RunningAppsProbe(
            [](const std::vector<IndexedApplication>&) { return std::set<std::string>{}; });
    };
    const std::optional<int> main = zelk::platform::currentThreadNiceness();
    ASSERT_TRUE(main.has_value());
    auto& c = h.start();
    c.rescanApplications();
    ASSERT_TRUE(waitUntil([&] { return !c.isScanningApps(); }));

    const std::optional<int> lowered = std::min(*main + zelk::platform::backgroundNicenessStep, 19);
    const std::lock_guard lock(*seenLock);
    EXPECT_EQ(*seen, (std::vector<std::optional<int>>{lowered, lowered}))
        << "the start-up scan, then the rescan";
    EXPECT_EQ(zelk::platform::currentThreadNiceness(), main);
}

TEST(LaunchControllerStartupTests, ReopenNotificationCallsTheLatestOpenerOnce) {
    ControllerHarness h;
    auto& c = h.start();
    int first = 0;
    int second = 0;
    c.bindStudioWindowOpener([&] { ++first; });
    c.bindStudioWindowOpener([&] { ++second; });
    zelk::platform::NotificationCenter::shared().post("com.halvero.reopenStudioWindow");
    ASSERT_TRUE(waitUntil([&] { return second > 0; }));
    runEventLoop(20ms);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST(LaunchControllerStartupTests, TeardownLeavesNothingThatCallsBack) {
    ControllerHarness h;
    auto& c = h.start();
    const auto paletteTag = HotkeyTag{zelk::ZelkGlobalHotkeyManager::signature, *c.paletteHotkeyID()};
    c.showToast("pending", false);
    c.refreshCurrencyRates(false);                                        // a download in flight
    c.launchApp(IndexedApplication("True", "", "/bin/true", "1", false)); // a delayed refresh pending
    zelk::platform::NotificationCenter::shared().post("com.halvero.reopenStudioWindow");
    h.stop();

    EXPECT_TRUE(h.hotkeys->grabbed.empty()) << "hot keys are released";
    EXPECT_FALSE(h.keyboard->isRunning()) << "the expander stopped watching keys";
    // A late press and every queued or timed callback now find nothing to call (ASan checks it).
    h.hotkeys->press(paletteTag);
    zelk::platform::NotificationCenter::shared().post("com.halvero.reopenStudioWindow");
    runEventLoop(400ms);
}

TEST(LaunchControllerStartupTests, TelemetryPublishesOnlyChangedAndFreshStatus) {
    ControllerHarness h;
    auto& c = h.start();
    // Read on the controller's own thread, from start-up on.
    EXPECT_TRUE(waitUntil([&] { return c.liveVMSummary().has_value(); })) << "read during start-up";
    EXPECT_FALSE(c.liveDaniStatus().has_value());
    const auto status = [](double ageSeconds) {
        zelk::ZelkDaniLiveStatus s{};
        s.timestamp = zelk::addingSeconds(std::chrono::system_clock::now(), -ageSeconds);
        s.senderPID = static_cast<std::int32_t>(::getpid());
        s.thermalState = "nominal";
        return s;
    };
    h.environment.telemetryBus->publishDaniStatus(status(1));
    c.refreshSuiteTelemetry();
    ASSERT_TRUE(waitUntil([&] { return c.liveDaniStatus().has_value(); }));

    NotificationCounter counter(c);
    c.refreshSuiteTelemetry();
    runEventLoop(std::chrono::milliseconds(300));
    EXPECT_EQ(counter.count("liveDaniStatusChanged"), 0) << "an unchanged status is not published again";
    EXPECT_EQ(counter.count("liveActivityTilesChanged"), 0);

    h.environment.telemetryBus->publishDaniStatus(status(19));
    c.refreshSuiteTelemetry();
    EXPECT_TRUE(waitUntil([&] { return !c.liveDaniStatus().has_value(); })) << "19 seconds old counts as absent";
    EXPECT_EQ(counter.count("liveDaniStatusChanged"), 1);
}

struct CurrencyCase {
    const char* name;
    std::vector<bool> answers;
    zelk::ZelkLanguage language;
    bool live;
    const char* toast;
    friend void PrintTo(const CurrencyCase& test, std::ostream* out) { *out << test.name; }
};

class CurrencyRefreshTests : public ::testing::TestWithParam<CurrencyCase> {};

TEST_P(CurrencyRefreshTests, ToastSaysWhichRatesAreInUse) {
    const CurrencyCase& param = GetParam();
    ControllerHarness h;
    h.rateAnswers = param.answers;
    auto& c = h.start(); // the first answer goes to the silent start-up refresh
    LaunchConfig config = c.config();
    config.language = param.language;
    c.setConfig(config);
    const auto before = c.currencyLastUpdated();
    c.refreshCurrencyRates(false);
    ASSERT_TRUE(waitUntil([&] { return !c.isRefreshingCurrency(); }));
    EXPECT_EQ(c.isCurrencyLive(), param.live);
    EXPECT_EQ(c.toastMessage().value_or(""), param.toast);
    EXPECT_TRUE(c.toastIsError() != param.answers.back());
    if (!param.answers.back()) {
        EXPECT_EQ(c.currencyLastUpdated(), before) << "a failure keeps the earlier time";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CurrencyRefreshTests,
    ::testing::Values(
        CurrencyCase{"Updated", {false, true}, zelk::ZelkLanguage::en, true, "Live currency rates updated"},
        CurrencyCase{"Offline",
                     {false, false},
                     zelk::ZelkLanguage::en,
                     false,
                     "Offline — using built-in fallback FX rates"},
        CurrencyCase{"KeepsLive",
                     {true, false},
                     zelk::ZelkLanguage::en,
                     true,
                     "Refresh failed — keeping the last live FX rates"},
        CurrencyCase{"KeepsLiveTurkish",
                     {true, false},
                     zelk::ZelkLanguage::tr,
                     true,
                     "Yenileme başarısız — son canlı döviz kurları kullanılmaya devam ediyor"},
        CurrencyCase{"OfflineTurkish",
                     {false, false},
                     zelk::ZelkLanguage::tr,
                     false,
                     "Çevrimdışı — dahili yedek döviz kurları kullanılıyor"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LaunchControllerStartupTests, RefreshRequestedWhileOneRunsIsDropped) {
    ControllerHarness h;
    h.rateDelay = 100ms; // a slow network
    auto& c = h.start();
    c.refreshCurrencyRates(false);
    NotificationCounter counter(c);
    c.refreshCurrencyRates(false);
    EXPECT_EQ(counter.total(), 0);
    ASSERT_TRUE(waitUntil([&] { return !c.isRefreshingCurrency(); }));
    EXPECT_EQ(counter.count("toastMessageChanged"), 1) << "one refresh, one toast";
}

} // namespace
} // namespace zelkora::testing
