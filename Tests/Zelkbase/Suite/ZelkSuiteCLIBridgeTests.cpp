#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "Zelkbase/Suite/SuiteTestSupport.hpp"
#include "Zelkbase/Suite/ZelkSuiteCLIBridge.hpp"

namespace zelk {
namespace {

namespace fs = std::filesystem;
using namespace zelk::testing;
using namespace zelk::testing::suite;
using K = ZelkSuiteCommandKind;
using A = ZelkSuiteApp;
using Args = std::vector<std::string>;
using Text = std::optional<std::string>;

ZelkSuiteCommandEnvelope envelope(K kind, std::optional<std::int32_t> pid = std::nullopt,
                                  Text name = std::nullopt, Text payload = std::nullopt) {
    return ZelkSuiteCommandEnvelope{*crypto::Uuid::random(),
                                    std::chrono::system_clock::now(),
                                    A::zelkMoro,
                                    A::zelkVito,
                                    kind,
                                    pid,
                                    std::move(name),
                                    std::move(payload)};
}

struct InvocationCase {
    K kind;
    std::optional<std::int32_t> pid;
    Text name;
    Text payload;
    std::optional<A> app; // nullopt: no invocation
    Args arguments;
};

TEST(ZelkSuiteCLIBridge, InvocationTable) {
    const std::vector<InvocationCase> cases = {
        {K::vitoSmartOffload, {}, {}, {}, A::zelkVito, {"offload", "--mode", "gentle", "--json"}},
        {K::vitoFreezePID, 1, {}, {}, {}, {}},
        {K::vitoFreezePID, {}, "Safari", {}, {}, {}},
        {K::vitoFreezePID,
         4242,
         "  Safari \n",
         {},
         A::zelkVito,
         {"freeze", "4242", "--json", "--name", "Safari"}},
        {K::moroProcessTree, 0, "Xcode", "ignored", A::zelkMoro, {"kill-tree", "Xcode", "--json"}},
        {K::moroProcessTree, 77, "Xcode", {}, A::zelkMoro, {"kill-tree", "77", "--json"}},
        {K::moroProcessTree, {}, "   ", {}, {}, {}},
        {K::epoToggleShield, {}, {}, "  ON ", A::zelkEpo, {"shield", "on", "--json"}},
        {K::epoToggleShield, {}, {}, "Disabled", A::zelkEpo, {"shield", "off", "--json"}},
        {K::epoToggleShield, {}, {}, "maybe", A::zelkEpo, {"shield", "toggle", "--json"}},
        {K::epoToggleShield, {}, {}, {}, A::zelkEpo, {"shield", "toggle", "--json"}},
        {K::sumaSaveURL, {}, "Title", {}, A::zelkSuma, {"save", "--clipboard", "--json"}},
        {K::sumaSaveURL,
         {},
         "Title",
         "https://x.test",
         A::zelkSuma,
         {"save", "https://x.test", "--json", "--title", "Title"}},
        {K::piruRunWorkflow, {}, {}, {}, A::zelkPiru, {"run", "--json"}},
        {K::piruRunWorkflow, {}, "flow", "other", A::zelkPiru, {"run", "flow", "--json"}},
        {K::galuQuickSearch,
         {},
         "name",
         "query",
         A::zelkGalu,
         {"search", "query", "--limit", "25", "--json"}},
        {K::wabRunQuery,
         {},
         {},
         " /db.sqlite :: select 1 :: 2 ",
         A::zelkWab,
         {"query", "/db.sqlite", "select 1 :: 2", "--json"}},
        {K::wabRunQuery,
         {},
         {},
         R"({"file": " /a.db ", "query": "select 2"})",
         A::zelkWab,
         {"query", "/a.db", "select 2", "--json"}},
        {K::wabRunQuery,
         {},
         {},
         R"({"path": "/p.db", "file": "/f.db", "sql": "s", "query": "q"})",
         A::zelkWab,
         {"query", "/p.db", "s", "--json"}},
        {K::wabRunQuery, {}, "/n.db", "select 3", A::zelkWab, {"query", "/n.db", "select 3", "--json"}},
        {K::wabRunQuery, {}, {}, "select 3", {}, {}},
        {K::biroRunSQL, {}, {}, "/b.csv::select *", A::zelkBiro, {"sql", "/b.csv", "select *", "--json"}},
        {K::natuParkFolder, {}, {}, "/srv", A::zelkNatu, {"park", "/srv"}},
        {K::natuToggleTLS, {}, {}, {}, A::zelkNatu, {"secure", "all"}},
        {K::baduStartMachine, {}, "vm1", "vm2", A::zelkBadu, {"start", "vm1", "--headless"}},
        {K::baduCreateSnapshot, {}, "vm1", "snap", A::zelkBadu, {"snapshot", "vm1", "snap"}},
        {K::baduCreateSnapshot, {}, {}, "snap", A::zelkBadu, {"snapshot", "snap"}},
        {K::drinRunPlan, {}, {}, {}, A::zelkDrin, {"run", "--all"}},
        {K::drinRunPlan, {}, "nightly", {}, A::zelkDrin, {"run", "nightly"}},
        {K::oguriScanSnapshots, {}, {}, {}, A::zelkOguri, {"snapshots", "/", "--json"}},
        {K::emuSwitchProfile, {}, {}, "work", A::zelkEmu, {"profile", "use", "work", "--json"}},
        {K::banuExportPDF, {}, {}, "/out.pdf", A::zelkBanu, {"export-pdf", "--json", "--out", "/out.pdf"}},
        {K::noraCompleteTask, {}, "task", {}, {}, {}},
        {K::nevaNextTrack, {}, {}, {}, {}, {}},
        {K::vitoOpenDiskLab, {}, {}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(ZelkSuiteCommandKind(c.kind).rawValue()));
        const auto got = ZelkSuiteCLIBridge::invocation(envelope(c.kind, c.pid, c.name, c.payload));
        if (!c.app) {
            EXPECT_FALSE(got);
            continue;
        }
        ASSERT_TRUE(got);
        EXPECT_EQ(got->targetApp, *c.app);
        EXPECT_EQ(got->arguments, c.arguments);
    }
}

TEST(ZelkSuiteCLIBridge, SixtyHeadlessKindsHaveACommandLineForm) {
    int withForm = 0;
    for (const ZelkSuiteCommandKind kind : ZelkSuiteCommandKind::allCases()) {
        // Every value a row may need is present, so only kinds without a form give nothing.
        const auto got =
            ZelkSuiteCLIBridge::invocation(envelope(kind, 4242, "name", R"({"path": "/p", "sql": "s"})"));
        if (got) {
            ++withForm;
            EXPECT_TRUE(kind.isHeadlessFeature()) << kind.rawValue();
        }
    }
    EXPECT_EQ(withForm, 60);
}

TEST(ZelkSuiteCLIBridge, SummaryRules) {
    struct Case {
        std::string out, err;
        std::int32_t code;
        std::string summary;
    };
    const std::vector<Case> cases = {
        {R"({"summary": "", "message": "Freed 2 GB"})", "", 0, "Freed 2 GB"},
        {R"({"summary": 3, "error": "boom"})", "", 1, "boom"},
        {"[1, 2, 3]", "", 0, "zelkmeru-cli: 3 item(s)"},
        {"first line", "", 2, "first line"},
        {"first line", "\n  \t\nerror line", 2, "error line"},
        {"  \t \r\n  second\u2028third", "", 0, "second"},
        {"one\u0085two", "", 0, "one"},
        {"\"just a string\"", "", 0, "\"just a string\""},
        {"", "", 0, "zelkmeru-cli completed."},
        {"", "", 3, "zelkmeru-cli exited with code 3."},
        {"", "", -1, "zelkmeru-cli exited with code -1."},
        // One line of at most 300 characters, however much the tool printed.
        {std::string(20 << 20, 'x'), "", 0, std::string(300, 'x')},
        {R"({"summary": "first\nsecond"})", "", 0, "first"},
        {"{\"message\": \"" + std::string(400, 'm') + "\"}", "", 0, std::string(300, 'm')},
        {"", std::string(301, 'e') + "\nrest", 1, std::string(300, 'e')},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZelkSuiteCLIBridge::extractSummary(c.out, c.err, "zelkmeru-cli", c.code), c.summary)
            << c.out;
    }
}

class ZelkSuiteCLIBridgeRun : public ::testing::Test {
  protected:
    TempHome home;
    fs::path log = home.path() / "tool-args";
    ScopedEnv logEnv{"ZELK_FAKE_TOOL_LOG", log.string()};
    fs::path tools = home.path() / "tools";
};

TEST_F(ZelkSuiteCLIBridgeRun, RunsTheFoundToolAndCondensesItsOutput) {
    installTool(tools, "zelkmeru-cli");
    const auto result = ZelkSuiteCLIBridge::runCLI(envelope(K::meruRefresh), {tools.string()}, 10).get();
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->succeeded);
    EXPECT_EQ(result->exitCode, 0);
    EXPECT_EQ(result->transport, ZelkSuiteCommandTransport::makeCli("zelkmeru-cli"));
    EXPECT_EQ(result->summary, "3 containers running");
    EXPECT_EQ(result->stdout, R"({"ok": true, "summary": "3 containers running"})");
    EXPECT_EQ(readTextFile(log), "status\n--json\n");
}

