// The resident app measured from outside, as a person meets it on the X display, against the floor
// a Qt Quick panel can reach here (bench/floor/floor_panel.cpp), both in the same run and the same
// way: keys arrive through XTEST, and a frame counts once a screen capture shows it. Run under
// scripts/with-services (Xvfb with openbox): scripts/with-services build/bench/bench-app_latency.
// Elsewhere it refuses to run, since it presses keys on whatever display it finds.
//
// Every press starts from a checked state (the window unmapped and the measured region showing what
// lies behind it); a step that does not happen fails the run with its reason, and the program exits
// with status 1, so no figure is ever printed for a press that timed nothing.
//
//   ZELK_BENCH_APPS           applications in the temporary home (default 2000; half of a larger
//                             count are desktop entries, half .app bundles)
//   ZELK_BENCH_IDLE_SECONDS   length of each idle-CPU window (default 60: the kernel counts CPU time
//                             in hundredths of a second, so a shorter window cannot tell 0.1 s a
//                             minute from twice that)
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/inotify.h>
#include <signal.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <benchmark/benchmark.h>

#include "ZelkPlatform/Process/Subprocess.hpp"
#include "GeneratedApps.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int paletteWidth = 680;
constexpr int paletteHeight = 460;
constexpr auto stepLimit = 2s;

// Why the run failed, step by step; main() prints them and exits with status 1.
std::vector<std::string>& failures() {
    static std::vector<std::string> all;
    return all;
}

// The benchmark that is running, for the failure list.
std::string& current() {
    static std::string name;
    return name;
}

void fail(benchmark::State& state, const std::string& why) {
    failures().push_back(current() + ": " + why);
    state.SkipWithError(why.c_str());
}

int configuredInt(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text != nullptr ? std::max(1, std::atoi(text)) : fallback;
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double percentile(std::vector<double> samples, double p) {
    if (samples.empty()) {
        return 0;
    }
    std::sort(samples.begin(), samples.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(samples.size() - 1) + 0.5);
    return samples[std::min(index, samples.size() - 1)];
}

// The medians of the floor, kept for the app's figures in the same run.
struct FloorFigures {
    double hotKeyMedian = 0;
    double hotKeyP95 = 0;
};
FloorFigures& floorFigures() {
    static FloorFigures figures;
    return figures;
}

void report(benchmark::State& state, const std::vector<double>& samples) {
    state.counters["median_ms"] = percentile(samples, 0.5);
    state.counters["p95_ms"] = percentile(samples, 0.95);
    state.counters["max_ms"] = percentile(samples, 1.0);
}

// A rectangle of the root window, as 0xRRGGBB pixels.
struct Patch {
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<std::uint32_t> pixels;

    // Every pixel within `tolerance` per channel: the same look, allowing for text antialiasing.
    bool matches(const Patch& other, int tolerance = 8) const {
        if (pixels.empty() || pixels.size() != other.pixels.size()) {
            return false;
        }
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            for (int shift : {0, 8, 16}) {
                const int a = static_cast<int>((pixels[i] >> shift) & 0xFF);
                const int b = static_cast<int>((other.pixels[i] >> shift) & 0xFF);
                if (std::abs(a - b) > tolerance) {
                    return false;
                }
            }
        }
        return true;
    }
};

// Where a palette-sized window sits on the root window; `found` is false while none is viewable.
struct Origin {
    int x = 0;
    int y = 0;
    bool found = false;
    explicit operator bool() const { return found; }
};

class Display {
  public:
    // Windows come and go while the tree is walked: an error about one that vanished is expected,
    // and Xlib's default handler would end the program.
    Display() : display_(XOpenDisplay(nullptr)) {
        XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
    }
    ~Display() {
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
    }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    bool ok() const { return display_ != nullptr; }

    Patch capture(const Patch& like) const {
        Patch patch{like.x, like.y, like.width, like.height, {}};
        XImage* image = XGetImage(display_, DefaultRootWindow(display_), like.x, like.y,
                                  static_cast<unsigned>(like.width), static_cast<unsigned>(like.height), AllPlanes,
                                  ZPixmap);
        if (image == nullptr) {
            return patch;
        }
        patch.pixels.reserve(static_cast<std::size_t>(like.width * like.height));
        for (int row = 0; row < like.height; ++row) {
            for (int column = 0; column < like.width; ++column) {
                patch.pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, column, row) & 0xFFFFFF));
            }
        }
        XDestroyImage(image);
        return patch;
    }

    // The whole screen as a binary PPM, to see what a failed step saw.
    void saveScreen(const fs::path& path) const {
        const int width = DisplayWidth(display_, DefaultScreen(display_));
        const int height = DisplayHeight(display_, DefaultScreen(display_));
        const Patch screen = capture(Patch{0, 0, width, height, {}});
        if (screen.pixels.empty()) {
            return;
        }
        std::ofstream out(path, std::ios::binary);
        out << "P6\n" << width << " " << height << "\n255\n";
        for (const std::uint32_t pixel : screen.pixels) {
            out.put(static_cast<char>((pixel >> 16) & 0xFF));
            out.put(static_cast<char>((pixel >> 8) & 0xFF));
            out.put(static_cast<char>(pixel & 0xFF));
        }
    }

    // True while some client holds a passive grab of Space with `modifiers`: a grab of our own is
    // refused. The probe's grab and its release go to the server in one flush, which the server
    // reads and runs in one go, so a program grabbing the same chord is never refused because of
    // it (holding the grab for a round trip, a probe polled every millisecond took a start-up's
    // grab from it now and then, and the program never held its hot keys).
    bool holdsSpace(unsigned int modifiers) const {
        static bool refused = false;
        refused = false;
        auto* previous = XSetErrorHandler([](::Display*, XErrorEvent* error) {
            refused = refused || error->error_code == BadAccess;
            return 0;
        });
        const KeyCode space = XKeysymToKeycode(display_, XK_space);
        XGrabKey(display_, space, modifiers, DefaultRootWindow(display_), False, GrabModeAsync, GrabModeAsync);
        // Lets go of our own grab only: a refused one leaves nothing to release.
        XUngrabKey(display_, space, modifiers, DefaultRootWindow(display_));
        XSync(display_, False);
        XSetErrorHandler(previous);
        return refused;
    }
    bool altSpaceIsHeld() const { return holdsSpace(Mod1Mask); }

    void tap(KeySym key, std::vector<KeySym> modifiers = {}) const {
        for (KeySym modifier : modifiers) {
            XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, modifier), True, CurrentTime);
        }
        const KeyCode code = XKeysymToKeycode(display_, key);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) {
            XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, *it), False, CurrentTime);
        }
        XFlush(display_);
    }

    // `count` letters, a to z over and over, sent without a pause and flushed once.
    void burst(int count) const {
        for (int i = 0; i < count; ++i) {
            const KeyCode code = XKeysymToKeycode(display_, static_cast<KeySym>(XK_a + i % 26));
            XTestFakeKeyEvent(display_, code, True, CurrentTime);
            XTestFakeKeyEvent(display_, code, False, CurrentTime);
        }
        XFlush(display_);
    }

    // The top-left corner on the root window of a viewable palette-sized window of `pid`.
    Origin paletteOrigin(pid_t pid) const {
        Origin found;
        walk(pid, [&](Window window, const XWindowAttributes& attributes) {
            if (found.found || attributes.width != paletteWidth || attributes.height != paletteHeight) {
                return;
            }
            int x = 0;
            int y = 0;
            Window child = 0;
            XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
            found = {x, y, true};
        });
        return found;
    }

    // Asks every viewable window of `pid` but a palette-sized one to close, as the window manager's
    // close button does; answers how many it asked.
    int closeOtherWindows(pid_t pid) const {
        const Atom protocols = XInternAtom(display_, "WM_PROTOCOLS", False);
        const Atom deleteWindow = XInternAtom(display_, "WM_DELETE_WINDOW", False);
        int asked = 0;
        walk(pid, [&](Window window, const XWindowAttributes& attributes) {
            if (attributes.width == paletteWidth && attributes.height == paletteHeight) {
                return;
            }
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = protocols;
            event.xclient.format = 32;
            event.xclient.data.l[0] = static_cast<long>(deleteWindow);
            event.xclient.data.l[1] = CurrentTime;
            XSendEvent(display_, window, False, NoEventMask, &event);
            ++asked;
        });
        XFlush(display_);
        return asked;
    }

    // True while the keyboard focus is on a window of `pid` (or inside one): keys then reach it.
    bool focusedBy(pid_t pid) const {
        const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", False);
        Window window = 0;
        int revert = 0;
        XGetInputFocus(display_, &window, &revert);
        while (window != 0 && window != PointerRoot && window != DefaultRootWindow(display_)) {
            if (ownedBy(window, pidAtom, pid)) {
                return true;
            }
            Window root = 0;
            Window parent = 0;
            Window* children = nullptr;
            unsigned count = 0;
            if (XQueryTree(display_, window, &root, &parent, &children, &count) == 0) {
                return false;
            }
            if (children != nullptr) {
                XFree(children);
            }
            window = parent;
        }
        return false;
    }

    // Viewable windows of `pid` (by _NET_WM_PID) other than tiny helper windows.
    int viewableWindows(pid_t pid) const {
        int count = 0;
        walk(pid, [&](Window, const XWindowAttributes& attributes) {
            count += attributes.width > 32 && attributes.height > 32 ? 1 : 0;
        });
        return count;
    }

  private:
    void walk(pid_t pid, const std::function<void(Window, const XWindowAttributes&)>& visit) const {
        const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", False);
        std::function<void(Window)> descend = [&](Window window) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display_, window, &attributes) != 0 && attributes.map_state == IsViewable &&
                ownedBy(window, pidAtom, pid)) {
                visit(window, attributes);
            }
            Window root = 0;
            Window parent = 0;
            Window* children = nullptr;
            unsigned count = 0;
            if (XQueryTree(display_, window, &root, &parent, &children, &count) != 0) {
                for (unsigned i = 0; i < count; ++i) {
                    descend(children[i]);
                }
                if (children != nullptr) {
                    XFree(children);
                }
            }
        };
        descend(DefaultRootWindow(display_));
    }

    bool ownedBy(Window window, Atom pidAtom, pid_t pid) const {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        const bool read = XGetWindowProperty(display_, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                                             &count, &after, &data) == Success &&
                          data != nullptr && count == 1;
        bool owned = false;
        if (read) {
            owned = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
        }
        if (data != nullptr) {
            XFree(data);
        }
        return owned;
    }

    ::Display* display_;
};

