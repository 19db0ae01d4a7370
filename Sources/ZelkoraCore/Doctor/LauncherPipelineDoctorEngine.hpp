#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "ZelkoraCore/Models/IndexedApplication.hpp"
#include "ZelkoraCore/Models/LaunchPersistedState.hpp"
#include "ZelkoraCore/Doctor/LaunchDoctorReport.hpp"
#include "ZelkoraCore/Store/LaunchStore.hpp"

namespace zelkora {

// The launcher's health check: indexes, stored configuration, engine self-tests and access.
// Nothing here throws; every problem becomes a check.
namespace LauncherPipelineDoctorEngine {

struct Summary {
    LaunchDoctorSeverity overall = LaunchDoctorSeverity::pass;
    std::int64_t score = 0;
    std::string text;
};

// Scans the installed applications, loads the state (writing the defaults on a first run; an
// unusable state file fails the state check),
// probes the engines and the access, and summarizes the four checks.
LaunchDoctorReport run(const LaunchStore& store);
// The same over a load the caller has made already.
LaunchDoctorReport run(const LaunchStore& store, const LaunchStore::Loaded& loaded);

LaunchDoctorCheck evaluateAppIndex(std::span<const IndexedApplication> allApps,
                                   std::span<const IndexedApplication> suiteApps, std::int64_t actionCount);
LaunchDoctorCheck evaluateLaunchState(const LaunchPersistedState& state,
                                      const std::filesystem::path& fileURL);
// The state check for a state file that exists but cannot be read or decoded: a failure that
// names the reason, since the defaults in use would otherwise look healthy.
LaunchDoctorCheck evaluateUnusableLaunchState(const LaunchStoreError& problem,
                                              const std::filesystem::path& fileURL);
LaunchDoctorCheck checkCommandEngines();
LaunchDoctorCheck checkPassiveAccessibility();
// The check for a known answer to the trust question.
LaunchDoctorCheck checkPassiveAccessibility(bool isTrusted);
Summary summarize(std::span<const LaunchDoctorCheck> checks);

} // namespace LauncherPipelineDoctorEngine

} // namespace zelkora