TEST_F(ZelkSuiteCLIBridgeRun, FailingToolKeepsItsStatusAndErrorLine) {
    ScopedEnv mode("ZELK_FAKE_TOOL_MODE", "fail");
    installTool(home.path() / ".local/bin", "zelkmeru");
    const auto result = ZelkSuiteCLIBridge::runCLI(envelope(K::meruRefresh), {}, 10).get();
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->succeeded);
    EXPECT_EQ(result->exitCode, 1);
    EXPECT_EQ(result->stdout, "partial output");
    EXPECT_EQ(result->stderr, "disk is full");
    EXPECT_EQ(result->summary, "disk is full");
}

TEST_F(ZelkSuiteCLIBridgeRun, NoInvocationOrNoToolGivesNothing) {
    installTool(tools, "zelkneva-cli");
    EXPECT_FALSE(ZelkSuiteCLIBridge::runCLI(envelope(K::nevaNextTrack), {tools.string()}, 10).get());
    EXPECT_FALSE(ZelkSuiteCLIBridge::runCLI(envelope(K::meruRefresh), {tools.string()}, 10).get());
    EXPECT_FALSE(fs::exists(log));
}

TEST_F(ZelkSuiteCLIBridgeRun, TimeLimitIsAtLeastOneSecondAndEndsTheTool) {
    ScopedEnv mode("ZELK_FAKE_TOOL_MODE", "slow");
    installTool(tools, "zelkmeru-cli");
    const auto started = std::chrono::steady_clock::now();
    const auto result = ZelkSuiteCLIBridge::runCLI(envelope(K::meruRefresh), {tools.string()}, 0.2).get();
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->exitCode, -1);
    EXPECT_FALSE(result->succeeded);
    EXPECT_EQ(result->stderr, "Operation cancelled.");
    EXPECT_EQ(result->summary, "Operation cancelled.");
    EXPECT_EQ(result->transport, ZelkSuiteCommandTransport::makeCli("zelkmeru-cli"));
}

