#include "ZelkoraApp/ViewModels/LaunchController.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>
#include <vector>

#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QWindow>

#include <malloc.h>

#include "ZelkPlatform/Base/MainExecutor.hpp"
#include "ZelkPlatform/Base/ThreadPriority.hpp"
#include "ZelkPlatform/Bus/DistributedNotificationCenter.hpp"
#include "ZelkPlatform/Desktop/DisplayProbe.hpp"
#include "Zelkbase/Localization/ZelkText.hpp"
#include "Zelkbase/Permissions/ZelkPermissionCenter.hpp"
#include "Zelkbase/Versions/ZelkAppVersion.hpp"
#include "ZelkoraApp/ViewModels/HotkeyProblemText.hpp"
#include "ZelkoraApp/ViewModels/LaunchVariants.hpp"
#include "ZelkoraApp/ViewModels/PaletteKeyMonitor.hpp"
#include "ZelkoraCore/Apps/AppIndexerService.hpp"
#include "ZelkoraCore/Apps/LaunchAppIconCache.hpp"
#include "ZelkoraCore/Suite/SuiteCommandCatalog.hpp"
#include "ZelkoraCore/SystemCommands/SystemCommandService.hpp"

namespace zelkora {
namespace {

constexpr const char* reopenStudioWindowNotification = "com.halvero.reopenStudioWindow";
constexpr double siblingStatusMaxAgeSeconds = 18;
constexpr double liveTileMaxAgeSeconds = 30;
constexpr double currencyRefreshTimeoutSeconds = 5;

zelk::ZelkSuiteTelemetryBus& telemetryBusOf(const LaunchControllerEnvironment& env) {
    return env.telemetryBus ? *env.telemetryBus : zelk::ZelkSuiteTelemetryBus::shared();
}

// The index as it is kept until the next scan. Built, its texts lie scattered among the freed
// remains of every file read on the way, and a page that holds one text stays resident; so the
// texts are packed into one buffer, the scattered copies freed and the free pages given back,
// and the records built again from the buffer lie side by side in few pages.
std::vector<IndexedApplication> packedIndex(std::vector<IndexedApplication> apps) {
    std::size_t total = 0;
    for (const auto& app : apps) {
        total += app.name.size() + app.bundleID.size() + app.path.size() + app.version.size();
    }
    struct Record {
        std::size_t name, bundleID, path, version;
        bool isQuorraApp;
    };
    std::string texts;
    texts.reserve(total);
    std::vector<Record> records;
    records.reserve(apps.size());
    for (const auto& app : apps) {
        records.push_back(
            {app.name.size(), app.bundleID.size(), app.path.size(), app.version.size(), app.isQuorraApp});
        texts.append(app.name).append(app.bundleID).append(app.path).append(app.version);
    }
    apps = {};
    malloc_trim(0);
    std::vector<IndexedApplication> packed;
    packed.reserve(records.size());
    std::string_view rest = texts;
    const auto take = [&rest](std::size_t size) {
        std::string text(rest.substr(0, size));
        rest.remove_prefix(size);
        return text;
    };
    for (const Record& r : records) {
        std::string name = take(r.name);
        std::string bundleID = take(r.bundleID);
        std::string path = take(r.path);
        packed.emplace_back(std::move(name), std::move(bundleID), std::move(path), take(r.version),
                            r.isQuorraApp);
    }
    return packed;
}

// Fills the unset edges with the real desktop, so the rest of the controller never asks.
LaunchControllerEnvironment completed(LaunchControllerEnvironment env) {
    if (!env.accessibilityGranted) {
        // Here the permission is the display's RECORD and XTEST extensions, which the X server
        // keeps for as long as it runs, and the app ends with its connection to that server:
        // once granted it stays so, and the status poll no longer opens a connection to the
        // display every few seconds to learn it again. A refusal is asked again at each poll,
        // since an unreachable server answers the same way.
        env.accessibilityGranted = [granted = std::make_shared<std::atomic<bool>>(false)] {
            if (!granted->load()) {
                granted->store(zelk::ZelkPermissionCenter::isAccessibilityGranted(false));
            }
            return granted->load();
        };
    }
    if (!env.windowManagerName) {
        env.windowManagerName = []() -> std::optional<std::string> {
            const auto features = zelk::platform::probeDisplay();
            return features ? features->windowManager : std::nullopt;
        };
    }
    if (!env.launchAtLoginEnabled) {
        env.launchAtLoginEnabled = [] { return zelk::ZelkLaunchAtLogin::isEnabled(); };
    }
    if (!env.setLaunchAtLogin) {
        env.setLaunchAtLogin = [](bool on) { return zelk::ZelkLaunchAtLogin::setEnabled(on); };
    }
    if (!env.prepareRunningApps && env.runningBundleIDs) {
        env.prepareRunningApps = [probe = env.runningBundleIDs](const std::vector<IndexedApplication>&) {
            return probe;
        };
    } else if (!env.prepareRunningApps) {
        // The program keys are worked out once per index, off the main thread; what each process
        // runs is remembered across indexes, and only the main thread's probes touch that memo.
        auto processes = std::make_shared<AppIndexerService::ProcessProgramMemo>();
        env.prepareRunningApps = [processes](const std::vector<IndexedApplication>& apps) {
            auto keys = std::make_shared<const AppIndexerService::RunningAppKeys>(
                AppIndexerService::runningAppKeys(apps));
            return LaunchControllerEnvironment::RunningAppsProbe(
                [keys = std::move(keys), processes](const std::vector<IndexedApplication>& index) {
                    return AppIndexerService::runningBundleIDs(*keys, index, *processes);
                });
        };
    }
    if (!env.launchApplication) {
        env.launchApplication = [](const std::string& path) {
            return AppIndexerService::launchApplication(path);
        };
    }
    if (!env.fetchLiveRates) {
        env.fetchLiveRates = [](CurrencyRateStore& store) {
            return store.refreshLiveRatesNow(CurrencyRateStore::resolvedBaseURL(),
                                             currencyRefreshTimeoutSeconds);
        };
    }
    if (!env.systemTools) {
        // The desktop tools live as long as the process.
        env.systemTools = std::shared_ptr<zelk::platform::SystemTools>(&SystemCommandService::desktopTools(),
                                                                       [](zelk::platform::SystemTools*) {});
    }
    if (!env.pasteboard) {
        if (auto system = zelk::platform::makeSystemPasteboard()) {
            env.pasteboard = std::shared_ptr<zelk::platform::Pasteboard>(std::move(*system));
        }
    }
    if (!env.revealInFileBrowser) {
        env.revealInFileBrowser = [](const std::string& path) { return AppIndexerService::revealInFinder(path); };
    }
    if (!env.bringStudioWindowToFront) {
        env.bringStudioWindowToFront = [] {};
    }
    return env;
}

} // namespace

LaunchController::LaunchController(LaunchStore store, LaunchControllerEnvironment environment,
                                   QObject* parent)
    : QObject(parent), store_(std::move(store)), env_(completed(std::move(environment))),
      ownLogger_(env_.logDirectory
                     ? std::make_unique<zelk::ZelkAppLogger>(
                           "Zelkora", env_.logDirectory, zelk::ZelkAppLogger::sharedMaxFileBytes,
                           zelk::ZelkAppLogger::sharedMaxRotatedFiles, zelk::ZelkAppLogger::VersionProvider{})
                     : nullptr),
      logger_(ownLogger_ ? *ownLogger_ : zelk::ZelkAppLogger::shared("Zelkora")) {
    launchAtLogin_ = env_.launchAtLoginEnabled();
    if (env_.pasteboard) {
        clipboardReads_ = std::make_unique<ClipboardWorker>(env_.pasteboard);
    }
    hotkeyManager_ = env_.hotkeyBackend ? std::make_unique<zelk::ZelkGlobalHotkeyManager>(env_.hotkeyBackend)
                                        : std::make_unique<zelk::ZelkGlobalHotkeyManager>();
    currencyStore_ = std::make_shared<CurrencyRateStore>(CurrencyRateStore::fallbackRatesPerUSD());
    calculator_ = std::make_unique<NaturalCalculatorEngine>(currencyStore_);
    TextExpanderServices expanderServices = env_.expanderServices;
    if (!expanderServices.log) {
        expanderServices.log = [&logger = logger_](std::string_view message) {
            logger.info(message, "expander");
        };
    }
    expander_ = std::make_unique<TextExpanderEngine>(std::move(expanderServices));
    // The palette, the studio, the popover and their dialogs keep exactly what is typed into them:
    // a trigger typed there is searched for, stored or tried in the sandbox, not replaced.
    expander_->setOwnWindowFilter([](std::uint64_t windowID) {
        const auto windows = QGuiApplication::allWindows();
        return std::any_of(windows.begin(), windows.end(), [windowID](const QWindow* window) {
            return window->handle() != nullptr && static_cast<std::uint64_t>(window->winId()) == windowID;
        });
    });

    const LaunchStore::Loaded loaded = store_.loadReporting();
    config_ = loaded.state.config;
    snippets_ = loaded.state.snippets;
    webSearches_ = loaded.state.webSearches;
    frecency_ = loaded.state.frecency;
    if (loaded.unusableFile) {
        setAsideAndTell(*loaded.unusableFile, true);
    }
    {
        auto write = env_.writeState ? env_.writeState
                                     : [](const LaunchStore& store, const LaunchPersistedState& state) {
                                           return store.save(state);
                                       };
        saver_ = std::make_unique<LaunchStateSaver>(
            [this, write = std::move(write)](const LaunchPersistedState& state) { return write(store_, state); },
            // The weak pointer is taken here, on the main thread; the saver's thread only copies it.
            [weak = std::weak_ptr<Alive>(alive_), this](const LaunchStateSaver::Outcome& outcome) {
                zelk::platform::mainExecutor().post([weak, this, outcome] {
                    if (weak.lock()) {
                        saveFinished(outcome);
                    }
                });
            });
    }
    saveRetryTimer_.setSingleShot(true);
    connect(&saveRetryTimer_, &QTimer::timeout, this, [this] {
        if (!unsavedChanges_.empty()) {
            (void)persistState();
        }
    });
    stateSettleTimer_.setSingleShot(true);
    connect(&stateSettleTimer_, &QTimer::timeout, this, [this] { reloadStateFromDisk(); });
    watchStateFile();

    expander_->setSnippets(snippets_);
    expander_->setOnSnippetExpanded(
        [weak = std::weak_ptr<Alive>(alive_), this](const TextExpansionSnippet& s) {
            if (weak.lock()) {
                recordSnippetExpanded(s);
            }
        });

    toastTimer_.setSingleShot(true);
    connect(&toastTimer_, &QTimer::timeout, this, [this] {
        if (toastMessage_) {
            toastMessage_.reset();
            Q_EMIT toastMessageChanged();
        }
    });
    connect(&statusPollTimer_, &QTimer::timeout, this, &LaunchController::statusPollTick);
    iconPrewarmTimer_.setInterval(0);
    connect(&iconPrewarmTimer_, &QTimer::timeout, this, [this] {
        if (pendingIconPaths_.empty()) {
            iconPrewarmTimer_.stop();
            return;
        }
        const std::string path = pendingIconPaths_.front();
        pendingIconPaths_.erase(pendingIconPaths_.begin());
        (void)LaunchAppIconCache::shared().icon(path);
    });

    // A refusal is told where the user looks once the studio shows (announceHotkeyProblem).
    configureGlobalHotkeys();
    refreshPermissionsAndExpander();
    runningAppsProbe_ = env_.prepareRunningApps(applications_->list);
    refreshRunningApps();
    rescanApplications();
    refreshSuiteTelemetry();
    telemetryObserver_ =
        telemetryBusOf(env_).observeTelemetryUpdates([weak = std::weak_ptr<Alive>(alive_), this] {
            // Delivered through the main executor.
            if (weak.lock()) {
                refreshSuiteTelemetry();
            }
        });
    startStatusPolling();
    logger_.info("Zelkora initialized (Suite Command Bus & Telemetry connected)", "lifecycle");
    if (config_.liveCurrencyRefreshEnabled) {
        postToMain([](LaunchController& self) { self.refreshCurrencyRates(true); });
    }
}

LaunchController::~LaunchController() {
    saveBeforeQuit();
    saver_.reset();
    // Posted work and callbacks check this first, so nothing reaches the half-destroyed object.
    alive_.reset();
    toastTimer_.stop();
    statusPollTimer_.stop();
    iconPrewarmTimer_.stop();
    keyMonitor_.reset();
    if (hotkeyManager_) {
        endTypeAhead();
        hotkeyManager_->unregisterAll();
    }
    if (expander_) {
        expander_->setOnSnippetExpanded({});
        expander_->stopMonitoring();
    }
    if (telemetryObserver_) {
        zelk::platform::DistributedNotificationCenter::shared()->removeObserver(*telemetryObserver_);
    }
    reopenWindowObserver_ = {};
    tasks_.stop();
}

void LaunchController::postToMain(std::function<void(LaunchController&)> work) {
    zelk::platform::mainExecutor().post([weak = std::weak_ptr<Alive>(alive_), this, work = std::move(work)] {
        if (weak.lock()) {
            work(*this);
        }
    });
}

std::string LaunchController::text(std::string_view en, std::string_view tr) const {
    return zelk::zelkText(en, tr, config_.language);
}

// --- simple state ---

void LaunchController::setSelectedTab(LaunchStudioTab tab) {
    if (tab != selectedTab_) {
        selectedTab_ = tab;
        Q_EMIT selectedTabChanged();
    }
}

void LaunchController::setConfig(const LaunchConfig& config) {
    if (config == config_) {
        return;
    }
    config_ = config;
    Q_EMIT configChanged();
    configDidChange();
}

void LaunchController::configDidChange() {
    zelk::ZelkLanguage::setCurrent(config_.language);
    persistState();
    configureGlobalHotkeys();
    refreshPermissionsAndExpander();
    recomputePaletteResults(false);
}

std::vector<IndexedApplication> LaunchController::quorraApps() const {
    std::vector<IndexedApplication> apps;
    for (const auto& app : applications_->list) {
        if (app.isQuorraApp) {
            apps.push_back(app);
        }
    }
    return apps;
}

std::vector<IndexedApplication> LaunchController::standardMacApps() const {
    std::vector<IndexedApplication> apps;
    for (const auto& app : applications_->list) {
        if (!app.isQuorraApp) {
            apps.push_back(app);
        }
    }
    return apps;
}

std::size_t LaunchController::standardMacAppCount() const {
    return static_cast<std::size_t>(std::ranges::count_if(
        applications_->list, [](const IndexedApplication& app) { return !app.isQuorraApp; }));
}

bool LaunchController::isApplicationRunning(const IndexedApplication& app) const {
    if (app.bundleID.empty()) {
        return false;
    }
    return runningBundleIDs_.contains(
        LaunchVariants::stdText(LaunchVariants::qtText(app.bundleID).toLower()));
}

void LaunchController::setPendingConfirmationCommand(std::optional<SystemCommandKind> kind) {
    if (kind != pendingConfirmation_) {
        pendingConfirmation_ = kind;
        Q_EMIT pendingConfirmationCommandChanged();
    }
}

void LaunchController::setVersionLogsSheetPresented(bool presented) {
    if (presented != isVersionLogsSheetPresented_) {
        isVersionLogsSheetPresented_ = presented;
        Q_EMIT isVersionLogsSheetPresentedChanged();
    }
}

std::string LaunchController::appVersionLabel() const {
    const zelk::ZelkAppVersion version =
        zelk::ZelkAppVersion::current(zelk::ZelkBundle::main(), "1.2.0", "100");
    return "v" + version.shortVersion;
}

void LaunchController::setHotkeyProblem(std::string problem) {
    if (problem != hotkeyProblem_) {
        hotkeyProblem_ = std::move(problem);
        Q_EMIT hotkeyProblemChanged();
    }
}

// --- hot keys, permission, expander ---

void LaunchController::configureGlobalHotkeys() {
    hotkeyManager_->unregisterAll();
    paletteHotkeyID_.reset();
    suiteHubHotkeyID_.reset();
    armTypeAhead();
    if (!config_.paletteHotkeyEnabled) {
        setHotkeyProblem({});
        emitHotkeyStateIfChanged();
        return;
    }
    const auto registerOne = [&](std::uint32_t modifiers, void (LaunchController::*action)()) {
        const auto id = hotkeyManager_->registerHotkey(zelk::ZelkHotkeyDescriptor{spaceKeyCode, modifiers},
                                                       [weak = std::weak_ptr<Alive>(alive_), this, action] {
                                                           if (weak.lock()) {
                                                               (this->*action)();
                                                           }
                                                       });
        if (!id) {
            const auto& refusal = hotkeyManager_->lastRefusal();
            const std::string reason = refusal ? refusal->reason : std::string("refused");
            const QString label =
                modifiers == paletteHotkeyModifiers ? paletteHotkeyLabel() : suiteHubHotkeyLabel();
            logger_.warn(fmt::format("Global hot key {} could not be registered: {}", label.toStdString(), reason),
                         "lifecycle");
        }
        return id;
    };
    paletteHotkeyID_ = registerOne(paletteHotkeyModifiers, &LaunchController::toggleCommandPalette);
    armTypeAhead();
    suiteHubHotkeyID_ = registerOne(suiteHubHotkeyModifiers, &LaunchController::openSuiteHubFromHotkey);
    if (!paletteHotkeyID_ && !windowManager_) {
        // Asked once: the usual holder of Alt+Space is the window manager's window menu.
        windowManager_ = env_.windowManagerName ? env_.windowManagerName() : std::nullopt;
        windowManager_ = windowManager_.value_or("");
    }
    composeHotkeyProblem();
    emitHotkeyStateIfChanged();
}

void LaunchController::composeHotkeyProblem() {
    HotkeyRefusals refusals;
    refusals.palette = config_.paletteHotkeyEnabled && !paletteHotkeyID_;
    refusals.suiteHub = config_.paletteHotkeyEnabled && !suiteHubHotkeyID_;
    if (windowManager_ && !windowManager_->empty()) {
        refusals.windowManager = windowManager_;
    }
    refusals.hasTrayHost = hasTrayHost_;
    setHotkeyProblem(describeHotkeyRefusals(refusals, config_.language));
}

void LaunchController::emitHotkeyStateIfChanged() {
    const std::pair<bool, bool> state{paletteHotkeyActive(), suiteHubHotkeyActive()};
    if (state != announcedHotkeyState_) {
        announcedHotkeyState_ = state;
        Q_EMIT hotkeyStateChanged();
    }
}

void LaunchController::setHasTrayHost(bool hasTrayHost) {
    if (hasTrayHost != hasTrayHost_) {
        hasTrayHost_ = hasTrayHost;
        composeHotkeyProblem();
    }
}

void LaunchController::announceHotkeyProblem() {
    if (!hotkeyProblem_.empty()) {
        logger_.warn("Told the user: " + hotkeyProblem_, "lifecycle");
        showToast(hotkeyProblem_, true);
    }
}

void LaunchController::refreshPermissionsAndExpander() {
    const bool granted = env_.accessibilityGranted();
    if (granted != isAccessibilityGranted_) {
        isAccessibilityGranted_ = granted;
        Q_EMIT isAccessibilityGrantedChanged();
    }
    bool active = false;
    if (config_.expanderEnabled && isAccessibilityGranted_) {
        active = expander_->startMonitoring();
    } else {
        expander_->stopMonitoring();
    }
    if (active != isGlobalExpanderActive_) {
        isGlobalExpanderActive_ = active;
        Q_EMIT isGlobalExpanderActiveChanged();
    }
}

// --- windows ---

void LaunchController::setPalettePanel(std::shared_ptr<PalettePanel> panel) {
    palettePanel_ = std::move(panel);
}

void LaunchController::bindStudioWindowOpener(std::function<void()> opener) {
    onRequestOpenStudioWindow_ = std::move(opener);
    if (hasReopenObserver_) {
        return;
    }
    hasReopenObserver_ = true;
    auto& center = zelk::platform::NotificationCenter::shared();
    const auto token =
        center.addObserver(reopenStudioWindowNotification,
                           [weak = std::weak_ptr<Alive>(alive_), this](const zelk::platform::Notification&) {
                               // The poster's thread is any thread: the main loop does the work.
                               zelk::platform::mainExecutor().post([weak, this] {
                                   if (weak.lock() && onRequestOpenStudioWindow_) {
                                       onRequestOpenStudioWindow_();
                                   }
                               });
                           });
    reopenWindowObserver_ = zelk::platform::ObserverRegistration(center, token);
}

// --- background refresh ---

void LaunchController::refreshRunningApps() {
    std::set<std::string> running = runningAppsProbe_(applications_->list);
    if (running != runningBundleIDs_) {
        runningBundleIDs_ = std::move(running);
        Q_EMIT runningBundleIDsChanged();
    }
}

void LaunchController::startStatusPolling() {
    statusPollTimer_.stop();
    statusPollTimer_.setInterval(env_.timings.statusPoll);
    statusPollTimer_.start();
}

void LaunchController::statusPollTick() {
    refreshRunningApps();
    if (env_.accessibilityGranted() != isAccessibilityGranted_) {
        refreshPermissionsAndExpander();
    }
}

void LaunchController::rescanApplications() {
    if (isScanningApps_) {
        return;
    }
    isScanningApps_ = true;
    Q_EMIT isScanningAppsChanged();
    const auto bundles = env_.applicationDirectories.value_or(AppIndexerService::defaultSearchDirectories());
    const auto entries =
        env_.desktopEntryDirectories.value_or(AppIndexerService::defaultDesktopEntryDirectories());
    try {
        (void)tasks_.spawn([this, weak = std::weak_ptr<Alive>(alive_), bundles, entries,
                            prepare = env_.prepareRunningApps, shown = applications_] {
            // Nobody waits on the scan itself: a key typed meanwhile goes first.
            (void)zelk::platform::moveCurrentThreadToBackground();
            auto scanned = packedIndex(AppIndexerService::scanApplications(bundles, entries));
            auto probe = prepare(scanned);
            std::shared_ptr<const ScannedApplications> found;
            if (scanned != shown->list) {
                auto made = std::make_shared<ScannedApplications>();
                made->list = std::move(scanned);
                // Built once the list lies where it stays: the index knows it by its address.
                made->searchIndex = PaletteSearchIndex(made->list);
                found = std::move(made);
            }
            scanned = {};
            // Working out the keys read every entry again; what that left free goes back too.
            malloc_trim(0);
            zelk::platform::mainExecutor().post(
                [weak, this, found = std::move(found), probe = std::move(probe)]() mutable {
                    if (weak.lock()) {
                        applyScan(std::move(found), std::move(probe));
                    }
                });
        });
    } catch (const std::exception& error) {
        logger_.error(fmt::format("Application scan could not start: {}", error.what()), "lifecycle");
        isScanningApps_ = false;
        Q_EMIT isScanningAppsChanged();
    }
}

void LaunchController::applyScan(std::shared_ptr<const ScannedApplications> found,
                                 LaunchControllerEnvironment::RunningAppsProbe probe) {
    const bool changed = found != nullptr;
    std::shared_ptr<const ScannedApplications> replaced =
        changed ? std::exchange(applications_, std::move(found)) : nullptr;
    LaunchControllerEnvironment::RunningAppsProbe replacedProbe =
        std::exchange(runningAppsProbe_, std::move(probe));
    if (changed) {
        Q_EMIT applicationsChanged();
    }
    isScanningApps_ = false;
    Q_EMIT isScanningAppsChanged();
    LaunchAppIconCache::shared().clearNegativeCache();
    refreshRunningApps();
    // Searched again even when the applications are the same: rows that tell the time (a recency
    // band, a date) move on with each scan.
    recomputePaletteResults(false);
    std::vector<std::string> paths;
    for (const auto& app : applications_->list) {
        if (app.isQuorraApp) {
            paths.push_back(app.path);
        }
    }
    prewarmSuiteIcons(std::move(paths));
    releaseOffTheMainThread(std::move(replaced), std::move(replacedProbe));
}

void LaunchController::releaseOffTheMainThread(std::shared_ptr<const ScannedApplications> list,
                                               LaunchControllerEnvironment::RunningAppsProbe probe) {
    // Tens of thousands of records and the keys of what each runs take milliseconds to free.
    try {
        (void)tasks_.spawn([list = std::move(list), probe = std::move(probe)]() mutable {
            list.reset();
            probe = nullptr;
        });
    } catch (const std::exception&) {
        // No thread to be had: what the task held is freed here, on its way out.
    }
}

void LaunchController::prewarmSuiteIcons(std::vector<std::string> paths) {
    iconPrewarmTimer_.stop();
    pendingIconPaths_ = std::move(paths);
    if (!pendingIconPaths_.empty()) {
        // One icon per turn of the event loop, so the interface stays responsive.
        iconPrewarmTimer_.start();
    }
}

void LaunchController::refreshCurrencyRates(bool silent) {
    if (isRefreshingCurrency_) {
        return;
    }
    isRefreshingCurrency_ = true;
    Q_EMIT isRefreshingCurrencyChanged();
    try {
        (void)tasks_.spawn([this, weak = std::weak_ptr<Alive>(alive_), silent, fetch = env_.fetchLiveRates,
                            store = currencyStore_] {
            const bool succeeded = fetch(*store);
            zelk::platform::mainExecutor().post([weak, this, succeeded, silent] {
                if (weak.lock()) {
                    applyCurrencyRefresh(succeeded, silent);
                }
            });
        });
    } catch (const std::exception& error) {
        logger_.error(fmt::format("Exchange-rate refresh could not start: {}", error.what()), "lifecycle");
        applyCurrencyRefresh(false, silent);
    }
}

void LaunchController::applyCurrencyRefresh(bool succeeded, bool silent) {
    const bool live = currencyStore_->isLive();
    if (live != isCurrencyLive_) {
        isCurrencyLive_ = live;
        Q_EMIT isCurrencyLiveChanged();
    }
    const auto updated = currencyStore_->lastUpdatedAt();
    if (updated != currencyLastUpdated_) {
        currencyLastUpdated_ = updated;
        Q_EMIT currencyLastUpdatedChanged();
    }
    isRefreshingCurrency_ = false;
    Q_EMIT isRefreshingCurrencyChanged();
    recomputePaletteResults(false);
    if (silent) {
        return;
    }
    if (succeeded) {
        showToast(text("Live currency rates updated", "Canlı döviz kurları güncellendi"), false);
    } else if (live) {
        // Earlier live rates are still in use: "offline, built-in rates" would be untrue.
        showToast(text("Refresh failed — keeping the last live FX rates",
                       "Yenileme başarısız — son canlı döviz kurları kullanılmaya devam ediyor"),
                  true);
    } else {
        showToast(text("Offline — using built-in fallback FX rates",
                       "Çevrimdışı — dahili yedek döviz kurları kullanılıyor"),
                  true);
    }
}

struct LaunchController::SuiteTelemetryReading {
    std::optional<zelk::ZelkVirtualMemorySummary> summary;
    std::optional<zelk::ZelkDaniLiveStatus> dani;
    std::optional<zelk::ZelkMoroLiveStatus> moro;
    std::vector<zelk::ZelkLiveActivityTile> tiles;
};

void LaunchController::refreshSuiteTelemetry() {
    // Other programs' files, in folders anyone can write to: read off the main thread, so a slow
    // disk or a file that takes long to read never holds up the interface.
    if (telemetryReading_) {
        telemetryReadAgain_ = true;
        return;
    }
    telemetryReading_ = true;
    const zelk::ZelkSuiteTelemetryBus* bus = &telemetryBusOf(env_);
    try {
        (void)tasks_.spawn([this, weak = std::weak_ptr<Alive>(alive_), bus] {
            const zelk::Date now = std::chrono::system_clock::now();
            SuiteTelemetryReading reading{bus->readVirtualMemorySummary(now),
                                          bus->readDaniStatus(now, siblingStatusMaxAgeSeconds),
                                          bus->readMoroStatus(now, siblingStatusMaxAgeSeconds),
                                          bus->readLiveTiles(now, liveTileMaxAgeSeconds)};
            zelk::platform::mainExecutor().post([weak, this, reading = std::move(reading)]() mutable {
                if (weak.lock()) {
                    applySuiteTelemetry(std::move(reading));
                }
            });
        });
    } catch (const std::exception& error) {
        telemetryReading_ = false;
        logger_.error(fmt::format("Reading the suite's status could not start: {}", error.what()), "lifecycle");
    }
}

void LaunchController::applySuiteTelemetry(SuiteTelemetryReading reading) {
    telemetryReading_ = false;
    auto summary = std::move(reading.summary);
    auto dani = std::move(reading.dani);
    auto moro = std::move(reading.moro);
    auto tiles = std::move(reading.tiles);
    if (telemetryReadAgain_) {
        telemetryReadAgain_ = false;
        refreshSuiteTelemetry();
    }
    if (summary != liveVMSummary_) {
        liveVMSummary_ = std::move(summary);
        Q_EMIT liveVMSummaryChanged();
    }
    if (dani != liveDaniStatus_) {
        liveDaniStatus_ = std::move(dani);
        Q_EMIT liveDaniStatusChanged();
    }
    if (moro != liveMoroStatus_) {
        liveMoroStatus_ = std::move(moro);
        Q_EMIT liveMoroStatusChanged();
    }
    if (tiles != liveActivityTiles_) {
        liveActivityTiles_ = std::move(tiles);
        Q_EMIT liveActivityTilesChanged();
    }
}

void LaunchController::refreshRunningAppsSoon() {
    QTimer::singleShot(env_.timings.runningAppsRefresh, this, [this] { refreshRunningApps(); });
}

void LaunchController::refreshSuiteTelemetrySoon() {
    QTimer::singleShot(env_.timings.telemetryRefresh, this, [this] { refreshSuiteTelemetry(); });
}

} // namespace zelkora
