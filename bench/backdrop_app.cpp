// What the studio window costs while a person leaves it open and untouched, measured from outside:
// the built Zelkora runs as a child on the X display, its studio is called up with the suite hub's
// hot key, and the CPU time the process spends (user + system, from /proc) is read over a window of
// time while the backdrop drifts and again once something closes its motion gate (the window
// minimised; the desktop's reduce-motion setting turned on through GSettings). Run under
// scripts/with-services (Xvfb with openbox): scripts/with-services build/bench/bench-backdrop_app.
//
//   ZELK_BENCH_WINDOW_SECONDS   length of each measuring window (default 30)
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "ZelkPlatform/Process/Subprocess.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a helper program (xdotool, xprop) and gives back what it printed.
std::optional<std::string> run(std::vector<std::string> argv) {
    int fds[2];
    if (pipe(fds) != 0) {
        return std::nullopt;
    }
    zelk::platform::SpawnOptions options;
    options.executable = "/usr/bin/" + argv.front();
    options.argv = std::move(argv);
    options.standardOutput = zelk::platform::StreamRedirect::descriptor(fds[1]);
    options.standardError = zelk::platform::StreamRedirect::nullDevice();
    zelk::platform::Subprocess child;
    try {
        child = zelk::platform::Subprocess::spawn(options);
    } catch (const std::exception&) {
        close(fds[0]);
        close(fds[1]);
        return std::nullopt;
    }
    close(fds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
        out.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    if (!child.wait().succeeded()) {
        return std::nullopt;
    }
    return out;
}

class StudioApp {
  public:
    static StudioApp& shared() {
        static StudioApp app;
        return app;
    }
    StudioApp(const StudioApp&) = delete;
    StudioApp& operator=(const StudioApp&) = delete;
    ~StudioApp() {
        if (child_.valid()) {
            child_.terminate(3s);
        }
        std::error_code ignored;
        fs::remove_all(home_, ignored);
    }

    bool ready() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& studioWindow() const { return studio_; }

    double cpuSeconds() const {
        const std::string stat = readFile("/proc/" + std::to_string(child_.pid()) + "/stat");
        const auto close = stat.rfind(')');
        if (close == std::string::npos) {
            return 0;
        }
        std::istringstream fields(stat.substr(close + 2));
        std::string field;
        double ticks = 0;
        for (int i = 3; fields >> field && i <= 15; ++i) {
            if (i == 14 || i == 15) {
                ticks += std::strtod(field.c_str(), nullptr);
            }
        }
        return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
    }

    // The desktop's reduce-motion setting, through the key file the app's GSettings reads.
    void setDesktopAnimations(bool enabled) const {
        const fs::path file = home_ / ".config/glib-2.0/settings/keyfile";
        fs::create_directories(file.parent_path());
        const fs::path temporary = file.string() + ".new";
        std::ofstream(temporary) << "[org/gnome/desktop/interface]\nenable-animations=" << (enabled ? "true" : "false")
                                 << "\n";
        fs::rename(temporary, file);
    }

  private:
    StudioApp() {
        if (std::getenv("ZELK_WITH_SERVICES_RUN") == nullptr && std::getenv("ZELK_BENCH_ON_THIS_DISPLAY") == nullptr) {
            error_ = "run under scripts/with-services (or set ZELK_BENCH_ON_THIS_DISPLAY=1)";
            return;
        }
        char pattern[] = "/tmp/zelk-bench-studio-XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            error_ = "cannot create a temporary home";
            return;
        }
        home_ = pattern;
        fs::create_directories(home_ / ".local/share/applications");
        fs::create_directories(home_ / "no-system-data");
        setDesktopAnimations(true);
        start();
    }

    void start() {
        const auto at = [this](const char* sub) { return (home_ / sub).string(); };
        zelk::platform::SpawnOptions options;
        options.executable = fs::path(ZELK_BINARY_DIR) / "bin/Zelkora";
        options.environment = std::map<std::string, std::string>{
            {"HOME", home_.string()},
            {"XDG_DATA_HOME", at(".local/share")},
            {"XDG_CONFIG_HOME", at(".config")},
            {"XDG_CACHE_HOME", at(".cache")},
            {"XDG_DATA_DIRS", at("no-system-data")},
            {"QT_QPA_PLATFORM", "xcb"},
            {"GSETTINGS_BACKEND", "keyfile"},
            // The desktop's schemas, which the emptied data folders above would hide.
            {"GSETTINGS_SCHEMA_DIR", "/usr/share/glib-2.0/schemas"},
        };
        options.standardOutput = zelk::platform::StreamRedirect::nullDevice();
        options.standardError = zelk::platform::StreamRedirect::nullDevice();
        try {
            child_ = zelk::platform::Subprocess::spawn(options);
        } catch (const std::exception& e) {
            error_ = e.what();
            return;
        }
        const std::string pid = std::to_string(child_.pid());
        const auto started = Clock::now();
        // The studio may be up at start already; otherwise the suite hub's hot key calls it.
        bool pressed = false;
        while (Clock::now() - started < 20s) {
            if (const auto found = run({"xdotool", "search", "--onlyvisible", "--pid", pid, "--name", "Zelkora"})) {
                std::istringstream ids(*found);
                ids >> studio_;
                if (!studio_.empty()) {
                    break;
                }
            }
            if (!pressed && Clock::now() - started > 3s) {
                run({"xdotool", "key", "ctrl+alt+space"});
                pressed = true;
            }
            std::this_thread::sleep_for(100ms);
        }
        if (studio_.empty()) {
            error_ = "the studio window never showed";
            return;
        }
        run({"xdotool", "windowactivate", "--sync", studio_});
        // Start-up work (the first scan, the first frames) is over before anything is measured.
        std::this_thread::sleep_for(3s);
    }

    fs::path home_;
    zelk::platform::Subprocess child_;
    std::string studio_;
    std::string error_;
};

