// The app as one desktop program, as a person meets it on the real X server with the window
// manager: the program runs as a child over a temporary home whose desktop entries write a marker
// when launched, and is driven from outside with synthetic key presses.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include <signal.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "Support/X11Desktop.hpp"
#include "ZelkPlatform/Crypto/Crypto.hpp"
#include "ZelkoraApp/Views/ZelkoraChildX11.hpp"
#include "ZelkoraCore/Store/LaunchStore.hpp"
#include "Support/TestPaths.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace zelkora::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

void key(const char* chord) {
    xdotool({QStringLiteral("key"), QString::fromLatin1(chord)});
}

void type(const char* text) {
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QString::fromLatin1(text)});
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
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

// Where the confirmation's destructive button sits in the 1200 × 760 studio window.
constexpr int confirmButtonX = 732;
constexpr int confirmButtonY = 416;

// The close button of the studio's own title bar, in window coordinates.
constexpr int closeButtonX = 27;
constexpr int closeButtonY = 25;

bool altSpaceIsHeld() {
    return !zelk::testing::anotherClientCanGrab(Mod1Mask, XK_space);
}

// Another program's side of the clipboard, on a connection of its own: it owns the clipboard
// with the user's text, and is the session's clipboard manager, which keeps a copy of what an
// exiting owner hands over. Runs when pumped.
class ClipboardPeer {
  public:
    ClipboardPeer() : display_(XOpenDisplay(nullptr)) {
        if (display_ == nullptr) {
            return;
        }
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 300, 200, 0, 0, 0);
        clipboard_ = XInternAtom(display_, "CLIPBOARD", False);
        manager_ = XInternAtom(display_, "CLIPBOARD_MANAGER", False);
        targets_ = XInternAtom(display_, "TARGETS", False);
        utf8_ = XInternAtom(display_, "UTF8_STRING", False);
        saveTargets_ = XInternAtom(display_, "SAVE_TARGETS", False);
        kept_ = XInternAtom(display_, "PEER_KEPT", False);
        XSetSelectionOwner(display_, manager_, window_, CurrentTime);
        XSync(display_, False);
    }
    ~ClipboardPeer() {
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
    }
    ClipboardPeer(const ClipboardPeer&) = delete;
    ClipboardPeer& operator=(const ClipboardPeer&) = delete;

    bool ok() const { return display_ != nullptr; }
    ::Window window() const { return window_; }
    void own(const std::string& text) {
        text_ = text;
        XSetSelectionOwner(display_, clipboard_, window_, CurrentTime);
        XSync(display_, False);
    }
    bool ownsClipboard() { return XGetSelectionOwner(display_, clipboard_) == window_; }
    const std::optional<std::string>& keptCopy() const { return keptCopy_; }

    void pump() {
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == SelectionRequest) {
                answer(event.xselectionrequest);
            } else if (event.type == SelectionNotify && event.xselection.selection == clipboard_) {
                keep(event.xselection);
            }
        }
        XFlush(display_);
    }

  private:
    void answer(const XSelectionRequestEvent& request) {
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.time = request.time;
        reply.property = None;
        if (request.selection == manager_ && request.target == saveTargets_) {
            // Answered once the copy is read.
            saving_ = request;
            XConvertSelection(display_, clipboard_, utf8_, kept_, window_, CurrentTime);
            return;
        }
        if (request.selection == clipboard_ && request.target == targets_) {
            const long atoms[] = {static_cast<long>(targets_), static_cast<long>(utf8_)};
            XChangeProperty(display_, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(atoms), 2);
            reply.property = request.property;
        } else if (request.selection == clipboard_ && request.target == utf8_) {
            XChangeProperty(display_, request.requestor, request.property, utf8_, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(text_.data()), static_cast<int>(text_.size()));
            reply.property = request.property;
        }
        XSendEvent(display_, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    }

    void keep(const XSelectionEvent& notice) {
        if (notice.property != None) {
            Atom type = None;
            int format = 0;
            unsigned long count = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display_, window_, kept_, 0, 1 << 20, True, AnyPropertyType, &type, &format, &count,
                                   &after, &data) == Success &&
                data != nullptr) {
                keptCopy_ = std::string(reinterpret_cast<const char*>(data), count);
                XFree(data);
            }
        }
        if (saving_) {
            XSelectionEvent reply{};
            reply.type = SelectionNotify;
            reply.requestor = saving_->requestor;
            reply.selection = manager_;
            reply.target = saveTargets_;
            reply.time = saving_->time;
            reply.property = saving_->property;
            XSendEvent(display_, saving_->requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
            saving_.reset();
        }
    }

    Display* display_;
    ::Window window_ = 0;
    Atom clipboard_ = None;
    Atom manager_ = None;
    Atom targets_ = None;
    Atom utf8_ = None;
    Atom saveTargets_ = None;
    Atom kept_ = None;
    std::string text_;
    std::optional<XSelectionRequestEvent> saving_;
    std::optional<std::string> keptCopy_;
};

