#include <filesystem>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "ZelkPlatform/Desktop/SystemTools.hpp"
#include "ZelkoraCore/SystemCommands/SystemCommandService.hpp"

namespace zelkora {
namespace {

namespace fs = std::filesystem;
using zelk::testing::writeTextFile;

TEST(DesktopSystemTools, EmptyingTheTrashRemovesEntriesButNeverFollowsLinks) {
    zelk::testing::TempHome home;
    const fs::path trash = home.dataHome() / "Trash";
    const fs::path keep = writeTextFile(home.path() / "precious/keep.txt", "keep");
    writeTextFile(trash / "files/report.txt", "old");
    writeTextFile(trash / "files/folder/deep/file.txt", "old");
    fs::create_directory_symlink(home.path() / "precious", trash / "files/link-to-precious");
    writeTextFile(trash / "info/report.txt.trashinfo", "[Trash Info]\n");
    writeTextFile(trash / "directorysizes", "4096 0 folder\n");

    ASSERT_TRUE(zelk::platform::emptyTrashDirectory(trash));
    EXPECT_TRUE(fs::is_empty(trash / "files"));
    EXPECT_TRUE(fs::is_empty(trash / "info"));
    EXPECT_FALSE(fs::exists(trash / "directorysizes"));
    EXPECT_EQ(zelk::testing::readTextFile(keep), "keep");

    EXPECT_TRUE(zelk::platform::emptyTrashDirectory(home.path() / "no-trash-here"));
}

TEST(DesktopSystemTools, EmptyingADamagedTrashFailsAndNamesTheCulprit) {
    zelk::testing::TempHome home;
    const fs::path trash = home.dataHome() / "Trash";
    // A plain file where the folder of trashed files belongs cannot be listed, not even by root.
    writeTextFile(trash / "files", "not a folder");
    const auto result = zelk::platform::emptyTrashDirectory(trash);
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().description().find((trash / "files").string()), std::string::npos) << result.error().description();
}

TEST(DesktopSystemTools, ATrashFolderThatIsALinkIsNotEmptiedThroughIt) {
    zelk::testing::TempHome home;
    const fs::path trash = home.dataHome() / "Trash";
    const fs::path keep = writeTextFile(home.path() / "precious/keep.txt", "keep");
    fs::create_directories(trash);
    fs::create_directory_symlink(home.path() / "precious", trash / "files");
    const auto result = zelk::platform::emptyTrashDirectory(trash);
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().description().find((trash / "files").string()), std::string::npos) << result.error().description();
    EXPECT_EQ(zelk::testing::readTextFile(keep), "keep");
}

TEST(DesktopSystemTools, DefaultRouteComesFromTheFirstUpDefaultEntry) {
    const std::string header =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    struct Case {
        const char* name;
        std::string table;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"default after a subnet route",
         header + "docker0\t000011AC\t00000000\t0001\t0\t0\t0\t0000FFFF\t0\t0\t0\n" +
             "wlp2s0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n",
         "wlp2s0"},
        {"a default route that is down",
         header + "eth0\t00000000\t0101A8C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n", std::nullopt},
        {"no routes", header, std::nullopt},
        {"damaged line", header + "eth0 00000000\n", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(zelk::platform::parseDefaultRouteInterface(c.table), c.expected);
    }
}

TEST(DesktopSystemTools, RealLocalAddressIsAnActiveInterfaceAddress) {
    auto& tools = SystemCommandService::desktopTools();
    const auto entries = tools.interfaceAddresses();
    ASSERT_TRUE(entries.has_value()) << "getifaddrs failed";
    const auto address = SystemCommandService::detectLocalIPv4Address();
    if (!address) {
        for (const auto& entry : *entries) {
            EXPECT_TRUE(!entry.isUp || !entry.isRunning || entry.isLoopback ||
                        entry.address.starts_with("169.254."))
                << entry.interfaceName << " " << entry.address << " was usable";
        }
        return;
    }
    const auto match = std::find_if(entries->begin(), entries->end(),
                                    [&](const auto& entry) { return entry.address == *address; });
    ASSERT_NE(match, entries->end());
    EXPECT_FALSE(match->isLoopback);
    EXPECT_TRUE(match->isUp && match->isRunning);
    EXPECT_FALSE(address->starts_with("169.254."));
}

