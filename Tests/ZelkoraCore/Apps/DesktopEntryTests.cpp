#include "ZelkoraCore/Apps/DesktopEntry.hpp"

#include <chrono>
#include <future>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"

namespace zelkora {
namespace {

TEST(DesktopEntry, ReadsTheMainGroupOnly) {
    const auto entry = DesktopEntry::parse("# comment\n[Desktop Action New]\nName=Action\n[Desktop Entry]\n"
                                           "Name = Files \nName=Second\nComment=Line\\none\\sand\\ttab \\\\ end\n"
                                           "Type=Application\n[Other]\nExec=nope\n");
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->value("Name"), "Files");
    EXPECT_EQ(entry->value("Comment"), "Line\none and\ttab \\ end");
    EXPECT_FALSE(entry->value("Exec").has_value());
    EXPECT_TRUE(entry->isVisibleApplication());
    EXPECT_FALSE(DesktopEntry::parse("Name=x\nType=Application\n").has_value());
}

TEST(DesktopEntry, ExpandsExecByTheDesktopEntryRules) {
    struct Case {
        std::string exec;
        std::vector<std::string> argv;
    };
    const std::vector<Case> cases{
        {"gedit %U", {"gedit"}},
        {"app --open %f --all %F", {"app", "--open", "--all"}},
        {"app %i", {"app", "--icon", "icon-name"}},
        {"app --title=%c", {"app", "--title=My App"}},
        {"app %k", {"app", "/usr/share/applications/my.desktop"}},
        {"app 100%%", {"app", "100%"}},
        {"app %d %D %n %N %v %m x", {"app", "x"}},
        {"\"/opt/My App/bin/app\" \"two words\" plain", {"/opt/My App/bin/app", "two words", "plain"}},
        {"sh -c \"echo \\\\$HOME \\\"q\\\"\"", {"sh", "-c", "echo $HOME \"q\""}},
        {"app \"%U\"", {"app", "%U"}}, // quoted text is literal
        {"  app\t\targ  ", {"app", "arg"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exec);
        const auto entry = DesktopEntry::parse("[Desktop Entry]\nName=My App\nIcon=icon-name\nExec=" + c.exec + "\n");
        ASSERT_TRUE(entry.has_value());
        const auto argv = entry->commandLine("/usr/share/applications/my.desktop");
        ASSERT_TRUE(argv.has_value()) << argv.error();
        EXPECT_EQ(*argv, c.argv);
    }
}

TEST(DesktopEntry, RejectsExecLinesThatCannotRun) {
    for (const std::string exec : {"app %z", "app %", "\"unclosed", "%U", "", "%f %F"}) {
        SCOPED_TRACE(exec);
        const auto entry = DesktopEntry::parse("[Desktop Entry]\nExec=" + exec + "\n");
        ASSERT_TRUE(entry.has_value());
        EXPECT_FALSE(entry->commandLine("/x.desktop").has_value());
    }
    EXPECT_FALSE(DesktopEntry::parse("[Desktop Entry]\nName=x\n")->commandLine("/x.desktop").has_value());
}

TEST(DesktopEntry, ReadsOnlyRegularFilesOfSensibleSize) {
    const zelk::testing::TempHome home;
    const auto applications = home.dataHome() / "applications";
    const auto valid = zelk::testing::writeTextFile(applications / "ok.desktop",
                                                    "[Desktop Entry]\nType=Application\nName=Ok\nExec=ok\n");
    EXPECT_TRUE(DesktopEntry::read(valid).has_value());

    const auto huge = zelk::testing::writeTextFile(applications / "huge.desktop",
                                                   "[Desktop Entry]\nName=Huge\n#" +
                                                       std::string(5 * 1024 * 1024, 'x') + "\n");
    EXPECT_FALSE(DesktopEntry::read(huge).has_value());

    // Reading a pipe would wait for a writer that never comes.
    const auto pipe = applications / "pipe.desktop";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    auto reading = std::async(std::launch::async, [&] { return DesktopEntry::read(pipe); });
    const bool finished = reading.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    // Releases a reader that did block, so that the test ends either way.
    if (const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); writer >= 0) {
        ::close(writer);
    }
    EXPECT_TRUE(finished);
    EXPECT_FALSE(reading.get().has_value());
}

TEST(DesktopEntry, IdentifiersFollowTheFolderLayout) {
    EXPECT_EQ(desktopFileID("/usr/share/applications", "/usr/share/applications/org.gnome.Nautilus.desktop"),
              "org.gnome.Nautilus");
    EXPECT_EQ(desktopFileID("/usr/share/applications", "/usr/share/applications/kde/konsole.desktop"), "kde-konsole");
}

} // namespace
} // namespace zelkora
