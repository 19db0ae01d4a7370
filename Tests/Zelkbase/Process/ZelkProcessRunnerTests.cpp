#include <atomic>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "Zelkbase/Localization/ZelkLanguage.hpp"
#include "Zelkbase/Process/ZelkBinaryLocator.hpp"
#include "Zelkbase/Process/ZelkProcessError.hpp"
#include "Zelkbase/Process/ZelkProcessRunner.hpp"
#include "Zelkbase/Suite/SuiteTestSupport.hpp"

namespace zelk {
namespace {

namespace fs = std::filesystem;
using namespace zelk::testing;
using namespace zelk::testing::suite;

const fs::path kShell = "/bin/sh";

ZelkProcessResult sh(const std::string& script, bool captureFullStdout = true,
                     const std::shared_ptr<ZelkProcessCancellation>& token = nullptr,
                     const ZelkProcessRunner::OutputHandler& onOutput = {},
                     const std::optional<std::map<std::string, std::string>>& environment = std::nullopt) {
    return ZelkProcessRunner::run(kShell, {.arguments = {"-c", script},
                                           .environment = environment,
                                           .captureFullStdout = captureFullStdout,
                                           .cancellation = token,
                                           .onOutput = onOutput});
}

bool processExists(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

TEST(ZelkProcessRunner, CapturesOutputAndExitStatus) {
    const auto result = sh("printf out; printf err >&2; exit 3");
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.stdout, "out");
    EXPECT_EQ(result.stderr, "err");
    // A child ended by a signal reports the signal's number.
    EXPECT_EQ(sh("kill -TERM $$").exitCode, SIGTERM);
}

TEST(ZelkProcessRunner, KeepsOnlyTheTailOfBoundedStreams) {
    // 100000 bytes of standard error: the digits make the kept window checkable.
    const std::string writeErr = "i=0; while [ $i -lt 10000 ]; do printf '%09d\\n' $i; i=$((i+1)); done >&2";
    const auto err = sh(writeErr);
    ASSERT_EQ(err.stderr.size(), ZelkProcessRunner::tailLimit);
    EXPECT_TRUE(err.stderr.ends_with("000009999\n"));
    EXPECT_EQ(err.stderr.substr(err.stderr.size() - 20), "000009998\n000009999\n");

    const std::string writeOut = "head -c 40000 /dev/zero | tr '\\0' x; printf END";
    const auto bounded = sh(writeOut, false);
    EXPECT_EQ(bounded.stdout.size(), ZelkProcessRunner::tailLimit);
    EXPECT_TRUE(bounded.stdout.ends_with("xEND"));
    const auto full = sh(writeOut, true);
    EXPECT_EQ(full.stdout.size(), 40003u);
}

TEST(ZelkProcessRunner, MegabytesOnBothStreamsKeepOnlyTheTails) {
    const auto result = sh(
        "head -c 4000000 /dev/zero | tr '\\0' o & head -c 4000000 /dev/zero | tr '\\0' e >&2; wait", false);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.stdout, std::string(ZelkProcessRunner::tailLimit, 'o'));
    EXPECT_EQ(result.stderr, std::string(ZelkProcessRunner::tailLimit, 'e'));
}

TEST(ZelkProcessRunner, WholeStandardOutputStopsGrowingAtItsCeiling) {
    // 17 MiB of output, then a marker: the whole capture keeps the newest 16 MiB, marker included.
    const auto result = sh("head -c 17825792 /dev/zero | tr '\\0' w; printf END", true);
    EXPECT_EQ(result.exitCode, 0);
    ASSERT_EQ(result.stdout.size(), ZelkProcessRunner::fullStdoutLimit);
    EXPECT_TRUE(result.stdout.ends_with("wEND"));
}

TEST(ZelkProcessRunner, TailBoundaryIsExact) {
    const auto exact = sh("head -c 32768 /dev/zero | tr '\\0' a >&2");
    EXPECT_EQ(exact.stderr.size(), 32768u);
    const auto oneMore = sh("printf b >&2; head -c 32768 /dev/zero | tr '\\0' a >&2");
    EXPECT_EQ(oneMore.stderr.size(), 32768u);
    EXPECT_EQ(oneMore.stderr.find('b'), std::string::npos);
}

TEST(ZelkProcessRunner, ChildReadsEndOfFileAndSeesMergedEnvironment) {
    EXPECT_EQ(sh("cat; echo done").stdout, "done\n");
    ScopedEnv keep("ZELK_RUNNER_KEEP", "kept");
    const auto result = sh("echo \"$PATH|$ZELK_RUNNER_KEEP\"", true, nullptr, {},
                           std::map<std::string, std::string>{{"PATH", "/nowhere"}});
    EXPECT_EQ(result.stdout, "/nowhere|kept\n");
}

TEST(ZelkProcessRunner, WorkingFolderAndLiveOutput) {
    TempHome home;
    std::mutex lock;
    std::string live;
    const auto result = ZelkProcessRunner::run(kShell, {.arguments = {"-c", "pwd; echo second"},
                                                        .workingDirectory = home.path(),
                                                        .captureFullStdout = true,
                                                        .onOutput = [&](std::string_view chunk) {
                                                            std::lock_guard guard(lock);
                                                            live += chunk;
                                                        }});
    const std::string expected = fs::canonical(home.path()).string() + "\nsecond\n";
    EXPECT_EQ(result.stdout, expected);
    EXPECT_EQ(live, expected);
}

TEST(ZelkProcessRunner, LaunchFailuresAreThePlatformsErrors) {
    EXPECT_THROW(ZelkProcessRunner::run("/nonexistent/tool", {}), std::system_error);
    TempHome home;
    const fs::path notExecutable = installTool(home.path(), "tool", "fake-tool.sh", false);
    EXPECT_THROW(ZelkProcessRunner::run(notExecutable, {}), std::system_error);
    EXPECT_THROW(ZelkProcessRunner::run(
                     kShell, {.arguments = {"-c", "true"}, .workingDirectory = home.path() / "missing"}),
                 std::system_error);
}

TEST(ZelkProcessRunner, CancelledTokenStartsNothing) {
    TempHome home;
    const fs::path mark = home.path() / "ran";
    const auto token = ZelkProcessCancellation::make();
    token->cancel();
    token->cancel(); // idempotent
    EXPECT_TRUE(token->isCancelled());
    try {
        sh("touch '" + mark.string() + "'", true, token);
        FAIL() << "a cancelled token must stop the run";
    } catch (const ZelkProcessError& error) {
        EXPECT_EQ(error.kind(), ZelkProcessError::cancelled);
    }
    EXPECT_FALSE(fs::exists(mark));
}

// Cancels once the child has printed its first line, so the cancel lands while it runs.
ZelkProcessError cancelAfterFirstOutput(const std::string& script, std::string* firstLine = nullptr) {
    const auto token = ZelkProcessCancellation::make();
    std::mutex lock;
    std::string seen;
    try {
        sh(script, true, token, [&](std::string_view chunk) {
            std::lock_guard guard(lock);
            seen += chunk;
            token->cancel();
        });
    } catch (const ZelkProcessError& error) {
        if (firstLine) {
            *firstLine = seen;
        }
        return error;
    }
    ADD_FAILURE() << "the run was not cancelled";
    return ZelkProcessError::makeCancelled();
}

TEST(ZelkProcessRunner, CancellingARunningChildTerminatesIt) {
    std::string pid;
    const auto error = cancelAfterFirstOutput("echo $$; exec sleep 30", &pid);
    EXPECT_EQ(error.kind(), ZelkProcessError::cancelled);
    ASSERT_FALSE(pid.empty());
    EXPECT_FALSE(processExists(std::stoi(pid)));
}

TEST(ZelkProcessRunner, ChildIgnoringTerminationIsKilledAfterTheGracePeriod) {
    std::string pid;
    const auto started = std::chrono::steady_clock::now();
    const auto error = cancelAfterFirstOutput("trap '' TERM; echo $$; while :; do sleep 1; done", &pid);
    EXPECT_EQ(error.kind(), ZelkProcessError::cancelled);
    EXPECT_GE(std::chrono::steady_clock::now() - started, ZelkProcessRunner::killGracePeriod);
    ASSERT_FALSE(pid.empty());
    EXPECT_FALSE(processExists(std::stoi(pid)));
}

TEST(ZelkProcessRunner, GrandchildHoldingThePipeDoesNotHangTheRun) {
    const auto result = sh("sleep 30 & echo $!");
    EXPECT_EQ(result.exitCode, 0);
    ASSERT_FALSE(result.stdout.empty());
    const pid_t grandchild = std::stoi(result.stdout);
    EXPECT_TRUE(processExists(grandchild)); // still holds the pipe; the run did not wait for it
    ::kill(grandchild, SIGKILL);
}

TEST(ZelkProcessRunner, TimeLimitStopsTheRun) {
    EXPECT_THROW(
        ZelkProcessRunner::runWithTimeLimit(kShell, {"-c", "exec sleep 30"}, std::chrono::milliseconds(200)),
        ZelkProcessError);
    const auto quick =
        ZelkProcessRunner::runWithTimeLimit(kShell, {"-c", "echo ok"}, std::chrono::seconds(30));
    EXPECT_EQ(quick.stdout, "ok\n");
}

TEST(ZelkProcessRunner, ToolRunnerMapsOutcomes) {
    using Kind = platform::ToolError::Kind;
    const auto runner = ZelkProcessRunner::makeToolRunner();
    const auto ok = runner(kShell, {"-c", "echo hi"}, std::chrono::milliseconds(5000));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->standardOutput, "hi\n");
    const auto failed = runner(kShell, {"-c", "echo broken >&2; exit 4"}, std::chrono::milliseconds(5000));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind(), Kind::failed);
    EXPECT_EQ(failed.error().description(), "sh: broken");
    const auto slow = runner(kShell, {"-c", "exec sleep 30"}, std::chrono::milliseconds(100));
    ASSERT_FALSE(slow);
    EXPECT_EQ(slow.error().kind(), Kind::timedOut);
    const auto missing = runner("/nonexistent/tool", {}, std::chrono::milliseconds(100));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind(), Kind::launchFailed);
}

