// Keys typed at once after Alt+Space, before the palette is on screen, as a fast typist sends
// them: the program runs as a child over a temporary home whose desktop entries write a marker
// when launched, and another client's window has the focus when the hot key is pressed.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "Support/X11Desktop.hpp"
#include "ZelkoraApp/Views/ZelkoraChildX11.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace zelkora::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using zelk::testing::keyboardIsFree;

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string repeated(const std::string& line, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) {
        all += line;
    }
    return all;
}

QString active() {
    return xdotool({QStringLiteral("getactivewindow")});
}

// Another program's window, on a connection of its own, that writes down every key pressed in it
// (by keysym name; modifier keys alone are left out). Reads when pumped.
class KeyRecorder {
  public:
    KeyRecorder() : display_(XOpenDisplay(nullptr)) {
        if (display_ == nullptr) {
            return;
        }
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 40, 40, 300, 200, 0, 0, 0);
        XSelectInput(display_, window_, KeyPressMask);
        XStoreName(display_, window_, "key recorder");
        XMapRaised(display_, window_);
        XSync(display_, False);
    }
    ~KeyRecorder() {
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
    }
    KeyRecorder(const KeyRecorder&) = delete;
    KeyRecorder& operator=(const KeyRecorder&) = delete;

    bool ok() const { return display_ != nullptr; }
    QString id() const { return QString::number(window_); }

    // Asked again until the window manager has taken the window in and given it the focus. Then
    // a moment passes: the toolkit takes a window of the app that lost the focus for inactive
    // only a tenth of a second later, and a palette activated within that tenth is taken for
    // inactive with it, whatever the hot key does.
    bool takeFocus() {
        const bool focused = eventually([&] {
            xdotool({QStringLiteral("windowactivate"), id()});
            return active() == id();
        });
        eventually([] { return false; }, 300ms);
        return focused;
    }

    const std::vector<std::string>& keys() {
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == KeyPress) {
                const KeySym symbol = XLookupKeysym(&event.xkey, 0);
                if (!IsModifierKey(symbol)) {
                    const char* name = XKeysymToString(symbol);
                    keys_.emplace_back(name != nullptr ? name : "?");
                }
            }
        }
        return keys_;
    }
    std::string typed() {
        std::string all;
        for (const auto& key : keys()) {
            all += all.empty() ? key : " " + key;
        }
        return all;
    }
    void clear() {
        (void)keys();
        keys_.clear();
    }

  private:
    Display* display_;
    ::Window window_ = 0;
    std::vector<std::string> keys_;
};

class TypeAheadX11Tests : public ::testing::Test {
  protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
            GTEST_SKIP() << "xdotool is not installed";
        }
        marker = home.path() / "launched.txt";
        fs::create_directories(home.dataHome() / "applications");
        for (const char* name : {"Calendar", "Calculator", "Camera"}) {
            writeMarkerEntry(home.dataHome() / "applications", name, marker);
        }
        ASSERT_TRUE(startZelkoraChild(app, home));
        ASSERT_TRUE(recorder.ok());
        // The studio opens at start-up and takes the focus; from then on the hot keys are held.
        ASSERT_TRUE(eventually([&] { return !studio().isEmpty() && active() == studio(); }, 20s))
            << "the studio did not come up";
    }

    void TearDown() override { stopZelkoraChild(app); }

    QString studio() { return visibleStudioOf(app); }
    QString palette() { return visiblePaletteOf(app); }

    // The first chord as a hand presses it, down for a few hundredths of a second, then the rest
    // at once with no pause between the keys. The hot key's grab lets the keyboard run on, so the
    // app takes the hold while the chord is down, not between two keys sent in the same instant.
    static void press(const QStringList& keys) {
        QStringList chain{QStringLiteral("keydown"), keys.front(),
                          QStringLiteral("sleep"),   QStringLiteral("0.04"),
                          QStringLiteral("keyup"),   keys.front()};
        if (keys.size() > 1) {
            chain += QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0")} +
                     keys.mid(1);
        }
        xdotool(chain);
    }

    zelk::testing::TempHome home;
    fs::path marker;
    QProcess app;
    KeyRecorder recorder;
};

