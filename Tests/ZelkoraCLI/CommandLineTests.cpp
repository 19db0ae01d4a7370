#include "ZelkoraCLI/ZelkoraCLI.hpp"

#include <functional>
#include <sstream>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "CliTestSupport.hpp"
#include "ZelkoraCore/Store/LaunchStore.hpp"

namespace zelkora {
namespace {

namespace fs = std::filesystem;
using clitest::CliHome;
using clitest::CliRun;
using Words = std::vector<std::string>;

CliRun cli(const Words& arguments) {
    std::ostringstream out;
    std::ostringstream err;
    const int code = ZelkoraCLI::main(arguments, out, err);
    return {code, out.str(), err.str()};
}

std::string joinedLines(const std::vector<std::string>& lines) {
    std::string result;
    for (const auto& line : lines) {
        result += line + "\n";
    }
    return result;
}

TEST(ZelkoraCLI, EmptyLinesAndHelpWordsPrintTheUsageAsPlainText) {
    CliHome home;
    for (const Words& words : std::vector<Words>{
             {}, {"--json"}, {"--json", "--suite-only"}, {"help", "--json"}, {"-h"}, {"--help"}}) {
        const auto run = cli(words);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, clitest::usageText);
        EXPECT_EQ(run.err, "");
    }
}

TEST(ZelkoraCLI, FailuresCarryTheirMessageInEitherMode) {
    CliHome home;
    struct Case {
        Words words;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"calc"}, "Usage: zelkora calc <expression> [--json]"},
        {{"eval", "  ", "\t"}, "Usage: zelkora calc <expression> [--json]"},
        {{"calc", "  blorp", "zz "}, "Could not evaluate expression: blorp zz"},
        {{"export"}, "Usage: zelkora export <output.json> [--json]"},
        {{"export", ""}, "Usage: zelkora export <output.json> [--json]"},
        {{"Calc", "1+1"}, "Unknown command: Calc. Run 'zelkora --help' for usage."},
        {{"SNIPPETS"}, "Unknown command: SNIPPETS. Run 'zelkora --help' for usage."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const auto text = cli(c.words);
        EXPECT_EQ(text.exitCode, 1);
        EXPECT_EQ(text.out, "");
        EXPECT_EQ(text.err, "Error: " + c.message + "\n");

        Words withFlag = c.words;
        withFlag.insert(withFlag.begin() + 1, "--json");
        const auto json = cli(withFlag);
        EXPECT_EQ(json.exitCode, 1);
        EXPECT_EQ(json.err, "");
        EXPECT_EQ(json.json(),
                  (zelk::json::Value{{"error", c.message}, {"ok", false}, {"summary", c.message}}));
    }
}

TEST(ZelkoraCLI, BrokenUtf8FromTheCommandLineIsRepairedNotDropped) {
    CliHome home;
    const auto failed = cli({"calc", "\xff\xfe", "--json"});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.json()["error"], "Could not evaluate expression: \uFFFD\uFFFD");

    const auto expanded = cli({"snippets", "--expand", "caf\xe9", "--json"});
    EXPECT_EQ(expanded.exitCode, 0);
    EXPECT_EQ(expanded.json()["expanded"], "caf\uFFFD");
    EXPECT_EQ(expanded.json()["input"], "caf\uFFFD");
}

TEST(ZelkoraCLI, SnippetExpansionTakesTheWordsAfterTheFirstExpandFlag) {
    CliHome home;
    home.installState("launch-state-overlapping.json");
    struct Case {
        Words words;
        std::string expected;
    };
    const std::vector<Case> cases = {
        // Longer triggers win over the shorter ones they contain, whole words only for word triggers.
        {{"snippets", "--expand", "x;signature", "and", ";sig"}, "xLONG and short\n"},
        {{"snippets", "stray", "--expand", "abc", "ab", "--json", "cab"}, ""},
        {{"snippets", "--expand", "  spaced  ", "--expand"}, "  spaced   --expand\n"},
        {{"snippets", "--expand", "", "", "x"}, "  x\n"},
    };
    for (const auto& c : cases) {
        const auto run = cli(c.words);
        EXPECT_EQ(run.exitCode, 0);
        if (c.expected.empty()) {
            EXPECT_EQ(run.json(), (zelk::json::Value{{"expanded", "Y X cab"},
                                                     {"input", "abc ab cab"},
                                                     {"matchedCount", 2},
                                                     {"ok", true},
                                                     {"summary", "Expanded 2 snippet(s)"}}));
        } else {
            EXPECT_EQ(run.out, c.expected);
        }
    }
    // A trailing flag with nothing after it lists instead.
    EXPECT_EQ(cli({"snippets", "--expand"}).out, cli({"snippets"}).out);
}