TEST(ZelkProcessResult, InvalidUtf8IsRepairedInTheTexts) {
    const ZelkProcessResult result{0, std::string("ok\xff"), std::string("\xc3")};
    EXPECT_EQ(result.stdoutString(), "ok\xEF\xBF\xBD");
    EXPECT_EQ(result.stderrString(), "\xEF\xBF\xBD");
}

TEST(ZelkProcessError, DescriptionsInBothLanguages) {
    const ZelkLanguage en = ZelkLanguage::en;
    const ZelkLanguage tr = ZelkLanguage::tr;
    EXPECT_EQ(ZelkProcessError::makeNonZeroExit(3, " \n\t\n").description(tr), "Process exited with code 3.");
    EXPECT_EQ(ZelkProcessError::makeNonZeroExit(3, "  disk full \n").description(tr), "disk full");
    EXPECT_EQ(ZelkProcessError::makeBinaryNotFound("zelkvito").description(tr),
              "Gerekli 'zelkvito' aracı bulunamadı.");
    EXPECT_EQ(ZelkProcessError::makeBinaryNotFound("zelkvito").description(en),
              "Required executable 'zelkvito' was not found.");
    EXPECT_EQ(ZelkProcessError::makeCancelled().description(tr), "İşlem iptal edildi.");
    EXPECT_STREQ(ZelkProcessError::makeCancelled().what(), "Operation cancelled.");
}

