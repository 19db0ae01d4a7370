// Typing into the suite hub page itself, offscreen: 2,000 indexed applications behind the real
// controller, one keystroke per iteration (the filter grows letter by letter, then starts over).
// "Handled" is the page's model, its bindings and the rebuilt cards and tiles; "rendered" adds
// drawing the whole 1200 x 760 window in software.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include "BenchControllerEnvironment.hpp"
#include "ZelkPlatform/Bus/DistributedNotificationCenter.hpp"
#include "ZelkoraApp/App/QtMainExecutor.hpp"
#include "ZelkoraApp/ViewModels/LaunchController.hpp"
#include "ZelkoraApp/ViewModels/Studio/SuiteHubModel.hpp"
#include "ZelkoraApp/Views/Studio/StudioWindow.hpp"

namespace {

namespace fs = std::filesystem;
using namespace zelkora;

// One app, one controller and one studio window for the whole run, in a private home folder.
struct Fixture {
    Fixture() {
        char pattern[] = "/tmp/zelkora-hub-bench-XXXXXX";
        root = ::mkdtemp(pattern);
        for (const char* variable : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
            ::setenv(variable, (root / variable).c_str(), 1);
        }
        ::setenv("XDG_DATA_DIRS", (root / "none").c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        const fs::path apps = root / "apps";
        fs::create_directories(apps);
        const char* first[] = {"Calendar", "Files", "Text", "Photo", "Music", "Video", "Mail", "Chat", "Note", "Code"};
        const char* second[] = {"Editor", "Viewer", "Manager", "Studio", "Player", "Monitor", "Browser", "Tool"};
        for (int i = 0; i < 2000; ++i) {
            std::ofstream(apps / ("org.example.app" + std::to_string(i) + ".desktop"))
                << "[Desktop Entry]\nType=Application\nName=" << first[i % 10] << ' ' << second[(i / 10) % 8] << ' '
                << i << "\nExec=/bin/true\n";
        }
        for (int i = 0; i < 12; ++i) {
            std::ofstream(apps / ("com.halvero.zelkapp" + std::to_string(i) + ".desktop"))
                << "[Desktop Entry]\nType=Application\nName=Zelk App " << i << "\nExec=/bin/true\n";
        }

        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        app = std::make_unique<QApplication>(argc, argv);
        QtMainExecutor::install();
        zelk::platform::DistributedNotificationCenter::setShared(
            std::make_shared<zelk::platform::LoopbackNotificationCenter>());

        LaunchControllerEnvironment env = bench::fakeDesktopEnvironment(root, apps);
        controller = std::make_unique<LaunchController>(LaunchStore(root / "state"), env);
        while (controller->isScanningApps() || controller->isRefreshingCurrency()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        }
        studio = std::make_unique<StudioWindow>(*controller);
        studio->showAndRaise();
        while (!studio->view().isExposed()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        }
        auto* page = studio->root()->property("page").value<QQuickItem*>();
        hub = page ? page->findChild<SuiteHubModel*>(QStringLiteral("suiteHubModel")) : nullptr;
    }

    ~Fixture() {
        studio.reset();
        controller.reset();
        app.reset();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // The filter after the next keystroke: "c", "ca", … "calendar editor", then empty again.
    QString nextFilter() {
        static const QString word = QStringLiteral("calendar editor");
        typed = (typed + 1) % (word.size() + 1);
        return word.left(typed);
    }

    int argc = 1;
    char name[16] = "bench";
    char* argv[2] = {name, nullptr};
    fs::path root;
    std::unique_ptr<QApplication> app;
    std::unique_ptr<LaunchController> controller;
    std::unique_ptr<StudioWindow> studio;
    SuiteHubModel* hub = nullptr;
    qsizetype typed = 0;
};

Fixture& fixture() {
    static Fixture made;
    return made;
}

void BM_HubKeystrokeHandled(benchmark::State& state) {
    Fixture& f = fixture();
    if (f.hub == nullptr || f.controller->applications().size() < 2000) {
        state.SkipWithError("the suite hub page did not load over 2,000 applications");
        return;
    }
    for (auto _ : state) {
        f.hub->setFilterText(f.nextFilter());
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_HubKeystrokeHandled)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_HubKeystrokeRendered(benchmark::State& state) {
    Fixture& f = fixture();
    if (f.hub == nullptr) {
        state.SkipWithError("the suite hub page did not load");
        return;
    }
    for (auto _ : state) {
        f.hub->setFilterText(f.nextFilter());
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(f.studio->view().grabWindow());
    }
}
BENCHMARK(BM_HubKeystrokeRendered)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