TEST(ZelkoraCLI, SnippetListShowsEverySnippetInStoredOrder) {
    CliHome home;
    home.installState("launch-state-overlapping.json");
    EXPECT_EQ(
        cli({"snippets"}).out,
        joinedLines({"[ON] ;sig \u2014 Short signature (2 uses)",
                     "[ON] ;signature \u2014 Long signature (0 uses)", "[ON] ab \u2014 Word ab (0 uses)",
                     "[ON] abc \u2014 Word abc (0 uses)", "[OFF] ;off \u2014 Switched off (7 uses)"}));
    const auto json = cli({"--json", "snippets"}).json();
    EXPECT_EQ(json["count"], 5);
    EXPECT_EQ(json["summary"], "5 text expander snippet(s)");
    EXPECT_EQ(json["snippets"][4], (zelk::json::Value{{"enabled", false},
                                                      {"template", "never"},
                                                      {"title", "Switched off"},
                                                      {"trigger", ";off"},
                                                      {"usageCount", 7}}));
}

TEST(ZelkoraCLI, DamagedStateFileGivesTheDefaultsAndIsNotOverwritten) {
    CliHome home;
    fs::create_directories(home.stateFile().parent_path());
    zelk::testing::writeTextFile(home.stateFile(), "{\"config\": broken");
    const auto run = cli({"snippets", "--json"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.json()["count"], 6);
    EXPECT_EQ(run.err, "Warning: The launcher state file cannot be used: " + home.stateFile().string() +
                           ": not valid JSON: parse error at line 1, column 12: syntax error while parsing value - "
                           "invalid literal; last read: '\"config\": b'. Using the default state; the file is "
                           "kept as it is.\n");
    EXPECT_EQ(zelk::testing::readTextFile(home.stateFile()), "{\"config\": broken");
}

TEST(ZelkoraCLI, ExportWritesTheStateDocumentWhereverItIsSent) {
    CliHome home;
    const auto text = cli({"export", "~/backups/deep/zelkora.json"});
    const fs::path target = home.home().path() / "backups/deep/zelkora.json";
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(text.out, "Exported Zelkora backup (6 snippets, 6 web shortcuts) -> " + target.string() + "\n");
    // A backup is byte for byte the state file of the same state.
    EXPECT_EQ(zelk::testing::readTextFile(target), zelk::testing::readTextFile(home.stateFile()));

    const fs::path previous = fs::current_path();
    fs::current_path(home.home().path());
    const auto json = cli({"export", "--json", "relative/out.json"});
    fs::current_path(previous);
    EXPECT_EQ(json.exitCode, 0);
    const fs::path relative = home.home().path() / "relative/out.json";
    EXPECT_TRUE(fs::exists(relative));
    EXPECT_EQ(json.json()["path"], relative.string());
    EXPECT_EQ(json.json()["summary"], "Exported Zelkora backup to out.json");
    EXPECT_NE(json.out.find("\\/relative\\/out.json"), std::string::npos)
        << "slashes are escaped: " << json.out;
}

TEST(ZelkoraCLI, ExportToAnUnusablePathFailsWithTheCause) {
    CliHome home;
    const fs::path blocker = zelk::testing::writeTextFile(home.home().path() / "file.txt", "x");
    for (const fs::path& target : {blocker / "out.json", home.home().path()}) {
        const auto run = cli({"export", target.string()});
        EXPECT_EQ(run.exitCode, 1) << target;
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with("Error: Export failed: ")) << run.err;
        EXPECT_GT(run.err.size(), std::string("Error: Export failed: \n").size()) << "the cause is named";
    }
    EXPECT_EQ(zelk::testing::readTextFile(blocker), "x");
}

mode_t modeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// A row per kind of target: what is not a file is refused and left as it was; a link is followed
// to the file it names, which keeps its mode; a new backup is private whatever the umask.
TEST(ZelkoraCLI, ExportRefusesWhatIsNotAFileAndFollowsLinks) {
    CliHome home;
    const fs::path dir = home.home().path();
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directories(dir / "folder");
    fs::create_symlink("/dev/null", dir / "null");
    struct Case {
        const char* name;
        const char* reason;
        std::function<bool()> untouched;
    };
    const std::vector<Case> refused = {
        {"fifo", "not a regular file but a FIFO", [&] { return fs::is_fifo(dir / "fifo"); }},
        {"folder", "not a regular file but a directory", [&] { return fs::is_empty(dir / "folder"); }},
        {"null", "not a regular file but a device",
         [&] { return fs::is_symlink(dir / "null") && fs::is_character_file("/dev/null"); }},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        const auto run = cli({"export", (dir / c.name).string()});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.starts_with("Error: Export failed: ")) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        EXPECT_TRUE(c.untouched());
    }

    const mode_t previousMask = ::umask(022);
    const auto fresh = cli({"export", (dir / "fresh.json").string()});
    ::umask(previousMask);
    EXPECT_EQ(fresh.exitCode, 0) << fresh.err;
    EXPECT_EQ(modeOf(dir / "fresh.json"), 0600u);

    const fs::path real = zelk::testing::writeTextFile(dir / "sync/zelkora.json", "old backup");
    fs::permissions(real, fs::perms(0640));
    fs::create_symlink(real, dir / "linked.json");
    const auto linked = cli({"export", (dir / "linked.json").string()});
    EXPECT_EQ(linked.exitCode, 0) << linked.err;
    EXPECT_TRUE(fs::is_symlink(dir / "linked.json"));
    EXPECT_EQ(zelk::testing::readTextFile(real), zelk::testing::readTextFile(home.stateFile()));
    EXPECT_EQ(modeOf(real), 0640u);
}

