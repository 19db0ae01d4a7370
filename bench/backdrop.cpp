// The backdrop sits behind every window of the family: hidden or minimised it must cost nothing
// (no timer, no wake-up), and while it drifts it must stay a small share of one core under the
// software renderer.
#include <sys/resource.h>

#include <memory>

#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>

#include "ZelkbaseUI/Design/Backdrop/ZelkAtmosphericBackdropItem.hpp"
#include "ZelkbaseUI/Design/Backdrop/ZelkBackdropMotion.hpp"

namespace {

QGuiApplication& app() {
    static int argc = 1;
    static char name[] = "bench-backdrop";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QGuiApplication> instance = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return std::make_unique<QGuiApplication>(argc, argv);
    }();
    return *instance;
}

struct Usage {
    double cpuSeconds = 0;
    long voluntarySwitches = 0;
    long involuntarySwitches = 0;
};

Usage usageNow() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return {seconds(r.ru_utime) + seconds(r.ru_stime), r.ru_nvcsw, r.ru_nivcsw};
}

// Runs the event loop for `seconds`; the one timer that ends the run is the only wake-up it adds.
void runEventLoop(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

struct BackdropWindow {
    BackdropWindow() {
        window.resize(800, 500);
        item = new zelk::ui::ZelkAtmosphericBackdropItem(window.contentItem());
        item->setSize(QSizeF(800, 500));
        item->setBundleIdentifier("org.example.bench");
    }
    // First: the window needs the application object.
    QGuiApplication& application = app();
    QQuickWindow window;
    zelk::ui::ZelkAtmosphericBackdropItem* item = nullptr;
};

enum class Scene { neverShown, hidden, minimised, reduceMotion, animating };

void measure(benchmark::State& state, Scene scene) {
    BackdropWindow w;
    if (scene != Scene::neverShown) {
        w.window.show();
        runEventLoop(0.3);
    }
    if (scene == Scene::hidden) {
        w.window.hide();
    } else if (scene == Scene::minimised) {
        w.window.showMinimized();
    } else if (scene == Scene::reduceMotion) {
        w.item->setReduceMotion(true);
    }
    runEventLoop(0.3); // let the gate settle before measuring
    const double seconds = 10;
    for (auto _ : state) {
        const Usage before = usageNow();
        runEventLoop(seconds);
        const Usage after = usageNow();
        const double cpu = after.cpuSeconds - before.cpuSeconds;
        state.SetIterationTime(seconds);
        state.counters["cpu_ms"] = cpu * 1000;
        state.counters["cpu_share_pct"] = cpu / seconds * 100;
        state.counters["wakeups"] = static_cast<double>(after.voluntarySwitches - before.voluntarySwitches);
        state.counters["preempted"] = static_cast<double>(after.involuntarySwitches - before.involuntarySwitches);
        state.counters["motion_running"] = w.item->motionRunning() ? 1 : 0;
    }
}

void BM_BackdropIdle_NeverShown(benchmark::State& state) { measure(state, Scene::neverShown); }
void BM_BackdropIdle_Hidden(benchmark::State& state) { measure(state, Scene::hidden); }
void BM_BackdropIdle_Minimised(benchmark::State& state) { measure(state, Scene::minimised); }
void BM_BackdropIdle_ReduceMotion(benchmark::State& state) { measure(state, Scene::reduceMotion); }
void BM_BackdropAnimating_Software(benchmark::State& state) { measure(state, Scene::animating); }

BENCHMARK(BM_BackdropIdle_NeverShown)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_BackdropIdle_Hidden)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_BackdropIdle_Minimised)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_BackdropIdle_ReduceMotion)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_BackdropAnimating_Software)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// One frame's worth of work: sampling the four lobes and painting 800 by 500 pixels.
void BM_BackdropFrame_Sample(benchmark::State& state) {
    const auto lobes = zelk::ZelkAtmosphereComposer::lobes(zelk::ZelkBackgroundAtmosphere::sidebarBloom);
    std::array<zelk::ZelkOceanAnimation, 4> animations;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto place = zelk::placeLobe(lobes[i], 800, 500, 0, 0);
        animations[i] = zelk::oceanAnimation(place.position, 800, 500, lobes[i], static_cast<std::int64_t>(i));
    }
    double t = 0;
    for (auto _ : state) {
        for (const auto& animation : animations) {
            benchmark::DoNotOptimize(zelk::sampleOcean(animation, t));
        }
        t += 1.0 / 60;
    }
}
BENCHMARK(BM_BackdropFrame_Sample);

// What one drift step costs the software renderer at most: the base and four lobes composed.
void BM_BackdropFrame_Compose(benchmark::State& state) {
    BackdropWindow w;
    for (auto _ : state) {
        benchmark::DoNotOptimize(w.item->composedImage());
    }
}
BENCHMARK(BM_BackdropFrame_Compose)->Unit(benchmark::kMillisecond);

// How far one drift step moves the composed backdrop, at a studio-sized 1200 by 760: the largest
// change of any colour channel of any pixel between two steps, over a whole cycle of the slowest
// lobe. Steps of a level or two read as a smooth drift in the soft glows; this is how the step
// length of the view was chosen.
void BM_BackdropStep_LargestChange(benchmark::State& state) {
    BackdropWindow w;
    w.item->setSize(QSizeF(1200, 760));
    const auto lobes = zelk::ZelkAtmosphereComposer::lobes(zelk::ZelkBackgroundAtmosphere::sidebarBloom);
    std::array<zelk::ZelkOceanAnimation, 4> animations;
    std::array<zelk::ZelkLobePlacement, 4> places;
    for (std::size_t i = 0; i < 4; ++i) {
        places[i] = zelk::placeLobe(lobes[i], 1200, 760, 0, 0);
        animations[i] = zelk::oceanAnimation(places[i].position, 1200, 760, lobes[i], static_cast<std::int64_t>(i));
    }
    const double step = static_cast<double>(state.range(0)) / 1000.0;
    int largest = 0;
    for (auto _ : state) {
        QImage previous;
        for (double t = 0; t < 16.5; t += step) {
            const QImage now = w.item->composedImageAt(t).convertToFormat(QImage::Format_RGB32);
            if (!previous.isNull()) {
                for (int y = 0; y < now.height(); y += 2) {
                    const auto* a = reinterpret_cast<const QRgb*>(now.constScanLine(y));
                    const auto* b = reinterpret_cast<const QRgb*>(previous.constScanLine(y));
                    for (int x = 0; x < now.width(); x += 2) {
                        largest = std::max({largest, std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                                            std::abs(qBlue(a[x]) - qBlue(b[x]))});
                    }
                }
            }
            previous = now;
        }
    }
    state.counters["largest_change_levels"] = largest;
}
BENCHMARK(BM_BackdropStep_LargestChange)->Arg(33)->Arg(100)->Arg(200)->Arg(400)->Arg(800)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