// Values that begin with "-" are values: a search for "-foo", a login shell's process name
// "-bash", a number. The tool is started without a shell and gets each one as its own argument.
TEST_F(ZelkSuiteCLIBridgeRun, OptionLikeValuesReachTheToolUnchanged) {
    struct Case {
        ZelkSuiteCommandEnvelope envelope;
        std::string tool;
        std::string logged;
    };
    const std::vector<Case> cases{
        {envelope(K::galuQuickSearch, {}, {}, "-foo"), "zelkgalu-cli", "search\n-foo\n--limit\n25\n--json\n"},
        {envelope(K::moroProcessTree, {}, "-bash"), "zelkmoro-cli", "kill-tree\n-bash\n--json\n"},
        {envelope(K::epoSwitchProfile, {}, {}, "-5"), "zelkepo-cli", "profile\n-5\n--json\n"},
        {envelope(K::epoSwitchProfile, {}, {}, "$(touch x); `id` *"), "zelkepo-cli",
         "profile\n$(touch x); `id` *\n--json\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        installTool(tools, c.tool);
        const auto result = ZelkSuiteCLIBridge::runCLI(c.envelope, {tools.string()}, 10).get();
        ASSERT_TRUE(result);
        EXPECT_TRUE(result->succeeded);
        EXPECT_EQ(readTextFile(log), c.logged);
        fs::remove(log);
    }
}

// A wrapper whose own child outlives it must not leave that child behind when its time is up:
// the whole process group ends, also a grandchild that ignores the termination request.
TEST_F(ZelkSuiteCLIBridgeRun, TimeLimitEndsTheToolsGrandchildrenToo) {
    ScopedEnv mode("ZELK_FAKE_TOOL_MODE", "wrapper");
    ScopedEnv pidFile("ZELK_FAKE_TOOL_PIDS", (home.path() / "pids").string());
    installTool(tools, "zelkmeru-cli");
    const auto result = ZelkSuiteCLIBridge::runCLI(envelope(K::meruRefresh), {tools.string()}, 1).get();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->exitCode, -1);
    EXPECT_EQ(result->summary, "Operation cancelled.");
    const std::string pids = readTextFile(home.path() / "pids");
    std::istringstream lines(pids);
    int count = 0;
    for (std::string pid; std::getline(lines, pid); ++count) {
        EXPECT_TRUE(waitUntil([&] { return processEnded(std::stoi(pid)); }, std::chrono::seconds(5)))
            << "process " << pid << " of the tool is still running";
    }
    EXPECT_EQ(count, 2) << pids;
}