// Snippets come from the state file, which a backup may have filled: their texts cannot drive the
// terminal either. An expansion keeps its line breaks, being the text the user asked for.
TEST(ZelkoraCLI, SnippetTextsAreShownEscapedInTextMode) {
    CliHome home;
    LaunchPersistedState state = LaunchStore::defaultState();
    state.snippets.resize(1);
    state.snippets[0].trigger = ";x\x1b[2J";
    state.snippets[0].title = "Title\nforged line\u009b";
    state.snippets[0].templateText = "red\x1b[31m\nsecond\tcolumn\r";
    ASSERT_TRUE(LaunchStore().save(state));
    EXPECT_EQ(cli({"snippets"}).out,
              "[ON] ;x\\x1b[2J \u2014 Title\\nforged line\\u009b (0 uses)\n");
    EXPECT_EQ(cli({"snippets", "--expand", ";x\x1b[2J"}).out, "red\\x1b[31m\nsecond\tcolumn\\r\n");
    EXPECT_EQ(cli({"snippets", "--json"}).json()["snippets"][0]["title"], "Title\nforged line\u009b");
}

// Text mode escapes only what can drive the terminal or reorder a line; joiners, non-joiners,
// variation selectors and soft hyphens are parts of emoji and words and are printed as they are.
TEST(ZelkoraCLI, TextModePrintsOrdinaryTextAsItIsAndEscapesControls) {
    CliHome home;
    struct Row {
        std::string input;
        std::string shown;
    };
    const std::vector<Row> rows{
        {"I \u2764\ufe0f it", "I \u2764\ufe0f it"}, // emoji and variation selector
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467",
         "\U0001F468\u200D\U0001F469\u200D\U0001F467"}, // ZWJ family
        {"\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645",
         "\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645"}, // a ZWNJ word
        {"co\u00ADoperate", "co\u00ADoperate"},               // soft hyphen
        {"red\x1b[31m", "red\\x1b[31m"},
        {"Safe \u202Eexe.txt", "Safe \\u202eexe.txt"}, // right-to-left override
        {"\u2067abc\u2069", "\\u2067abc\\u2069"},      // right-to-left isolate
        {"bell\x07 del\x7f c1\u0085", "bell\\x07 del\\x7f c1\\u0085"},
    };
    for (const Row& row : rows) {
        const auto expanded = cli({"snippets", "--expand", row.input});
        EXPECT_EQ(expanded.out, row.shown + "\n") << row.input;
        EXPECT_EQ(cli({"snippets", "--expand", row.input, "--json"}).json()["expanded"], row.input);
    }
}

// A decoded answer that holds lines is shown as lines, as an expansion is; its other controls
// stay escaped.
TEST(ZelkoraCLI, CalcPrintsTheAnswersLineBreaksAndTabs) {
    CliHome home;
    EXPECT_EQ(cli({"calc", "unb64 YQpiCWM="}).out, "a\nb\tc\n  Base64 Decode (5 bytes UTF-8)\n");
    EXPECT_EQ(cli({"calc", "unurl %E2%9D%A4%EF%B8%8F%0D%1B"}).out,
              "\u2764\ufe0f\\r\\x1b\n  URL Percent-Decode\n");
    EXPECT_EQ(cli({"calc", "unb64 YQpiCWM=", "--json"}).json()["answer"], "a\nb\tc");
}