TEST(ZelkBinaryLocator, SearchOrder) {
    TempHome home;
    const fs::path resources = home.path() / "Resources";
    const fs::path extra = home.path() / "extra";
    EXPECT_EQ(ZelkBinaryLocator::locate("sh", std::nullopt, {}), fs::path("/usr/bin/sh"));
    const fs::path extraSh = installTool(extra, "sh");
    EXPECT_EQ(ZelkBinaryLocator::locate("sh", resources, {extra.string()}), extraSh);
    const fs::path plainSh = installTool(resources, "sh");
    EXPECT_EQ(ZelkBinaryLocator::locate("sh", resources, {extra.string()}), plainSh);
    const fs::path binSh = installTool(resources / "bin", "sh");
    EXPECT_EQ(ZelkBinaryLocator::locate("sh", resources, {extra.string()}), binSh);
    installTool(extra, "only-here", "fake-tool.sh", false);
    EXPECT_FALSE(ZelkBinaryLocator::locate("only-here", std::nullopt, {extra.string()}));
}

TEST(ZelkBinaryLocator, PathPiecesThatAreRelativeOrEmptyAreSkipped) {
    TempHome home;
    const fs::path absolute = home.path() / "abs";
    const fs::path tool = installTool(absolute, "zelk-locator-probe");
    installTool(home.path() / "rel", "zelk-locator-probe");
    const fs::path previous = fs::current_path();
    fs::current_path(home.path());
    {
        ScopedEnv path("PATH", "rel::" + absolute.string());
        EXPECT_EQ(ZelkBinaryLocator::locate("zelk-locator-probe", std::nullopt, {}), tool);
        ScopedEnv onlyRelative("PATH", "rel:.:");
        EXPECT_FALSE(ZelkBinaryLocator::locate("zelk-locator-probe", std::nullopt, {}));
    }
    fs::current_path(previous);
}

} // namespace
} // namespace zelk