class AppDesktopX11Tests : public ::testing::Test {
  protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
            GTEST_SKIP() << "xdotool is not installed";
        }
        marker = home.path() / "launched.txt";
        fs::create_directories(home.dataHome() / "applications");
        for (const char* name : {"Calendar", "Calculator", "Camera"}) {
            addEntry(name);
        }
        beforeStart();
        ASSERT_TRUE(startZelkoraChild(app, home, errorChannel));
    }

    void TearDown() override { stopZelkoraChild(app); }

    // Runs before the program starts.
    virtual void beforeStart() {}

    void addEntry(const std::string& name) { writeMarkerEntry(home.dataHome() / "applications", name, marker); }

    QStringList visibleWindows() {
        return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                        QString::number(app.processId())})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QString studio() { return visibleStudioOf(app); }
    QString palette() { return visiblePaletteOf(app); }
    static QString active() { return xdotool({QStringLiteral("getactivewindow")}); }

    // The studio shown and holding the focus, as every start leaves it: the launch is logged
    // when the window opens, and the window is fronted a tenth of a second after that.
    QString studioInFront() {
        eventually([&] { return logsUnder(home.path()).find(" launched (") != std::string::npos; }, 15s);
        eventually([] { return false; }, 300ms);
        QString window;
        eventually([&] { return !(window = studio()).isEmpty() && active() == window; }, 15s);
        return window;
    }

    // Presses Alt+Space and waits for the palette with the focus; empty when it did not come.
    QString openPalette() {
        key("alt+space");
        QString window;
        eventually([&] { return !(window = palette()).isEmpty() && active() == window; });
        return active() == window ? window : QString();
    }

    zelk::testing::TempHome home;
    fs::path marker;
    QProcess app;
    QProcess::ProcessChannelMode errorChannel = QProcess::ForwardedErrorChannel;
};

