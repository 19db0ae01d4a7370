#include "ZelkoraCore/Doctor/LauncherPipelineDoctorEngine.hpp"

#include <filesystem>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"

namespace zelkora {
namespace {

using Severity = LaunchDoctorSeverity;

TextExpansionSnippet snippet(std::string trigger, bool enabled = true) {
    return {*zelk::crypto::Uuid::random(), std::move(trigger), "T", "X", 0, enabled};
}

WebSearchShortcut web(std::string urlTemplate) {
    return {*zelk::crypto::Uuid::random(), "k", "Web", std::move(urlTemplate)};
}

LaunchDoctorCheck checkWith(Severity status) {
    return {"id", "Title", status, "d", std::nullopt, std::nullopt};
}

TEST(LauncherPipelineDoctor, SummaryScoresAndLabelsTheChecks) {
    struct Case {
        std::vector<Severity> statuses;
        Severity overall;
        std::int64_t score;
        std::string text;
    };
    const auto P = Severity::pass, W = Severity::warning, F = Severity::fail;
    const std::vector<Case> cases = {
        {{P, P, P, P}, P, 100, "Healthy (100/100) \u00b7 4 passed, 0 warning(s), 0 failed."},
        {{P, W, P, P}, W, 90, "Warning (90/100) \u00b7 3 passed, 1 warning(s), 0 failed."},
        {{F, P, P, P}, F, 70, "Critical (70/100) \u00b7 3 passed, 0 warning(s), 1 failed."},
        {{F, W, F, P}, F, 30, "Critical (30/100) \u00b7 1 passed, 1 warning(s), 2 failed."},
        {{F, F, F, F}, F, 0, "Critical (0/100) \u00b7 0 passed, 0 warning(s), 4 failed."},
    };
    for (const auto& c : cases) {
        std::vector<LaunchDoctorCheck> checks;
        for (const auto status : c.statuses) {
            checks.push_back(checkWith(status));
        }
        const auto summary = LauncherPipelineDoctorEngine::summarize(checks);
        EXPECT_EQ(summary.overall, c.overall) << c.text;
        EXPECT_EQ(summary.score, c.score) << c.text;
        EXPECT_EQ(summary.text, c.text);
    }
}

TEST(LauncherPipelineDoctor, StoreCheckWarnsAboutTriggersAndSchemesInOrder) {
    struct Case {
        const char* name;
        std::vector<TextExpansionSnippet> snippets;
        std::vector<WebSearchShortcut> webs;
        std::string detail; // empty: the check passes
    };
    const std::vector<Case> cases = {
        {"disabled snippets count in the pass detail, their empty triggers do not warn",
         {snippet(";a"), snippet("", false)},
         {web("HTTPS://example.org/{query}")},
         ""},
        {"ftp template",
         {},
         {web("ftp://example.org/{query}")},
         "Store configuration warnings: 1 web shortcut(s) missing http(s):// scheme."},
        {"triggers differing in case and blanks",
         {snippet(";Sig"), snippet("  ;sig\n")},
         {},
         "Store configuration warnings: 1 duplicate snippet trigger(s)."},
        {"three alike are two duplicates, blank is empty not duplicate",
         {snippet(";x"), snippet(";X"), snippet(" ;x"), snippet("   "), snippet("")},
         {},
         "Store configuration warnings: 2 enabled snippet(s) with empty trigger; 2 duplicate snippet "
         "trigger(s)."},
        {"all three in order",
         {snippet(" "), snippet(";d"), snippet(";D")},
         {web("example.org")},
         "Store configuration warnings: 1 enabled snippet(s) with empty trigger; 1 duplicate snippet "
         "trigger(s); 1 web "
         "shortcut(s) missing http(s):// scheme."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LaunchPersistedState state{LaunchConfig{}, c.snippets, c.webs, {}};
        state.frecency.emplace("app:x", FrecencyRecord{1, {}});
        const auto check =
            LauncherPipelineDoctorEngine::evaluateLaunchState(state, "/state/launch-state.json");
        EXPECT_EQ(check.id, "launch-store");
        EXPECT_EQ(check.technicalDetails, "file=/state/launch-state.json");
        if (c.detail.empty()) {
            EXPECT_EQ(check.status, Severity::pass);
            EXPECT_EQ(check.detail, "2 snippet(s), 1 web shortcut(s), 1 frecency record(s) valid.");
            EXPECT_EQ(check.remediation, std::nullopt);
        } else {
            EXPECT_EQ(check.status, Severity::warning);
            EXPECT_EQ(check.detail, c.detail);
            EXPECT_EQ(check.remediation,
                      "Review snippet triggers and web search URLs in Zelkora Preferences.");
        }
    }
}

TEST(LauncherPipelineDoctor, AppIndexFailsOnlyWithoutApplications) {
    const std::vector<IndexedApplication> apps = {
        IndexedApplication("ZelkVito", "com.halvero.zelkvito", "/a", "1", true),
        IndexedApplication("Calc", "org.calc", "/b", "2", false)};
    const auto pass = LauncherPipelineDoctorEngine::evaluateAppIndex(apps, std::span(apps).first(1), 4);
    EXPECT_EQ(pass.status, Severity::pass);
    EXPECT_EQ(pass.detail, "Indexed 2 app(s) (1 Halvero Suite apps, 4 bus commands).");
    EXPECT_EQ(pass.technicalDetails, "apps=2 suite=1 actions=4");

    const auto fail = LauncherPipelineDoctorEngine::evaluateAppIndex({}, {}, 0);
    EXPECT_EQ(fail.status, Severity::fail);
    EXPECT_EQ(fail.detail, "AppIndexerService found 0 macOS applications.");
    EXPECT_EQ(fail.remediation, "Verify read access to /Applications and ~/Applications.");
    EXPECT_EQ(fail.technicalDetails, std::nullopt);
}

TEST(LauncherPipelineDoctor, EngineSelfTestPassesWithTheRealEngines) {
    const auto check = LauncherPipelineDoctorEngine::checkCommandEngines();
    EXPECT_EQ(check.status, Severity::pass) << check.detail;
    EXPECT_EQ(check.technicalDetails, "calc=22 expander=ok");
}

TEST(LauncherPipelineDoctor, AccessibilityAlwaysPassesAndSaysWhichMode) {
    const auto granted = LauncherPipelineDoctorEngine::checkPassiveAccessibility(true);
    const auto headless = LauncherPipelineDoctorEngine::checkPassiveAccessibility(false);
    EXPECT_EQ(granted.status, Severity::pass);
    EXPECT_EQ(headless.status, Severity::pass);
    EXPECT_EQ(granted.technicalDetails, "axTrusted=true");
    EXPECT_EQ(headless.technicalDetails, "axTrusted=false");
    EXPECT_EQ(headless.detail,
              "Running in headless/standard mode (grant Accessibility in System Settings to enable "
              "global keystroke text expansion).");
}

TEST(LauncherPipelineDoctor, RunOnAnEmptyMachineIsCriticalAndWritesTheDefaults) {
    zelk::testing::TempHome home;
    zelk::testing::ScopedEnv noDisplay("DISPLAY", std::nullopt);
    const LaunchStore store;
    ASSERT_FALSE(std::filesystem::exists(store.stateFileURL()));
    const auto report = LauncherPipelineDoctorEngine::run(store);
    EXPECT_TRUE(std::filesystem::exists(store.stateFileURL()));
    EXPECT_EQ(report.overallStatus, Severity::fail);
    EXPECT_EQ(report.healthScore, 70);
    EXPECT_EQ(report.summary, "Critical (70/100) \u00b7 3 passed, 0 warning(s), 1 failed.");
    EXPECT_EQ(report.snippetCount, 6);
    ASSERT_EQ(report.checks.size(), 4u);
    const std::vector<std::string> ids = {report.checks[0].id, report.checks[1].id, report.checks[2].id,
                                          report.checks[3].id};
    EXPECT_EQ(ids, (std::vector<std::string>{"app-index", "launch-store", "command-engines",
                                             "accessibility-status"}));
    EXPECT_EQ(report.failedCount(), 1);
    EXPECT_EQ(report.passedCount(), 3);
}

TEST(LauncherPipelineDoctor, RunCountsDesktopEntriesAndFamilyApps) {
    zelk::testing::TempHome home;
    zelk::testing::writeTextFile(home.dataHome() / "applications/org.example.Calc.desktop",
                                 "[Desktop Entry]\nType=Application\nName=Calc\nExec=calc\n");
    zelk::testing::writeTextFile(home.dataHome() / "applications/com.halvero.zelkturi.desktop",
                                 "[Desktop Entry]\nType=Application\nName=ZelkTuri\nExec=zelkturi\n");
    const auto report = LauncherPipelineDoctorEngine::run(LaunchStore());
    EXPECT_EQ(report.indexedAppCount, 2);
    EXPECT_EQ(report.suiteAppCount, 1);
    EXPECT_EQ(report.checks[0].technicalDetails, "apps=2 suite=1 actions=3");
    EXPECT_EQ(report.overallStatus, Severity::pass) << report.summary;
}

// The defaults in use for a state file that cannot be decoded must not look healthy.
TEST(LauncherPipelineDoctor, AnUnusableStateFileFailsTheStoreCheckWithTheReason) {
    zelk::testing::TempHome home;
    zelk::testing::writeTextFile(home.dataHome() / "applications/org.example.Calc.desktop",
                                 "[Desktop Entry]\nType=Application\nName=Calc\nExec=calc\n");
    const LaunchStore store;
    LaunchPersistedState state = LaunchStore::defaultState();
    state.frecency["app:calc"] = FrecencyRecord{2, std::chrono::system_clock::now()};
    std::string text = LaunchStore::encodeBackupJSON(state);
    text.replace(text.find("\"count\" : 2"), 11, "\"count\" : 1.5");
    zelk::testing::writeTextFile(store.stateFileURL(), text);

    const auto report = LauncherPipelineDoctorEngine::run(store);
    ASSERT_EQ(report.checks.size(), 4u);
    const auto& check = report.checks[1];
    EXPECT_EQ(check.id, "launch-store");
    EXPECT_EQ(check.status, Severity::fail);
    EXPECT_EQ(check.detail, "The launcher state file cannot be used: " + store.stateFileURL().string() +
                                ": key \"count\" must be an integer. The defaults are in use; the file is kept "
                                "as it is.");
    EXPECT_EQ(check.remediation, "Repair or remove " + store.stateFileURL().string() + ", or import a backup.");
    EXPECT_EQ(report.overallStatus, Severity::fail);
    EXPECT_EQ(report.summary, "Critical (70/100) \u00b7 3 passed, 0 warning(s), 1 failed.");
    EXPECT_EQ(zelk::testing::readTextFile(store.stateFileURL()), text);
}

TEST(LauncherPipelineDoctor, ReportCodingLeavesOutAbsentOptionalsAndRoundTrips) {
    LaunchDoctorReport report{Severity::warning, 90, "Warning", 2, 1, 6, {}, {}};
    report.checks.push_back({"a", "A", Severity::warning, "d", "fix it", std::nullopt});
    report.checks.push_back({"b", "B", Severity::pass, "d", std::nullopt, "k=v"});
    report.checkedAt = std::chrono::sys_days{std::chrono::year{2026} / 12 / 20} + std::chrono::hours{14};
    const auto encoded = report.toJson();
    EXPECT_FALSE(encoded["checks"][0].contains("technicalDetails"));
    EXPECT_FALSE(encoded["checks"][1].contains("remediation"));
    EXPECT_EQ(encoded["checkedAt"], "2026-12-20T14:00:00Z");
    EXPECT_EQ(LaunchDoctorReport::fromJson(encoded), report);
    auto damaged = encoded;
    damaged["checks"][0]["status"] = "Warning";
    EXPECT_THROW(LaunchDoctorReport::fromJson(damaged), zelk::json::DecodeError);
}

} // namespace
} // namespace zelkora
