#include "ZelkPlatform/Files/DesktopEntry.hpp"

#include <chrono>
#include <filesystem>
#include <future>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"

namespace zelk::platform {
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
    struct Case {
        std::string exec;
        std::string reason; // what the log is told
    };
    const std::vector<Case> cases{
        {"app %z", "unknown field code %z"},
        {"app %", "lone %"},
        {"\"unclosed", "unclosed quote"},
        {"%U", "names no program"},
        {"", "no Exec line"},
        {"%f %F", "names no program"},
        // A relative program would run from whatever folder the launcher was started in.
        {"./prog --x", "./prog by a relative path"},
        {"bin/prog", "bin/prog by a relative path"},
        {"\"./My Prog\"", "./My Prog by a relative path"},
        // Reserved characters must be quoted; a shell would have read every one of these.
        {"app > /tmp/out", "reserved character > outside quotes"},
        {"app a|b", "reserved character |"},
        {"app $HOME", "reserved character $"},
        {"app ~/file", "reserved character ~"},
        {"app 'one two'", "reserved character '"},
        {"app *.txt", "reserved character *"},
        {"app a;b", "reserved character ;"},
        {"app `id`", "reserved character `"},
        {"app (x)", "reserved character ("},
        {"app a&b", "reserved character &"},
        {"app a?b", "reserved character ?"},
        {"app #x", "reserved character #"},
        {"app a<b", "reserved character <"},
        {"app a\\\\b", "reserved character \\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exec);
        const auto entry = DesktopEntry::parse("[Desktop Entry]\nExec=" + c.exec + "\n");
        ASSERT_TRUE(entry.has_value());
        const auto argv = entry->commandLine("/x.desktop");
        ASSERT_FALSE(argv.has_value());
        EXPECT_NE(argv.error().find(c.reason), std::string::npos) << argv.error();
    }
    // Quoted, the same characters are plain text of one argument.
    const auto quoted = DesktopEntry::parse("[Desktop Entry]\nExec=app \"a|b $HOME ~ 'q' (x)\"\n");
    ASSERT_TRUE(quoted.has_value());
    EXPECT_EQ(quoted->commandLine("/x.desktop"),
              (std::vector<std::string>{"app", "a|b $HOME ~ 'q' (x)"}));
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

TEST(DesktopEntry, NameIsTranslatedForTheMostSpecificLocale) {
    const auto entry = DesktopEntry::parse("[Desktop Entry]\nName=Calculator\nName[de]=Rechner\n"
                                           "Name[de_DE]=Taschenrechner\nName[sr@latin]=Kalkulator\n"
                                           "Name[sr_RS@latin]=Digitron\nName[sr]=Калкулатор\nName[pt_BR]=Calculadora\n");
    ASSERT_TRUE(entry.has_value());
    struct Case {
        std::vector<std::string> locales;
        std::string expected;
    };
    const std::vector<Case> cases{
        {{}, "Calculator"},
        {{"en_US"}, "Calculator"},
        {{"de"}, "Rechner"},
        {{"de_AT"}, "Rechner"},
        {{"de_DE"}, "Taschenrechner"},
        {{"de_DE@euro"}, "Taschenrechner"},
        {{"en", "de_DE"}, "Taschenrechner"}, // no English translation: the next locale's
        {{"sr_RS@latin"}, "Digitron"},
        {{"sr_ME@latin"}, "Kalkulator"},
        {{"sr_RS"}, "Калкулатор"},
        {{"pt"}, "Calculator"}, // a country's translation is no fallback for the language
        {{"fr_FR", "pt_BR", "de"}, "Calculadora"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.locales));
        EXPECT_EQ(entry->localizedValue("Name", c.locales), c.expected);
    }
}

TEST(DesktopEntry, ShowInListsDecideAgainstTheCurrentDesktops) {
    struct Case {
        std::string lines;
        std::vector<std::string> desktops;
        bool shown;
    };
    const std::vector<Case> cases{
        {"", {}, true},
        {"", {"GNOME"}, true},
        {"OnlyShowIn=GNOME;XFCE;\n", {"GNOME"}, true},
        {"OnlyShowIn=GNOME;XFCE;\n", {"KDE"}, false},
        {"OnlyShowIn=GNOME;XFCE;\n", {}, false},
        {"OnlyShowIn=GNOME;\n", {"gnome"}, false}, // names compare case-sensitively
        {"OnlyShowIn=GNOME;\n", {"ubuntu", "GNOME"}, true},
        {"OnlyShowIn=XFCE\n", {"XFCE"}, true}, // no trailing semicolon
        {"NotShowIn=KDE;\n", {"KDE"}, false},
        {"NotShowIn=KDE;\n", {"GNOME"}, true},
        {"NotShowIn=KDE;\n", {}, true},
        {"NotShowIn=KDE;\n", {"X-Cinnamon", "KDE"}, false},
        {"OnlyShowIn=Unity;\nNotShowIn=GNOME;\n", {"Unity", "GNOME"}, true}, // the first desktop decides
        {"OnlyShowIn=Unity;\nNotShowIn=GNOME;\n", {"GNOME", "Unity"}, false},
        {"OnlyShowIn=My\\;Desk;\n", {"My;Desk"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines + ::testing::PrintToString(c.desktops));
        const auto entry = DesktopEntry::parse("[Desktop Entry]\nType=Application\nName=x\n" + c.lines);
        ASSERT_TRUE(entry.has_value());
        EXPECT_EQ(entry->showsIn(c.desktops), c.shown);
    }
}

TEST(DesktopEntry, CurrentDesktopsAreReadOnEveryCall) {
    {
        const zelk::testing::ScopedEnv desktop("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
        EXPECT_EQ(DesktopEntry::currentDesktops(), (std::vector<std::string>{"ubuntu", "GNOME"}));
    }
    const zelk::testing::ScopedEnv desktop("XDG_CURRENT_DESKTOP", std::nullopt);
    EXPECT_TRUE(DesktopEntry::currentDesktops().empty());
}

TEST(DesktopEntry, TryExecNamesAProgramThatCanRun) {
    const zelk::testing::TempHome home;
    const auto bin = home.path() / "bin";
    zelk::testing::writeTextFile(bin / "present", "#!/bin/sh\n");
    std::filesystem::permissions(bin / "present", std::filesystem::perms::owner_all);
    zelk::testing::writeTextFile(bin / "plain", "not a program\n");
    const zelk::testing::ScopedEnv path("PATH", (home.path() / "empty").string() + ":" + bin.string());
    struct Case {
        std::string tryExec;
        bool found;
    };
    const std::vector<Case> cases{
        {"", true},
        {(bin / "present").string(), true},
        {"present", true}, // looked up on PATH
        {(bin / "missing").string(), false},
        {"missing", false},
        {(bin / "plain").string(), false}, // not executable
        {"plain", false},
        {bin.string(), false}, // a folder
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tryExec);
        const auto entry =
            DesktopEntry::parse("[Desktop Entry]\nType=Application\nName=x\n" +
                                (c.tryExec.empty() ? std::string() : "TryExec=" + c.tryExec + "\n"));
        ASSERT_TRUE(entry.has_value());
        EXPECT_EQ(entry->tryExecFound(), c.found);
    }
}

TEST(DesktopEntry, IdentifiersFollowTheFolderLayout) {
    EXPECT_EQ(desktopFileID("/usr/share/applications", "/usr/share/applications/org.gnome.Nautilus.desktop"),
              "org.gnome.Nautilus");
    EXPECT_EQ(desktopFileID("/usr/share/applications", "/usr/share/applications/kde/konsole.desktop"), "kde-konsole");
}

TEST(DesktopEntry, FilesAreVisitedOncePerIdInPrecedenceOrder) {
    namespace fs = std::filesystem;
    const zelk::testing::TempHome home;
    const fs::path user = home.dataHome() / "applications";
    const fs::path system = home.path() / "usr/share/applications";
    EXPECT_EQ(DesktopEntry::applicationDirectories(), (std::vector<fs::path>{user, system}));
    const std::string entry = "[Desktop Entry]\nType=Application\nName=x\n";
    zelk::testing::writeTextFile(user / "b.desktop", entry);
    zelk::testing::writeTextFile(user / "kde/konsole.desktop", entry);
    zelk::testing::writeTextFile(user / ".hidden.desktop", entry);
    zelk::testing::writeTextFile(user / "notes.txt", entry);
    zelk::testing::writeTextFile(system / "a.desktop", entry);
    zelk::testing::writeTextFile(system / "b.desktop", entry); // shadowed by the user's
    zelk::testing::writeTextFile(system / "kde-konsole.desktop", entry); // the same id, flat
    fs::create_directories(home.path() / "elsewhere");
    zelk::testing::writeTextFile(home.path() / "elsewhere/linked.desktop", entry);
    fs::create_directory_symlink(home.path() / "elsewhere", system / "linked");

    std::vector<std::string> visited;
    const auto record = [&](const std::string& id, const fs::path& file) {
        visited.push_back(id + " " + file.lexically_relative(home.path()).string());
        return true;
    };
    DesktopEntry::forEachFile(DesktopEntry::applicationDirectories(), record);
    EXPECT_EQ(visited, (std::vector<std::string>{"b .local/share/applications/b.desktop",
                                                 "kde-konsole .local/share/applications/kde/konsole.desktop",
                                                 "a usr/share/applications/a.desktop"}));

    visited.clear();
    DesktopEntry::forEachFile({user, system}, [&](const std::string& id, const fs::path&) {
        visited.push_back(id);
        return id != "kde-konsole";
    });
    EXPECT_EQ(visited, (std::vector<std::string>{"b", "kde-konsole"}))
        << "a visitor that says stop is not called again";
}

} // namespace
} // namespace zelk::platform