// A stand-in tool on PATH proves that the command line reaches the real runner intact and that
// its exit status decides the outcome.
TEST(DesktopSystemTools, ToolsRunFromPathAndTheirExitStatusDecides) {
    zelk::testing::TempHome home;
    const fs::path bin = home.path() / "bin";
    const fs::path log = home.path() / "xset-args";
    writeTextFile(bin / "xset",
                  "#!/bin/sh\nprintf '%s|' \"$@\" > '" + log.string() + "'\nexit \"${XSET_EXIT:-0}\"\n");
    fs::permissions(bin / "xset", fs::perms::owner_all);
    zelk::testing::ScopedEnv path("PATH", bin.string() + ":/usr/bin:/bin");

    EXPECT_EQ(SystemCommandService::execute(SystemCommandKind::sleepDisplay, zelk::ZelkLanguage::en),
              (SystemCommandOutcome{true, "Display put to sleep"}));
    EXPECT_EQ(zelk::testing::readTextFile(log), "dpms|force|off|");
    {
        zelk::testing::ScopedEnv failing("XSET_EXIT", "2");
        EXPECT_EQ(SystemCommandService::execute(SystemCommandKind::sleepDisplay, zelk::ZelkLanguage::en),
                  (SystemCommandOutcome{false, "Could not sleep display"}));
    }
    zelk::testing::ScopedEnv empty("PATH", (home.path() / "nothing").string());
    EXPECT_EQ(SystemCommandService::execute(SystemCommandKind::sleepDisplay, zelk::ZelkLanguage::en),
              (SystemCommandOutcome{false, "Could not sleep display"}));
}

} // namespace
} // namespace zelkora

namespace zelkora {
namespace {

// The opener's own exit status decides the outcome.
TEST(DesktopSystemTools, OpeningAFolderReportsTheOpenersVerdict) {
    zelk::testing::TempHome home;
    const fs::path bin = home.path() / "bin";
    const fs::path log = home.path() / "opened";
    writeTextFile(bin / "xdg-open",
                  "#!/bin/sh\necho \"$1\" > '" + log.string() + "'\nexit \"${OPEN_EXIT:-0}\"\n");
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    fs::create_directories(home.path() / "Desktop");
    zelk::testing::ScopedEnv path("PATH", bin.string() + ":/usr/bin:/bin");

    EXPECT_EQ(SystemCommandService::execute(SystemCommandKind::openDesktop, zelk::ZelkLanguage::en),
              (SystemCommandOutcome{true, "Opened Desktop"}));
    EXPECT_EQ(zelk::testing::readTextFile(log), (home.path() / "Desktop").string() + "\n");
    zelk::testing::ScopedEnv failing("OPEN_EXIT", "3");
    EXPECT_EQ(SystemCommandService::execute(SystemCommandKind::openDesktop, zelk::ZelkLanguage::en),
              (SystemCommandOutcome{false, "Could not open Desktop"}));
}

} // namespace
} // namespace zelkora

namespace zelkora {
namespace {

// Tools that outlive their limit are ended and reported as timed out, also when they ignore the
// polite request.
TEST(DesktopSystemTools, ToolsThatRunTooLongAreEndedAsTimedOut) {
    zelk::testing::TempHome home;
    const fs::path bin = home.path() / "bin";
    writeTextFile(bin / "xdg-open", "#!/bin/sh\ntrap '' TERM\nwhile :; do sleep 1; done\n");
    writeTextFile(bin / "slowtool", "#!/bin/sh\nexec sleep 30\n");
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    fs::permissions(bin / "slowtool", fs::perms::owner_all);
    zelk::testing::ScopedEnv path("PATH", bin.string() + ":/usr/bin:/bin");
    auto& tools = SystemCommandService::desktopTools();

    const auto opened = tools.open(home.path().string(), std::chrono::milliseconds(100));
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().kind(), zelk::platform::ToolError::Kind::timedOut);

    const auto ran = tools.run({"slowtool"}, std::chrono::milliseconds(100));
    ASSERT_FALSE(ran);
    EXPECT_EQ(ran.error().kind(), zelk::platform::ToolError::Kind::timedOut);
}

} // namespace
} // namespace zelkora