TEST_F(AppDesktopX11Tests, TheStudioOpensAtStartUpInFrontAtItsFirstSize) {
    const QString window = studioInFront();
    ASSERT_FALSE(window.isEmpty()) << "no studio window in front after start-up";
    const QString geometry = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    EXPECT_TRUE(geometry.contains(QStringLiteral("WIDTH=1200"))) << geometry.toStdString();
    EXPECT_TRUE(geometry.contains(QStringLiteral("HEIGHT=760"))) << geometry.toStdString();
    EXPECT_TRUE(altSpaceIsHeld()) << "the hot keys were had before the window opened";
    const std::string logs = logsUnder(home.path());
    EXPECT_NE(logs.find("Zelkora v0.1.0 (1) launched ("), std::string::npos)
        << "the launch is logged under the app's own name:\n" << logs;
    if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty()) {
        return;
    }
    // What a person sees: the page drawn inside the window, not the empty frame of its mapping.
    fs::create_directories(ZELK_BINARY_DIR "/screenshots");
    const QString shot = QStringLiteral(ZELK_BINARY_DIR "/screenshots/App-start-up.png");
    int x = 0;
    int y = 0;
    for (const QString& line : geometry.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("X="))) {
            x = line.mid(2).toInt();
        } else if (line.startsWith(QStringLiteral("Y="))) {
            y = line.mid(2).toInt();
        }
    }
    const auto drawn = [&] {
        QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), shot});
        const QImage image(shot);
        // The header's brand title and the page's first card sit in the window's upper left.
        const QRect page(x + 40, y + 90, 400, 120);
        for (int py = page.top(); py < page.bottom(); py += 4) {
            for (int px = page.left(); px < page.right(); px += 4) {
                if (image.valid(px, py) && qGray(image.pixel(px, py)) > 60) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_TRUE(eventually(drawn, 10s)) << "the studio's page was never drawn; see " << shot.toStdString();
}

TEST_F(AppDesktopX11Tests, ASecondStartFrontsTheFirstWindowAndLeaves) {
    const QString window = studioInFront();
    ASSERT_FALSE(window.isEmpty());
    // Another client's window takes the focus.
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    const ::Window elsewhere = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 300, 200, 0, 0, 0);
    XStoreName(other, elsewhere, "elsewhere");
    XMapRaised(other, elsewhere);
    XSync(other, False);
    const QString elsewhereId = QString::number(elsewhere);
    // Asked again until the window manager has taken the new window in.
    ASSERT_TRUE(eventually([&] {
        xdotool({QStringLiteral("windowactivate"), elsewhereId});
        return active() == elsewhereId;
    }));

    QProcess second;
    ASSERT_TRUE(startZelkoraChild(second, home));
    EXPECT_TRUE(second.waitForFinished(15000)) << "the second start did not leave";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(eventually([&] { return active() == window; })) << "the first instance's studio is in front";
    EXPECT_EQ(app.state(), QProcess::Running);
    EXPECT_EQ(visibleWindows(), QStringList{window}) << "one studio window, of the first instance";
    EXPECT_TRUE(altSpaceIsHeld()) << "the first instance keeps its hot key";
    stopZelkoraChild(second);
    XDestroyWindow(other, elsewhere);
    XCloseDisplay(other);

    // Closed, the window lets its view go; the next start has a new one built and fronted.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(closeButtonX),
             QString::number(closeButtonY), QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(eventually([&] { return studio().isEmpty(); })) << "the close button did not close the studio";
    QProcess third;
    ASSERT_TRUE(startZelkoraChild(third, home));
    EXPECT_TRUE(third.waitForFinished(15000));
    EXPECT_EQ(third.exitCode(), 0);
    EXPECT_TRUE(eventually([&] { return !studio().isEmpty() && active() == studio(); }))
        << "the reopen shows the studio again";
    EXPECT_NE(studio(), window) << "the closed studio's window was kept, not built again";
    stopZelkoraChild(third);
}

TEST_F(AppDesktopX11Tests, TheKeptQueryIsReplacedByWhatIsTypedNext) {
    ASSERT_FALSE(studioInFront().isEmpty());
    ASSERT_FALSE(openPalette().isEmpty()) << "Alt+Space showed no palette";
    type("calen");
    key("Return");
    ASSERT_TRUE(eventually([&] { return readFile(marker) == "Calendar\n"; })) << readFile(marker);
    ASSERT_TRUE(eventually([&] { return palette().isEmpty(); }));

    // The palette comes back with "calen" kept; typing it again replaces it.
    ASSERT_FALSE(openPalette().isEmpty());
    type("calen");
    key("Return");
    EXPECT_TRUE(eventually([&] { return readFile(marker) == "Calendar\nCalendar\n"; })) << readFile(marker);
}

