// The app as a person meets it, on the real X server with the window manager: the program runs
// as a child process over a temporary home whose desktop entries write a marker when launched,
// and is driven from outside with synthetic key presses.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "Support/X11Desktop.hpp"
#include "ZelkoraApp/Views/ZelkoraChildX11.hpp"

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Polls `done` (running the event loop between tries) until it holds or the time is up.
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) {
            return true;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(20ms);
    }
    return done();
}

QString run(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(5000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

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
            std::ofstream entry(apps / (std::string("org.example.") + name + ".desktop"));
            entry << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=sh -c \"echo " << name
                  << " >> '" << marker.string() << "'\"\n";
        }
        ASSERT_TRUE(zelkora::testing::startZelkoraChild(app, home));
    }

    // Runs before the program starts.
    virtual void beforeStart() {}

    void TearDown() override { zelkora::testing::stopZelkoraChild(app); }

    // The studio window is shown too (from start-up on): the palette is the one without its title.
    QString visiblePalette() {
        const QStringList windows = run({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                         QStringLiteral("--pid"), QString::number(app.processId())})
                                        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& window : windows) {
            if (run({QStringLiteral("getwindowname"), window}) == QStringLiteral("Zelkora")) {
                return window;
            }
        }
        return {};
    }

    // Presses Alt+Space once the app holds it, and waits for the palette with the focus. A second
    // press while a slow app has not yet answered the first would hide the palette again later.
    QString openPalette() {
        QString window;
        if (!eventually([] { return altSpaceIsHeld(); }, 15s)) {
            return window;
        }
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

TEST_F(PaletteEndToEndX11Tests, CtrlCCopiesACalculationToTheClipboard) {
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty()) {
        GTEST_SKIP() << "xclip is not installed";
    }
    ASSERT_FALSE(openPalette().isEmpty());
    run({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("12*12")});
    run({QStringLiteral("key"), QStringLiteral("ctrl+c")});
    const auto clipboard = [] {
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
        xclip.waitForFinished(3000);
        return QString::fromUtf8(xclip.readAllStandardOutput()).trimmed();
    };
    EXPECT_TRUE(eventually([&] { return clipboard() == QStringLiteral("144"); }))
        << "clipboard: " << clipboard().toStdString() << "\nthe app's log:\n" << logsUnder(home.path());
    EXPECT_TRUE(eventually([&] { return visiblePalette().isEmpty(); })) << "copying hides the palette";
    EXPECT_TRUE(readFile(marker).empty()) << "nothing was launched";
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
    EXPECT_NE(logs.find("Alt+space could not be registered"), std::string::npos) << logs;
    EXPECT_EQ(logs.find("Ctrl+Alt+space could not"), std::string::npos) << "the other chord was had";
    EXPECT_EQ(app.state(), QProcess::Running);
}

} // namespace