// A typed trigger is expanded whatever its template's size; a cascade that stops at the bound is
// named on standard error and in the JSON document, and the text is still printed.
TEST(ZelkoraCLI, SnippetExpansionReportsACascadeStoppedAtTheBound) {
    CliHome home;
    LaunchPersistedState state = LaunchStore::defaultState();
    const std::string big(70000, 'y');
    state.snippets.resize(3);
    state.snippets[0].trigger = ";big";
    state.snippets[0].templateText = big;
    state.snippets[1].trigger = ";a";
    state.snippets[1].templateText = ";b";
    state.snippets[2].trigger = ";b";
    state.snippets[2].templateText = big;
    ASSERT_TRUE(LaunchStore().save(state));

    const auto whole = cli({"snippets", "--expand", ";big"});
    EXPECT_EQ(whole.exitCode, 0);
    EXPECT_EQ(whole.out, big + "\n");
    EXPECT_EQ(whole.err, "");
    const auto wholeJson = cli({"snippets", "--expand", ";big", "--json"}).json();
    EXPECT_EQ(wholeJson["matchedCount"], 1);
    EXPECT_FALSE(wholeJson.contains("stoppedAtResultBound"));

    const auto stopped = cli({"snippets", "--expand", ";a"});
    EXPECT_EQ(stopped.exitCode, 0);
    EXPECT_EQ(stopped.out, ";b\n");
    EXPECT_NE(stopped.err.find("Warning: the expansion stopped at 64 KiB"), std::string::npos) << stopped.err;
    const auto stoppedJson = cli({"snippets", "--expand", ";a", "--json"});
    EXPECT_EQ(stoppedJson.json()["stoppedAtResultBound"], true);
    EXPECT_EQ(stoppedJson.json()["matchedCount"], 1);
    EXPECT_NE(stoppedJson.err.find("Warning"), std::string::npos);
}

TEST(ZelkoraCLI, AppsRankByNameThenBundleIdentifierAndFilterTheFamily) {
    CliHome home;
    home.installFixtureApps();
    const auto all = cli({"apps", "--json"}).json();
    std::vector<std::string> names;
    for (const auto& app : all["apps"]) {
        names.push_back(app["name"].get<std::string>());
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"ZelkTuri", "ZelkVito", "Calendar", "Orbit Mail", "Text Editor"}));
    EXPECT_EQ(all["count"], 5);
    EXPECT_EQ(all["query"], "");

    // No name holds a dot, so only a bundle identifier can match this query.
    const auto byBundle = cli({"apps", "orbit.mail"});
    EXPECT_EQ(byBundle.out, "[macOS] Orbit Mail (v5.1) \u2014 " +
                                (home.home().path() / "Applications/Tools/Orbit Mail.app").string() + "\n");

    const auto family = cli({"--suite-only", "apps", "zelk", "--json"}).json();
    EXPECT_EQ(family["count"], 2);
    EXPECT_EQ(family["query"], "zelk");
    for (const auto& app : family["apps"]) {
        EXPECT_EQ(app["isQuorraApp"], true);
    }
}

TEST(ZelkoraCLI, AppsWithoutFamilyAppsListNothingForTheFamilyFilter) {
    CliHome home;
    EXPECT_EQ(cli({"apps", "--suite-only"}).out, "");
    EXPECT_EQ(cli({"apps", "--suite-only", "--json"}).json(),
              (zelk::json::Value{{"apps", zelk::json::Value::array()},
                                 {"count", 0},
                                 {"ok", true},
                                 {"query", ""},
                                 {"summary", "Found 0 application(s)"}}));
}

TEST(ZelkoraCLI, VersionComesFromTheInfoPlistInTheProgramsDataFolder) {
    zelk::testing::TempHome home;
    const fs::path program = home.path() / "prefix/bin/zelkora-cli";
    EXPECT_EQ(ZelkoraCLI::resolveBundleVersion(program),
              std::make_pair(std::string("1.4.0"), std::string("111")));
    fs::create_directories(program.parent_path());
    // An Info.plist beside bin/ (where older builds wrote it) is not the program's.
    fs::copy_file(clitest::fixture("plists/version-only.plist"), home.path() / "prefix/Info.plist");
    EXPECT_EQ(ZelkoraCLI::resolveBundleVersion(program),
              std::make_pair(std::string("1.4.0"), std::string("111")));
    fs::create_directories(home.path() / "prefix/share/zelkora");
    fs::copy_file(clitest::fixture("plists/version-only.plist"), home.path() / "prefix/share/zelkora/Info.plist");
    // A build number that is not text falls back on its own.
    EXPECT_EQ(ZelkoraCLI::resolveBundleVersion(program),
              std::make_pair(std::string("9.8.7"), std::string("111")));
    zelk::testing::writeTextFile(home.path() / "prefix/share/zelkora/Info.plist",
                                 "<plist><dict><key>CFBundleVersion</key>");
    EXPECT_EQ(ZelkoraCLI::resolveBundleVersion(program),
              std::make_pair(std::string("1.4.0"), std::string("111")));
}

} // namespace
} // namespace zelkora