TEST_F(TypeAheadX11Tests, KeysTypedWithNoPauseAfterTheHotKeyLaunchOnceAndNeverReachTheWindowBefore) {
    const QStringList keys{QStringLiteral("alt+space"), QStringLiteral("c"), QStringLiteral("a"),
                           QStringLiteral("l"),         QStringLiteral("e"), QStringLiteral("n"),
                           QStringLiteral("Return")};
    for (int round = 1; round <= 10; ++round) {
        ASSERT_TRUE(recorder.takeFocus()) << "round " << round;
        recorder.clear();
        press(keys);
        EXPECT_TRUE(eventually([&] { return readFile(marker) == repeated("Calendar\n", round); }))
            << "round " << round << ", launched:\n"
            << readFile(marker);
        ASSERT_TRUE(eventually([&] { return palette().isEmpty(); })) << "round " << round;
        // Anything that went astray has arrived by now.
        eventually([] { return false; }, 200ms);
        EXPECT_EQ(recorder.typed(), "") << "round " << round << ": keys reached the window in front";
        EXPECT_EQ(readFile(marker), repeated("Calendar\n", round)) << "round " << round << ": launched once";
        ASSERT_TRUE(eventually(keyboardIsFree)) << "round " << round << ": the keyboard stayed held";
    }
}

// However the palette goes away again, the keyboard is given back: a key typed ahead that hides
// it, the hot key pressed again before it had the focus, or the focus going elsewhere.
TEST_F(TypeAheadX11Tests, EveryWayThePaletteGoesLeavesTheKeyboardToTheOthers) {
    struct Case {
        const char* name;
        QStringList keys;
    };
    const std::vector<Case> cases{
        {"Escape typed ahead", {QStringLiteral("alt+space"), QStringLiteral("x"), QStringLiteral("Escape")}},
        {"the hot key twice", {QStringLiteral("alt+space"), QStringLiteral("alt+space")}},
        {"the suite hub's hot key next", {QStringLiteral("alt+space"), QStringLiteral("ctrl+alt+space")}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(recorder.takeFocus()) << c.name;
        recorder.clear();
        press(c.keys);
        eventually([] { return false; }, 300ms);
        ASSERT_TRUE(eventually([&] { return palette().isEmpty(); })) << c.name << ": the palette stayed";
        EXPECT_TRUE(eventually(keyboardIsFree)) << c.name << ": the keyboard stayed held";
        EXPECT_EQ(recorder.typed(), "") << c.name << ": keys reached the window in front";
        // The other client types as usual again.
        ASSERT_TRUE(recorder.takeFocus()) << c.name;
        xdotool(
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("hi")});
        EXPECT_TRUE(eventually([&] { return recorder.typed() == "h i"; }))
            << c.name << ": " << recorder.typed();
    }
    EXPECT_EQ(readFile(marker), "") << "nothing was launched";
}

// Shown, the palette is left by a click on another window before a key is typed: the keyboard
// goes with the focus, and what is typed there arrives there.
TEST_F(TypeAheadX11Tests, AfterTheFocusMovesOnTheKeysGoWhereTheFocusIs) {
    ASSERT_TRUE(recorder.takeFocus());
    press({QStringLiteral("alt+space")});
    ASSERT_TRUE(eventually([&] { return !palette().isEmpty() && active() == palette(); }));
    EXPECT_TRUE(eventually(keyboardIsFree)) << "the keyboard is let go once the palette has the focus";
    ASSERT_TRUE(recorder.takeFocus());
    ASSERT_TRUE(eventually([&] { return palette().isEmpty(); }))
        << "the palette hides when it loses the focus";
    recorder.clear();
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("ok")});
    EXPECT_TRUE(eventually([&] { return recorder.typed() == "o k"; })) << recorder.typed();
}

} // namespace
} // namespace zelkora::testing
