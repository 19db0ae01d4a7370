// The resident app measured from outside, as a person meets it on the X display: the built
// Zelkora runs as a child over a temporary home holding 2,000 desktop entries, keys arrive through
// XTEST, and a frame counts once a screen capture shows it. Run under scripts/with-services (Xvfb
// with openbox): scripts/with-services build/bench/bench-app_latency. Elsewhere it refuses to run,
// since it presses keys on whatever display it finds. Latencies are reported as median and p95
// counters in milliseconds.
//
//   ZELK_BENCH_IDLE_SECONDS   length of the idle-CPU window (default 10; 60 for the full figure)
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <benchmark/benchmark.h>

#include "ZelkPlatform/Process/Subprocess.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int appCount = 2000;
constexpr int paletteWidth = 680;
constexpr int paletteHeight = 460;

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
        if (pixels.size() != other.pixels.size()) {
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

// Where the palette sits on the root window; `found` is false while it is not on screen.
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
    ::Display* get() const { return display_; }

    Patch capture(int x, int y, int width, int height) const {
        Patch patch{x, y, width, height, {}};
        XImage* image = XGetImage(display_, DefaultRootWindow(display_), x, y, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
        if (image == nullptr) {
            return patch;
        }
        patch.pixels.reserve(static_cast<std::size_t>(width * height));
        for (int row = 0; row < height; ++row) {
            for (int column = 0; column < width; ++column) {
                patch.pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, column, row) & 0xFFFFFF));
            }
        }
        XDestroyImage(image);
        return patch;
    }

    // True while some client holds a passive grab of Alt+Space: a grab of our own is refused.
    bool altSpaceIsHeld() const {
        static bool refused = false;
        refused = false;
        auto* previous = XSetErrorHandler([](::Display*, XErrorEvent* error) {
            refused = refused || error->error_code == BadAccess;
            return 0;
        });
        const KeyCode space = XKeysymToKeycode(display_, XK_space);
        XGrabKey(display_, space, Mod1Mask, DefaultRootWindow(display_), False, GrabModeAsync, GrabModeAsync);
        XSync(display_, False);
        if (!refused) {
            XUngrabKey(display_, space, Mod1Mask, DefaultRootWindow(display_));
            XSync(display_, False);
        }
        XSetErrorHandler(previous);
        return refused;
    }

    void tap(KeySym key, std::optional<KeySym> modifier = std::nullopt) const {
        const KeyCode code = XKeysymToKeycode(display_, key);
        const KeyCode mod = modifier ? XKeysymToKeycode(display_, *modifier) : 0;
        if (modifier) {
            XTestFakeKeyEvent(display_, mod, True, CurrentTime);
        }
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        if (modifier) {
            XTestFakeKeyEvent(display_, mod, False, CurrentTime);
        }
        XFlush(display_);
    }

    // The top-left corner on the root window of a viewable palette-sized window of `pid`.
    Origin paletteOrigin(pid_t pid) const {
        const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", False);
        Origin found;
        std::function<void(Window)> visit = [&](Window window) {
            if (found.found) {
                return;
            }
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display_, window, &attributes) != 0 && attributes.map_state == IsViewable &&
                attributes.width == paletteWidth && attributes.height == paletteHeight && ownedBy(window, pidAtom, pid)) {
                int x = 0;
                int y = 0;
                Window child = 0;
                XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
                found = {x, y, true};
                return;
            }
            Window root = 0;
            Window parent = 0;
            Window* children = nullptr;
            unsigned count = 0;
            if (XQueryTree(display_, window, &root, &parent, &children, &count) != 0) {
                for (unsigned i = 0; i < count; ++i) {
                    visit(children[i]);
                }
                if (children != nullptr) {
                    XFree(children);
                }
            }
        };
        visit(DefaultRootWindow(display_));
        return found;
    }

  private:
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
std::optional<double> firstFrame(const Display& display, const Patch& region, const std::function<bool(const Patch&)>& done,
                                 Clock::time_point start, std::chrono::milliseconds limit = 2s) {
    while (Clock::now() - start < limit) {
        const Patch shot = display.capture(region.x, region.y, region.width, region.height);
        if (done(shot)) {
            return millisecondsSince(start);
        }
        std::this_thread::sleep_for(100us);
    }
    return std::nullopt;
}

