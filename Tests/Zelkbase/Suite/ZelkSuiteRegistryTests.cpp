#include <algorithm>
#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "Zelkbase/Suite/SuiteTestSupport.hpp"
#include "Zelkbase/Suite/ZelkSuiteApp.hpp"
#include "Zelkbase/Suite/ZelkSuiteCommandKind.hpp"

namespace zelk {
namespace {

namespace fs = std::filesystem;
using namespace zelk::testing;
using namespace zelk::testing::suite;

TEST(ZelkSuiteApp, SymbolsComeFromTheTable) {
    EXPECT_EQ(ZelkSuiteApp(ZelkSuiteApp::zelkBanu).symbolName(), "checkmark.shield.fill");
    EXPECT_EQ(ZelkSuiteApp(ZelkSuiteApp::zelkFomu).symbolName(), "checkmark.shield.fill");
    EXPECT_EQ(ZelkSuiteApp(ZelkSuiteApp::zelkTuri).symbolName(), "envelope.badge.shield.half.filled.fill");
}

TEST(ZelkSuiteApp, IdentifiersDeriveFromTheRawValue) {
    const ZelkSuiteApp vito = ZelkSuiteApp::zelkVito;
    EXPECT_EQ(vito.bundleIdentifier(), "com.halvero.zelkvito");
    EXPECT_EQ(vito.id(), "ZelkVito");
}

TEST(ZelkSuiteApp, JsonIsTheRawValueAndRejectsOthers) {
    EXPECT_EQ(ZelkSuiteApp(ZelkSuiteApp::zelkMoro).toJson(), json::Value("ZelkMoro"));
    EXPECT_EQ(ZelkSuiteApp::fromJson(json::Value("ZelkNora")), ZelkSuiteApp::zelkNora);
    EXPECT_THROW(ZelkSuiteApp::fromJson(json::Value("ZelkNoraX")), json::DecodeError);
    EXPECT_THROW(ZelkSuiteApp::fromJson(json::Value(3)), json::DecodeError);
}

TEST(ZelkSuiteApp, InstalledBundleIsFoundInTheHomeFolderFirst) {
    TempHome home;
    const ZelkSuiteApp vito = ZelkSuiteApp::zelkVito;
    EXPECT_FALSE(vito.installedURL());
    EXPECT_FALSE(vito.isInstalled());
    // A plain file counts: nothing checks that it is a bundle.
    writeTextFile(vito.userBundlePath(), "not a bundle");
    ASSERT_TRUE(vito.installedURL());
    EXPECT_EQ(*vito.installedURL(), home.path() / "Applications/ZelkVito.app");
    EXPECT_EQ(vito.systemBundlePath(), fs::path("/Applications/ZelkVito.app"));
}

TEST(ZelkSuiteApp, ToolNamesFollowTheAppsConventions) {
    EXPECT_EQ(ZelkSuiteApp(ZelkSuiteApp::zelkVito).cliBinaryNames(),
              (std::vector<std::string>{"zelkvito-cli", "zelkvito"}));
    EXPECT_EQ(ZelkSuiteApp(ZelkSuiteApp::zelkBadu).cliBinaryNames(),
              (std::vector<std::string>{"zelkbadu", "zelkbadu-cli"}));
    EXPECT_EQ(ZelkSuiteApp(ZelkSuiteApp::zelkMiru).cliBinaryNames(),
              (std::vector<std::string>{"zelkmiv", "zelkmiru-cli", "zelkmiru"}));
}

TEST(ZelkSuiteApp, ToolSearchPrefersCallerFoldersAndSkipsNonExecutables) {
    TempHome home;
    const ZelkSuiteApp vito = ZelkSuiteApp::zelkVito;
    EXPECT_FALSE(vito.isCLIAvailable());
    makeBundle(vito);
    const fs::path inBundle = installTool(vito.userBundlePath() / "Contents/MacOS", "zelkvito-cli");
    const fs::path extra = home.path() / "extra";
    installTool(extra, "zelkvito-cli", "fake-tool.sh", false); // not executable: skipped
    EXPECT_EQ(vito.cliExecutableURL({extra.string()}), inBundle);
    const fs::path extraTool = installTool(extra, "zelkvito", "fake-tool.sh", true);
    EXPECT_EQ(vito.cliExecutableURL({extra.string()}), extraTool);
    EXPECT_TRUE(vito.isCLIAvailable());
}

TEST(ZelkSuiteApp, ToolInLocalBinIsFound) {
    TempHome home;
    const ZelkSuiteApp meru = ZelkSuiteApp::zelkMeru;
    const fs::path tool = installTool(home.path() / ".local/bin", "zelkmeru");
    EXPECT_EQ(meru.cliExecutableURL({}), tool);
}

TEST(ZelkSuiteApp, RunsWhenAProcessExecutesInsideItsBundle) {
    TempHome home;
    const ZelkSuiteApp vito = ZelkSuiteApp::zelkVito;
    EXPECT_FALSE(vito.isRunning());
    makeBundle(vito); // installed, but nothing of it runs
    EXPECT_FALSE(vito.isRunning());
    {
        RunningSibling running(vito);
        ASSERT_GT(running.pid(), 0);
        EXPECT_TRUE(vito.isRunning());
        EXPECT_FALSE(ZelkSuiteApp(ZelkSuiteApp::zelkDani).isRunning());
        EXPECT_TRUE(vito.launch()); // running: not started a second time
    }
    EXPECT_FALSE(vito.isRunning());
}

TEST(ZelkSuiteApp, LaunchStartsTheBundleExecutableOrReportsWhyNot) {
    TempHome home;
    const fs::path mark = home.path() / "started";
    ScopedEnv markEnv("ZELK_FAKE_SIBLING_MARK", mark.string());
    const ZelkSuiteApp nora = ZelkSuiteApp::zelkNora;
    using Reason = ZelkSuiteAppError::Reason;
    const auto absent = nora.launch(); // neither running nor installed
    ASSERT_FALSE(absent);
    EXPECT_EQ(absent.error().reason(), Reason::notInstalled);
    EXPECT_EQ(absent.error().app(), nora);
    EXPECT_STREQ(absent.error().what(), "ZelkNora is not installed");
    EXPECT_EQ(absent.error().description(ZelkLanguage::tr), "ZelkNora kurulu değil");

    makeBundle(nora, "fake-sibling", std::nullopt, false); // a bundle without Info.plist
    const auto plist = nora.userBundlePath() / "Contents/Info.plist";
    for (const auto& failed : {nora.launch(), nora.openInstalled()}) {
        ASSERT_FALSE(failed);
        EXPECT_EQ(failed.error().reason(), Reason::missingExecutable);
        EXPECT_EQ(failed.error().what(), "no CFBundleExecutable in " + plist.string());
    }

    makeBundle(nora);
    EXPECT_TRUE(nora.launch());
    EXPECT_TRUE(waitUntil([&] { return fs::exists(mark); }));
}

TEST(ZelkSuiteCommandKind, TableHoldsEveryKindWithItsStyle) {
    std::map<std::string_view, int> styles;
    for (const ZelkSuiteCommandKind kind : ZelkSuiteCommandKind::allCases()) {
        ++styles[kind.executionStyle().rawValue()];
        EXPECT_EQ(kind.isHeadlessFeature(),
                  kind.executionStyle() == ZelkSuiteCommandExecutionStyle::headlessFeature);
    }
    EXPECT_EQ(styles["headlessFeature"], 85);
    EXPECT_EQ(styles["overlayOrMiniUI"], 16);
    EXPECT_EQ(styles["openUI"], 56);
}

TEST(ZelkSuiteCommandKind, StylesComeFromTheTableNotTheName) {
    using K = ZelkSuiteCommandKind;
    using S = ZelkSuiteCommandExecutionStyle;
    const std::vector<std::pair<K, S>> cases = {
        {K::vitoSmartOffload, S::headlessFeature},    {K::vitoOpenDiskLab, S::openUI},
        {K::vitoToggleHUD, S::overlayOrMiniUI},       {K::daniStartThermalBenchmark, S::openUI},
        {K::aboStartTaskSession, S::overlayOrMiniUI}, {K::banuDoctor, S::headlessFeature},
        {K::emuOpenQuickSearch, S::overlayOrMiniUI},  {K::nevaNextTrack, S::headlessFeature},
    };
    for (const auto& [kind, style] : cases) {
        EXPECT_EQ(kind.executionStyle(), style) << kind.rawValue();
    }
}

} // namespace
} // namespace zelk