// Polls captures until `done` holds for one; answers the time from `start`, or nullopt after
// `limit`.
std::optional<double> firstFrame(const Display& display, const Patch& region,
                                 const std::function<bool(const Patch&)>& done, Clock::time_point start,
                                 std::chrono::milliseconds limit = stepLimit) {
    while (Clock::now() - start < limit) {
        if (done(display.capture(region))) {
            return millisecondsSince(start);
        }
        std::this_thread::sleep_for(100us);
    }
    return std::nullopt;
}

// Waits until two captures a settle time apart agree, and answers the last one; nullopt when the
// region still changes after 3 s (an animation that never ends has no look to learn).
std::optional<Patch> settled(const Display& display, const Patch& region) {
    Patch last = display.capture(region);
    for (int i = 0; i < 50; ++i) {
        std::this_thread::sleep_for(60ms);
        Patch next = display.capture(region);
        if (next.matches(last, 0)) {
            return next;
        }
        last = std::move(next);
    }
    return std::nullopt;
}

// The new look a key brings to `region`: waits until it differs from `from` (a slow program may
// not have redrawn yet, and its old look would settle too), then until it holds still for
// 300 ms. nullopt when it does not change within 5 s or never holds still.
std::optional<Patch> changedAndSettled(const Display& display, const Patch& region, const Patch& from) {
    const auto start = Clock::now();
    Patch last = display.capture(region);
    while (last.matches(from, 0)) {
        if (Clock::now() - start > 5s) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(2ms);
        last = display.capture(region);
    }
    auto stillSince = Clock::now();
    while (Clock::now() - start < 10s) {
        std::this_thread::sleep_for(20ms);
        Patch next = display.capture(region);
        if (!next.matches(last, 0)) {
            last = std::move(next);
            stillSince = Clock::now();
        } else if (Clock::now() - stillSince >= 300ms) {
            return last;
        }
    }
    return std::nullopt;
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = stepLimit) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(1ms);
    }
    return condition();
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// 0 once the process has gone.
double rssMegabytes(pid_t pid) {
    const std::string status = readFile("/proc/" + std::to_string(pid) + "/status");
    const auto at = status.find("VmRSS:");
    return at == std::string::npos ? 0 : std::strtod(status.c_str() + at + 6, nullptr) / 1024.0;
}