// The HTTP stack and OpenSSL's digests come with the first request or digest, and only what the
// user does makes those: after start-up, the studio and a palette opening and search, none of
// those libraries is in the resident app's memory.
TEST_F(AppDesktopX11Tests, LibrariesForRequestsAndDigestsAreNotLoadedByStartUp) {
    ASSERT_FALSE(studioInFront().isEmpty());
    ASSERT_FALSE(openPalette().isEmpty());
    type("calen");
    key("Escape");
    ASSERT_TRUE(eventually([&] { return palette().isEmpty(); }));
    std::ifstream maps("/proc/" + std::to_string(app.processId()) + "/maps");
    ASSERT_TRUE(maps.is_open());
    std::string mapped;
    for (std::string line; std::getline(maps, line);) {
        for (const char* library : {"/libcurl.so", "/libcrypto.so", "/libssl.so", "/libgnutls.so", "/libssh2.so"}) {
            if (line.find(library) != std::string::npos && mapped.find(library) == std::string::npos) {
                mapped += line.substr(line.find('/')) + "\n";
            }
        }
    }
    EXPECT_EQ(mapped, "") << "loaded before any request or digest";
}

TEST_F(AppDesktopX11Tests, CtrlShiftRInThePaletteFindsAnEntryAddedMeanwhile) {
    ASSERT_FALSE(studioInFront().isEmpty());
    ASSERT_FALSE(openPalette().isEmpty());
    addEntry("Zephyrine");
    key("ctrl+shift+r");
    // The scan of four entries runs on a worker; a moment covers it.
    eventually([] { return false; }, 1500ms);
    type("zephyr");
    key("Return");
    EXPECT_TRUE(eventually([&] { return readFile(marker) == "Zephyrine\n"; })) << readFile(marker);
}

TEST_F(AppDesktopX11Tests, AltSpaceAlternatingWithCtrlAltSpaceShowsThePaletteEveryTime) {
    ASSERT_FALSE(studioInFront().isEmpty());
    for (int press = 1; press <= 50; ++press) {
        key("ctrl+alt+space");
        const bool studioFront = eventually([&] {
            const QString window = studio();
            return !window.isEmpty() && active() == window && palette().isEmpty();
        });
        ASSERT_TRUE(studioFront) << "the suite hub did not come to the front before press " << press;
        ASSERT_FALSE(openPalette().isEmpty())
            << "Alt+Space number " << press << " showed no palette; shown: "
            << visibleWindows().join(QLatin1Char(' ')).toStdString() << ", active: " << active().toStdString()
            << ", studio: " << studio().toStdString();
    }
}

TEST_F(AppDesktopX11Tests, EscapeOnTheConfirmationRunsNothing) {
    const fs::path trashed = home.dataHome() / "Trash/files/keep-me.txt";
    fs::create_directories(trashed.parent_path());
    std::ofstream(trashed) << "still here";
    const QString window = studioInFront();
    ASSERT_FALSE(window.isEmpty());

    ASSERT_FALSE(openPalette().isEmpty());
    type("empty trash");
    key("Return");
    ASSERT_TRUE(eventually([&] { return active() == window && palette().isEmpty(); }))
        << "the confirmation fronts the studio";
    // The window manager hands over the focus before the window has its first frame.
    eventually([] { return false; }, 300ms);
    key("Escape");
    // Dismissed, the dialog is gone: a click where its destructive button was hits the page.
    eventually([] { return false; }, 300ms);
    const QString geometry = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    int x = 0;
    int y = 0;
    for (const QString& line : geometry.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("X="))) {
            x = line.mid(2).toInt();
        } else if (line.startsWith(QStringLiteral("Y="))) {
            y = line.mid(2).toInt();
        }
    }
    xdotool({QStringLiteral("mousemove"), QString::number(x + confirmButtonX), QString::number(y + confirmButtonY),
             QStringLiteral("click"), QStringLiteral("1")});
    eventually([] { return false; }, 1s);
    EXPECT_TRUE(fs::exists(trashed)) << "the trash was emptied";
    EXPECT_EQ(app.state(), QProcess::Running);
}