// Waits until two captures a settle time apart agree, and answers the last one.
Patch settled(const Display& display, const Patch& region) {
    Patch last = display.capture(region.x, region.y, region.width, region.height);
    for (int i = 0; i < 50; ++i) {
        std::this_thread::sleep_for(60ms);
        Patch next = display.capture(region.x, region.y, region.width, region.height);
        if (next.matches(last, 0)) {
            return next;
        }
        last = std::move(next);
    }
    return last;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The app, started once for the whole program, with what the calibration learnt of its look.
class ResidentApp {
  public:
    static ResidentApp& shared() {
        static ResidentApp app;
        return app;
    }

    bool ready() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const Display& display() const { return display_; }
    pid_t pid() const { return child_.pid(); }
    double startupToReadyMs() const { return startupMs_; }
    // The search field's magnifier: it differs from whatever is behind the hidden palette.
    const Patch& fieldShown() const { return fieldShown_; }
    const Patch& firstRowEmpty() const { return rowEmpty_; }
    const Patch& firstRowTyped() const { return rowTyped_; }
    bool showing() const { return fieldShown_.matches(capture(fieldShown_)); }
    Patch capture(const Patch& like) const { return display_.capture(like.x, like.y, like.width, like.height); }

    void show() {
        if (!showing()) {
            display_.tap(XK_space, XK_Alt_L);
            firstFrame(display_, fieldShown_, [this](const Patch& p) { return p.matches(fieldShown_); }, Clock::now());
        }
    }
    void hide() {
        if (showing()) {
            display_.tap(XK_Escape);
            firstFrame(display_, fieldShown_, [this](const Patch& p) { return !p.matches(fieldShown_); }, Clock::now());
        }
        // Let the hide and any repaint behind it finish before the next press.
        std::this_thread::sleep_for(30ms);
    }

    ResidentApp(const ResidentApp&) = delete;
    ResidentApp& operator=(const ResidentApp&) = delete;
    ~ResidentApp() {
        if (child_.valid()) {
            child_.terminate(3s);
        }
        std::error_code ignored;
        fs::remove_all(home_, ignored);
    }

  private:
    ResidentApp() {
        // It presses keys on the display it finds: only on the test display, unless asked.
        if (std::getenv("ZELK_WITH_SERVICES_RUN") == nullptr && std::getenv("ZELK_BENCH_ON_THIS_DISPLAY") == nullptr) {
            error_ = "run under scripts/with-services (or set ZELK_BENCH_ON_THIS_DISPLAY=1)";
            return;
        }
        if (!display_.ok()) {
            error_ = "no X display (run under scripts/with-services)";
            return;
        }
        char pattern[] = "/tmp/zelk-bench-app-XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            error_ = "cannot create a temporary home";
            return;
        }
        home_ = pattern;
        writeApps();
        start();
        if (ready()) {
            calibrateRows();
        }
    }

    // 2,000 visible entries with varied names, so every letter narrows the list differently.
    void writeApps() {
        static const char* const words[] = {"Atlas", "Beacon", "Cobalt", "Delta", "Ember", "Fjord", "Garnet",
                                            "Harbor", "Iris", "Juniper", "Kestrel", "Lumen", "Meridian", "Nimbus",
                                            "Onyx", "Prism", "Quartz", "Raven", "Sable", "Tundra", "Umber",
                                            "Vertex", "Willow", "Xenon", "Yarrow", "Zephyr"};
        const fs::path apps = home_ / ".local/share/applications";
        fs::create_directories(apps);
        fs::create_directories(home_ / "no-system-data");
        for (int i = 0; i < appCount; ++i) {
            const std::string name = std::string(words[i % 26]) + " " + words[(i / 26) % 26] + " " + std::to_string(i);
            std::ofstream entry(apps / ("org.example.app" + std::to_string(i) + ".desktop"));
            entry << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=true\nX-AppVersion=1." << i % 10
                  << "\n";
        }
    }

    void start() {
        const auto at = [this](const char* sub) { return (home_ / sub).string(); };
        // Its own runtime folder: the app is one instance per user, and this one must not find
        // another app of the same user running.
        fs::create_directories(home_ / "runtime");
        fs::permissions(home_ / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        zelk::platform::SpawnOptions options;
        options.executable = fs::path(ZELK_BINARY_DIR) / "bin/Zelkora";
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
        const auto started = Clock::now();
        try {
            child_ = zelk::platform::Subprocess::spawn(options);
        } catch (const std::exception& e) {
            error_ = e.what();
            return;
        }
        // Ready means observably ready: the app holds Alt+Space and a press of it shows the
        // palette. One press only: a second one while a busy app has not yet answered the first
        // would hide the palette again later.
        while (!display_.altSpaceIsHeld() && Clock::now() - started < 20s) {
            std::this_thread::sleep_for(1ms);
        }
        display_.tap(XK_space, XK_Alt_L);
        Origin origin;
        while (!origin && Clock::now() - started < 25s) {
            origin = display_.paletteOrigin(child_.pid());
        }
        if (!origin) {
            error_ = "the palette never showed";
            return;
        }
        startupMs_ = millisecondsSince(started);
        // Give the window manager time to hand the palette the focus, and bring the palette back
        // with single presses should anything have hidden it.
        for (int attempt = 0; attempt < 8; ++attempt) {
            std::this_thread::sleep_for(400ms);
            origin = display_.paletteOrigin(child_.pid());
            if (origin) {
                break;
            }
            display_.tap(XK_space, XK_Alt_L);
            const auto pressed = Clock::now();
            while (!origin && Clock::now() - pressed < 1s) {
                origin = display_.paletteOrigin(child_.pid());
            }
        }
        if (!origin) {
            error_ = "the palette did not come back after start-up";
            return;
        }
        // The magnifier at the field's leading edge, drawn in the accent colour.
        Patch region{origin.x + 16, origin.y + 14, 24, 24, {}};
        fieldShown_ = settled(display_, region);
    }

    // The first row's title with an empty field and after one typed letter.
    void calibrateRows() {
        const auto origin = display_.paletteOrigin(child_.pid());
        if (!origin) {
            error_ = "the palette vanished during calibration";
            return;
        }
        Patch row{origin.x + 56, origin.y + 60, 240, 26, {}};
        rowEmpty_ = settled(display_, row);
        display_.tap(XK_z);
        rowTyped_ = settled(display_, row);
        display_.tap(XK_BackSpace);
        settled(display_, row);
        if (rowTyped_.matches(rowEmpty_)) {
            error_ = "typing a letter did not change the first row";
        }
        hide();
    }

    Display display_;
    fs::path home_;
    zelk::platform::Subprocess child_;
    std::string error_;
    double startupMs_ = 0;
    Patch fieldShown_;
    Patch rowEmpty_;
    Patch rowTyped_;
};

ResidentApp* appOrSkip(benchmark::State& state) {
    auto& app = ResidentApp::shared();
    if (!app.ready()) {
        state.SkipWithError(app.error().c_str());
        return nullptr;
    }
    return &app;
}

void BM_HotKeyToPixels(benchmark::State& state) {
    auto* app = appOrSkip(state);
    if (app == nullptr) {
        return;
    }
    std::vector<double> samples;
    for (auto _ : state) {
        app->hide();
        const auto pressed = Clock::now();
        app->display().tap(XK_space, XK_Alt_L);
        const auto shown = firstFrame(app->display(), app->fieldShown(),
                                      [app](const Patch& p) { return p.matches(app->fieldShown()); }, pressed);
        if (!shown) {
            state.SkipWithError("the palette did not show within 2 s");
            break;
        }
        state.SetIterationTime(*shown / 1000.0);
        samples.push_back(*shown);
    }
    app->hide();
    report(state, samples);
}
BENCHMARK(BM_HotKeyToPixels)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

void BM_KeystrokeToPixels(benchmark::State& state) {
    auto* app = appOrSkip(state);
    if (app == nullptr) {
        return;
    }
    app->show();
    std::vector<double> samples;
    for (auto _ : state) {
        app->display().tap(XK_BackSpace);
        firstFrame(app->display(), app->firstRowEmpty(), [app](const Patch& p) { return p.matches(app->firstRowEmpty()); },
                   Clock::now());
        std::this_thread::sleep_for(20ms);
        const auto pressed = Clock::now();
        app->display().tap(XK_z);
        const auto shown = firstFrame(app->display(), app->firstRowTyped(),
                                      [app](const Patch& p) { return p.matches(app->firstRowTyped()); }, pressed);
        if (!shown) {
            state.SkipWithError("the new first row did not show within 2 s");
            break;
        }
        state.SetIterationTime(*shown / 1000.0);
        samples.push_back(*shown);
    }
    app->display().tap(XK_BackSpace);
    app->hide();
    report(state, samples);
}
BENCHMARK(BM_KeystrokeToPixels)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

// Start-up to the first Alt+Space that shows the palette, and the resident memory then.
void BM_StartupAndMemory(benchmark::State& state) {
    auto* app = appOrSkip(state);
    if (app == nullptr) {
        return;
    }
    for (auto _ : state) {
        state.SetIterationTime(app->startupToReadyMs() / 1000.0);
    }
    app->hide();
    // The index of 2,000 entries is complete once a late entry is found.
    std::this_thread::sleep_for(1s);
    const std::string status = readFile("/proc/" + std::to_string(app->pid()) + "/status");
    const auto at = status.find("VmRSS:");
    const double rssKb = at == std::string::npos ? 0 : std::strtod(status.c_str() + at + 6, nullptr);
    state.counters["startup_to_ready_ms"] = app->startupToReadyMs();
    state.counters["rss_MB"] = rssKb / 1024.0;
}
BENCHMARK(BM_StartupAndMemory)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// CPU time (user + system, from /proc) spent while the palette stays hidden.
void BM_IdleCpu(benchmark::State& state) {
    auto* app = appOrSkip(state);
    if (app == nullptr) {
        return;
    }
    const char* configured = std::getenv("ZELK_BENCH_IDLE_SECONDS");
    const double seconds = configured != nullptr ? std::max(1.0, std::strtod(configured, nullptr)) : 10.0;
    const auto cpuSeconds = [app] {
        const std::string stat = readFile("/proc/" + std::to_string(app->pid()) + "/stat");
        // Fields after the command name, which may itself hold spaces, start after the last ')'.
        std::istringstream fields(stat.substr(stat.rfind(')') + 2));
        std::string field;
        double ticks = 0;
        for (int i = 3; fields >> field && i <= 15; ++i) {
            if (i == 14 || i == 15) {
                ticks += std::strtod(field.c_str(), nullptr);
            }
        }
        return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
    };
    app->hide();
    for (auto _ : state) {
        const double before = cpuSeconds();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        const double used = cpuSeconds() - before;
        state.SetIterationTime(seconds);
        state.counters["idle_s"] = seconds;
        state.counters["cpu_s"] = used;
        state.counters["cpu_s_per_60s"] = used * 60.0 / seconds;
    }
}
BENCHMARK(BM_IdleCpu)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