// nullopt once the process has gone.
std::optional<double> cpuSeconds(pid_t pid) {
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    // Fields after the command name, which may itself hold spaces, start after the last ')'.
    const auto name = stat.rfind(')');
    if (name == std::string::npos || name + 2 >= stat.size()) {
        return std::nullopt;
    }
    std::istringstream fields(stat.substr(name + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; fields >> field && i <= 15; ++i) {
        if (i == 14 || i == 15) {
            ticks += std::strtod(field.c_str(), nullptr);
        }
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// CPU time of all the process's threads in nanoseconds, from the scheduler's own count (the
// ticks of /proc/PID/stat are 10 ms apart, too coarse for one key); nullopt once it has gone.
std::optional<double> cpuNanoseconds(pid_t pid) {
    std::error_code error;
    double total = 0;
    bool any = false;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        const std::string schedstat = readFile(task.path() / "schedstat");
        if (!schedstat.empty()) {
            total += std::strtod(schedstat.c_str(), nullptr);
            any = true;
        }
    }
    if (error || !any) {
        return std::nullopt;
    }
    return total;
}

// Waits until the process has used no CPU for `quiet`; false when it is still working after
// `limit`, or has gone.
bool awaitNoCpu(pid_t pid, std::chrono::milliseconds quiet, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    std::optional<double> before = cpuNanoseconds(pid);
    for (auto quietSince = Clock::now(); Clock::now() - quietSince < quiet;) {
        if (!before || Clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(10ms);
        if (const auto now = cpuNanoseconds(pid); now != before) {
            quietSince = Clock::now();
            before = now;
        }
    }
    return true;
}

// Opens of files and folders in the folders the app scans for applications, seen through
// inotify: a rescan shows as a burst of them.
class ScanWatch {
  public:
    explicit ScanWatch(const std::vector<fs::path>& folders) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        for (const auto& folder : folders) {
            if (fd_ >= 0 && fs::is_directory(folder)) {
                watching_ = inotify_add_watch(fd_, folder.c_str(), IN_OPEN) >= 0 || watching_;
            }
        }
    }
    ~ScanWatch() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    ScanWatch(const ScanWatch&) = delete;
    ScanWatch& operator=(const ScanWatch&) = delete;

    bool ok() const { return watching_; }

    // How many opens were reported since the last call.
    int opens() const {
        alignas(inotify_event) char buffer[64 * 1024];
        int count = 0;
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got <= 0) {
                return count;
            }
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                count += (event->mask & IN_OPEN) != 0 ? 1 : 0;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

    // Waits until no open has come for `quiet`; false when opens go on past `limit`.
    bool awaitQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) const {
        const auto deadline = Clock::now() + limit;
        auto last = Clock::now();
        while (Clock::now() < deadline) {
            if (opens() > 0) {
                last = Clock::now();
            } else if (Clock::now() - last >= quiet) {
                return true;
            }
            std::this_thread::sleep_for(2ms);
        }
        return false;
    }

  private:
    int fd_;
    bool watching_ = false;
};

// One resident program that shows a palette-sized window on Alt+Space and hides it on Escape,
// started as a child over a temporary home. The floor panel and the app are measured through this
// one type, so both are timed the same way.
class Resident {
  public:
    Resident(std::string name, fs::path executable) : name_(std::move(name)), executable_(std::move(executable)) {}
    virtual ~Resident() { stop(); }
    Resident(const Resident&) = delete;
    Resident& operator=(const Resident&) = delete;

    // Starts the program and learns its look; answers false with error() set when it cannot.
    bool start() {
        if (std::getenv("ZELK_WITH_SERVICES_RUN") == nullptr && std::getenv("ZELK_BENCH_ON_THIS_DISPLAY") == nullptr) {
            return failed("run under scripts/with-services (or set ZELK_BENCH_ON_THIS_DISPLAY=1)");
        }
        if (!display_.ok()) {
            return failed("no X display (run under scripts/with-services)");
        }
        if (display_.altSpaceIsHeld()) {
            return failed("another client already holds Alt+Space");
        }
        char pattern[] = "/tmp/zelk-bench-app-XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            return failed("cannot create a temporary home");
        }
        home_ = pattern;
        prepareHome();
        return spawn() && openFirstTime() && learnHiddenLook() && learnShownLook() && calibrate();
    }

    // Ends the program and starts it again over the same home, up to the point where it holds
    // Alt+Space and shows nothing but what it showed before; the window's look is already known.
    bool restart() {
        if (child_.valid()) {
            child_.terminate(3s);
        }
        if (!spawn()) {
            return false;
        }
        if (!eventually([this] { return display_.holdsSpace(readyChord()); }, 20s)) {
            return failed("never took its hot keys after the restart");
        }
        if (!display_.altSpaceIsHeld()) {
            return failed("does not hold Alt+Space after the restart");
        }
        hotKeysHeldMs_ = millisecondsSince(started_);
        return settleStartup();
    }

    void stop() {
        if (child_.valid()) {
            child_.terminate(3s);
        }
        if (!home_.empty()) {
            std::error_code ignored;
            fs::remove_all(home_, ignored);
            home_.clear();
        }
    }

    const std::string& error() const { return error_; }
    const std::string& name() const { return name_; }
    pid_t pid() const { return child_.pid(); }
    const Display& display() const { return display_; }
    const fs::path& home() const { return home_; }
    // Start to the first press that showed the window, and start to holding the hot keys.
    double startupToReadyMs() const { return startupMs_; }
    double startupToHotKeysHeldMs() const { return hotKeysHeldMs_; }

    // Empty when the window is unmapped, no other window of the program is up, and the region
    // shows what lay behind it at calibration.
    std::string checkHidden() const {
        if (display_.paletteOrigin(pid())) {
            return "the window is still mapped before the press";
        }
        if (display_.viewableWindows(pid()) > 0) {
            return "another window of the program is up before the press";
        }
        if (!display_.capture(hidden_).matches(hidden_)) {
            return "the region does not show what lies behind the hidden window";
        }
        return {};
    }

    // Alt+Space from a checked hidden state: answers the time to the first capture that differs from
    // what lies behind the window, or sets `why`.
    std::optional<double> timeHotKey(std::string& why) {
        if (why = checkHidden(); !why.empty()) {
            return std::nullopt;
        }
        const auto pressed = Clock::now();
        display_.tap(XK_space, {XK_Alt_L});
        const auto shown = firstFrame(display_, hidden_, [this](const Patch& p) { return !p.matches(hidden_); }, pressed);
        if (!shown) {
            why = "Alt+Space changed no pixel of the window's region within 2 s";
            return std::nullopt;
        }
        if (!eventually([this] { return display_.capture(shownField_).matches(shownField_); })) {
            why = "the window did not finish drawing its field within 2 s";
            return std::nullopt;
        }
        return shown;
    }

    // Escape, then waits until the window is unmapped and the region shows what lies behind it.
    std::string hide() {
        // The window manager hands a new window the focus a moment after mapping it; an Escape
        // before that goes elsewhere.
        if (!eventually([this] { return display_.focusedBy(pid()); })) {
            return "the shown window did not get the keyboard focus within 2 s";
        }
        display_.tap(XK_Escape);
        if (!eventually([this] { return !display_.paletteOrigin(pid()); })) {
            return "Escape did not unmap the window within 2 s";
        }
        if (!eventually([this] { return display_.capture(hidden_).matches(hidden_); })) {
            return "the region did not return to what lies behind the window within 2 s";
        }
        // Let any repaint behind it finish before the next press.
        std::this_thread::sleep_for(30ms);
        return checkHidden();
    }

    // Alt+Space, waiting for the field drawn in full.
    std::string show() {
        if (const auto why = checkHidden(); !why.empty()) {
            return why;
        }
        display_.tap(XK_space, {XK_Alt_L});
        if (!eventually([this] { return display_.capture(shownField_).matches(shownField_); })) {
            return "Alt+Space did not show the window within 2 s";
        }
        return {};
    }

    // With ZELK_BENCH_LOG_DIR set, the screen as a step saw it, beside the programs' logs.
    void saveScreen(const std::string& what) const {
        if (const char* folder = std::getenv("ZELK_BENCH_LOG_DIR"); folder != nullptr) {
            display_.saveScreen(fs::path(folder) / (name_ + "-" + std::to_string(starts_) + "-" + what + ".ppm"));
        }
    }

    const Patch& shownField() const { return shownField_; }
    const Patch& firstRowBefore() const { return rowBefore_; }
    const Patch& firstRowTyped() const { return rowTyped_; }

  protected:
    // The chord whose grab shows that the program holds its hot keys: the last one it grabs, with
    // Caps Lock and Num Lock, so that the probe never competes with the grab of Alt+Space itself.
    virtual unsigned int readyChord() const { return Mod1Mask | LockMask | Mod2Mask; }
    virtual void prepareHome() {}
    virtual std::vector<std::string> arguments() const { return {}; }
    // Learns what rows look like; the floor panel's rows never change.
    virtual bool calibrate() { return true; }
    // Closes what the program shows at start-up besides the palette; false with error() set when
    // it stays.
    virtual bool settleStartup() { return true; }

    bool failed(std::string why) {
        error_ = name_ + ": " + std::move(why);
        saveScreen("failed");
        return false;
    }

    // Learns the first row for "a" and for "az". An index still growing changes the rows while
    // they are looked at: then the look is learned again, up to `attempts` times.
    bool calibrateRows(int attempts = 1) {
        for (int attempt = 1;; ++attempt) {
            std::string why = learnRows();
            if (why.empty()) {
                return true;
            }
            if (why != rowsChanged || attempt >= attempts) {
                return failed("calibration: " + why);
            }
            display_.tap(XK_BackSpace);
            if (const auto hidden = hide(); !hidden.empty()) {
                return failed("calibration: " + hidden);
            }
            std::this_thread::sleep_for(1s);
        }
    }

  private:
    static constexpr const char* rowsChanged = "BackSpace did not bring the first row back";

    std::string learnRows() {
        if (const auto why = show(); !why.empty()) {
            return why;
        }
        // With a letter in the field the filter bar has folded away and the patch lies on the
        // first row's name; from an empty field it would time the bar's folding instead.
        const Patch row{origin_.x + 56, origin_.y + 60, 240, 26, {}};
        const auto empty = settled(display_, row);
        if (!empty) {
            return "the empty field's rows did not settle within 3 s";
        }
        display_.tap(XK_a);
        const auto before = changedAndSettled(display_, row, *empty);
        if (!before) {
            return "typing a letter into the empty field changed nothing that held still within 5 s";
        }
        display_.tap(XK_z);
        const auto typed = changedAndSettled(display_, row, *before);
        if (!typed) {
            return "typing a second letter did not change the first row, or it did not hold still, within 5 s";
        }
        rowBefore_ = *before;
        rowTyped_ = *typed;
        display_.tap(XK_BackSpace);
        if (!eventually([&] { return display_.capture(row).matches(rowBefore_); })) {
            return rowsChanged;
        }
        if (rowTyped_.matches(rowBefore_)) {
            return "typing a letter did not change the first row";
        }
        display_.tap(XK_BackSpace);
        return hide();
    }

    bool spawn() {
        const auto at = [this](const char* sub) { return (home_ / sub).string(); };
        // Its own runtime folder: the app is one instance per user, and this one must not find
        // another app of the same user running.
        fs::create_directories(home_ / "runtime");
        fs::permissions(home_ / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        zelk::platform::SpawnOptions options;
        options.executable = executable_;
        options.argv = arguments();
        if (!options.argv.empty()) {
            options.argv.insert(options.argv.begin(), executable_.string());
        }
        options.environment = std::map<std::string, std::string>{
            {"HOME", home_.string()},
            {"XDG_DATA_HOME", at(".local/share")},
            {"XDG_CONFIG_HOME", at(".config")},
            {"XDG_CACHE_HOME", at(".cache")},
            {"XDG_DATA_DIRS", at("no-system-data")},
            {"XDG_RUNTIME_DIR", at("runtime")},
            {"QT_QPA_PLATFORM", "xcb"},
        };
        options.standardOutput = zelk::platform::StreamRedirect::nullDevice();
        options.standardError = zelk::platform::StreamRedirect::nullDevice();
        // ZELK_BENCH_LOG_DIR keeps each program's standard error, to see why a step did not happen.
        int log = -1;
        if (const char* folder = std::getenv("ZELK_BENCH_LOG_DIR"); folder != nullptr) {
            const auto path = fs::path(folder) / (name_ + "-" + std::to_string(++starts_) + ".log");
            log = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (log >= 0) {
                options.standardError = zelk::platform::StreamRedirect::descriptor(log);
            }
        }
        const struct CloseLog {
            int fd;
            ~CloseLog() {
                if (fd >= 0) {
                    ::close(fd);
                }
            }
        } closeLog{log};
        started_ = Clock::now();
        try {
            child_ = zelk::platform::Subprocess::spawn(options);
        } catch (const std::exception& e) {
            return failed(e.what());
        }
        return true;
    }

    // Ready means observably ready: the program holds Alt+Space and one press shows the window.
    // One press only: a second one while a busy program has not yet answered the first would hide
    // the window again later.
    bool openFirstTime() {
        if (!eventually([this] { return display_.holdsSpace(readyChord()); }, 20s)) {
            return failed("never took its hot keys");
        }
        if (!display_.altSpaceIsHeld()) {
            return failed("does not hold Alt+Space");
        }
        hotKeysHeldMs_ = millisecondsSince(started_);
        display_.tap(XK_space, {XK_Alt_L});
        if (!eventually([this] { return bool(origin_ = display_.paletteOrigin(pid())); }, 20s)) {
            return failed("the first Alt+Space showed no window");
        }
        startupMs_ = millisecondsSince(started_);
        // The magnifier at the field's leading edge (the floor panel's field fill): it differs from
        // whatever lies behind the hidden window.
        shownField_ = Patch{origin_.x + 16, origin_.y + 14, 24, 24, {}};
        return settleStartup();
    }

    bool learnHiddenLook() {
        if (display_.paletteOrigin(pid())) {
            if (!eventually([this] { return display_.focusedBy(pid()); }, 5s)) {
                return failed("the window shown at start-up never got the keyboard focus");
            }
            display_.tap(XK_Escape);
        }
        if (!eventually([this] { return !display_.paletteOrigin(pid()); })) {
            return failed("Escape did not unmap the window after start-up");
        }
        // What the program does once no panel is up, it does now.
        if (!settleStartup()) {
            return false;
        }
        std::this_thread::sleep_for(200ms);
        const auto hidden = settled(display_, shownField_);
        if (!hidden) {
            return failed("what lies behind the hidden window did not settle within 3 s");
        }
        hidden_ = *hidden;
        return true;
    }

    // What the region shows once the window is up and drawn: settled, and unlike what lies behind.
    bool learnShownLook() {
        display_.tap(XK_space, {XK_Alt_L});
        if (!eventually([this] { return !display_.capture(hidden_).matches(hidden_); }, 5s)) {
            return failed("Alt+Space changed no pixel of the window's region");
        }
        const auto shown = settled(display_, hidden_);
        if (!shown) {
            return failed("the shown window's field did not settle within 3 s");
        }
        if (shown->matches(hidden_) || !display_.paletteOrigin(pid())) {
            return failed("the window did not stay up to be looked at");
        }
        shownField_ = *shown;
        if (const auto why = hide(); !why.empty()) {
            return failed(why);
        }
        return true;
    }

    std::string name_;
    fs::path executable_;
    Display display_;
    fs::path home_;
    zelk::platform::Subprocess child_;
    std::string error_;
    Clock::time_point started_{};
    int starts_ = 0;
    double startupMs_ = 0;
    double hotKeysHeldMs_ = 0;
    Origin origin_;
    Patch shownField_;
    Patch hidden_;
    Patch rowBefore_;
    Patch rowTyped_;
};

class FloorPanel final : public Resident {
  public:
    FloorPanel() : Resident("floor panel", fs::path(ZELK_BINARY_DIR) / "bench/zelk-floor-panel") {}
};

class ResidentApp final : public Resident {
  public:
    ResidentApp() : Resident("Zelkora", fs::path(ZELK_BINARY_DIR) / "bin/Zelkora") {}

    fs::path launches() const { return home() / "calendar-launches.txt"; }
    double rssAfterStartupMB() const { return rssAfterStartup_; }

  protected:
    // The app grabs Alt+Space first and Ctrl+Alt+Space (the suite hub) after it.
    unsigned int readyChord() const override { return ControlMask | Mod1Mask | LockMask | Mod2Mask; }

    // Varied names, so every letter narrows the list differently; beyond 2,000, half are bundles.
    void prepareHome() override {
        const int count = configuredInt("ZELK_BENCH_APPS", 2000);
        const fs::path apps = home() / ".local/share/applications";
        fs::create_directories(home() / "no-system-data");
        zelk::bench::writeGeneratedApps(apps, home() / "Applications", count, count > 2000 ? count / 2 : 0);
        std::ofstream(apps / "org.example.Calendar.desktop")
            << "[Desktop Entry]\nType=Application\nName=Calendar\nExec=sh -c \"echo launched >> '"
            << launches().string() << "'\"\n";
    }

    // The studio window opens at start-up and is fronted a moment later unless a panel is up by
    // then, which shows it again if it was closed in between. It is closed before anything is
    // timed, so that its drifting backdrop never counts as a changed pixel: again each time it
    // comes back, until none has shown for a second and a half.
    bool settleStartup() override {
        const auto others = [this] {
            return display().viewableWindows(pid()) - (display().paletteOrigin(pid()) ? 1 : 0);
        };
        eventually([&] { return others() > 0; }, 2s);
        for (int round = 0; round < 5; ++round) {
            if (others() > 0) {
                display().closeOtherWindows(pid());
                if (!eventually([&] { return others() == 0; }, 3s)) {
                    return failed("the window shown at start-up did not close within 3 s");
                }
            }
            if (!eventually([&] { return others() > 0; }, 1500ms)) {
                return true;
            }
        }
        return failed("the window shown at start-up kept coming back after it was closed");
    }

    // The rows are learned once the start-up scan has stopped reading the applications' folders
    // and typing no longer changes what they show.
    bool calibrate() override {
        const ScanWatch scan({home() / ".local/share/applications", home() / "Applications"});
        if (!scan.ok()) {
            return failed("cannot watch the applications' folders");
        }
        if (!scan.awaitQuiet(1s, 120s)) {
            return failed("the start-up scan still read the applications' folders after 120 s");
        }
        if (!calibrateRows(5)) {
            return false;
        }
        std::this_thread::sleep_for(1s);
        rssAfterStartup_ = rssMegabytes(pid());
        return true;
    }

  private:
    double rssAfterStartup_ = 0;
};

// The program under measurement is started at the first benchmark that needs it and stopped when
// the next one takes over Alt+Space.
template <typename Program> Program* running(benchmark::State& state) {
    static std::unique_ptr<Program> program;
    static std::string error;
    if (!program && error.empty()) {
        program = std::make_unique<Program>();
        if (!program->start()) {
            error = program->error();
            program.reset();
        }
    }
    if (!program) {
        fail(state, error);
    }
    return program.get();
}

std::vector<double> hotKeySamples(benchmark::State& state, Resident& program) {
    std::vector<double> samples;
    for (auto _ : state) {
        std::string why;
        const auto shown = program.timeHotKey(why);
        if (!shown) {
            fail(state, "press " + std::to_string(samples.size() + 1) + ": " + why);
            break;
        }
        state.SetIterationTime(*shown / 1000.0);
        samples.push_back(*shown);
        if (why = program.hide(); !why.empty()) {
            fail(state, "after press " + std::to_string(samples.size()) + ": " + why);
            break;
        }
    }
    return samples;
}

// The floor panel runs for its one benchmark only, and gives Alt+Space back to the app afterwards.
FloorPanel* floorPanel(benchmark::State& state) {
    static FloorPanel panel;
    if (!panel.start()) {
        fail(state, panel.error());
        return nullptr;
    }
    return &panel;
}

// The floor, first: a minimal resident panel of the palette's size on the same display.
void BM_FloorHotKeyToPixels(benchmark::State& state) {
    current() = "BM_FloorHotKeyToPixels";
    FloorPanel* panel = floorPanel(state);
    if (panel == nullptr) {
        return;
    }
    const auto samples = hotKeySamples(state, *panel);
    report(state, samples);
    floorFigures().hotKeyMedian = percentile(samples, 0.5);
    floorFigures().hotKeyP95 = percentile(samples, 0.95);
    state.counters["rss_MB"] = rssMegabytes(panel->pid());
    panel->stop();
}
BENCHMARK(BM_FloorHotKeyToPixels)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

// The app's figure only means something beside the floor's in the same run; one far below it means
// the measurement saw something other than the palette appear.
void compareWithFloor(benchmark::State& state, double median, double p95) {
    const auto& floor = floorFigures();
    if (floor.hotKeyMedian <= 0) {
        fail(state, "no floor figure in this run to compare with");
        return;
    }
    state.counters["median_vs_floor"] = median / floor.hotKeyMedian;
    state.counters["p95_vs_floor"] = p95 / floor.hotKeyP95;
    if (median < 0.5 * floor.hotKeyMedian) {
        fail(state, "median below half the floor panel's: the captures did not time the palette");
    }
}

void BM_HotKeyToPixels(benchmark::State& state) {
    current() = "BM_HotKeyToPixels";
    auto* app = running<ResidentApp>(state);
    if (app == nullptr) {
        return;
    }
    const auto samples = hotKeySamples(state, *app);
    report(state, samples);
    if (samples.size() == static_cast<std::size_t>(state.iterations())) {
        compareWithFloor(state, percentile(samples, 0.5), percentile(samples, 0.95));
    }
}
BENCHMARK(BM_HotKeyToPixels)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

// Typed letters from a shown palette holding "a": each press of "z" is timed to the first row
// drawn for "az", from a first row checked to be the one for "a"; BackSpace goes back between
// presses. `beforePress` runs before each press and answers why the press cannot be made, if so;
// `afterFrame` runs once the new row has shown.
std::vector<double> keystrokeSamples(benchmark::State& state, ResidentApp& app,
                                     const std::function<std::string()>& beforePress = {},
                                     const std::function<void()>& afterFrame = {}) {
    std::vector<double> samples;
    if (const auto why = app.show(); !why.empty()) {
        fail(state, why);
        return samples;
    }
    const Display& display = app.display();
    display.tap(XK_a);
    for (auto _ : state) {
        const std::string press = "press " + std::to_string(samples.size() + 1) + ": ";
        if (!eventually([&] { return display.capture(app.firstRowBefore()).matches(app.firstRowBefore()); })) {
            fail(state, press + "the first row for the one-letter query is not shown");
            break;
        }
        std::this_thread::sleep_for(20ms);
        if (const auto why = beforePress ? beforePress() : std::string(); !why.empty()) {
            fail(state, press + why);
            break;
        }
        const auto pressed = Clock::now();
        display.tap(XK_z);
        const auto shown = firstFrame(display, app.firstRowTyped(),
                                      [&app](const Patch& p) { return p.matches(app.firstRowTyped()); }, pressed);
        if (!shown) {
            fail(state, press + "the new first row did not show within 2 s");
            break;
        }
        if (afterFrame) {
            afterFrame();
        }
        state.SetIterationTime(*shown / 1000.0);
        samples.push_back(*shown);
        display.tap(XK_BackSpace);
    }
    display.tap(XK_BackSpace);
    if (!eventually([&] { return display.capture(app.shownField()).matches(app.shownField()); })) {
        fail(state, "the field did not empty again");
    } else if (const auto why = app.hide(); !why.empty()) {
        fail(state, why);
    }
    return samples;
}

void reportKeystrokes(benchmark::State& state, const std::vector<double>& samples) {
    report(state, samples);
    if (floorFigures().hotKeyMedian > 0 && !samples.empty()) {
        state.counters["median_vs_floor_hotkey"] = percentile(samples, 0.5) / floorFigures().hotKeyMedian;
    }
}

void BM_KeystrokeToPixels(benchmark::State& state) {
    current() = "BM_KeystrokeToPixels";
    auto* app = running<ResidentApp>(state);
    if (app == nullptr) {
        return;
    }
    reportKeystrokes(state, keystrokeSamples(state, *app));
}
BENCHMARK(BM_KeystrokeToPixels)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

// The same letters typed while a rescan of the applications runs, started as a user starts one:
// Ctrl+Shift+R in the palette. Each press waits until the scan is seen reading the applications'
// folders; `scan_reading_after_press` counts the presses after which the scan still read them.
void BM_KeystrokeDuringRescan(benchmark::State& state) {
    current() = "BM_KeystrokeDuringRescan";
    auto* app = running<ResidentApp>(state);
    if (app == nullptr) {
        return;
    }
    const ScanWatch scan({app->home() / ".local/share/applications", app->home() / "Applications"});
    if (!scan.ok()) {
        fail(state, "cannot watch the applications' folders");
        return;
    }
    // A scan of the previous benchmark's (or the start-up's) has ended before the first press.
    if (!scan.awaitQuiet(300ms, 60s)) {
        fail(state, "the applications' folders never went quiet");
        return;
    }
    const Display& display = app->display();
    int overlapped = 0;
    const auto startRescan = [&]() -> std::string {
        if (!scan.awaitQuiet(300ms, 60s)) {
            return "the previous rescan did not end within 60 s";
        }
        display.tap(XK_r, {XK_Control_L, XK_Shift_L});
        if (!eventually([&] { return scan.opens() > 0; }, 5s)) {
            return "Ctrl+Shift+R started no rescan within 5 s";
        }
        return {};
    };
    const auto samples = keystrokeSamples(state, *app, startRescan, [&] { overlapped += scan.opens() > 0 ? 1 : 0; });
    reportKeystrokes(state, samples);
    state.counters["scan_reading_after_press"] = overlapped;
    // The last scan ends here, not inside whatever is measured next (an idle window: at tens of
    // thousands of applications a scan works for seconds, part of it sorting, reading nothing).
    if (!scan.awaitQuiet(300ms, 60s) || !awaitNoCpu(app->pid(), 300ms, 60s)) {
        fail(state, "the last rescan did not end within 60 s");
    }
}
BENCHMARK(BM_KeystrokeDuringRescan)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// One key of the query table: what it types, and the query it leaves in the field.
struct QueryKey {
    KeySym key;
    std::vector<KeySym> modifiers;
    std::string query;
};

// The keys of the query table, typed into a freshly shown palette: a first key, letters, a space
// and digits until "delta 1234", Backspace down to empty, then a letter most names hold, a digit,
// a lone space and a calculation, each taken back again.
std::vector<QueryKey> queryTableKeys() {
    std::vector<QueryKey> keys;
    std::string query;
    const auto type = [&](KeySym key, char typed, std::vector<KeySym> modifiers = {}) {
        query += typed;
        keys.push_back({key, std::move(modifiers), query});
    };
    const auto erase = [&](std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            query.pop_back();
            keys.push_back({XK_BackSpace, {}, query});
        }
    };
    for (const char c : std::string("delta")) {
        type(static_cast<KeySym>(XK_a + (c - 'a')), c);
    }
    type(XK_space, ' ');
    for (const char c : std::string("1234")) {
        type(static_cast<KeySym>(XK_0 + (c - '0')), c);
    }
    erase(query.size());
    type(XK_e, 'e');
    erase(1);
    type(XK_1, '1');
    erase(1);
    type(XK_space, ' ');
    erase(1);
    type(XK_2, '2');
    type(XK_plus, '+', {XK_Shift_L});
    type(XK_2, '2');
    type(XK_asterisk, '*', {XK_Shift_L});
    type(XK_3, '3');
    erase(query.size());
    return keys;
}

