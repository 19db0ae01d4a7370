#pragma once

#include <chrono>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ZelkPlatform/Desktop/HotkeyBackend.hpp"
#include "ZelkPlatform/Desktop/Pasteboard.hpp"
#include "ZelkPlatform/Desktop/SystemTools.hpp"
#include "Zelkbase/Permissions/ZelkLaunchAtLogin.hpp"
#include "Zelkbase/Suite/ZelkSuiteCommandBus.hpp"
#include "Zelkbase/Telemetry/ZelkSuiteTelemetryBus.hpp"
#include "ZelkoraCore/Apps/AppLaunchError.hpp"
#include "ZelkoraCore/Calculator/CurrencyRateStore.hpp"
#include "ZelkoraCore/Expander/TextExpanderEngine.hpp"
#include "ZelkoraCore/Models/IndexedApplication.hpp"
#include "ZelkoraCore/Store/LaunchStore.hpp"

namespace zelkora {

// How long the controller's timers wait.
struct LaunchControllerTimings {
    std::chrono::milliseconds statusPoll{5000};
    std::chrono::milliseconds toast{2800};
    std::chrono::milliseconds runningAppsRefresh{700};
    std::chrono::milliseconds telemetryRefresh{600};
    // A save that failed is tried again after this, then after twice as long each time, up to
    // saveRetryLongest (and at the next change, and at quit).
    std::chrono::milliseconds saveRetry{2000};
    std::chrono::milliseconds saveRetryLongest{60000};
    // The state file is read again once it has been still this long after an outside change.
    std::chrono::milliseconds stateFileSettle{300};
};

// The desktop edges the controller touches. Every member left unset means the real one, so the
// program passes an empty environment and the tests replace only what reaches outside the
// process (the display, the clipboard, the login items, processes and the network).
struct LaunchControllerEnvironment {
    // Global hot keys.
    std::shared_ptr<zelk::platform::HotkeyBackend> hotkeyBackend;
    // What the system-wide text expander watches and drives.
    TextExpanderServices expanderServices;
    // The general clipboard (the X selection unless replaced); it is read on a thread of the
    // controller's own, so it must allow reads off the main thread.
    std::shared_ptr<zelk::platform::Pasteboard> pasteboard;
    // The opener (URLs, folders) and the system commands' tools.
    std::shared_ptr<zelk::platform::SystemTools> systemTools;
    std::function<bool()> accessibilityGranted;
    // The running window manager's name, asked when a hot key is refused; nullopt without one.
    std::function<std::optional<std::string>()> windowManagerName;
    std::function<bool()> launchAtLoginEnabled;
    std::function<std::expected<void, zelk::ZelkLaunchAtLoginError>(bool)> setLaunchAtLogin;
    // The folders scanned for bundles and for desktop entries.
    std::optional<std::vector<std::filesystem::path>> applicationDirectories;
    std::optional<std::vector<std::filesystem::path>> desktopEntryDirectories;
    // Tells which of the indexed applications run; called on the main thread with the index it
    // was made for.
    using RunningAppsProbe = std::function<std::set<std::string>(const std::vector<IndexedApplication>&)>;
    RunningAppsProbe runningBundleIDs;
    // Makes the probe for a new index on the scan's thread: working out what each application runs
    // reads its desktop entry or bundle and searches PATH, which the interface must not wait for.
    // Unset: the probe is `runningBundleIDs` when that is set, else one over the process table.
    std::function<RunningAppsProbe(const std::vector<IndexedApplication>&)> prepareRunningApps;
    std::function<std::expected<void, AppLaunchError>(const std::string& path)> launchApplication;
    // Shows an item in the file browser; false when no file browser could be asked.
    std::function<bool(const std::string& path)> revealInFileBrowser;
    // Runs on a background thread; true when live rates were applied to the store.
    std::function<bool(CurrencyRateStore&)> fetchLiveRates;
    std::shared_ptr<zelk::ZelkSuiteTelemetryBus> telemetryBus;
    std::shared_ptr<zelk::ZelkSuiteCommandBus> suiteBus;
    // A log folder of the controller's own instead of the app's shared log.
    std::optional<std::filesystem::path> logDirectory;
    // Raises the studio window (activating the app first).
    std::function<void()> bringStudioWindowToFront;
    // The moment a copied snippet is filled at; unset: the system clock.
    std::function<zelk::Date()> expansionClock;
    // Writes the state file; runs on the controller's saver thread. Unset: the store's save.
    std::function<std::expected<LaunchStore::Saved, LaunchStoreError>(const LaunchStore&, const LaunchPersistedState&)>
        writeState;
    LaunchControllerTimings timings;
};

} // namespace zelkora