TEST_F(AppDesktopX11Tests, AnOutsideEditOfTheStateFileSurvivesTheAppsNextSave) {
    ASSERT_FALSE(studioInFront().isEmpty());
    // The command-line tool, or an editor, saves the file while the app runs. This process
    // shares the child's home, so the store here is the app's.
    const LaunchStore outside;
    LaunchPersistedState state = outside.load();
    state.webSearches.push_back(
        WebSearchShortcut{*zelk::crypto::Uuid::random(), "zz", "Outside Search", "https://example.org/?q={query}"});
    ASSERT_TRUE(outside.save(state));
    ASSERT_TRUE(eventually([&] { return logsUnder(home.path()).find("read it again") != std::string::npos; }))
        << logsUnder(home.path());

    // The launch records its use: a save of the whole state.
    ASSERT_FALSE(openPalette().isEmpty());
    type("calen");
    key("Return");
    ASSERT_TRUE(eventually([&] { return readFile(marker) == "Calendar\n"; }));
    const auto saved = [&] {
        const LaunchPersistedState now = LaunchStore().load();
        bool hasOutside = false;
        for (const auto& search : now.webSearches) {
            hasOutside |= search.keyword == "zz";
        }
        return hasOutside && !now.frecency.empty();
    };
    EXPECT_TRUE(eventually(saved)) << readFile(outside.stateFileURL());
}

// A logout (SIGHUP), `kill` (SIGTERM) or Ctrl+C (SIGINT) ends the app the way Quit does: its
// shutdown runs and it leaves with status 0 rather than being killed by the signal.
TEST_F(AppDesktopX11Tests, TerminationSignalsEndTheAppThroughItsShutdown) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        if (app.state() == QProcess::NotRunning) {
            ASSERT_TRUE(startZelkoraChild(app, home));
        }
        ASSERT_TRUE(eventually([] { return altSpaceIsHeld(); }, 15s)) << signal;
        ASSERT_FALSE(studioInFront().isEmpty()) << signal;
        ASSERT_EQ(::kill(static_cast<pid_t>(app.processId()), signal), 0);
        ASSERT_TRUE(app.waitForFinished(10000)) << "signal " << signal;
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << "signal " << signal;
        EXPECT_EQ(app.exitCode(), 0) << "signal " << signal;
        EXPECT_TRUE(eventually([] { return !altSpaceIsHeld(); })) << "the hot key is let go after " << signal;
    }
}

// The memory app's settings file replaced by a FIFO that nobody writes into: reading it once
// kept the app waiting in open() for good, with no window and deaf to SIGTERM.
class AppWithAFifoForAnotherAppsSettingsX11Tests : public AppDesktopX11Tests {
  protected:
    void beforeStart() override {
        const fs::path settings = home.dataHome() / "ZelkVito/config.json";
        fs::create_directories(settings.parent_path());
        ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);
    }
};

TEST_F(AppWithAFifoForAnotherAppsSettingsX11Tests, TheStudioComesUpAndSigtermStillEndsTheApp) {
    ASSERT_FALSE(studioInFront().isEmpty()) << "no studio window in front after start-up";
    ASSERT_EQ(::kill(static_cast<pid_t>(app.processId()), SIGTERM), 0);
    ASSERT_TRUE(app.waitForFinished(10000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
}

// With a compositor on the display, as on most desktops. The compositor of this system writes
// "Xlib: ignoring invalid extension event" to its own error stream for every synthetic event
// sent to the root window (the ones the window-manager protocols ask every client to send when
// it activates, withdraws or re-states a window); none of those lines is the app's.
class AppWithCompositorX11Tests : public AppDesktopX11Tests {
  protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("picom")).isEmpty()) {
            GTEST_SKIP() << "picom is not installed";
        }
        compositor.setProcessChannelMode(QProcess::SeparateChannels);
        compositor.start(QStringLiteral("picom"), {QStringLiteral("--backend"), QStringLiteral("xrender")});
        ASSERT_TRUE(compositor.waitForStarted(5000));
        AppDesktopX11Tests::SetUp();
    }
    void TearDown() override {
        AppDesktopX11Tests::TearDown();
        compositor.terminate();
        if (!compositor.waitForFinished(5000)) {
            compositor.kill();
            compositor.waitForFinished(5000);
        }
    }
    void beforeStart() override { errorChannel = QProcess::SeparateChannels; }

    QProcess compositor;
};