double windowSeconds() {
    const char* configured = std::getenv("ZELK_BENCH_WINDOW_SECONDS");
    return configured != nullptr ? std::max(1.0, std::strtod(configured, nullptr)) : 30.0;
}

void measureWindow(benchmark::State& state, StudioApp& app) {
    const double seconds = windowSeconds();
    for (auto _ : state) {
        const double before = app.cpuSeconds();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        const double used = app.cpuSeconds() - before;
        state.SetIterationTime(seconds);
        state.counters["window_s"] = seconds;
        state.counters["cpu_s"] = used;
        state.counters["core_pct"] = used / seconds * 100.0;
    }
}

StudioApp* appOrSkip(benchmark::State& state) {
    auto& app = StudioApp::shared();
    if (!app.ready()) {
        state.SkipWithError(app.error().c_str());
        return nullptr;
    }
    return &app;
}

void BM_StudioOpenDrifting(benchmark::State& state) {
    if (auto* app = appOrSkip(state)) {
        measureWindow(state, *app);
    }
}
BENCHMARK(BM_StudioOpenDrifting)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void BM_StudioReduceMotion(benchmark::State& state) {
    if (auto* app = appOrSkip(state)) {
        app->setDesktopAnimations(false);
        std::this_thread::sleep_for(1s);
        measureWindow(state, *app);
        app->setDesktopAnimations(true);
        std::this_thread::sleep_for(1s);
    }
}
BENCHMARK(BM_StudioReduceMotion)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void BM_StudioMinimised(benchmark::State& state) {
    if (auto* app = appOrSkip(state)) {
        run({"xdotool", "windowminimize", "--sync", app->studioWindow()});
        std::this_thread::sleep_for(1s);
        measureWindow(state, *app);
        run({"xdotool", "windowactivate", "--sync", app->studioWindow()});
    }
}
BENCHMARK(BM_StudioMinimised)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
