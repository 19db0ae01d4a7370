#include "ZelkoraCore/SystemCommands/SystemCommandService.hpp"

#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "ZelkPlatform/Base/UserDefaults.hpp"

namespace zelkora {
namespace {

using zelk::ZelkLanguage;
using zelk::platform::InterfaceAddress;
using zelk::platform::RecordingSystemTools;
using zelk::platform::ToolError;
using zelk::platform::ToolResult;
using Argv = std::vector<std::string>;
using Request = RecordingSystemTools::Request;

ToolResult exited(int code, std::string out = {}) {
    return {code, std::move(out), {}};
}

struct ToolCase {
    const char* name;
    SystemCommandKind kind;
    // The answer per command line; lines not listed exit with 0 and print nothing.
    std::vector<std::pair<Argv, std::expected<ToolResult, ToolError>>> answers;
    std::vector<Argv> expectedRuns;
    SystemCommandOutcome expected;
};

const Argv xset{"xset", "dpms", "force", "off"};
const Argv loginctl{"loginctl", "lock-session"};
const Argv screensaver{"xdg-screensaver", "lock"};
const Argv getScheme{"gsettings", "get", "org.gnome.desktop.interface", "color-scheme"};
const Argv getHidden{"gsettings", "get", "org.gtk.Settings.FileChooser", "show-hidden"};
Argv setScheme(std::string v) {
    return {"gsettings", "set", "org.gnome.desktop.interface", "color-scheme", v};
}
Argv setHidden(std::string v) {
    return {"gsettings", "set", "org.gtk.Settings.FileChooser", "show-hidden", v};
}

const ToolError missing{ToolError::Kind::notFound, "cannot find the tool on PATH"};
const ToolError refused{ToolError::Kind::failed, "exited with code 1"};
const ToolError tooSlow{ToolError::Kind::timedOut, "did not finish"};
const ToolError cannotStart{ToolError::Kind::launchFailed, "cannot start /usr/bin/xset: Permission denied"};

TEST(SystemCommandService, ToolCommandsRunTheDesktopToolsAndReportTheirOwnOutcome) {
    const std::vector<ToolCase> cases = {
        {"sleep", SystemCommandKind::sleepDisplay, {}, {xset}, {true, "Display put to sleep"}},
        {"sleep refused",
         SystemCommandKind::sleepDisplay,
         {{xset, exited(1)}},
         {xset},
         {false, "Could not sleep display"}},
        {"sleep timed out",
         SystemCommandKind::sleepDisplay,
         {{xset, std::unexpected(tooSlow)}},
         {xset},
         {false, "Could not sleep display"}},
        {"sleep cannot start",
         SystemCommandKind::sleepDisplay,
         {{xset, std::unexpected(cannotStart)}},
         {xset},
         {false, cannotStart.description()}},
        {"lock", SystemCommandKind::lockScreen, {}, {loginctl}, {true, "Screen locked"}},
        {"lock falls back to the screensaver",
         SystemCommandKind::lockScreen,
         {{loginctl, exited(1)}},
         {loginctl, screensaver},
         {true, "Screen locked"}},
        // A lock that fails must say so, not report a display that went dark.
        {"lock fails",
         SystemCommandKind::lockScreen,
         {{loginctl, std::unexpected(missing)}, {screensaver, exited(4)}},
         {loginctl, screensaver},
         {false, "Could not lock screen"}},
        {"dark on",
         SystemCommandKind::toggleDarkMode,
         {{getScheme, exited(0, "'default'\n")}},
         {getScheme, setScheme("prefer-dark")},
         {true, "Toggled Dark Mode"}},
        {"dark off",
         SystemCommandKind::toggleDarkMode,
         {{getScheme, exited(0, "'prefer-dark'\n")}},
         {getScheme, setScheme("default")},
         {true, "Toggled Dark Mode"}},
        {"dark unreadable",
         SystemCommandKind::toggleDarkMode,
         {{getScheme, std::unexpected(refused)}},
         {getScheme},
         {false, "Grant Automation/Accessibility to toggle Dark Mode"}},
        {"dark write refused",
         SystemCommandKind::toggleDarkMode,
         {{getScheme, exited(0, "'default'")}, {setScheme("prefer-dark"), exited(1)}},
         {getScheme, setScheme("prefer-dark")},
         {false, "Grant Automation/Accessibility to toggle Dark Mode"}},
        {"hidden never written",
         SystemCommandKind::toggleHiddenFiles,
         {{getHidden, std::unexpected(refused)}},
         {getHidden, setHidden("true")},
         {true, "Hidden files turned ON in the file manager"}},
        {"hidden shown",
         SystemCommandKind::toggleHiddenFiles,
         {{getHidden, exited(0, "  TRUE\n")}},
         {getHidden, setHidden("false")},
         {true, "Hidden files turned OFF in the file manager"}},
        {"hidden write refused",
         SystemCommandKind::toggleHiddenFiles,
         {{getHidden, exited(0, "false\n")}, {setHidden("true"), exited(1)}},
         {getHidden, setHidden("true")},
         {false, "Could not toggle hidden files"}},
        {"hidden without gsettings",
         SystemCommandKind::toggleHiddenFiles,
         {{getHidden, std::unexpected(missing)}},
         {getHidden},
         {false, "Could not toggle hidden files"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSystemTools tools;
        tools.onRun = [&](const Argv& argv) -> std::expected<ToolResult, ToolError> {
            for (const auto& [line, answer] : c.answers) {
                if (line == argv) {
                    return answer;
                }
            }
            return exited(0);
        };
        EXPECT_EQ(SystemCommandService::execute(c.kind, ZelkLanguage::en, tools), c.expected);
        EXPECT_EQ(tools.runs(), c.expectedRuns);
        for (const auto& request : tools.requests) {
            EXPECT_EQ(request.limit, std::chrono::seconds(10));
        }
    }
}

TEST(SystemCommandService, TrashOutcomeFollowsTheEmptying) {
    RecordingSystemTools tools;
    EXPECT_EQ(SystemCommandService::execute(SystemCommandKind::emptyTrash, ZelkLanguage::tr, tools),
              (SystemCommandOutcome{true, "Çöp Sepeti boşaltıldı"}));
    tools.trashFails = true;
    EXPECT_EQ(SystemCommandService::execute(SystemCommandKind::emptyTrash, ZelkLanguage::en, tools),
              (SystemCommandOutcome{false, "Failed to empty Trash"}));
}

InterfaceAddress up(std::string name, std::string address) {
    return {std::move(name), std::move(address), true, true, false};
}

TEST(SystemCommandService, LocalAddressPrefersTheDefaultRouteAndSkipsUnusableOnes) {
    struct Case {
        const char* name;
        std::optional<std::vector<InterfaceAddress>> addresses;
        std::optional<std::string> route;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"enumeration fails", std::nullopt, "eth0", std::nullopt},
        {"link-local only", std::vector{up("eth0", "169.254.3.4"), up("wlan0", "169.254.9.9")}, "eth0",
         std::nullopt},
        {"default route listed later wins",
         std::vector{up("docker0", "172.17.0.1"), up("wlan0", "192.168.1.20")}, "wlan0", "192.168.1.20"},
        {"later address of the route interface replaces the earlier",
         std::vector{up("wlan0", "10.0.0.5"), up("wlan0", "10.0.0.6")}, "wlan0", "10.0.0.6"},
        {"first other address without a route", std::vector{up("eth1", "10.1.1.1"), up("eth2", "10.2.2.2")},
         std::nullopt, "10.1.1.1"},
        {"down, not running and loopback are skipped",
         std::vector{InterfaceAddress{"eth0", "10.0.0.1", false, true, false},
                     InterfaceAddress{"eth1", "10.0.0.2", true, false, false},
                     InterfaceAddress{"lo", "127.0.0.1", true, true, true}, up("eth2", "10.0.0.3")},
         "eth0", "10.0.0.3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSystemTools tools;
        tools.addresses = c.addresses;
        tools.defaultRoute = c.route;
        EXPECT_EQ(SystemCommandService::detectLocalIPv4Address(tools), c.expected);
    }
}

TEST(SystemCommandService, CopyLocalIPCopiesOnlyAnAddressItFound) {
    RecordingSystemTools tools;
    tools.addresses = std::vector{up("eth0", "169.254.1.1")};
    EXPECT_EQ(SystemCommandService::execute(SystemCommandKind::copyLocalIP, ZelkLanguage::en, tools),
              (SystemCommandOutcome{false, "No active local IPv4 address found"}));
    EXPECT_TRUE(tools.requests.empty()) << "the clipboard stays untouched";

    tools.addresses = std::vector{up("eth0", "192.168.0.7")};
    EXPECT_EQ(SystemCommandService::execute(SystemCommandKind::copyLocalIP, ZelkLanguage::tr, tools),
              (SystemCommandOutcome{true, "Yerel IP Kopyalandı: 192.168.0.7"}));
    EXPECT_EQ(tools.requests, (std::vector<Request>{{Request::Kind::copyText, {"192.168.0.7"}, {}}}));

    tools.clipboardFails = true;
    EXPECT_FALSE(
        SystemCommandService::execute(SystemCommandKind::copyLocalIP, ZelkLanguage::en, tools).success);
}

TEST(SystemCommandService, FolderCommandsOpenExistingFoldersAndReportFailedOpens) {
    zelk::testing::TempHome home;
    RecordingSystemTools tools;
    EXPECT_EQ(SystemCommandService::execute(SystemCommandKind::openDownloads, ZelkLanguage::en, tools),
              (SystemCommandOutcome{false, "Folder not found"}));
    EXPECT_TRUE(tools.requests.empty());

    std::filesystem::create_directories(home.path() / "Downloads");
    EXPECT_EQ(SystemCommandService::execute(SystemCommandKind::openDownloads, ZelkLanguage::en, tools),
              (SystemCommandOutcome{true, "Opened Downloads"}));
    ASSERT_EQ(tools.requests.size(), 1u);
    EXPECT_EQ(tools.requests[0].kind, Request::Kind::open);
    EXPECT_EQ(tools.requests[0].argv, Argv{(home.path() / "Downloads").string()});

    tools.openFailure = ToolError{ToolError::Kind::failed, "xdg-open exited with code 3"};
    std::filesystem::create_directories(home.path() / "Desktop");
    EXPECT_EQ(SystemCommandService::execute(SystemCommandKind::openDesktop, ZelkLanguage::tr, tools),
              (SystemCommandOutcome{false, "Masaüstü açılamadı"}));
}

TEST(SystemCommandService, ScreenshotsFolderFallsBackToTheDesktopAndHonoursTheSetting) {
    zelk::testing::TempHome home;
    std::filesystem::create_directories(home.path() / "Desktop");
    RecordingSystemTools tools;
    EXPECT_EQ(SystemCommandService::execute(SystemCommandKind::openScreenshots, ZelkLanguage::en, tools),
              (SystemCommandOutcome{true, "Opened Screenshots folder"}));
    std::filesystem::create_directories(home.path() / "Shots");
    zelk::platform::UserDefaults("com.apple.screencapture").set("location", "~/Shots");
    SystemCommandService::execute(SystemCommandKind::openScreenshots, ZelkLanguage::en, tools);
    ASSERT_EQ(tools.requests.size(), 2u);
    EXPECT_EQ(tools.requests[0].argv, Argv{(home.path() / "Desktop").string()});
    EXPECT_EQ(tools.requests[1].argv, Argv{(home.path() / "Shots").string()});
}

TEST(SystemCommandService, WorkspaceRevealNamesTheFolderInTheCallersLanguage) {
    zelk::testing::TempHome home;
    RecordingSystemTools tools;
    std::filesystem::create_directories(home.path() / "Applications");
    std::filesystem::create_directories(home.path() / "develop/Halvero");
    EXPECT_EQ(
        SystemCommandService::execute(SystemCommandKind::revealQuorraWorkspace, ZelkLanguage::tr, tools),
        (SystemCommandOutcome{true, "Halvero gösterildi"}));
    EXPECT_EQ(tools.requests.at(0).argv, Argv{(home.path() / "develop/Halvero").string()});
    std::filesystem::remove_all(home.path() / "develop");
    EXPECT_EQ(
        SystemCommandService::execute(SystemCommandKind::revealQuorraWorkspace, ZelkLanguage::en, tools),
        (SystemCommandOutcome{true, "Revealed Applications"}));
}

TEST(SystemCommandService, SettingsPanesStartTheSettingsProgramOrFailClearly) {
    RecordingSystemTools tools;
    EXPECT_EQ(
        SystemCommandService::execute(SystemCommandKind::openAccessibilitySettings, ZelkLanguage::en, tools),
        (SystemCommandOutcome{true, "Opened Accessibility Settings"}));
    EXPECT_EQ(tools.requests.at(0),
              (Request{Request::Kind::launch, {"gnome-control-center", "universal-access"}, {}}));
    tools.installedTools = std::set<std::string>{"xdg-open"};
    EXPECT_EQ(SystemCommandService::execute(SystemCommandKind::openPrivacySettings, ZelkLanguage::en, tools),
              (SystemCommandOutcome{false, "Could not open Privacy & Security Settings"}));
}

TEST(SystemCommandService, AsyncRunsToolsOffTheCallingThreadAndTheClipboardOnTheMainExecutor) {
    RecordingSystemTools tools;
    std::thread::id toolThread;
    tools.onRun = [&](const Argv&) -> std::expected<ToolResult, ToolError> {
        toolThread = std::this_thread::get_id();
        return exited(0);
    };
    tools.addresses = std::vector{up("eth0", "10.9.8.7")};
    auto slept = SystemCommandService::executeAsync(SystemCommandKind::sleepDisplay, ZelkLanguage::en, tools);
    EXPECT_TRUE(slept.get().success);
    EXPECT_NE(toolThread, std::this_thread::get_id());
    // The process-wide executor of a program without a GUI runs inline, on this thread.
    auto copied = SystemCommandService::executeAsync(SystemCommandKind::copyLocalIP, ZelkLanguage::en, tools);
    EXPECT_TRUE(copied.isReady());
    EXPECT_EQ(copied.get().message, "Copied Local IP: 10.9.8.7");
}

TEST(SystemCommandService, WebSearchOpensTheResolvedAddressOnly) {
    RecordingSystemTools tools;
    const WebSearchShortcut appended{*zelk::crypto::Uuid::random(), "s", "Search", "https://example.org/?q="};
    EXPECT_TRUE(SystemCommandService::openWebSearch(appended, "  a b ", tools));
    EXPECT_EQ(tools.requests.at(0).argv, Argv{"https://example.org/?q=a%20b"});

    const WebSearchShortcut broken{*zelk::crypto::Uuid::random(), "b", "Broken", "not a url {query}"};
    EXPECT_FALSE(SystemCommandService::openWebSearch(broken, "x", tools));
    EXPECT_EQ(tools.requests.size(), 1u);

    tools.openFailure = ToolError{ToolError::Kind::failed, "no handler"};
    EXPECT_FALSE(SystemCommandService::openWebSearch(appended, "x", tools));
}

} // namespace
} // namespace zelkora
