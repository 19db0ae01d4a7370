// The built program, run as a child process in a temporary home: what a script or a terminal sees.

#include <filesystem>
#include <fstream>
#include <functional>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "CliTestSupport.hpp"
#include "ZelkPlatform/Formats/PropertyList.hpp"
#include "Zelkbase/Process/ZelkProcessError.hpp"
#include "Zelkbase/Process/ZelkProcessRunner.hpp"
#include "Support/TestPaths.hpp"

namespace zelkora {
namespace {

namespace fs = std::filesystem;
using clitest::CliHome;
using clitest::CliRun;
using Words = std::vector<std::string>;

const fs::path program = fs::path(ZELK_BINARY_DIR) / "bin/zelkora-cli";

CliRun zelkora(const Words& arguments) {
    const auto result =
        zelk::ZelkProcessRunner::run(program, {.arguments = arguments, .captureFullStdout = true});
    return {result.exitCode, result.stdout, result.stderr};
}

TEST(ZelkoraCliProgram, VersionIsTheBuildsInfoPlist) {
    CliHome home;
    const auto info = zelk::platform::readPropertyList(fs::path(ZELK_BINARY_DIR) / "share/zelkora/Info.plist");
    ASSERT_TRUE(info) << "the build writes Info.plist into share/zelkora";
    const std::string version = (*info)["CFBundleShortVersionString"].get<std::string>();
    const std::string build = (*info)["CFBundleVersion"].get<std::string>();
    const std::string line = "zelkora v" + version + " (" + build + ")";
    for (const char* word : {"--version", "-v", "version"}) {
        EXPECT_EQ(zelkora({word}).out, line + "\n");
    }
    const auto json = zelkora({"--json", "version"});
    EXPECT_EQ(json.exitCode, 0);
    EXPECT_EQ(
        json.json(),
        (zelk::json::Value{
            {"app", "Zelkora"}, {"build", build}, {"ok", true}, {"summary", line}, {"version", version}}));
    EXPECT_NE(version, "1.4.0") << "the fallback version means the Info.plist was not found";

    // Started by name through PATH, or through a link elsewhere, it still finds its own Info.plist.
    const fs::path links = home.home().path() / "links/bin";
    fs::create_directories(links);
    fs::create_symlink(program, links / "zk");
    zelk::testing::ScopedEnv path("PATH", program.parent_path().string() + ":/usr/bin:/bin");
    for (const std::string& command :
         {std::string("zelkora-cli --version"), (links / "zk").string() + " -v"}) {
        const auto viaShell =
            zelk::ZelkProcessRunner::run("/bin/sh", {.arguments = {"-c", command}, .captureFullStdout = true});
        EXPECT_EQ(viaShell.stdout, line + "\n") << command;
    }
}

TEST(ZelkoraCliProgram, CalculatorAnswersInTextAndJsonWithFlagsAnywhere) {
    CliHome home;
    const auto json = zelkora({"--json", "calc", "2", "+", "2"});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    const auto answer = json.json();
    EXPECT_EQ(answer["answer"], "4");
    EXPECT_EQ(answer["rawCopyValue"], "4");
    EXPECT_EQ(answer["expression"], "2 + 2");
    EXPECT_EQ(answer["kind"], "math");
    EXPECT_EQ(answer["ok"], true);
    EXPECT_EQ(answer["summary"], "4 (" + answer["detail"].get<std::string>() + ")");

    const auto unitJson = zelkora({"eval", "5 km to mi", "--json"}).json();
    EXPECT_EQ(unitJson["kind"], "unit");
    const auto unitText = zelkora({"calc", "5", "km", "to", "mi"});
    EXPECT_EQ(unitText.exitCode, 0);
    const std::string detail = unitJson["detail"].get<std::string>();
    EXPECT_EQ(unitText.out,
              unitJson["answer"].get<std::string>() + "\n" + (detail.empty() ? "" : "  " + detail + "\n"));
}

TEST(ZelkoraCliProgram, FailuresGoToStandardErrorOrAsAJsonErrorWithExitCodeOne) {
    CliHome home;
    const auto text = zelkora({"calc", " "});
    EXPECT_EQ(text.exitCode, 1);
    EXPECT_EQ(text.out, "");
    EXPECT_EQ(text.err, "Error: Usage: zelkora calc <expression> [--json]\n");

    const auto unknown = zelkora({"Doctor", "--json"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_EQ(unknown.err, "");
    EXPECT_EQ(unknown.out,
              "{\"error\":\"Unknown command: Doctor. Run 'zelkora --help' for usage.\",\"ok\":false,"
              "\"summary\":\"Unknown command: Doctor. Run 'zelkora --help' for usage.\"}\n");

    const auto exportJson = zelkora({"export", "--json"});
    EXPECT_EQ(exportJson.exitCode, 1);
    EXPECT_EQ(exportJson.json()["error"], "Usage: zelkora export <output.json> [--json]");

    const fs::path blocker = zelk::testing::writeTextFile(home.home().path() / "blocker", "x");
    const auto exportFailed = zelkora({"export", (blocker / "backup.json").string()});
    EXPECT_EQ(exportFailed.exitCode, 1);
    EXPECT_TRUE(exportFailed.err.starts_with("Error: Export failed: ")) << exportFailed.err;

    const auto noAnswer = zelkora({"calc", "what", "is", "love"});
    EXPECT_EQ(noAnswer.exitCode, 1);
    EXPECT_EQ(noAnswer.err, "Error: Could not evaluate expression: what is love\n");

    const auto usage = zelkora({"--suite-only", "--json"});
    EXPECT_EQ(usage.exitCode, 0);
    EXPECT_EQ(usage.out, clitest::usageText);
}

TEST(ZelkoraCliProgram, AppsAndSuiteListTheFixtureApplications) {
    CliHome home;
    home.installFixtureApps();
    const fs::path apps = home.home().path() / "Applications";
    const auto text = zelkora({"apps"});
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_EQ(text.out.substr(0, text.out.find('\n')),
              "[Halvero] ZelkTuri (v2.3.0) \u2014 " + (apps / "ZelkTuri.app").string());
    EXPECT_NE(text.out.find("[macOS] Text Editor (v45.1) \u2014 "), std::string::npos) << text.out;

    const auto ranked = zelkora({"apps", "cal", "--json"}).json();
    ASSERT_FALSE(ranked["apps"].empty());
    EXPECT_EQ(ranked["apps"][0]["name"], "Calendar");
    EXPECT_EQ(ranked["apps"][0]["bundleID"], "com.example.calendar");
    EXPECT_EQ(ranked["query"], "cal");

    const auto suite = zelkora({"suite"});
    EXPECT_EQ(suite.exitCode, 0);
    EXPECT_EQ(suite.out, "Halvero Suite: 2 installed apps, 7 bus commands\n"
                         "  \u2022 ZelkTuri v2.3.0 (com.halvero.zelkturi)\n"
                         "  \u2022 ZelkVito v3.0 (com.halvero.zelkvito)\n");
    const auto suiteJson = zelkora({"suite", "--json"}).json();
    EXPECT_EQ(suiteJson["availableCommandCount"], 7);
    EXPECT_EQ(suiteJson["installedSuiteCount"], 2);
    EXPECT_EQ(suiteJson["commands"][0], (zelk::json::Value{{"id", "suite-cmd:zelkvito:vitoSmartOffload"},
                                                           {"targetApp", "ZelkVito"},
                                                           {"title", "ZelkVito: Smart RAM Offload"}}));
    EXPECT_EQ(suiteJson["apps"][0]["path"], (apps / "ZelkTuri.app").string());
    EXPECT_EQ(suiteJson["summary"], "Halvero Suite: 2 installed apps, 7 bus commands");
}

TEST(ZelkoraCliProgram, FirstRunWritesTheStateFileThatSnippetsAndExportRead) {
    CliHome home;
    ASSERT_FALSE(fs::exists(home.stateFile()));
    const auto list = zelkora({"snippets"});
    EXPECT_EQ(list.exitCode, 0);
    EXPECT_TRUE(fs::exists(home.stateFile()));
    EXPECT_EQ(list.out.substr(0, list.out.find('\n')), "[ON] ;date \u2014 Today's Date (0 uses)");

    const auto expanded = zelkora({"snippets", "--expand", "Status", ";shrug", "--json"}).json();
    EXPECT_EQ(expanded["expanded"], "Status \u00af\\_(\u30c4)_/\u00af");
    EXPECT_EQ(expanded["matchedCount"], 1);

    const fs::path backup = home.home().path() / "out/backup.json";
    const auto exported = zelkora({"export", backup.string(), "--json"});
    EXPECT_EQ(exported.exitCode, 0);
    EXPECT_EQ(exported.json(), (zelk::json::Value{{"frecencyEntries", 0},
                                                  {"ok", true},
                                                  {"path", backup.string()},
                                                  {"snippetCount", 6},
                                                  {"summary", "Exported Zelkora backup to backup.json"},
                                                  {"webSearchCount", 6}}));
    EXPECT_EQ(zelk::testing::readTextFile(backup), zelk::testing::readTextFile(home.stateFile()));
}

TEST(ZelkoraCliProgram, DoctorWarnsWithExitZeroAndFailsWithExitOne) {
    CliHome home;
    const auto failed = zelkora({"doctor"});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.out.starts_with(
        "Zelkora Doctor: Critical (70/100) \u00b7 3 passed, 0 warning(s), 1 failed.\n"))
        << failed.out;
    EXPECT_NE(
        failed.out.find("  [FAIL] Application & Suite Index: AppIndexerService found 0 macOS applications.\n"
                        "         -> Verify read access to /Applications and ~/Applications.\n"),
        std::string::npos)
        << failed.out;
    const auto failedJson = zelkora({"preflight", "--json"});
    EXPECT_EQ(failedJson.exitCode, 1);
    EXPECT_EQ(failedJson.json()["ok"], false);
    EXPECT_EQ(failedJson.json()["overallStatus"], "fail");

    home.installFixtureApps();
    home.installState("launch-state-overlapping.json");
    const auto warned = zelkora({"diagnose", "--json"});
    EXPECT_EQ(warned.exitCode, 0) << warned.out;
    const auto report = warned.json();
    EXPECT_EQ(report["ok"], true);
    EXPECT_EQ(report["overallStatus"], "warning");
    EXPECT_EQ(report["healthScore"], 90);
    EXPECT_EQ(report["indexedAppCount"], 5);
    EXPECT_EQ(report["suiteAppCount"], 2);
    EXPECT_EQ(report["snippetCount"], 5);
    EXPECT_EQ(report["checks"][1]["detail"],
              "Store configuration warnings: 1 web shortcut(s) missing http(s):// scheme.");
    EXPECT_EQ(report["checks"][3]["technicalDetails"], "axTrusted=false");
    EXPECT_FALSE(report["checks"][0].contains("remediation"));
    EXPECT_FALSE(report.contains("checkedAt"));
    EXPECT_TRUE(warned.out.starts_with("{\"checks\":[{\"detail\":")) << "sorted keys";

    const auto warnedText = zelkora({"doctor"});
    EXPECT_EQ(warnedText.exitCode, 0);
    EXPECT_NE(warnedText.out.find("  [WARN] Snippets & Web Shortcuts Store: Store configuration warnings: "),
              std::string::npos);
}

// With a time limit, for state files that once made the program wait for ever.
CliRun zelkoraWithin(const Words& arguments) {
    try {
        const auto result = zelk::ZelkProcessRunner::runWithTimeLimit(program, arguments, std::chrono::seconds(10));
        return {result.exitCode, result.stdout, result.stderr};
    } catch (const zelk::ZelkProcessError&) {
        ADD_FAILURE() << "zelkora-cli did not finish within 10 s";
        return {};
    }
}

// A row per shape of a state file that is there but unusable. As root, permission bits stop no
// read, so "unreadable" is a folder in the file's place or text that is not UTF-8. Every command
// that reads the state names the file and the reason on standard error; the doctor fails its
// store check, export refuses and writes nothing, and the file stays exactly as it was.
TEST(ZelkoraCliProgram, AnUnusableStateFileIsReportedByEveryCommandAndKept) {
    std::string wrongValue = zelk::testing::readTextFile(clitest::fixture("launch-state-overlapping.json"));
    const auto count = wrongValue.find("\"count\" : ");
    ASSERT_NE(count, std::string::npos);
    wrongValue.replace(count, wrongValue.find_first_of(",\n", count) - count, "\"count\" : 1.5");
    auto writing = [](std::string text) {
        return [text](const fs::path& file) { zelk::testing::writeTextFile(file, text); };
    };
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"wrong value", writing(wrongValue), "key \"count\" must be an integer"},
        {"nested 50,000", writing(std::string(50000, '[') + std::string(50000, ']')),
         "nested deeper than 1000 levels"},
        {"bad UTF-8", writing("{\"config\":\"caf\xe9\"}"), "not valid JSON"},
        {"FIFO", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "a FIFO"},
        {"link to /dev/zero", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }, "a device"},
        {"folder", [](const fs::path& file) { fs::create_directories(file); }, "a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CliHome home;
        home.installFixtureApps();
        const fs::path state = home.stateFile();
        fs::create_directories(state.parent_path());
        c.make(state);
        const bool regular = fs::is_regular_file(state);
        const std::string before = regular ? zelk::testing::readTextFile(state) : std::string();
        const std::string warning = "Warning: The launcher state file cannot be used: ";

        const auto snippets = zelkoraWithin({"snippets"});
        EXPECT_EQ(snippets.exitCode, 0);
        EXPECT_TRUE(snippets.err.starts_with(warning)) << snippets.err;
        EXPECT_NE(snippets.err.find(state.string()), std::string::npos) << snippets.err;
        EXPECT_NE(snippets.err.find(c.reason), std::string::npos) << snippets.err;
        EXPECT_NE(snippets.err.find("Using the default state; the file is kept as it is.\n"), std::string::npos);

        const auto doctor = zelkoraWithin({"doctor"});
        EXPECT_EQ(doctor.exitCode, 1) << doctor.out;
        EXPECT_TRUE(doctor.err.starts_with(warning)) << doctor.err;
        EXPECT_NE(doctor.out.find("  [FAIL] Snippets & Web Shortcuts Store: " + std::string("The launcher state file "
                                  "cannot be used: ")),
                  std::string::npos)
            << doctor.out;
        EXPECT_NE(doctor.out.find(c.reason), std::string::npos) << doctor.out;

        const fs::path backup = zelk::testing::writeTextFile(home.home().path() / "backup.json", "a good backup");
        const auto exported = zelkoraWithin({"export", backup.string(), "--json"});
        EXPECT_EQ(exported.exitCode, 1);
        EXPECT_TRUE(exported.err.starts_with(warning)) << exported.err;
        const auto error = zelk::json::parse(exported.out).value_or(zelk::json::Value::object());
        EXPECT_TRUE(error.value("error", "").starts_with("Export failed: The launcher state file cannot be used: "))
            << exported.out;
        EXPECT_EQ(zelk::testing::readTextFile(backup), "a good backup");

        EXPECT_EQ(fs::is_regular_file(state), regular);
        if (regular) {
            EXPECT_EQ(zelk::testing::readTextFile(state), before);
        }
    }
}

// A desktop entry's Name with a terminal escape and a line break, and a bundle folder whose name
// holds C1 and BEL characters, cannot drive the terminal or forge a line; JSON keeps them as they are.
TEST(ZelkoraCliProgram, ControlCharactersInListingsAreShownEscaped) {
    CliHome home;
    const fs::path entries = home.home().dataHome() / "applications";
    zelk::testing::writeTextFile(entries / "evil.desktop", "[Desktop Entry]\nType=Application\n"
                                                          "Name=Evil\x1b]0;owned\x07\\nFake line\n"
                                                          "Exec=evil\nX-AppVersion=1\x1b[2J\n");
    const fs::path bundle = home.home().path() / "Applications/Odd\xc2\x9b\x7f.app";
    zelk::testing::writeTextFile(bundle / "Contents/Info.plist",
                                 zelk::platform::xmlPropertyList(zelk::json::Value{
                                     {"CFBundleName", "Odd\tName"}, {"CFBundleIdentifier", "com.example.odd"}}));
    const auto text = zelkora({"apps"});
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_EQ(text.out.find('\x1b'), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find('\x07'), std::string::npos);
    EXPECT_EQ(text.out.find('\t'), std::string::npos);
    EXPECT_EQ(text.out.find("\xc2\x9b"), std::string::npos);
    EXPECT_NE(text.out.find("[macOS] Evil\\x1b]0;owned\\x07\\nFake line (v1\\x1b[2J) \u2014 " +
                            (entries / "evil.desktop").string() + "\n"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("Odd\\tName"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find((home.home().path() / "Applications").string() + "/Odd\\u009b\\x7f.app\n"),
              std::string::npos)
        << text.out;
    EXPECT_EQ(std::count(text.out.begin(), text.out.end(), '\n'), 2) << "one line per application";

    const auto json = zelkora({"apps", "evil", "--json"}).json();
    ASSERT_EQ(json["apps"].size(), 1u);
    EXPECT_EQ(json["apps"][0]["name"], "Evil\x1b]0;owned\x07\nFake line");
}

// Names with invisible format characters: a right-to-left override that would show
// "Safe exe.txt" as "Safe txt.exe", and zero-width characters inside "Firefox". Text mode shows
// the override as an escape and the zero-width characters as they are (they reorder nothing), the
// search finds the name by what it looks like, and JSON keeps it whole.
TEST(ZelkoraCliProgram, BidiControlsAreEscapedAndInvisibleCharactersIgnoredBySearch) {
    CliHome home;
    const fs::path entries = home.home().dataHome() / "applications";
    zelk::testing::writeTextFile(entries / "safe.desktop", "[Desktop Entry]\nType=Application\n"
                                                          "Name=Safe \u202Eexe.txt\u202C\nExec=safe\n");
    zelk::testing::writeTextFile(entries / "fox.desktop", "[Desktop Entry]\nType=Application\n"
                                                         "Name=Fi\u200Bre\u200Dfo\u2060x\nExec=fox\n");
    const auto text = zelkora({"apps"});
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_NE(text.out.find("Safe \\u202eexe.txt\\u202c (v"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Fi\u200Bre\u200Dfo\u2060x (v"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("\u202E"), std::string::npos);

    const auto found = zelkora({"apps", "firefox", "--json"}).json();
    ASSERT_EQ(found["apps"].size(), 1u);
    EXPECT_EQ(found["apps"][0]["name"], "Fi\u200Bre\u200Dfo\u2060x");
    EXPECT_EQ(zelkora({"apps", "safe exe", "--json"}).json()["apps"].size(), 1u);
}

} // namespace
} // namespace zelkora

namespace zelkora {
namespace {

// A result that never reached its reader must not look like a success to the script.
TEST(ZelkoraCliProgram, OutputThatCannotBeWrittenEndsWithExitCodeOne) {
    CliHome home;
    for (const char* redirect : {" > /dev/full", " >&-"}) {
        const auto result = zelk::ZelkProcessRunner::run(
            "/bin/sh",
            {.arguments = {"-c", "\"$0\" --version --json" + std::string(redirect), program.string()},
             .captureFullStdout = true});
        EXPECT_EQ(result.exitCode, 1) << redirect;
        EXPECT_EQ(result.stderr, "Error: cannot write to standard output\n") << redirect;
    }
}

} // namespace
} // namespace zelkora