// Per key of the table: when its new rows were on screen (the first change of the first rows'
// region), when that region held still (its last change before 300 ms without one: a transition
// the key starts, the filter bar folding away or the calculator card growing in, ends there), both
// absent when the rows did not change; and the CPU the app used from the press until it was idle
// again (no CPU for 100 ms), with the frames of any such transition.
struct QueryKeyFigures {
    std::vector<double> rowsShown;
    std::vector<double> settled;
    std::vector<double> work;
};

std::map<std::string, QueryKeyFigures>& queryTable() {
    static std::map<std::string, QueryKeyFigures> table;
    return table;
}

// The label of a key in the table: the query it leaves, with what was typed marked.
std::string queryLabel(const QueryKey& key, std::size_t at) {
    const std::string shown = "\"" + key.query + "\"";
    return (at < 10 ? "0" : "") + std::to_string(at) + " " + (key.key == XK_BackSpace ? "BackSpace to " : "") + shown;
}

std::string timeQueryKeys(ResidentApp& app, const std::vector<QueryKey>& keys) {
    if (const auto why = app.show(); !why.empty()) {
        return why;
    }
    const Display& display = app.display();
    const Origin origin = display.paletteOrigin(app.pid());
    // The field's text and the names of the first rows.
    const Patch field{origin.x + 48, origin.y + 14, 320, 24, {}};
    const Patch rows{origin.x + 56, origin.y + 60, 240, 130, {}};
    for (std::size_t at = 0; at < keys.size(); ++at) {
        const QueryKey& key = keys[at];
        const std::string label = queryLabel(key, at);
        // Idle first: no CPU for 100 ms, within 2 s of the last key's work.
        std::optional<double> before = cpuNanoseconds(app.pid());
        const auto waitedFrom = Clock::now();
        for (auto quietSince = Clock::now(); Clock::now() - quietSince < 100ms;) {
            if (Clock::now() - waitedFrom > 2s) {
                return label + ": the app was not idle within 2 s of the key before";
            }
            std::this_thread::sleep_for(10ms);
            const auto now = cpuNanoseconds(app.pid());
            if (!now || !before) {
                return label + ": the app has gone";
            }
            if (*now != *before) {
                quietSince = Clock::now();
                before = now;
            }
        }
        const Patch fieldBefore = display.capture(field);
        Patch last = display.capture(rows);
        const auto pressed = Clock::now();
        display.tap(key.key, key.modifiers);
        double firstChange = -1;
        double lastChange = -1;
        bool fieldChanged = false;
        auto stillSince = Clock::now();
        // The CPU count once it has held still for 100 ms; negative until then.
        double idleCpu = -1;
        double cpuSeen = *before;
        auto cpuQuietSince = Clock::now();
        while (Clock::now() - stillSince < 300ms || idleCpu < 0 || !fieldChanged) {
            if (Clock::now() - pressed > 5s) {
                return label + (fieldChanged ? ": the rows or the CPU did not settle within 5 s"
                                             : ": the field did not change within 5 s");
            }
            Patch next = display.capture(rows);
            if (!next.matches(last, 0)) {
                lastChange = millisecondsSince(pressed);
                firstChange = firstChange < 0 ? lastChange : firstChange;
                last = std::move(next);
                stillSince = Clock::now();
            }
            fieldChanged = fieldChanged || !display.capture(field).matches(fieldBefore, 0);
            const auto cpu = cpuNanoseconds(app.pid());
            if (!cpu) {
                return label + ": the app has gone";
            }
            if (*cpu != cpuSeen) {
                cpuSeen = *cpu;
                cpuQuietSince = Clock::now();
                idleCpu = -1;
            } else if (idleCpu < 0 && Clock::now() - cpuQuietSince >= 100ms) {
                idleCpu = cpuSeen;
            }
            std::this_thread::sleep_for(200us);
        }
        QueryKeyFigures& figures = queryTable()[label];
        if (firstChange >= 0) {
            figures.rowsShown.push_back(firstChange);
            figures.settled.push_back(lastChange);
        }
        figures.work.push_back((idleCpu - *before) / 1e6);
    }
    return app.hide();
}

