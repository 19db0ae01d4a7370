#include "ZelkoraApp/ViewModels/LaunchControllerFixture.hpp"

#include <QEventLoop>
#include <QMetaMethod>
#include <QTimer>

#include <thread>

#include <gtest/gtest.h>

#include "ZelkPlatform/Bus/DistributedNotificationCenter.hpp"
#include "ZelkoraApp/App/QtMainExecutor.hpp"

namespace zelkora::testing {

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

void runEventLoop(std::chrono::milliseconds duration) {
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(duration.count()), &loop, &QEventLoop::quit);
    loop.exec();
}

NotificationCounter::NotificationCounter(LaunchController& controller) {
    using Signal = void (LaunchController::*)();
    static const std::vector<std::pair<std::string, Signal>> all{
        {"selectedTabChanged", &LaunchController::selectedTabChanged},
        {"configChanged", &LaunchController::configChanged},
        {"applicationsChanged", &LaunchController::applicationsChanged},
        {"runningBundleIDsChanged", &LaunchController::runningBundleIDsChanged},
        {"snippetsChanged", &LaunchController::snippetsChanged},
        {"webSearchesChanged", &LaunchController::webSearchesChanged},
        {"frecencyChanged", &LaunchController::frecencyChanged},
        {"isScanningAppsChanged", &LaunchController::isScanningAppsChanged},
        {"paletteQueryChanged", &LaunchController::paletteQueryChanged},
        {"paletteFilterChanged", &LaunchController::paletteFilterChanged},
        {"paletteCalculationChanged", &LaunchController::paletteCalculationChanged},
        {"paletteResultsChanged", &LaunchController::paletteResultsChanged},
        {"selectedResultIndexChanged", &LaunchController::selectedResultIndexChanged},
        {"isPaletteVisibleChanged", &LaunchController::isPaletteVisibleChanged},
        {"paletteFocusNonceChanged", &LaunchController::paletteFocusNonceChanged},
        {"categoryFilterBarChanged", &LaunchController::categoryFilterBarChanged},
        {"isAccessibilityGrantedChanged", &LaunchController::isAccessibilityGrantedChanged},
        {"isGlobalExpanderActiveChanged", &LaunchController::isGlobalExpanderActiveChanged},
        {"isCurrencyLiveChanged", &LaunchController::isCurrencyLiveChanged},
        {"currencyLastUpdatedChanged", &LaunchController::currencyLastUpdatedChanged},
        {"isRefreshingCurrencyChanged", &LaunchController::isRefreshingCurrencyChanged},
        {"launchAtLoginChanged", &LaunchController::launchAtLoginChanged},
        {"pendingConfirmationCommandChanged", &LaunchController::pendingConfirmationCommandChanged},
        {"isVersionLogsSheetPresentedChanged", &LaunchController::isVersionLogsSheetPresentedChanged},
        {"toastMessageChanged", &LaunchController::toastMessageChanged},
        {"toastIsErrorChanged", &LaunchController::toastIsErrorChanged},
        {"liveVMSummaryChanged", &LaunchController::liveVMSummaryChanged},
        {"liveDaniStatusChanged", &LaunchController::liveDaniStatusChanged},
        {"liveMoroStatusChanged", &LaunchController::liveMoroStatusChanged},
        {"liveActivityTilesChanged", &LaunchController::liveActivityTilesChanged},
        {"hotkeyProblemChanged", &LaunchController::hotkeyProblemChanged},
        {"hotkeyStateChanged", &LaunchController::hotkeyStateChanged},
        {"stateFileNoticeChanged", &LaunchController::stateFileNoticeChanged},
        {"unsavedChangesChanged", &LaunchController::unsavedChangesChanged},
    };
    int declared = 0;
    const QMetaObject& meta = LaunchController::staticMetaObject;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        declared += meta.method(i).methodType() == QMetaMethod::Signal ? 1 : 0;
    }
    // A signal added to the controller but not here would go uncounted.
    EXPECT_EQ(declared, static_cast<int>(all.size()));
    for (const auto& [name, signal] : all) {
        connections_.push_back(QObject::connect(&controller, signal, &controller,
                                                [counts = counts_, name = name] { ++(*counts)[name]; }));
    }
}

int NotificationCounter::total() const {
    int sum = 0;
    for (const auto& [name, n] : *counts_) {
        sum += n;
    }
    return sum;
}

int NotificationCounter::count(const std::string& signal) const {
    const auto it = counts_->find(signal);
    return it == counts_->end() ? 0 : it->second;
}

