#pragma once

// The app's controller environment shared by the benchmarks that build a whole controller: fakes
// at every edge of the desktop (keys, pasteboard, system tools, launching, rates), so that only
// the app's own work is measured. Header-only: each benchmark is one program of one source file.

#include <expected>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ZelkPlatform/Desktop/HotkeyBackend.hpp"
#include "ZelkPlatform/Desktop/KeySynthesizer.hpp"
#include "ZelkPlatform/Desktop/KeyboardEventSource.hpp"
#include "ZelkPlatform/Desktop/Pasteboard.hpp"
#include "ZelkPlatform/Desktop/SystemTools.hpp"
#include "ZelkoraApp/ViewModels/LaunchController.hpp"

namespace zelkora::bench {

// Reads its applications from the desktop entries in `apps` alone and keeps its telemetry, suite
// bus and logs under `root`.
inline LaunchControllerEnvironment fakeDesktopEnvironment(const std::filesystem::path& root,
                                                          const std::filesystem::path& apps) {
    LaunchControllerEnvironment env;
    env.hotkeyBackend = std::make_shared<zelk::platform::HotkeyBackendFake>();
    env.expanderServices.keyboard = std::make_shared<zelk::platform::KeyboardEventSourceFake>();
    env.expanderServices.synthesizer = std::make_shared<zelk::platform::KeySynthesizerFake>();
    auto pasteboard = std::make_shared<zelk::platform::PasteboardFake>();
    env.expanderServices.pasteboard = pasteboard;
    env.pasteboard = pasteboard;
    env.systemTools = std::make_shared<zelk::platform::RecordingSystemTools>();
    env.accessibilityGranted = [] { return false; };
    env.launchAtLoginEnabled = [] { return false; };
    env.setLaunchAtLogin = [](bool) -> std::expected<void, zelk::ZelkLaunchAtLoginError> { return {}; };
    env.applicationDirectories = std::vector<std::filesystem::path>{root / "no-bundles"};
    env.desktopEntryDirectories = std::vector<std::filesystem::path>{apps};
    env.runningBundleIDs = [](const std::vector<IndexedApplication>&) { return std::set<std::string>{}; };
    env.launchApplication = [](const std::string&) -> std::expected<void, AppLaunchError> { return {}; };
    env.fetchLiveRates = [](CurrencyRateStore&) { return false; };
    env.telemetryBus = std::make_shared<zelk::ZelkSuiteTelemetryBus>(root / "telemetry");
    env.suiteBus = std::make_shared<zelk::ZelkSuiteCommandBus>(root / "telemetry");
    env.logDirectory = root / "logs";
    return env;
}

} // namespace zelkora::bench
