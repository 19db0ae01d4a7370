// The app as a person meets it, on the real X server with the window manager: the program runs
// as a child process over a temporary home whose desktop entries write a marker when launched,
// and is driven from outside with synthetic key presses.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "Support/CommandOutput.hpp"
#include "Support/TempHome.hpp"
#include "Support/X11Desktop.hpp"
#include "ZelkPlatform/Formats/Json.hpp"
#include "ZelkoraApp/Views/ZelkoraChildX11.hpp"
#include "ZelkoraCore/Expander/X11TestTextField.hpp"
#include "Support/TestPaths.hpp"

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using zelkora::testing::eventually;
constexpr auto run = zelkora::testing::xdotool;

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// True while some client holds a passive grab of Alt+Space: another grab of it is refused.
bool altSpaceIsHeld() {
    return !zelk::testing::anotherClientCanGrab(Mod1Mask, XK_space);
}

std::string logsUnder(const fs::path& root) {
    std::string all;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(root, error)) {
        if (entry.path().extension() == ".log") {
            all += readFile(entry.path());
        }
    }
    return all;
}

// The clipboard's text as another X client reads it.
QString clipboardText() {
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    xclip.waitForFinished(3000);
    return QString::fromUtf8(xclip.readAllStandardOutput()).trimmed();
}

class PaletteEndToEndX11Tests : public ::testing::Test {
  protected:
    void SetUp() override {
        beforeStart();
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
            GTEST_SKIP() << "xdotool is not installed";
        }
        marker = home.path() / "launched.txt";
        const fs::path apps = home.dataHome() / "applications";
        fs::create_directories(apps);
        for (const char* name : {"Calendar", "Calculator", "Camera"}) {
            zelkora::testing::writeMarkerEntry(apps, name, marker);
        }
        ASSERT_TRUE(zelkora::testing::startZelkoraChild(app, home));
    }

    // Runs before the program starts.
    virtual void beforeStart() {}

    void TearDown() override { zelkora::testing::stopZelkoraChild(app); }

    // The studio window is shown too (from start-up on): the palette is the one without its title.
    QString visiblePalette() { return zelkora::testing::visiblePaletteOf(app); }

    // Presses Alt+Space once the app holds it, and waits for the palette with the focus. A second
    // press while a slow app has not yet answered the first would hide the palette again later.
    QString openPalette() {
        QString window;
        if (!eventually([] { return altSpaceIsHeld(); }, 15s)) {
            return window;
        }
        // The studio is fronted a moment after start-up; on a loaded machine that moment can come
        // after the press, and the palette then loses the focus to it and hides. A person's first
        // press comes once the studio is up.
        eventually([&] {
            const QString studio = zelkora::testing::visibleStudioOf(app);
            return !studio.isEmpty() && run({QStringLiteral("getactivewindow")}) == studio;
        });
        run({QStringLiteral("key"), QStringLiteral("alt+space")});
        if (!eventually([&] { return !(window = visiblePalette()).isEmpty(); }, 15s)) {
            return window;
        }
        // Keys typed before the window manager hands the palette the focus would go elsewhere
        // (the tests that check the focus itself still do).
        eventually([&] { return run({QStringLiteral("getactivewindow")}) == window; });
        return window;
    }

    zelk::testing::TempHome home;
    fs::path marker;
    QProcess app;
};

TEST_F(PaletteEndToEndX11Tests, HotKeyTypingReturnAndEscape) {
    const QString window = openPalette();
    ASSERT_FALSE(window.isEmpty()) << "Alt+Space showed no palette";
    EXPECT_TRUE(eventually([&] { return run({QStringLiteral("getactivewindow")}) == window; }))
        << "the palette has the keyboard focus";

    run({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("cal")});
    run({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(eventually([&] { return !readFile(marker).empty(); })) << "Return launched nothing";
    EXPECT_TRUE(eventually([&] { return visiblePalette().isEmpty(); })) << "the panel hides after the launch";
    // A second launch would come within moments of the first.
    eventually([] { return false; }, 500ms);
    EXPECT_EQ(readFile(marker), "Calendar\n") << "Calendar is the first row and runs exactly once";

    ASSERT_FALSE(openPalette().isEmpty());
    run({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(eventually([&] { return visiblePalette().isEmpty(); })) << "Escape hides the palette";
    EXPECT_EQ(app.state(), QProcess::Running);
}

// The live expander runs, as it ships. A trigger typed into the palette is searched for: the query
// keeps it and its snippet is the first row. Once the palette hides, another program's field
// expands the same trigger.
TEST_F(PaletteEndToEndX11Tests, ATriggerTypedIntoThePaletteStaysAndFindsItsSnippet) {
    ASSERT_FALSE(openPalette().isEmpty()) << "Alt+Space showed no palette";
    run({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral(";date")});
    eventually([] { return false; }, 600ms); // an expansion would have landed by now
    run({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    run({QStringLiteral("key"), QStringLiteral("ctrl+c")});
    EXPECT_TRUE(eventually([] { return clipboardText() == QStringLiteral(";date"); }))
        << "the query holds " << clipboardText().toStdString();

    run({QStringLiteral("key"), QStringLiteral("End")});
    run({QStringLiteral("key"), QStringLiteral("Return")});
    const std::string environment = "HOME='" + home.path().string() + "' XDG_DATA_HOME='" +
                                    home.dataHome().string() + "' XDG_CONFIG_HOME='" +
                                    home.configHome().string() + "'";
    const std::string today =
        zelk::testing::commandOutput("env " + environment +
                                     " '" ZELK_BINARY_DIR "/bin/zelkora-cli' snippets --expand ';date'")
            .value_or("?");
    const QString expected = QString::fromStdString(today).trimmed();
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_TRUE(eventually([&] { return clipboardText() == expected; }))
        << "Return copied " << clipboardText().toStdString() << ", the snippet gives " << today;
    EXPECT_TRUE(eventually([&] { return visiblePalette().isEmpty(); }));

    zelkora::testing::TestTextField field("zelk-editor", "ZelkEditor", false);
    ASSERT_TRUE(field.ready());
    run({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(field.windowID())});
    run({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"),
         QStringLiteral("x ;shrug")});
    EXPECT_TRUE(eventually([&] { return field.text() == "x \u00AF\\_(\u30C4)_/\u00AF"; }, 10s))
        << "another program's field holds " << field.text();
    EXPECT_EQ(app.state(), QProcess::Running);
}

TEST_F(PaletteEndToEndX11Tests, DownThenReturnRunsTheSecondRowOnly) {
    ASSERT_FALSE(openPalette().isEmpty()) << "Alt+Space showed no palette";
    run({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("cal")});
    run({QStringLiteral("key"), QStringLiteral("Down")});
    run({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(eventually([&] { return !readFile(marker).empty(); })) << "Return launched nothing";
    EXPECT_TRUE(eventually([&] { return visiblePalette().isEmpty(); })) << "the panel hides after the launch";
    eventually([] { return false; }, 500ms);
    EXPECT_EQ(readFile(marker), "Calculator\n") << "Calculator is the second row for \"cal\"";
}

TEST_F(PaletteEndToEndX11Tests, CopyingACalculationPutsItsValueOnTheClipboard) {
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty()) {
        GTEST_SKIP() << "xclip is not installed";
    }
    // Ctrl+C with the calculator card showing, and Return when a calculation is all the query gives.
    for (const auto& [query, key, value] : {std::tuple{"12*12", "ctrl+c", "144"}, std::tuple{"7*6", "Return", "42"}}) {
        SCOPED_TRACE(std::string(query) + " then " + key);
        ASSERT_FALSE(openPalette().isEmpty());
        run({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QString::fromLatin1(query)});
        run({QStringLiteral("key"), QString::fromLatin1(key)});
        EXPECT_TRUE(eventually([&] { return clipboardText() == QLatin1String(value); }))
            << "clipboard: " << clipboardText().toStdString() << "\nthe app's log:\n" << logsUnder(home.path());
        EXPECT_TRUE(eventually([&] { return visiblePalette().isEmpty(); })) << "copying hides the palette";
        EXPECT_TRUE(readFile(marker).empty()) << "nothing was launched";
    }
}

// Another client holds Alt+Space (in every lock state) before the app starts.
class PaletteHotKeyTakenX11Tests : public PaletteEndToEndX11Tests {
  protected:
    void beforeStart() override {
        other = XOpenDisplay(nullptr);
        ASSERT_NE(other, nullptr);
        const KeyCode space = XKeysymToKeycode(other, XK_space);
        for (const unsigned int locks : {0u, unsigned(LockMask), unsigned(Mod2Mask), unsigned(LockMask | Mod2Mask)}) {
            XGrabKey(other, space, Mod1Mask | locks, DefaultRootWindow(other), False, GrabModeAsync, GrabModeAsync);
        }
        XSync(other, False);
    }
    void TearDown() override {
        PaletteEndToEndX11Tests::TearDown();
        if (other) {
            XCloseDisplay(other);
        }
    }
    Display* other = nullptr;
};

TEST_F(PaletteHotKeyTakenX11Tests, TheAppStartsAndLogsTheRefusedChord) {
    EXPECT_TRUE(eventually([&] { return logsUnder(home.path()).find("could not be registered") != std::string::npos; }))
        << logsUnder(home.path());
    const std::string logs = logsUnder(home.path());
    EXPECT_NE(logs.find("Alt+Space could not be registered"), std::string::npos) << logs;
    EXPECT_EQ(logs.find("Ctrl+Alt+Space could not"), std::string::npos) << "the other chord was had";
    EXPECT_EQ(app.state(), QProcess::Running);
}

// The state as zelkora-cli writes it, with one more snippet; desktop entries whose names hold
// characters that would reorder what is shown around them.
class PaletteOutsideTextX11Tests : public PaletteEndToEndX11Tests {
  protected:
    void beforeStart() override {
        const std::string env = "env HOME='" + home.path().string() + "' XDG_DATA_HOME='" +
                                home.dataHome().string() + "' XDG_CONFIG_HOME='" +
                                home.configHome().string() + "' XDG_CACHE_HOME='" +
                                home.cacheHome().string() + "' ";
        ASSERT_TRUE(zelk::testing::commandOutput(env + "'" ZELK_BINARY_DIR "/bin/zelkora-cli' snippets"));
        const fs::path stateFile = home.dataHome() / "Halvero/Zelkora/launch-state.json";
        auto state = zelk::json::parse(zelk::testing::readTextFile(stateFile));
        ASSERT_TRUE(state && state->is_object());
        zelk::json::Value snippet = (*state)["snippets"][0];
        snippet["id"] = "0D1F2E3C-4B5A-4697-8877-665544332211";
        snippet["trigger"] = ";tw";
        snippet["title"] = "Twelve squared";
        snippet["template"] = "12*12";
        (*state)["snippets"].push_back(snippet);
        zelk::testing::writeTextFile(stateFile, zelk::json::write(*state, zelk::json::Style::prettySorted));

        const fs::path apps = home.dataHome() / "applications";
        fs::create_directories(apps);
        // U+202E right-to-left override, U+202C pop, U+202B embedding, U+2069 a stray isolate pop.
        for (const auto& [id, name] :
             {std::pair{"safe", "Safe \u202Eexe.txt\u202C"}, std::pair{"safer", "Safer \u202Bnotes 2024"},
              std::pair{"safest", "Safest\u2069 \u202Efdp.report"}}) {
            std::ofstream(apps / (std::string("org.example.") + id + ".desktop"))
                << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=true\n";
        }
    }

    void type(const char* text) {
        run({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"),
             QString::fromLatin1(text)});
    }
    static QString clipboard() {
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"),
                    {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
        xclip.waitForFinished(3000);
        return QString::fromUtf8(xclip.readAllStandardOutput()).trimmed();
    }
    static void screenshot(const std::string& name) {
        fs::create_directories(ZELK_BINARY_DIR "/screenshots");
        zelk::testing::commandOutput("import -window root '" ZELK_BINARY_DIR "/screenshots/" + name +
                                     ".png' 2>/dev/null");
    }
    static bool clipboardHasNoOwner() {
        Display* display = XOpenDisplay(nullptr);
        if (display == nullptr) {
            return false;
        }
        const bool none = XGetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False)) == None;
        XCloseDisplay(display);
        return none;
    }
};

TEST_F(PaletteOutsideTextX11Tests, AnOwnerThatNeverAnswersStallsNeitherThePaletteNorTheExpander) {
    for (const char* tool : {"xclip", "import"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            GTEST_SKIP() << tool << " is not installed";
        }
    }
    // The palette's field exists (and asked whether it could paste) before the owner comes.
    ASSERT_FALSE(openPalette().isEmpty());
    run({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(eventually([&] { return visiblePalette().isEmpty(); }));

    zelk::testing::DeafSelectionOwner deaf({"CLIPBOARD", "PRIMARY"});
    ASSERT_TRUE(deaf.ownsAll());
    // The notices that both selections changed hands reach the app first.
    eventually([] { return false; }, 300ms);

    const auto pressed = std::chrono::steady_clock::now();
    run({QStringLiteral("key"), QStringLiteral("alt+space")});
    QString window;
    while ((window = visiblePalette()).isEmpty() && std::chrono::steady_clock::now() - pressed < 15s) {
    }
    const auto shown =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - pressed);
    ASSERT_FALSE(window.isEmpty()) << "Alt+Space showed no palette";
    std::cout << "palette shown " << shown.count() << " ms after Alt+Space, the owner deaf\n";
    EXPECT_LT(shown, 200ms) << "the interface waited for the clipboard owner";
    eventually([&] { return run({QStringLiteral("getactivewindow")}) == window; });

    // Typing and Ctrl+C on a calculation as usual; the copy takes the clipboard from the owner.
    type("12*12");
    run({QStringLiteral("key"), QStringLiteral("ctrl+c")});
    EXPECT_TRUE(eventually([&] { return clipboard() == QStringLiteral("144"); }))
        << clipboard().toStdString();
    ASSERT_TRUE(eventually([&] { return visiblePalette().isEmpty(); }));

    // The live expander, with the owner holding the clipboard again: its snapshot gives up within
    // its limit, the trigger in another program's field becomes the template, pasted from the app's
    // own owner, and the app lets the clipboard go once the (empty) restore is done. The palette's
    // own field would keep the trigger as typed.
    ASSERT_TRUE(deaf.retake());
    zelkora::testing::TestTextField field("zelk-editor", "ZelkEditor", false);
    ASSERT_TRUE(field.ready());
    run({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(field.windowID())});
    const auto typed = std::chrono::steady_clock::now();
    type(";tw");
    ASSERT_TRUE(eventually([&] {
        return logsUnder(home.path()).find("did not answer within the time limit: nothing will be restored") !=
               std::string::npos;
    })) << logsUnder(home.path());
    EXPECT_TRUE(eventually([&] { return field.text() == "12*12"; })) << field.text();
    EXPECT_TRUE(eventually([] { return clipboardHasNoOwner(); }, 5s))
        << "the app keeps the clipboard after the restore";
    std::cout << "expansion done and the clipboard let go "
              << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                       typed)
                     .count()
              << " ms after the trigger\n";
    EXPECT_EQ(app.state(), QProcess::Running);
}

TEST_F(PaletteOutsideTextX11Tests, PastesComeThroughTheAppsOwnReaders) {
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty()) {
        GTEST_SKIP() << "xclip is not installed";
    }
    // xclip stays in the background as each selection's owner until someone else takes it.
    ASSERT_TRUE(zelk::testing::commandOutput(
        "printf '7*6' | timeout 20 xclip -selection clipboard -i >/dev/null 2>&1 &"));
    ASSERT_TRUE(zelk::testing::commandOutput(
        "printf '9*9' | timeout 20 xclip -selection primary -i >/dev/null 2>&1 &"));
    eventually([] { return false; }, 300ms);
    const QString window = openPalette();
    ASSERT_FALSE(window.isEmpty());

    run({QStringLiteral("key"), QStringLiteral("ctrl+v")});
    eventually([] { return false; }, 500ms);
    run({QStringLiteral("key"), QStringLiteral("ctrl+c")});
    EXPECT_TRUE(eventually([&] { return clipboard() == QStringLiteral("42"); })) << clipboard().toStdString();

    // The middle button pastes what was last selected, at the field.
    const QString again = openPalette();
    ASSERT_FALSE(again.isEmpty());
    run({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")});
    run({QStringLiteral("mousemove"), QStringLiteral("--window"), again, QStringLiteral("200"),
         QStringLiteral("25"), QStringLiteral("click"), QStringLiteral("2")});
    eventually([] { return false; }, 500ms);
    run({QStringLiteral("key"), QStringLiteral("ctrl+c")});
    EXPECT_TRUE(eventually([&] { return clipboard() == QStringLiteral("81"); })) << clipboard().toStdString();

    // Pasting from an owner that never answers inserts nothing and holds nothing up.
    zelk::testing::DeafSelectionOwner deaf({"CLIPBOARD", "PRIMARY"});
    ASSERT_TRUE(deaf.ownsAll());
    const QString third = openPalette();
    ASSERT_FALSE(third.isEmpty());
    run({QStringLiteral("key"), QStringLiteral("ctrl+v")});
    run({QStringLiteral("mousemove"), QStringLiteral("--window"), third, QStringLiteral("200"),
         QStringLiteral("25"), QStringLiteral("click"), QStringLiteral("2")});
    // The kept query comes back selected: End keeps it, so the typed keys extend it.
    run({QStringLiteral("key"), QStringLiteral("End")});
    type("+1");
    run({QStringLiteral("key"), QStringLiteral("ctrl+c")});
    EXPECT_TRUE(eventually([&] { return clipboard() == QStringLiteral("82"); }, 1500ms))
        << clipboard().toStdString();
}

TEST_F(PaletteOutsideTextX11Tests, NamesThatWouldReorderTheirSurroundingsShowInLogicalOrder) {
    if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty()) {
        GTEST_SKIP() << "imagemagick's import is not installed";
    }
    ASSERT_FALSE(openPalette().isEmpty());
    type("safe");
    eventually([] { return false; }, 600ms);
    // Looked at: "Safe exe.txt", "Safer notes 2024" and "Safest fdp.report", each beside its own
    // path, with the badges and shortcut caps where they belong.
    screenshot("palette-reordering-names");
    EXPECT_EQ(app.state(), QProcess::Running);
}

// The child runs in an Arabic locale, where Qt would lay out a field without strong characters
// from right to left.
class PaletteArabicLocaleX11Tests : public PaletteEndToEndX11Tests {
  protected:
    void beforeStart() override {
        saved_ = qgetenv("LC_ALL");
        qputenv("LC_ALL", "ar_EG.UTF-8");
    }
    void TearDown() override {
        PaletteEndToEndX11Tests::TearDown();
        qputenv("LC_ALL", saved_);
    }
    QByteArray saved_;
};

TEST_F(PaletteArabicLocaleX11Tests, TheFieldShowsACalculationInTheOrderTyped) {
    if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty()) {
        GTEST_SKIP() << "imagemagick's import is not installed";
    }
    ASSERT_FALSE(openPalette().isEmpty());
    run({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("12.5*2")});
    eventually([] { return false; }, 500ms);
    // Looked at: the field reads "12.5*2", not "2*12.5".
    fs::create_directories(ZELK_BINARY_DIR "/screenshots");
    zelk::testing::commandOutput("import -window root '" ZELK_BINARY_DIR
                                 "/screenshots/palette-arabic-locale.png' 2>/dev/null");
    run({QStringLiteral("key"), QStringLiteral("Escape")});

    // The studio's multi-line sandbox, on the expander page.
    QString studio;
    ASSERT_TRUE(eventually(
        [&] {
            run({QStringLiteral("key"), QStringLiteral("ctrl+alt+space")});
            return eventually(
                [&] {
                    studio = run({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                  QString::number(app.processId()), QStringLiteral("--name"), QStringLiteral("by Halvero")})
                                 .section(QLatin1Char('\n'), 0, 0);
                    return !studio.isEmpty();
                },
                1s);
        },
        20s));
    run({QStringLiteral("windowactivate"), QStringLiteral("--sync"), studio});
    run({QStringLiteral("key"), QStringLiteral("ctrl+2")});
    eventually([] { return false; }, 400ms);
    run({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"), studio, QStringLiteral("983"),
         QStringLiteral("330"), QStringLiteral("click"), QStringLiteral("1")});
    run({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    run({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("12.5*2")});
    eventually([] { return false; }, 400ms);
    // Looked at: the sandbox reads "12.5*2" too.
    zelk::testing::commandOutput("import -window root '" ZELK_BINARY_DIR
                                 "/screenshots/studio-sandbox-arabic-locale.png' 2>/dev/null");
    EXPECT_EQ(app.state(), QProcess::Running);
}

} // namespace