std::string NotificationCounter::summary() const {
    std::string text;
    for (const auto& [name, n] : *counts_) {
        text += name + "=" + std::to_string(n) + " ";
    }
    return text;
}

ControllerHarness::ControllerHarness() {
    dataFolder = home.dataHome() / "Halvero/Zelkora";
    appsFolder = home.path() / "apps";
    std::filesystem::create_directories(appsFolder);
    QtMainExecutor::install();
    zelk::platform::DistributedNotificationCenter::setShared(
        std::make_shared<zelk::platform::LoopbackNotificationCenter>());

    environment.hotkeyBackend = hotkeys;
    environment.expanderServices.keyboard = keyboard;
    environment.expanderServices.synthesizer = std::make_shared<zelk::platform::KeySynthesizerFake>();
    environment.expanderServices.pasteboard = pasteboard;
    environment.pasteboard = pasteboard;
    environment.systemTools = tools;
    environment.accessibilityGranted = [this] { return accessibility; };
    environment.windowManagerName = [this] {
        ++windowManagerAsked;
        return windowManager;
    };
    environment.launchAtLoginEnabled = [this] { return loginItem; };
    environment.setLaunchAtLogin = [this](bool on) -> std::expected<void, zelk::ZelkLaunchAtLoginError> {
        if (loginItemFails) {
            return std::unexpected(zelk::ZelkLaunchAtLoginError(on, "cannot write the autostart entry"));
        }
        loginItem = on;
        return {};
    };
    environment.applicationDirectories = std::vector<std::filesystem::path>{home.path() / "no-bundles"};
    environment.desktopEntryDirectories = std::vector<std::filesystem::path>{appsFolder};
    environment.runningBundleIDs = [this](const std::vector<IndexedApplication>&) { return running; };
    environment.launchApplication = [this](const std::string& path) -> std::expected<void, AppLaunchError> {
        if (!std::filesystem::exists(path)) {
            return std::unexpected(AppLaunchError(AppLaunchError::Kind::notFound, path, "no such file"));
        }
        launched.push_back(path);
        return {};
    };
    environment.fetchLiveRates = [this](CurrencyRateStore& store) {
        // Runs on the controller's thread; the counter is read after the result came back.
        std::this_thread::sleep_for(rateDelay);
        const std::size_t index = static_cast<std::size_t>(rateRequests++);
        const bool ok = index < rateAnswers.size() && rateAnswers[index];
        if (ok) {
            store.updateRates({{"EUR", 0.5 + 0.1 * static_cast<double>(index)}}, true,
                              std::chrono::system_clock::now());
        }
        return ok;
    };
    environment.telemetryBus = std::make_shared<zelk::ZelkSuiteTelemetryBus>(home.path() / "telemetry");
    environment.suiteBus = std::make_shared<zelk::ZelkSuiteCommandBus>(home.path() / "telemetry");
    environment.bringStudioWindowToFront = [this] { ++studioFronted; };
    // The app's shared logger would keep the first test's folder for the whole run.
    environment.logDirectory = home.path() / "logs";
    environment.timings.statusPoll = std::chrono::milliseconds(20);
    environment.timings.toast = std::chrono::milliseconds(300);
    environment.timings.runningAppsRefresh = std::chrono::milliseconds(10);
    environment.timings.telemetryRefresh = std::chrono::milliseconds(10);
}

ControllerHarness::~ControllerHarness() {
    controller.reset();
    // Work posted by the controller and never run must not outlive the test's fakes unnoticed.
    runEventLoop(std::chrono::milliseconds(1));
    zelk::platform::DistributedNotificationCenter::setShared(nullptr);
}

LaunchController& ControllerHarness::start() {
    controller = std::make_unique<LaunchController>(LaunchStore(dataFolder), environment);
    controller->setPalettePanel(panel);
    EXPECT_TRUE(waitUntil([&] { return !controller->isScanningApps(); }));
    // The silent start-up refresh of the exchange rates, when it is on.
    if (controller->config().liveCurrencyRefreshEnabled) {
        EXPECT_TRUE(
            waitUntil([&] { return rateRequests.load() > 0 && !controller->isRefreshingCurrency(); }));
    }
    return *controller;
}

std::filesystem::path ControllerHarness::addDesktopApp(const std::string& id, const std::string& name) {
    return zelk::testing::writeTextFile(appsFolder / (id + ".desktop"),
                                        "[Desktop Entry]\nType=Application\nName=" + name +
                                            "\nExec=/bin/true\n");
}

} // namespace zelkora::testing