TEST_F(AppWithCompositorX11Tests, TheAppsErrorStreamHoldsNoInvalidExtensionEventLines) {
    ASSERT_FALSE(studioInFront().isEmpty());
    for (int round = 0; round < 4; ++round) {
        ASSERT_FALSE(openPalette().isEmpty()) << round;
        type("abc");
        key("Escape");
        ASSERT_TRUE(eventually([&] { return palette().isEmpty(); })) << round;
        key("ctrl+alt+space");
        eventually([&] { return active() == studio(); });
    }
    // The expander watches and the palette shows and hides: every X connection of the app had
    // traffic. Its own error stream is read while it still runs, then at its end.
    eventually([] { return false; }, 500ms);
    QString errors = QString::fromUtf8(app.readAllStandardError());
    stopZelkoraChild(app);
    errors += QString::fromUtf8(app.readAllStandardError());
    const QString compositorErrors = QString::fromUtf8(compositor.readAllStandardError());
    const QString line = QStringLiteral("ignoring invalid extension event");
    EXPECT_EQ(errors.count(line), 0) << errors.toStdString();
    // The same moments made the compositor say it, so the count above had something to count.
    RecordProperty("compositorLines", static_cast<int>(compositorErrors.count(line)));
}

// The expander has put a snippet on the clipboard for its paste and holds the user's text to
// put back, when the session ends the app: the user's text is what the clipboard manager keeps.
TEST_F(AppDesktopX11Tests, SigtermWhileTheExpanderHoldsTheClipboardGivesTheUsersTextBack) {
    ASSERT_FALSE(studioInFront().isEmpty());
    ClipboardPeer peer;
    ASSERT_TRUE(peer.ok());
    peer.own("the user's words");
    // Keys typed into another program's window, where the expander watches.
    const QString target = QString::number(peer.window());
    ASSERT_TRUE(eventually([&] {
        peer.pump();
        xdotool({QStringLiteral("windowmap"), target});
        xdotool({QStringLiteral("windowactivate"), target});
        return active() == target;
    }));
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral(";shrug")});
    // The app reads the user's text from us, then takes the clipboard for the snippet.
    const bool taken = eventually(
        [&] {
            peer.pump();
            return !peer.ownsClipboard();
        },
        5s);
    ASSERT_TRUE(taken) << "the expander never took the clipboard";
    ASSERT_EQ(::kill(static_cast<pid_t>(app.processId()), SIGTERM), 0);
    // Its shutdown hands the clipboard to the manager, which reads it from the app meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (app.state() != QProcess::NotRunning && std::chrono::steady_clock::now() < deadline) {
        peer.pump();
        app.waitForFinished(10);
    }
    ASSERT_EQ(app.state(), QProcess::NotRunning);
    EXPECT_EQ(app.exitCode(), 0);
    peer.pump();
    EXPECT_EQ(peer.keptCopy(), std::optional<std::string>("the user's words"));
}

// The global hot keys are switched off in the settings before the start.
class AppWithoutHotKeysX11Tests : public AppDesktopX11Tests {
  protected:
    void beforeStart() override {
        LaunchStore store;
        LaunchPersistedState state = store.load();
        state.config.paletteHotkeyEnabled = false;
        ASSERT_TRUE(store.save(state));
    }
};

TEST_F(AppWithoutHotKeysX11Tests, AltSpaceInTheFocusedStudioTogglesThePalette) {
    const QString window = studioInFront();
    ASSERT_FALSE(window.isEmpty());
    EXPECT_FALSE(altSpaceIsHeld()) << "no global hot key is taken";
    const QString shown = openPalette();
    ASSERT_FALSE(shown.isEmpty()) << "Alt+Space in the studio showed no palette";
    key("alt+space");
    EXPECT_TRUE(eventually([&] { return palette().isEmpty(); })) << "Alt+Space in the palette hides it";
}

