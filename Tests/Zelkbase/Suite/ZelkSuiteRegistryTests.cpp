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

TEST(ZelkSuiteApp, ADesktopEntryNamedByTheBundleIdentifierCountsWhenADesktopWouldListIt) {
    const std::string visible = "[Desktop Entry]\nType=Application\nName=ZelkVito\nExec=zelkvito\n";
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> entries; // path below the home, text
        std::optional<std::string> found;                         // path below the home
    };
    const std::string user = ".local/share/applications/";
    const std::string system = "usr/share/applications/";
    const std::vector<Case> cases{
        {"no entry", {}, std::nullopt},
        {"a visible entry",
         {{user + "com.halvero.zelkvito.desktop", visible}},
         user + "com.halvero.zelkvito.desktop"},
        {"in a system folder",
         {{system + "com.halvero.zelkvito.desktop", visible}},
         system + "com.halvero.zelkvito.desktop"},
        // Its id is "com-halvero-zelkvito" and "kde/com.halvero.zelkvito.desktop" is
        // "kde-com.halvero.zelkvito".
        {"ids from sub-folders",
         {{user + "com/halvero/zelkvito.desktop", visible},
          {user + "kde/com.halvero.zelkvito.desktop", visible}},
         std::nullopt},
        {"id in another letter case",
         {{user + "com.halvero.ZelkVito.desktop", visible}},
         user + "com.halvero.ZelkVito.desktop"},
        {"Hidden", {{user + "com.halvero.zelkvito.desktop", visible + "Hidden=true\n"}}, std::nullopt},
        {"NoDisplay", {{user + "com.halvero.zelkvito.desktop", visible + "NoDisplay=true\n"}}, std::nullopt},
        {"TryExec missing",
         {{user + "com.halvero.zelkvito.desktop", visible + "TryExec=zelkvito-gone\n"}},
         std::nullopt},
        {"TryExec present",
         {{user + "com.halvero.zelkvito.desktop", visible + "TryExec=zelkvito\n"}},
         user + "com.halvero.zelkvito.desktop"},
        {"only on another desktop",
         {{user + "com.halvero.zelkvito.desktop", visible + "OnlyShowIn=KDE;\n"}},
         std::nullopt},
        {"not an application",
         {{user + "com.halvero.zelkvito.desktop",
           "[Desktop Entry]\nType=Link\nName=ZelkVito\nURL=https://x.test\n"}},
         std::nullopt},
        {"other ids",
         {{user + "zelkvito.desktop", visible}, {user + "com.halvero.zelkvito-helper.desktop", visible}},
         std::nullopt},
        // The user takes the system's entry off the list with a Hidden entry of the same id.
        {"hidden by the user",
         {{user + "com.halvero.zelkvito.desktop", visible + "Hidden=true\n"},
          {system + "com.halvero.zelkvito.desktop", visible}},
         std::nullopt},
        {"the user's first",
         {{user + "com.halvero.zelkvito.desktop", visible},
          {system + "com.halvero.zelkvito.desktop", visible}},
         user + "com.halvero.zelkvito.desktop"},
    };
    const ZelkSuiteApp vito = ZelkSuiteApp::zelkVito;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        ScopedEnv desktop("XDG_CURRENT_DESKTOP", std::nullopt);
        installTool(home.path() / "bin", "zelkvito");
        ScopedEnv path("PATH", (home.path() / "bin").string());
        for (const auto& [file, text] : c.entries) {
            writeTextFile(home.path() / file, text);
        }
        const auto expected = c.found ? std::optional<fs::path>(home.path() / *c.found) : std::nullopt;
        EXPECT_EQ(vito.desktopEntryPath(), expected);
        EXPECT_EQ(vito.installedURL(), expected);
        EXPECT_EQ(vito.isInstalled(), expected.has_value());
        EXPECT_FALSE(ZelkSuiteApp(ZelkSuiteApp::zelkDani).isInstalled());
    }
}

TEST(ZelkSuiteApp, ABundleIsPreferredToADesktopEntry) {
    TempHome home;
    const ZelkSuiteApp vito = ZelkSuiteApp::zelkVito;
    writeTextFile(home.dataHome() / "applications/com.halvero.zelkvito.desktop",
                  "[Desktop Entry]\nType=Application\nName=ZelkVito\nExec=zelkvito\n");
    makeBundle(vito);
    EXPECT_EQ(vito.installedURL(), vito.userBundlePath());
    EXPECT_EQ(vito.desktopEntryPath(), home.dataHome() / "applications/com.halvero.zelkvito.desktop");
}

TEST(ZelkSuiteApp, ADesktopEntrySiblingStartsByItsExecLineOrSaysWhyNot) {
    TempHome home;
    using Reason = ZelkSuiteAppError::Reason;
    const fs::path mark = home.path() / "started";
    ScopedEnv markEnv("ZELK_FAKE_SIBLING_MARK", mark.string());
    const fs::path program = installTool(home.path() / "bin", "zelkdani", "fake-sibling.sh");
    const fs::path entry = home.dataHome() / "applications/com.halvero.zelkdani.desktop";
    const auto writeEntry = [&](const std::string& lines) {
        writeTextFile(entry, "[Desktop Entry]\nType=Application\nName=ZelkDani\n" + lines);
    };
    const ZelkSuiteApp dani = ZelkSuiteApp::zelkDani;

    writeEntry("Exec=\"" + program.string() + "\" --hidden %U\n");
    ASSERT_TRUE(dani.launch());
    EXPECT_TRUE(waitUntil([&] { return fs::exists(mark); }));

    writeEntry("Exec=" + program.string() + " %z\n");
    auto failed = dani.openInstalled();
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().reason(), Reason::unusableDesktopEntry);
    EXPECT_EQ(failed.error().what(),
              "cannot start ZelkDani from " + entry.string() + ": Exec has an unknown field code %z");

    writeEntry("Exec=" + program.string() + "\nPath=" + (home.path() / "gone").string() + "\n");
    failed = dani.openInstalled();
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().reason(), Reason::launchFailed);

    writeEntry("Exec=" + program.string() + "\nNoDisplay=true\n");
    failed = dani.launch();
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().reason(), Reason::notInstalled);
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