TEST_F(ZelkSuiteCLIBridgeRun, DestroyingTheOwningGroupStopsTheTool) {
    ScopedEnv mode("ZELK_FAKE_TOOL_MODE", "slow");
    installTool(tools, "zelkmeru-cli");
    std::future<std::optional<ZelkSuiteCommandResult>> pending;
    {
        platform::TaskGroup owner;
        pending = ZelkSuiteCLIBridge::runCLI(envelope(K::meruRefresh), {tools.string()}, 3600, owner);
        ASSERT_TRUE(waitUntil([&] { return fs::exists(log); })) << "the tool never started";
    }
    // The owner's end stopped the hour-long tool and awaited its run.
    ASSERT_EQ(pending.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    const auto result = pending.get();
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->succeeded);
    EXPECT_EQ(result->summary, "Operation cancelled.");
}

TEST_F(ZelkSuiteCLIBridgeRun, RawRunsAndMissingTool) {
    ScopedEnv mode("ZELK_FAKE_TOOL_MODE", "array");
    const auto missing = ZelkSuiteCLIBridge::runRawCLI(A::zelkHari, {"orphans"}, {tools.string()}, 10).get();
    EXPECT_EQ(missing.exitCode, 127);
    EXPECT_EQ(missing.stderr, "ZelkHari CLI binary not found.");
    EXPECT_EQ(missing.summary, "ZelkHari CLI is not installed.");
    EXPECT_EQ(missing.transport, ZelkSuiteCommandTransport::makeUnavailable());

    installTool(tools, "zelkhari");
    const auto ran =
        ZelkSuiteCLIBridge::runRawCLI(A::zelkHari, {"orphans", "-v"}, {tools.string()}, 10).get();
    EXPECT_EQ(ran.exitCode, 0);
    EXPECT_EQ(ran.summary, "zelkhari: 3 item(s)");
    EXPECT_EQ(readTextFile(log), "orphans\n-v\n");
}

TEST_F(ZelkSuiteCLIBridgeRun, ToolThatCannotStartGivesMinusOne) {
    const fs::path broken = tools / "zelkmeru-cli";
    writeTextFile(broken, "#!/nonexistent/interpreter\n");
    fs::permissions(broken, fs::perms(0755));
    const auto result = ZelkSuiteCLIBridge::runCLI(envelope(K::meruRefresh), {tools.string()}, 10).get();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->exitCode, -1);
    EXPECT_FALSE(result->stderr.empty());
    EXPECT_EQ(result->summary, result->stderr);
}

} // namespace
} // namespace zelk