// What a quit writes to the error stream: the palette has been shown (its view holds bindings to
// the controller) and the studio is up; none of Qt's QML warnings may follow the app's lines.
class AppQuitX11Tests : public AppDesktopX11Tests {
  protected:
    void beforeStart() override { errorChannel = QProcess::SeparateChannels; }
};

TEST_F(AppQuitX11Tests, AQuitWritesNoQmlWarning) {
    ASSERT_FALSE(studioInFront().isEmpty());
    ASSERT_FALSE(openPalette().isEmpty());
    type("cal");
    key("Escape");
    ASSERT_TRUE(eventually([&] { return palette().isEmpty(); }));
    ASSERT_EQ(::kill(static_cast<pid_t>(app.processId()), SIGTERM), 0);
    ASSERT_TRUE(app.waitForFinished(10000));
    EXPECT_EQ(app.exitCode(), 0);
    const QString errors = QString::fromUtf8(app.readAllStandardError());
    for (const char* warning : {"TypeError", "qrc:/", ".qml:", "QQml"}) {
        EXPECT_FALSE(errors.contains(QLatin1String(warning))) << warning << " in:\n" << errors.toStdString();
    }
}

// On a desktop whose window manager keeps Alt+Space for its window menu (openbox with its stock
// configuration), the app says which chord it could not have, who most likely holds it and what
// opens the palette meanwhile; without a tray host it names no tray.
TEST(AppUnderAWindowManagerHoldingAltSpaceX11Tests, TheRefusalSaysWhatIsTrue) {
    const QString stock = QStringLiteral("/etc/xdg/openbox/rc.xml");
    if (!fs::exists(stock.toStdString()) || QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
        GTEST_SKIP() << "openbox's stock configuration or Xvfb is not installed";
    }
    PrivateDisplay display(1280, 800, stock);
    ASSERT_TRUE(display.ready()) << display.failure();
    ASSERT_TRUE(eventually([] { return altSpaceIsHeld(); })) << "openbox's stock configuration binds Alt+Space";
    zelk::testing::TempHome home;
    QProcess app;
    ASSERT_TRUE(startZelkoraChild(app, home));
    const std::string told = "Told the user: Alt+Space is taken by another program, most likely the window "
                             "manager (Openbox). Free it in the desktop's keyboard settings";
    EXPECT_TRUE(eventually([&] { return logsUnder(home.path()).find(told) != std::string::npos; }, 20s))
        << logsUnder(home.path());
    EXPECT_TRUE(eventually([&] { return logsUnder(home.path()).find("Alt+Space is not held") != std::string::npos; }))
        << "the tray-less start says which chord is missing:\n" << logsUnder(home.path());
    const std::string logs = logsUnder(home.path());
    EXPECT_NE(logs.find("Global hot key Alt+Space could not be registered"), std::string::npos) << logs;
    EXPECT_EQ(logs.find("Ctrl+Alt+Space could not"), std::string::npos) << "Ctrl+Alt+Space was had";
    EXPECT_NE(logs.find("studio's Palette button opens the palette."), std::string::npos) << logs;
    EXPECT_EQ(logs.find("tray icon's menu"), std::string::npos) << "no tray host runs";
    EXPECT_EQ(logs.find("the hot keys still work"), std::string::npos) << logs;
    // What a person sees: the toast and the struck-through chord on the Palette button.
    if (!QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty()) {
        eventually([&] { return !visibleStudioOf(app).isEmpty(); }, 10s);
        eventually([] { return false; }, 1500ms);
        fs::create_directories(ZELK_BINARY_DIR "/screenshots");
        QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                     QStringLiteral(ZELK_BINARY_DIR "/screenshots/App-hotkey-refused.png")});
    }
    stopZelkoraChild(app);
}

} // namespace
} // namespace zelkora::testing
