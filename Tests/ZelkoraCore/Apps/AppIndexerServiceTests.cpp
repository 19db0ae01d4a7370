#include "ZelkoraCore/Apps/AppIndexerService.hpp"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "ZelkPlatform/Formats/PropertyList.hpp"

namespace zelkora {
namespace {

namespace fs = std::filesystem;
using zelk::testing::TempHome;
using zelk::testing::testsDir;
using zelk::testing::writeTextFile;

fs::path fixtures() { return testsDir() / "ZelkoraCore/Fixtures/Applications"; }

std::vector<std::string> names(const std::vector<IndexedApplication>& apps) {
    std::vector<std::string> out;
    for (const auto& app : apps) {
        out.push_back(app.name);
    }
    return out;
}

const IndexedApplication* named(const std::vector<IndexedApplication>& apps, std::string_view name) {
    for (const auto& app : apps) {
        if (app.name == name) {
            return &app;
        }
    }
    return nullptr;
}

fs::path makeBundle(const fs::path& bundle, const zelk::json::Value& info) {
    writeTextFile(bundle / "Contents/Info.plist", zelk::platform::xmlPropertyList(info));
    return bundle;
}

void makeExecutable(const fs::path& path, const std::string& script) {
    writeTextFile(path, script);
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

// Detached children report back through a file; wait, with a deadline, until it holds `ending`.
std::string awaitFileEndingWith(const fs::path& path, std::string_view ending) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string content;
    while (std::chrono::steady_clock::now() < deadline) {
        if (fs::exists(path)) {
            content = zelk::testing::readTextFile(path);
            if (content.ends_with(ending)) {
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return content;
}

// The locale and desktop variables the listing reads, all set for one case.
struct DesktopSession {
    DesktopSession(std::optional<std::string> language, std::optional<std::string> lang,
                   std::optional<std::string> desktop = std::nullopt)
        : language_("LANGUAGE", std::move(language)), all_("LC_ALL", std::nullopt),
          messages_("LC_MESSAGES", std::nullopt), lang_("LANG", std::move(lang)),
          desktop_("XDG_CURRENT_DESKTOP", std::move(desktop)) {}
    zelk::testing::ScopedEnv language_, all_, messages_, lang_, desktop_;
};

std::vector<std::string> namesUnder(const std::vector<IndexedApplication>& apps, const fs::path& root) {
    std::vector<std::string> found;
    for (const auto& app : apps) {
        if (app.path.starts_with(root.string())) {
            found.push_back(app.name);
        }
    }
    return found;
}

TEST(AppIndexerService, ScansTheFixtureBundlesAsSpecified) {
    const auto apps = AppIndexerService::scanApplications({fixtures() / "User", fixtures() / "Missing",
                                                           fixtures() / "User/Alpha.app/Contents/Info.plist",
                                                           fixtures() / "System"});
    EXPECT_EQ(names(apps), (std::vector<std::string>{"ZelkVito", "Alpha", "beta", "Blank", "Build", "Damaged", "Foo",
                                                     "NoInfo", "Ver", "zelkmoro"}));
    const auto* alpha = named(apps, "Alpha");
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->version, "2.0");
    EXPECT_EQ(alpha->path, (fixtures() / "User/Alpha.app").lexically_normal().string());
    EXPECT_EQ(alpha->id(), "com.example.alpha::" + alpha->path);
    EXPECT_TRUE(named(apps, "ZelkVito")->isQuorraApp);
    EXPECT_FALSE(named(apps, "zelkmoro")->isQuorraApp);
    EXPECT_EQ(named(apps, "beta")->version, "77");
    EXPECT_EQ(named(apps, "Ver")->version, "");
    EXPECT_EQ(named(apps, "Build")->version, "1.0");
    for (const char* bare : {"Damaged", "NoInfo", "Blank"}) {
        const auto* app = named(apps, bare);
        ASSERT_NE(app, nullptr) << bare;
        EXPECT_EQ(app->bundleID, "");
        EXPECT_EQ(app->id(), app->path);
        EXPECT_EQ(app->version, "1.0");
    }
}

TEST(AppIndexerService, ScanFollowsNoLinksAndVisitsAFolderOnce) {
    TempHome home;
    const fs::path apps = home.path() / "Apps";
    makeBundle(apps / "One.app", {{"CFBundleName", "One"}, {"CFBundleIdentifier", "org.one"}});
    fs::create_directories(apps / "Loop");
    fs::create_directory_symlink(apps, apps / "Loop/back");
    fs::create_directory_symlink(apps, apps / "Again");
    fs::create_directory_symlink("/", apps / "Root");
    makeBundle(apps / "Sub/Two.app", {{"CFBundleName", "Two"}});
    // The same folder twice, and a sub-folder that also comes up on its own.
    const auto found = AppIndexerService::scanApplications({apps, apps, apps / "Sub", apps / "./Sub/../Sub"});
    EXPECT_EQ(names(found), (std::vector<std::string>{"One", "Two"}));
}

TEST(AppIndexerService, SuiteAppTest) {
    EXPECT_TRUE(AppIndexerService::isQuorraApp("Anything", "COM.HALVERO.X"));
    EXPECT_TRUE(AppIndexerService::isQuorraApp("ZelkVito", "org.other"));
    EXPECT_TRUE(AppIndexerService::isQuorraApp("ZelkSimo", ""));
    EXPECT_FALSE(AppIndexerService::isQuorraApp("zelkvito", "org.other"));
    EXPECT_FALSE(AppIndexerService::isQuorraApp("ZELKVITO", "com.halvero"));
}

TEST(AppIndexerService, SuiteMetaByKeyInAnyCase) {
    EXPECT_EQ(AppIndexerService::quorraMeta("ZelkVito").symbolName, "memorychip.fill");
    EXPECT_EQ(AppIndexerService::quorraMeta("ZELKORA").taglineEN, "Command Palette & Suite Hub");
    EXPECT_EQ(AppIndexerService::quorraMeta("zelkravin"), AppIndexerService::quorraMeta("velmora"));
    EXPECT_EQ(AppIndexerService::quorraMeta("zelkneva").taglineTR, "Hi-Res FLAC Oynatıcı, DAC & Etiket Stüdyosu");
    const auto fallback = AppIndexerService::quorraMeta("Notepad");
    EXPECT_EQ(fallback.taglineEN, "Halvero Suite App");
    EXPECT_EQ(fallback.symbolName, "sparkles.rectangle.stack.fill");
}

TEST(AppIndexerService, DefaultFoldersAreTheFourApplicationFolders) {
    TempHome home;
    const auto folders = AppIndexerService::defaultSearchDirectories();
    EXPECT_EQ(folders, (std::vector<fs::path>{home.path() / "Applications", "/Applications", "/System/Applications",
                                              "/System/Applications/Utilities"}));
    const auto desktop = AppIndexerService::defaultDesktopEntryDirectories();
    ASSERT_EQ(desktop.size(), 2u);
    EXPECT_EQ(desktop[0], home.dataHome() / "applications");
    EXPECT_EQ(desktop[1], home.path() / "usr/share/applications");
}

TEST(AppIndexerService, IndexesTheDesktopEntriesOfAHome) {
    TempHome home;
    const DesktopSession session(std::nullopt, "C");
    const fs::path user = home.dataHome() / "applications";
    const fs::path system = home.path() / "usr/share/applications";
    writeTextFile(user / "org.example.Editor.desktop",
                  "[Desktop Entry]\nType=Application\nName=Editor\nName[tr]=Düzenleyici\nExec=editor %F\nX-AppVersion=4.2\n");
    writeTextFile(user / "kde/konsole.desktop", "[Desktop Entry]\nType=Application\nName=Konsole\nExec=konsole\n");
    writeTextFile(user / "hidden-here.desktop", "[Desktop Entry]\nType=Application\nName=Gone\nHidden=true\n");
    writeTextFile(user / "nodisplay.desktop", "[Desktop Entry]\nType=Application\nName=Quiet\nNoDisplay=true\nExec=q\n");
    writeTextFile(user / "link.desktop", "[Desktop Entry]\nType=Link\nName=Site\nURL=https://x.test\n");
    writeTextFile(user / "noname.desktop", "[Desktop Entry]\nType=Application\nExec=x\n");
    writeTextFile(user / "com.halvero.zelkjalo.desktop", "[Desktop Entry]\nType=Application\nName=ZelkJalo\nExec=zj\n");
    writeTextFile(user / "notes.txt", "[Desktop Entry]\nType=Application\nName=Text\n");
    writeTextFile(system / "org.example.Editor.desktop", "[Desktop Entry]\nType=Application\nName=Old Editor\nExec=old\n");
    writeTextFile(system / "hidden-here.desktop", "[Desktop Entry]\nType=Application\nName=Shadowed\nExec=s\n");
    writeTextFile(system / "system.desktop", "[Desktop Entry]\nType=Application\nName=System Tool\nExec=st\n");

    const auto apps = AppIndexerService::scanInstalledApplications();
    std::vector<std::string> found;
    for (const auto& app : apps) {
        if (app.path.starts_with(home.path().string())) {
            found.push_back(app.name);
        }
    }
    EXPECT_EQ(found, (std::vector<std::string>{"ZelkJalo", "Editor", "Konsole", "System Tool"}));
    const auto* editor = named(apps, "Editor");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->bundleID, "org.example.Editor");
    EXPECT_EQ(editor->version, "4.2");
    EXPECT_EQ(editor->path, (user / "org.example.Editor.desktop").string());
    EXPECT_EQ(named(apps, "Konsole")->bundleID, "kde-konsole");
    EXPECT_EQ(named(apps, "Konsole")->version, "1.0");
    EXPECT_TRUE(named(apps, "ZelkJalo")->isQuorraApp);
}

TEST(AppIndexerService, DesktopEntryNamesFollowTheUsersLanguage) {
    TempHome home;
    const fs::path system = home.path() / "usr/share/applications";
    writeTextFile(system / "files.desktop", "[Desktop Entry]\nType=Application\nName=Files\nName[de]=Dateien\nExec=f\n");
    writeTextFile(system / "calc.desktop", "[Desktop Entry]\nType=Application\nName=Calculator\nName[de]=Rechner\n"
                                           "Name[de_DE]=Taschenrechner\nExec=c\n");
    struct Case {
        std::optional<std::string> language, lang;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {std::nullopt, "en_US.UTF-8", {"Calculator", "Files"}},
        {std::nullopt, std::nullopt, {"Calculator", "Files"}},
        {std::nullopt, "de_DE.UTF-8", {"Dateien", "Taschenrechner"}},
        {std::nullopt, "de_AT.UTF-8", {"Dateien", "Rechner"}},
        {"de_DE:en", "en_US.UTF-8", {"Dateien", "Taschenrechner"}},
        // As desktops do it: no entry has an English translation, so the next language's counts.
        {"en:de_DE", "en_US.UTF-8", {"Dateien", "Taschenrechner"}},
        {"fr:de", "C", {"Dateien", "Rechner"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language.value_or("-") + " " + c.lang.value_or("-"));
        const DesktopSession session(c.language, c.lang);
        EXPECT_EQ(namesUnder(AppIndexerService::scanInstalledApplications(), home.path()), c.expected);
    }
}

TEST(AppIndexerService, DesktopEntriesShowOnlyWhereTheDesktopWouldShowThem) {
    TempHome home;
    const fs::path user = home.dataHome() / "applications";
    const fs::path system = home.path() / "usr/share/applications";
    const fs::path bin = home.path() / "bin";
    makeExecutable(bin / "present-tool", "#!/bin/sh\n");
    const zelk::testing::ScopedEnv path("PATH", bin.string());
    const auto app = [](const std::string& name, const std::string& lines) {
        return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=x\n" + lines;
    };
    writeTextFile(system / "plain.desktop", app("Plain", ""));
    writeTextFile(system / "tryabs.desktop", app("TryAbsolute", "TryExec=" + (bin / "present-tool").string() + "\n"));
    writeTextFile(system / "tryrel.desktop", app("TryOnPath", "TryExec=present-tool\n"));
    writeTextFile(system / "trymissing.desktop", app("TryMissing", "TryExec=missing-tool\n"));
    writeTextFile(system / "trygone.desktop", app("TryGone", "TryExec=" + (bin / "gone").string() + "\n"));
    writeTextFile(system / "gnome.desktop", app("GnomeOnly", "OnlyShowIn=GNOME;\n"));
    writeTextFile(system / "notkde.desktop", app("NotKde", "NotShowIn=KDE;\n"));
    // The user takes a system application off the list with a Hidden entry of the same id.
    writeTextFile(system / "org.example.Unwanted.desktop", app("Unwanted", ""));
    writeTextFile(user / "org.example.Unwanted.desktop", "[Desktop Entry]\nType=Application\nName=Unwanted\nHidden=true\n");

    struct Case {
        std::optional<std::string> desktop;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {std::nullopt, {"NotKde", "Plain", "TryAbsolute", "TryOnPath"}},
        {"GNOME", {"GnomeOnly", "NotKde", "Plain", "TryAbsolute", "TryOnPath"}},
        {"ubuntu:GNOME", {"GnomeOnly", "NotKde", "Plain", "TryAbsolute", "TryOnPath"}},
        {"KDE", {"Plain", "TryAbsolute", "TryOnPath"}},
        {"gnome", {"NotKde", "Plain", "TryAbsolute", "TryOnPath"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desktop.value_or("-"));
        const DesktopSession session(std::nullopt, "C", c.desktop);
        EXPECT_EQ(namesUnder(AppIndexerService::scanInstalledApplications(), home.path()), c.expected);
    }
}

TEST(AppIndexerService, LaunchesBundlesAndDesktopEntriesAsArgumentVectors) {
    TempHome home;
    const fs::path marker = home.path() / "launched";
    const fs::path bundle =
        makeBundle(home.path() / "Apps/Runner.app", {{"CFBundleName", "Runner"}, {"CFBundleExecutable", "run"}});
    makeExecutable(bundle / "Contents/MacOS/run", "#!/bin/sh\necho bundle > \"" + marker.string() + "\"\n");
    const auto launched = AppIndexerService::launchApplication(bundle.string());
    ASSERT_TRUE(launched.has_value()) << launched.error().what();
    EXPECT_EQ(awaitFileEndingWith(marker, "\n"), "bundle\n");

    // Arguments reach the program as they are: no shell sees the semicolon or the quote.
    const fs::path script = home.path() / "bin/echoargs";
    makeExecutable(script, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$0.out\"\n");
    const fs::path entry = writeTextFile(home.dataHome() / "applications/args.desktop",
                                         "[Desktop Entry]\nType=Application\nName=Args\nExec=" + script.string() +
                                             " \"a; touch pwned\" 100%% %U %c\n");
    const auto launchedEntry = AppIndexerService::launchApplication(entry.string());
    ASSERT_TRUE(launchedEntry.has_value()) << launchedEntry.error().what();
    EXPECT_EQ(awaitFileEndingWith(script.string() + ".out", "Args\n"), "a; touch pwned\n100%\nArgs\n");
    EXPECT_FALSE(fs::exists(home.path() / "pwned"));
}

TEST(AppIndexerService, LaunchFailuresNameTheApplicationAndTheCause) {
    TempHome home;
    const zelk::testing::ScopedEnv path("PATH", (home.path() / "bin").string());
    const fs::path noExecutable = makeBundle(home.path() / "Apps/Empty.app", {{"CFBundleName", "Empty"}});
    const fs::path missingExecutable =
        makeBundle(home.path() / "Apps/Gone.app", {{"CFBundleName", "Gone"}, {"CFBundleExecutable", "gone"}});
    const fs::path escaping =
        makeBundle(home.path() / "Apps/Escape.app", {{"CFBundleName", "Escape"}, {"CFBundleExecutable", "../../x"}});
    const auto entry = [&](const std::string& name, const std::string& lines) {
        return writeTextFile(home.path() / name, "[Desktop Entry]\nType=Application\nName=N\n" + lines);
    };
    const fs::path plainFile = writeTextFile(home.path() / "bin/plain", "not a program\n");
    using Kind = AppLaunchError::Kind;
    struct Case {
        fs::path path;
        Kind kind;
        std::string cause;
    };
    const std::vector<Case> cases{
        {home.path() / "nothing-here.app", Kind::notFound, "nothing exists there"},
        {noExecutable, Kind::noProgram, "no executable named in its Info.plist"},
        {missingExecutable, Kind::spawnFailed, (missingExecutable / "Contents/MacOS/gone").string() + ": No such file or directory"},
        {escaping, Kind::noProgram, "no executable named in its Info.plist"},
        {entry("bad.desktop", "Exec=/bin/true %z\n"), Kind::noProgram, "Exec has an unknown field code %z"},
        {entry("quote.desktop", "Exec=\"/bin/true\n"), Kind::noProgram, "Exec has an unclosed quote"},
        {entry("noexec.desktop", ""), Kind::noProgram, "the entry has no Exec line"},
        {entry("missing.desktop", "Exec=no-such-program-zelk\n"), Kind::spawnFailed, "no-such-program-zelk: not found on PATH"},
        {entry("plain.desktop", "Exec=" + plainFile.string() + "\n"), Kind::spawnFailed, plainFile.string() + ": not executable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        const auto launched = AppIndexerService::launchApplication(c.path.string());
        ASSERT_FALSE(launched.has_value());
        EXPECT_EQ(launched.error().kind(), c.kind);
        EXPECT_EQ(launched.error().path(), c.path.string());
        EXPECT_STREQ(launched.error().what(), ("cannot launch " + c.path.string() + ": " + c.cause).c_str());
    }
    const auto failed = AppIndexerService::launchApplication((home.path() / "quote.desktop").string());
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().description(zelk::ZelkLanguage::tr),
              (home.path() / "quote.desktop").string() + " başlatılamıyor: Exec has an unclosed quote");
}

TEST(AppIndexerService, RevealFallsBackToOpeningTheEnclosingFolder) {
    TempHome home;
    // No session bus, so no file manager of the machine is asked.
    const zelk::testing::ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (home.path() / "no-bus").string());
    const zelk::testing::ScopedEnv runtime("XDG_RUNTIME_DIR", (home.path() / "no-runtime").string());
    const fs::path bin = home.path() / "bin";
    makeExecutable(bin / "xdg-open", "#!/bin/sh\necho \"$1\" > \"$0.out\"\n");
    const zelk::testing::ScopedEnv path("PATH", bin.string());
    ASSERT_TRUE(AppIndexerService::revealInFinder((home.path() / "Apps/My App.app").string()));
    EXPECT_EQ(awaitFileEndingWith(bin / "xdg-open.out", "\n"), (home.path() / "Apps").string() + "\n");
    EXPECT_FALSE(AppIndexerService::revealInFinder(""));
}

// One process of a fake process table laid out like /proc.
struct FakeProcess {
    std::optional<fs::path> exe;
    std::vector<std::string> argv;
    std::string cgroup = {};
};

fs::path makeProcessTable(const fs::path& root, const std::vector<FakeProcess>& processes) {
    fs::create_directories(root);
    int pid = 100;
    for (const auto& process : processes) {
        const fs::path dir = root / std::to_string(++pid);
        std::string cmdline;
        for (const auto& word : process.argv) {
            cmdline += word + '\0';
        }
        writeTextFile(dir / "cmdline", cmdline);
        if (process.exe) {
            fs::create_symlink(*process.exe, dir / "exe");
        }
        if (!process.cgroup.empty()) {
            writeTextFile(dir / "cgroup", process.cgroup);
        }
    }
    // Not a process number: ignored whatever it runs.
    writeTextFile(root / "self/cmdline", std::string("/bin/idle-zelk\0", 15));
    return root;
}

TEST(AppIndexerService, RunningAppsAreKnownByTheirRealProgramNotTheirInterpreter) {
    TempHome home;
    const fs::path bin = home.path() / "bin";
    for (const char* name : {"python3", "flatpak", "gedit", "vim", "tool2"}) {
        makeExecutable(bin / name, "#!/bin/sh\n");
    }
    const zelk::testing::ScopedEnv path("PATH", bin.string());
    const fs::path bundle =
        makeBundle(home.path() / "Apps/Alpha.app",
                   {{"CFBundleName", "Alpha"}, {"CFBundleIdentifier", "Com.Example.Alpha"}, {"CFBundleExecutable", "alpha"}});
    const fs::path alpha = bundle / "Contents/MacOS/alpha";
    makeExecutable(alpha, "#!/bin/sh\n");
    const fs::path tool = home.path() / "opt/tool/run";
    makeExecutable(tool, "#!/bin/sh\n");
    const fs::path script = home.path() / "share/viewer/viewer.py";
    const fs::path shellRun = home.path() / "opt/shelled/run";
    makeExecutable(shellRun, "#!/bin/sh\n");
    const fs::path applications = home.dataHome() / "applications";
    const auto entry = [&](const std::string& id, const std::string& exec) {
        writeTextFile(applications / (id + ".desktop"),
                      "[Desktop Entry]\nType=Application\nName=" + id + "\nExec=" + exec + "\n");
    };
    entry("tool", tool.string() + " %U");
    entry("viewer", "python3 " + script.string() + " %F");
    entry("editor", "gedit %U");
    entry("wrapped", "env GDK_BACKEND=x11 " + (bin / "tool2").string());
    entry("calc", "flatpak run --branch=stable org.example.Calc");
    entry("shelled", "sh -c \"cd " + shellRun.parent_path().string() + " && exec ./run\"");
    entry("idle", "/bin/idle-zelk");
    const auto apps = AppIndexerService::scanApplications({home.path() / "Apps"}, {applications});
    ASSERT_EQ(apps.size(), 8u);

    const fs::path python = bin / "python3";
    const std::string flatpakGroup =
        "0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-flatpak-org.example.Calc-4321.scope\n";
    struct Case {
        std::string what;
        std::vector<FakeProcess> processes;
        std::set<std::string> running;
    };
    const std::vector<Case> cases{
        {"nothing", {}, {}},
        {"a bundle's executable", {{alpha, {alpha.string()}}}, {"com.example.alpha"}},
        {"a script through its interpreter", {{"/bin/sh", {"/bin/sh", tool.string(), "--flag"}}}, {"tool"}},
        {"some other Python program", {{python, {"python3", "/usr/lib/other/other.py"}}}, {}},
        {"a bare Python", {{python, {"python3"}}}, {}},
        {"the entry's Python script", {{python, {python.string(), "-u", script.string()}}}, {"viewer"}},
        {"an editor with another app's program open", {{bin / "vim", {"vim", (bin / "gedit").string()}}}, {}},
        {"the editor itself", {{bin / "gedit", {"gedit", "/etc/hosts"}}}, {"editor"}},
        {"the program behind env", {{bin / "tool2", {(bin / "tool2").string()}}}, {"wrapped"}},
        {"env alone", {{"/usr/bin/env", {"env"}}}, {}},
        {"the Flatpak app in its sandbox", {{"/app/bin/calc", {"calc"}, flatpakGroup}}, {"calc"}},
        {"another Flatpak app", {{bin / "flatpak", {"flatpak", "run", "org.other.App"}}}, {}},
        {"the program a shell line runs", {{shellRun, {shellRun.string()}}}, {"shelled"}},
        {"a shell", {{"/bin/sh", {"sh"}}}, {}},
    };
    int table = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path proc = makeProcessTable(home.path() / ("proc" + std::to_string(++table)), c.processes);
        EXPECT_EQ(AppIndexerService::runningBundleIDs(apps, proc), c.running);
    }
}

// A resident caller looks at the table every few seconds and keeps what it read: each look must
// still answer what runs now, whether a process ended, started, ran another program or left its
// number to a new process.
TEST(AppIndexerService, RemembersProcessesOnlyWhileTheyRunTheSameProgram) {
    TempHome home;
    const fs::path bin = home.path() / "bin";
    for (const char* name : {"alpha", "beta", "python3"}) {
        makeExecutable(bin / name, "#!/bin/sh\n");
    }
    const zelk::testing::ScopedEnv path("PATH", bin.string());
    const fs::path script = home.path() / "share/viewer/viewer.py";
    const fs::path applications = home.dataHome() / "applications";
    const auto entry = [&](const std::string& id, const std::string& exec) {
        writeTextFile(applications / (id + ".desktop"),
                      "[Desktop Entry]\nType=Application\nName=" + id + "\nExec=" + exec + "\n");
    };
    entry("alpha", (bin / "alpha").string());
    // Told lower-cased, as every running bundle identifier is.
    entry("Beta", (bin / "beta").string());
    entry("viewer", "python3 " + script.string());
    const auto apps = AppIndexerService::scanApplications({}, {applications});
    const auto keys = AppIndexerService::runningAppKeys(apps);
    ASSERT_EQ(keys.wanted.size(), 3u);

    const fs::path proc = home.path() / "proc";
    const fs::path python = bin / "python3";
    const auto writeProcess = [&](const fs::path& dir, const fs::path& exe, const std::vector<std::string>& argv) {
        fs::create_directories(dir);
        std::string cmdline;
        for (const auto& word : argv) {
            cmdline += word + '\0';
        }
        writeTextFile(dir / "cmdline", cmdline);
        fs::remove(dir / "exe");
        fs::create_symlink(exe, dir / "exe");
    };
    const auto setProcess = [&](int pid, const fs::path& exe, const std::vector<std::string>& argv) {
        writeProcess(proc / std::to_string(pid), exe, argv);
    };
    const auto endProcess = [&](int pid) { fs::remove_all(proc / std::to_string(pid)); };
    // The new process's entry is made while the old one still exists, so that it cannot get the
    // old entry's inode back, as a process table never hands it out again.
    const auto replaceProcess = [&](int pid, const fs::path& exe, const std::vector<std::string>& argv) {
        const fs::path next = proc / ("next-" + std::to_string(pid));
        writeProcess(next, exe, argv);
        endProcess(pid);
        fs::rename(next, proc / std::to_string(pid));
    };

    AppIndexerService::ProcessProgramMemo memo;
    struct Step {
        std::string what;
        std::function<void()> change;
        std::set<std::string> running;
    };
    const std::vector<Step> steps{
        {"a program and a bare Python start",
         [&] {
             setProcess(201, bin / "alpha", {"alpha"});
             setProcess(202, python, {"python3"});
         },
         {"alpha"}},
        {"nothing changed", [] {}, {"alpha"}},
        {"alpha runs beta in its place", [&] { setProcess(201, bin / "beta", {"beta"}); }, {"beta"}},
        {"beta ends", [&] { endProcess(201); }, {}},
        {"a new Python with the entry's script takes the bare Python's number",
         [&] { replaceProcess(202, python, {"python3", script.string()}); }, {"viewer"}},
        {"every process ends", [&] { endProcess(202); }, {}},
    };
    fs::create_directories(proc);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(AppIndexerService::runningBundleIDs(keys, apps, memo, proc), step.running);
        // A look without the memo reads every process afresh: both must agree.
        EXPECT_EQ(AppIndexerService::runningBundleIDs(keys, apps, proc), step.running);
    }
}

} // namespace
} // namespace zelkora