// The table of item keys at the app's size: each key's rows on screen and its whole work, beside
// the floor's hot key of the same run. Every key is typed `iterations` times over.
void BM_QueryKeys(benchmark::State& state) {
    current() = "BM_QueryKeys";
    auto* app = running<ResidentApp>(state);
    if (app == nullptr) {
        return;
    }
    const std::vector<QueryKey> keys = queryTableKeys();
    int round = 0;
    for (auto _ : state) {
        const auto started = Clock::now();
        if (const auto why = timeQueryKeys(*app, keys); !why.empty()) {
            fail(state, "round " + std::to_string(round + 1) + ": " + why);
            break;
        }
        state.SetIterationTime(millisecondsSince(started) / 1000.0);
        ++round;
    }
    double worstShown = 0;
    double worstWork = 0;
    for (const auto& [label, figures] : queryTable()) {
        worstShown = std::max(worstShown, figures.rowsShown.empty() ? 0.0 : percentile(figures.rowsShown, 0.5));
        worstWork = std::max(worstWork, percentile(figures.work, 0.5));
    }
    state.counters["worst_rows_shown_median_ms"] = worstShown;
    state.counters["worst_work_median_ms"] = worstWork;
}
BENCHMARK(BM_QueryKeys)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// 20,000 letters sent at once into a shown palette: the time from the last one sent until the app
// is idle again (no CPU for 300 ms), and the CPU it used on them.
void BM_KeyBurst(benchmark::State& state) {
    current() = "BM_KeyBurst";
    auto* app = running<ResidentApp>(state);
    if (app == nullptr) {
        return;
    }
    const Display& display = app->display();
    for (auto _ : state) {
        if (const auto why = app->show(); !why.empty()) {
            fail(state, why);
            break;
        }
        const auto before = cpuNanoseconds(app->pid());
        display.burst(20000);
        const auto sent = Clock::now();
        double cpuSeen = before.value_or(0);
        auto quietSince = Clock::now();
        bool idle = false;
        while (Clock::now() - sent < 120s) {
            std::this_thread::sleep_for(5ms);
            const auto cpu = cpuNanoseconds(app->pid());
            if (!cpu) {
                break;
            }
            if (*cpu != cpuSeen) {
                cpuSeen = *cpu;
                quietSince = Clock::now();
            } else if (Clock::now() - quietSince >= 300ms) {
                idle = true;
                break;
            }
        }
        if (!idle) {
            fail(state, "the app was still busy 120 s after the burst");
            break;
        }
        const double answered = std::chrono::duration<double, std::milli>(quietSince - sent).count();
        state.SetIterationTime(answered / 1000.0);
        state.counters["answered_after_last_ms"] = answered;
        state.counters["cpu_ms"] = (cpuSeen - before.value_or(0)) / 1e6;
        // Empties the field again: select all, then BackSpace.
        display.tap(XK_a, {XK_Control_L});
        display.tap(XK_BackSpace);
        if (!eventually([&] { return display.capture(app->shownField()).matches(app->shownField()); }, 10s)) {
            fail(state, "the field did not empty again after the burst");
            break;
        }
        if (const auto why = app->hide(); !why.empty()) {
            fail(state, why);
            break;
        }
    }
}
BENCHMARK(BM_KeyBurst)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Printed after the benchmarks: one line per key, medians and maxima over the rounds ("-" where
// the first rows stayed as they were).
void printQueryTable() {
    if (queryTable().empty()) {
        return;
    }
    const double floor = floorFigures().hotKeyMedian;
    std::cout << "\nQuery keys at " << configuredInt("ZELK_BENCH_APPS", 2000) << " apps, ms (floor hot key "
              << floor << " ms in this run)\n";
    std::cout << "key                          rows shown med/max   vs floor   settled med/max   work med/max\n";
    const auto pair = [](const std::vector<double>& samples) {
        char text[40];
        if (samples.empty()) {
            return std::string("       -        -");
        }
        std::snprintf(text, sizeof text, "%8.2f %8.2f", percentile(samples, 0.5), percentile(samples, 1.0));
        return std::string(text);
    };
    for (const auto& [label, figures] : queryTable()) {
        char ratio[16] = "       -";
        if (!figures.rowsShown.empty() && floor > 0) {
            std::snprintf(ratio, sizeof ratio, "%7.2fx", percentile(figures.rowsShown, 0.5) / floor);
        }
        char line[240];
        std::snprintf(line, sizeof line, "%-28s %s  %s  %s  %s\n", label.c_str(), pair(figures.rowsShown).c_str(),
                      ratio, pair(figures.settled).c_str(), pair(figures.work).c_str());
        std::cout << line;
    }
    // Before the programs are stopped and their homes removed, which takes a while at 40,000 apps.
    std::cout.flush();
}

// Keys typed at once after the hot key, before the panel is mapped, must land in the field:
// Alt+Space, "calen" and Return with no pause launch Calendar exactly once, every time.
void BM_TypeAheadLaunches(benchmark::State& state) {
    current() = "BM_TypeAheadLaunches";
    auto* app = running<ResidentApp>(state);
    if (app == nullptr) {
        return;
    }
    const auto launchCount = [app] {
        const std::string text = readFile(app->launches());
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    };
    int launched = 0;
    int none = 0;
    int tries = 0;
    for (auto _ : state) {
        ++tries;
        if (const auto why = app->checkHidden(); !why.empty()) {
            fail(state, "try " + std::to_string(tries) + ": " + why);
            break;
        }
        const int before = launchCount();
        const auto pressed = Clock::now();
        app->display().tap(XK_space, {XK_Alt_L});
        for (const KeySym key : std::initializer_list<KeySym>{XK_c, XK_a, XK_l, XK_e, XK_n, XK_Return}) {
            app->display().tap(key);
        }
        const bool once = eventually([&] { return launchCount() > before; }, 3s);
        state.SetIterationTime(millisecondsSince(pressed) / 1000.0);
        // A second launch would come within moments of the first.
        std::this_thread::sleep_for(300ms);
        launched += once && launchCount() == before + 1 ? 1 : 0;
        none += once ? 0 : 1;
        if (launchCount() != before + 1) {
            app->saveScreen("type-ahead-try-" + std::to_string(tries));
        }
        if (!eventually([app] { return !app->display().paletteOrigin(app->pid()); })) {
            app->display().tap(XK_Escape);
        }
        eventually([app] { return app->checkHidden().empty(); });
    }
    state.counters["launched_once"] = launched;
    state.counters["launched_never"] = none;
    state.counters["tries"] = tries;
    if (launched != tries) {
        fail(state, std::to_string(tries - launched) + " of " + std::to_string(tries) +
                        " tries did not launch Calendar exactly once");
    }
}
BENCHMARK(BM_TypeAheadLaunches)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// Start-up to the first Alt+Space that shows the palette; memory after start-up, and after the
// openings above with the studio shown once and closed again.
void BM_StartupAndMemory(benchmark::State& state) {
    current() = "BM_StartupAndMemory";
    auto* app = running<ResidentApp>(state);
    if (app == nullptr) {
        return;
    }
    for (auto _ : state) {
        state.SetIterationTime(app->startupToReadyMs() / 1000.0);
    }
    state.counters["startup_to_ready_ms"] = app->startupToReadyMs();
    state.counters["startup_to_hotkeys_held_ms"] = app->startupToHotKeysHeldMs();
    state.counters["rss_after_startup_MB"] = app->rssAfterStartupMB();
    if (app->rssAfterStartupMB() <= 0) {
        fail(state, "no memory figure after start-up: the app had gone");
        return;
    }
    // Ctrl+Alt+Space brings up the studio's suite hub.
    const int windows = app->display().viewableWindows(app->pid());
    app->display().tap(XK_space, {XK_Control_L, XK_Alt_L});
    if (!eventually([&] { return app->display().viewableWindows(app->pid()) > windows; }, 5s)) {
        fail(state, "Ctrl+Alt+Space showed no studio window");
        return;
    }
    std::this_thread::sleep_for(1s);
    state.counters["rss_studio_shown_MB"] = rssMegabytes(app->pid());
    app->display().closeOtherWindows(app->pid());
    if (!eventually([&] { return app->display().viewableWindows(app->pid()) == 0; }, 5s)) {
        fail(state, "the studio window did not close");
        return;
    }
    std::this_thread::sleep_for(2s);
    state.counters["rss_studio_closed_MB"] = rssMegabytes(app->pid());
    if (rssMegabytes(app->pid()) <= 0) {
        fail(state, "the app had gone after the studio closed");
    }
}
BENCHMARK(BM_StartupAndMemory)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The first Alt+Space after a fresh start, timed like every other press: the app is started again
// over the same home once it is known where its palette shows.
void BM_FirstOpeningAfterStartup(benchmark::State& state) {
    current() = "BM_FirstOpeningAfterStartup";
    auto* app = running<ResidentApp>(state);
    if (app == nullptr) {
        return;
    }
    std::vector<double> samples;
    for (auto _ : state) {
        if (!app->restart()) {
            fail(state, app->error());
            break;
        }
        std::string why;
        const auto shown = app->timeHotKey(why);
        if (!shown) {
            fail(state, "start " + std::to_string(samples.size() + 1) + ": " + why);
            break;
        }
        state.SetIterationTime(*shown / 1000.0);
        samples.push_back(*shown);
        state.counters["startup_to_hotkeys_held_ms"] = app->startupToHotKeysHeldMs();
        if (why = app->hide(); !why.empty()) {
            fail(state, why);
            break;
        }
    }
    report(state, samples);
    if (samples.size() == static_cast<std::size_t>(state.iterations())) {
        compareWithFloor(state, percentile(samples, 0.5), percentile(samples, 0.95));
    }
}
BENCHMARK(BM_FirstOpeningAfterStartup)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// CPU time (user + system, from /proc) while the palette stays hidden and the studio closed, alone
// and with 300 more processes on the machine for the look at running apps to walk. The window
// opens 2 s after the benchmark before it ended, since the app is to be idle within 2 s of typing
// or of a rescan; with the crowd, once the app's status poll (every 5 s) has looked at the new
// processes once: reading a process that just started is a cost each start has, the figure is
// what waiting costs.
void BM_IdleCpu(benchmark::State& state) {
    current() = "BM_IdleCpu";
    auto* app = running<ResidentApp>(state);
    if (app == nullptr) {
        return;
    }
    const double seconds = configuredInt("ZELK_BENCH_IDLE_SECONDS", 60);
    std::vector<zelk::platform::Subprocess> crowd;
    for (long i = 0; i < state.range(0); ++i) {
        zelk::platform::SpawnOptions options;
        options.executable = "/bin/sleep";
        options.argv = {"sleep", "3600"};
        crowd.push_back(zelk::platform::Subprocess::spawn(options));
    }
    const auto settleStart = cpuSeconds(app->pid());
    std::this_thread::sleep_for(crowd.empty() ? 2s : 6s);
    if (const auto settled = cpuSeconds(app->pid()); settleStart && settled) {
        state.counters["settle_cpu_s"] = *settled - *settleStart;
    }
    for (auto _ : state) {
        if (const auto why = app->checkHidden(); !why.empty()) {
            fail(state, "before the idle window: " + why);
            break;
        }
        const auto before = cpuSeconds(app->pid());
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        const auto after = cpuSeconds(app->pid());
        if (!before || !after) {
            fail(state, "the app had gone during the idle window");
            break;
        }
        if (const auto why = app->checkHidden(); !why.empty()) {
            fail(state, "after the idle window: " + why);
            break;
        }
        const double used = *after - *before;
        state.SetIterationTime(seconds);
        state.counters["idle_s"] = seconds;
        state.counters["cpu_s"] = used;
        state.counters["cpu_s_per_60s"] = used * 60.0 / seconds;
    }
    for (auto& sleeper : crowd) {
        sleeper.terminate(1s);
    }
}
BENCHMARK(BM_IdleCpu)->Arg(0)->Arg(300)->ArgName("extra_processes")->UseManualTime()->Iterations(1)->Unit(
    benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printQueryTable();
    for (const auto& why : failures()) {
        std::cerr << "bench-app_latency: " << why << "\n";
    }
    return failures().empty() ? 0 : 1;
}
