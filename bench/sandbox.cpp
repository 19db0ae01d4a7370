// Typing into the studio's live sandbox with 2,000 indexed applications: one keystroke is the
// page state's expansion of the whole text to rest, and, for the page, the key event through
// the editor, the binding back and the frame it draws. A keystroke must fit in one 60 Hz frame
// (16 ms).
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QTest>

#include "BenchControllerEnvironment.hpp"
#include "ZelkPlatform/Bus/DistributedNotificationCenter.hpp"
#include "ZelkbaseUI/ZelkUIModule.hpp"
#include "ZelkoraApp/App/QtMainExecutor.hpp"
#include "ZelkoraApp/ViewModels/LaunchController.hpp"
#include "ZelkoraApp/ViewModels/Studio/TextExpanderUIState.hpp"
#include "ZelkoraApp/Views/Studio/StudioExpanderTypes.hpp"

namespace {

using namespace zelkora;

// What the user types, again and again: words with triggers of enabled snippets among them.
const QString typed = QStringLiteral("Meeting notes ;date by ;sign and ;shrug then ;iso done. ");

QGuiApplication& application() {
    static int argc = 1;
    static char name[] = "bench-sandbox";
    static char* argv[] = {name, nullptr};
    static const bool platform = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return true;
    }();
    (void)platform;
    static QGuiApplication app(argc, argv);
    return app;
}

// A controller over a temporary home with 2,000 desktop entries and fakes at the desktop's edge.
struct Installation {
    Installation() {
        application();
        const std::filesystem::path root = home.path().toStdString();
        for (const char* variable : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
            qputenv(variable, QByteArray::fromStdString((root / variable).string()));
        }
        const auto apps = root / "apps";
        std::filesystem::create_directories(apps);
        for (int i = 0; i < 2000; ++i) {
            std::ofstream(apps / ("org.example.app" + std::to_string(i) + ".desktop"))
                << "[Desktop Entry]\nType=Application\nName=Example App " << i << "\nExec=/bin/true\n";
        }
        QtMainExecutor::install();
        zelk::platform::DistributedNotificationCenter::setShared(
            std::make_shared<zelk::platform::LoopbackNotificationCenter>());
        LaunchControllerEnvironment env = bench::fakeDesktopEnvironment(root, apps);
        env.bringStudioWindowToFront = [] {};
        controller = std::make_unique<LaunchController>(LaunchStore(root / "data"), env);
        while (controller->isScanningApps() || controller->applications().size() < 2000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }
    ~Installation() {
        controller.reset();
        zelk::platform::DistributedNotificationCenter::setShared(nullptr);
    }

    QTemporaryDir home;
    std::unique_ptr<LaunchController> controller;
};

Installation& installation() {
    static Installation shared;
    return shared;
}

void BM_SandboxKeystrokeState(benchmark::State& state) {
    Installation& setup = installation();
    TextExpanderUIState page;
    page.setController(setup.controller.get());
    page.clearSandbox();
    qsizetype next = 0;
    for (auto _ : state) {
        if (next == typed.size()) {
            state.PauseTiming();
            page.clearSandbox();
            next = 0;
            state.ResumeTiming();
        }
        page.setSandboxText(page.sandboxText() + typed[next++]);
        benchmark::DoNotOptimize(page.sandboxLastMatches());
    }
    state.counters["apps"] = static_cast<double>(setup.controller->applications().size());
}
BENCHMARK(BM_SandboxKeystrokeState)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// A template that holds its own trigger twice: every keystroke expands a text already at the
// result bound, and stops there.
void BM_SandboxKeystrokeAtTheResultBound(benchmark::State& state) {
    Installation& setup = installation();
    setup.controller->addSnippet(";dd", "Double", ";dd;dd");
    TextExpanderUIState page;
    page.setController(setup.controller.get());
    page.setSandboxText(QStringLiteral(";dd"));
    const QString atBound = page.sandboxText();
    int keys = 0;
    for (auto _ : state) {
        if (++keys == 64) {
            state.PauseTiming();
            page.clearSandbox();
            page.setSandboxText(atBound);
            keys = 0;
            state.ResumeTiming();
        }
        page.appendToSandbox(QStringLiteral("a"));
        if (!page.sandboxExpansionStopped()) {
            state.SkipWithError("the expansion came to rest");
            break;
        }
    }
    state.counters["bytes"] = static_cast<double>(atBound.toUtf8().size());
}
BENCHMARK(BM_SandboxKeystrokeAtTheResultBound)->Unit(benchmark::kMicrosecond);

void BM_SandboxKeystrokePage(benchmark::State& state) {
    Installation& setup = installation();
    zelkora::registerStudioExpanderTypes();
    QQuickView view;
    zelk::ui::installZelkUIModule(*view.engine());
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1200, 707);
    view.setInitialProperties(
        {{QStringLiteral("controller"), QVariant::fromValue(static_cast<QObject*>(setup.controller.get()))}});
    view.setSource(QUrl(QStringLiteral("qrc:/Zelkora/Studio/TextExpanderPage.qml")));
    view.show();
    QQuickItem* root = view.rootObject();
    auto* page =
        root ? qobject_cast<TextExpanderUIState*>(root->property("uiState").value<QObject*>()) : nullptr;
    QQuickItem* editor = root ? root->findChild<QQuickItem*>(QStringLiteral("sandboxEditor")) : nullptr;
    if (page == nullptr || editor == nullptr) {
        state.SkipWithError("the text expander page did not load");
        return;
    }
    while (!view.isExposed()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    page->clearSandbox();
    editor->forceActiveFocus();
    qsizetype next = 0;
    for (auto _ : state) {
        if (next == typed.size()) {
            state.PauseTiming();
            page->clearSandbox();
            QCoreApplication::processEvents();
            next = 0;
            state.ResumeTiming();
        }
        QTest::keyClick(&view, typed[next++].toLatin1());
        QCoreApplication::processEvents();
        // The frame the keystroke asked for, drawn at once by the software renderer.
        const QImage frame = view.grabWindow();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["matches"] = page->sandboxLastMatches();
    delete view.rootObject();
    view.grabWindow();
}
BENCHMARK(BM_SandboxKeystrokePage)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace
