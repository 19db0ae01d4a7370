#include "ZelkoraCore/Apps/ProgramIdentity.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zelkora {
namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

// Every name but one is "installed" in a folder that does not exist, so that no link of the
// machine's own (python3 -> python3.11) changes what the keys say.
const fs::path kBin = "/nonexistent-zelk/bin";
std::optional<fs::path> fakeLookup(const std::string& name) {
    if (name == "unknown-program") {
        return std::nullopt;
    }
    if (name == "firefox-snap") {
        return fs::path("/snap/bin/firefox");
    }
    return kBin / name;
}

std::string inBin(const std::string& name) {
    return "program:" + (kBin / name).string();
}

TEST(ProgramIdentity, ExecLinesAreKnownByTheirRealProgram) {
    struct Case {
        Words argv;
        std::vector<std::string> expected;
        fs::path workingDirectory = {};
    };
    const std::vector<Case> cases{
        {{"gedit", "--new-window"}, {inBin("gedit")}},
        {{"/opt/zelk/app"}, {"program:/opt/zelk/app"}},
        {{"unknown-program"}, {}},
        {{"pythonista", "/a/b.py"}, {inBin("pythonista")}}, // not an interpreter's name
        // Interpreters: the script decides.
        {{"python3", "/usr/share/x/x.py"}, {"program:/usr/share/x/x.py"}},
        {{"/usr/bin/python3.11", "-u", "-W", "ignore", "/usr/share/x/x.py", "--flag"},
         {"program:/usr/share/x/x.py"}},
        {{"python3", "-m", "foo.app", "--x"}, {"module:foo.app"}},
        {{"python3", "-c", "import x; x.run()"}, {"code:import x; x.run()"}},
        {{"python3"}, {inBin("python3")}},
        {{"python3", "x.py"}, {"name:x.py"}},
        {{"python3", "x.py"}, {"program:/srv/w/x.py", "name:x.py"}, "/srv/w"},
        {{"perl", "-w", "/usr/bin/tool.pl"}, {"program:/usr/bin/tool.pl"}},
        {{"perl", "-e", "print 1"}, {"code:print 1"}},
        {{"ruby", "-I", "lib", "app.rb"}, {"name:app.rb"}},
        {{"node", "--require", "hook", "/srv/app.js"}, {"program:/srv/app.js"}},
        {{"nodejs", "/srv/app.js"}, {"program:/srv/app.js"}},
        {{"java", "-Xmx1g", "-jar", "/opt/x/app.jar"}, {"program:/opt/x/app.jar"}},
        {{"java", "-cp", "/opt/x/a.jar", "org.x.Main"}, {"name:org.x.Main"}},
        {{"gjs", "/usr/share/org.gnome.Maps/org.gnome.Maps"},
         {"program:/usr/share/org.gnome.Maps/org.gnome.Maps"}},
        // Wrappers: the program they start decides.
        {{"env", "A=1", "B=two words", "gedit"}, {inBin("gedit")}},
        {{"/usr/bin/env", "-u", "X", "-i", "python3", "/a/b.py"}, {"program:/a/b.py"}},
        {{"env", "-S", "python3 -u", "/a/b.py"}, {"program:/a/b.py"}},
        {{"env"}, {}},
        {{"env", "A=1"}, {}},
        {{"nice", "-n", "10", "nohup", "setsid", "gedit"}, {inBin("gedit")}},
        // Shells: a script file, or the command a -c line runs last.
        {{"sh", "/opt/tool/run"}, {"program:/opt/tool/run"}},
        {{"sh", "-c", "cd /opt/app && exec ./run --x"}, {"program:/opt/app/run"}},
        {{"bash", "-lc", "FOO=1 python3 '/opt/my app/main.py'"}, {"program:/opt/my app/main.py"}},
        {{"sh", "-c", "sh -c \"perl -e 'print 1'\""}, {"code:print 1"}},
        {{"sh", "-c", "echo start; /opt/x/app & wait"}, {"program:/opt/x/app"}},
        {{"sh", "-c", "exit 0"}, {}},
        {{"sh", "-c", "/opt/x/app >/tmp/log 2>&1"}, {"program:/opt/x/app"}},
        {{"bash", "-c", "/opt/x/app &>/dev/null"}, {"program:/opt/x/app"}},
        {{"sh", "-c", "exec $(command -v x)"}, {}},
        {{"bash", "-c", "exec -a name /opt/x/app"}, {"program:/opt/x/app"}},
        {{"setsid", "-f", "ionice", "-c", "3", "stdbuf", "-o", "L", "gedit"}, {inBin("gedit")}},
        {{"sh", "-c", "$HOME/bin/x"}, {}},
        {{"sh", "-c", "`which x`"}, {}},
        {{"sh", "-c"}, {}},
        // Sandboxes: the application id decides.
        {{"flatpak", "run", "--branch=stable", "--command=calc", "org.gnome.Calculator", "@@u", "@@"},
         {"flatpak:org.gnome.Calculator"}},
        {{"/usr/bin/flatpak", "--user", "run", "org.x.Y"}, {"flatpak:org.x.Y"}},
        {{"flatpak", "run", "--command", "calc", "--env", "A=1", "org.x.Y"}, {"flatpak:org.x.Y"}},
        {{"flatpak", "list"}, {inBin("flatpak")}},
        {{"snap", "run", "firefox.geckodriver"}, {"snap:firefox"}},
        {{"/snap/bin/firefox", "%u"}, {"snap:firefox"}},
        {{"firefox-snap"}, {"snap:firefox"}},
        {{"env", "BAMF_DESKTOP_FILE_HINT=/var/lib/snapd/desktop/applications/x_x.desktop",
          "/snap/bin/x.tool"},
         {"snap:x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.argv));
        const ProgramIdentity::Resolver resolver{fakeLookup, c.workingDirectory};
        EXPECT_EQ(ProgramIdentity::keys(c.argv, resolver), c.expected);
    }
}

TEST(ProgramIdentity, ProcessesAreKnownByExecutableCommandLineAndSandbox) {
    struct Case {
        std::optional<fs::path> exe;
        Words argv;
        fs::path cwd;
        std::string groups;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {kBin / "gedit", {"gedit", "/etc/hosts"}, {}, "", {inBin("gedit")}},
        // Another program's file on the command line is no sign of that program.
        {kBin / "vim", {(kBin / "vim").string(), (kBin / "gedit").string()}, {}, "", {inBin("vim")}},
        {kBin / "python3.11",
         {"python3", "/usr/share/x/x.py"},
         {},
         "",
         {inBin("python3.11"), "program:/usr/share/x/x.py"}},
        {kBin / "python3.11",
         {"python3", "main.py"},
         "/srv/app",
         "",
         {inBin("python3.11"), "program:/srv/app/main.py", "name:main.py"}},
        {"/opt/x/bin/app (deleted)", {"/opt/x/bin/app"}, {}, "", {"program:/opt/x/bin/app"}},
        {std::nullopt, {"gedit"}, {}, "", {}}, // a bare name without the executable proves nothing
        {"/app/bin/gnome-calculator",
         {"gnome-calculator"},
         {},
         "0::/user.slice/user-1000.slice/user@1000.service/app.slice/"
         "app-flatpak-org.gnome.Calculator-4321.scope\n",
         {"program:/app/bin/gnome-calculator", "flatpak:org.gnome.Calculator"}},
        {"/snap/firefox/4173/usr/lib/firefox/firefox",
         {"/snap/firefox/4173/usr/lib/firefox/firefox"},
         {},
         "0::/user.slice/user-1000.slice/user@1000.service/app.slice/snap.firefox.firefox-0f1e.scope\n",
         {"program:/snap/firefox/4173/usr/lib/firefox/firefox", "snap:firefox"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.argv));
        EXPECT_EQ(ProgramIdentity::processKeys(c.exe, c.argv, c.cwd, c.groups), c.expected);
    }
}

} // namespace
} // namespace zelkora
