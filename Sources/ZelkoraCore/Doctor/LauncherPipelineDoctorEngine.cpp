#include "ZelkoraCore/Doctor/LauncherPipelineDoctorEngine.hpp"

#include <algorithm>
#include <set>
#include <vector>

#include "ZelkPlatform/Base/PreferredLanguages.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "Zelkbase/Localization/ZelkLanguage.hpp"
#include "Zelkbase/Permissions/ZelkPermissionCenter.hpp"
#include "ZelkoraCore/Calculator/CurrencyRateStore.hpp"
#include "ZelkoraCore/QuickTools/DeveloperQuickToolsEngine.hpp"
#include "ZelkoraCore/Search/FuzzyMatchEngine.hpp"
#include "ZelkoraCore/Calculator/NaturalCalculatorEngine.hpp"
#include "ZelkoraCore/Apps/AppIndexerService.hpp"
#include "ZelkoraCore/Suite/SuiteCommandCatalog.hpp"
#include "ZelkoraCore/Expander/TextExpanderEngine.hpp"

namespace zelkora::LauncherPipelineDoctorEngine {
namespace {

using zelk::unicode::lowercased;
using zelk::unicode::trimWhitespaceAndNewlines;

std::string count(std::size_t n) {
    return std::to_string(n);
}

bool probeCalculator(zelk::Date now, const std::string& timeZone) {
    auto store = std::make_shared<CurrencyRateStore>(CurrencyRateStore::fallbackRatesPerUSD());
    const NaturalCalculatorEngine calculator(store);
    const auto result = calculator.evaluate("2 + 2 * 10", now, timeZone);
    return result && result->rawCopyValue == "22";
}

bool probeExpander(zelk::Date now, const std::string& timeZone) {
    const auto id = zelk::crypto::Uuid::random();
    if (!id) {
        return false;
    }
    const TextExpansionSnippet snippet{*id, ";ok", "OK", "Verified", 0, true};
    const auto outcome = TextExpanderEngine::expandInText(
        "Status: ;ok", {snippet},
        PlaceholderContext{.now = now, .locale = zelk::platform::currentLocaleIdentifier(), .timeZone = timeZone});
    return outcome.expandedText == "Status: Verified";
}

} // namespace

LaunchDoctorCheck evaluateAppIndex(std::span<const IndexedApplication> allApps,
                                   std::span<const IndexedApplication> suiteApps, std::int64_t actionCount) {
    if (allApps.empty()) {
        return {"app-index",
                "Application & Suite Index",
                LaunchDoctorSeverity::fail,
                "AppIndexerService found 0 macOS applications.",
                "Verify read access to /Applications and ~/Applications.",
                std::nullopt};
    }
    const std::string actions = std::to_string(actionCount);
    return {"app-index",
            "Application & Suite Index",
            LaunchDoctorSeverity::pass,
            "Indexed " + count(allApps.size()) + " app(s) (" + count(suiteApps.size()) +
                " Halvero Suite apps, " + actions + " bus commands).",
            std::nullopt,
            "apps=" + count(allApps.size()) + " suite=" + count(suiteApps.size()) + " actions=" + actions};
}

LaunchDoctorCheck evaluateLaunchState(const LaunchPersistedState& state,
                                      const std::filesystem::path& fileURL) {
    std::size_t empty = 0;
    std::size_t keyed = 0;
    std::set<std::string> distinct;
    for (const auto& snippet : state.snippets) {
        if (!snippet.isEnabled) {
            continue;
        }
        const std::string key = lowercased(trimWhitespaceAndNewlines(snippet.trigger));
        if (key.empty()) {
            ++empty;
        } else {
            ++keyed;
            distinct.insert(key);
        }
    }
    const std::size_t duplicates = keyed - distinct.size();
    const auto badWeb = static_cast<std::size_t>(
        std::count_if(state.webSearches.begin(), state.webSearches.end(), [](const auto& web) {
            const std::string lower = lowercased(web.urlTemplate);
            return !lower.starts_with("http://") && !lower.starts_with("https://");
        }));

    std::vector<std::string> warnings;
    if (empty > 0) {
        warnings.push_back(count(empty) + " enabled snippet(s) with empty trigger");
    }
    if (duplicates > 0) {
        warnings.push_back(count(duplicates) + " duplicate snippet trigger(s)");
    }
    if (badWeb > 0) {
        warnings.push_back(count(badWeb) + " web shortcut(s) missing http(s):// scheme");
    }
    LaunchDoctorCheck check{"launch-store", "Snippets & Web Shortcuts Store", LaunchDoctorSeverity::pass, "",
                            std::nullopt,   "file=" + fileURL.string()};
    if (warnings.empty()) {
        check.detail = count(state.snippets.size()) + " snippet(s), " + count(state.webSearches.size()) +
                       " web shortcut(s), " + count(state.frecency.size()) + " frecency record(s) valid.";
        return check;
    }
    std::string joined;
    for (const auto& warning : warnings) {
        joined += (joined.empty() ? "" : "; ") + warning;
    }
    check.status = LaunchDoctorSeverity::warning;
    check.detail = "Store configuration warnings: " + joined + ".";
    check.remediation = "Review snippet triggers and web search URLs in Zelkora Preferences.";
    return check;
}

LaunchDoctorCheck evaluateUnusableLaunchState(const LaunchStoreError& problem,
                                              const std::filesystem::path& fileURL) {
    return {"launch-store",
            "Snippets & Web Shortcuts Store",
            LaunchDoctorSeverity::fail,
            problem.description(zelk::ZelkLanguage::en) + ". The defaults are in use; the file is kept as it is.",
            "Repair or remove " + fileURL.string() + ", or import a backup.",
            "file=" + fileURL.string()};
}

LaunchDoctorCheck checkCommandEngines() {
    const zelk::Date now = std::chrono::system_clock::now();
    const std::string timeZone = zelk::platform::currentTimeZoneIdentifier();
    // Every probe runs, so that a failing one never hides a crash in a later one.
    const bool calculator = probeCalculator(now, timeZone);
    const bool developerTools = DeveloperQuickToolsEngine::evaluate("sha256 hello", now, {}).has_value();
    const bool fuzzy =
        FuzzyMatchEngine::match(FuzzyMatchEngine::PreparedQuery("zkr"), "Zelkora", 0).has_value();
    const bool expander = probeExpander(now, timeZone);
    if (calculator && developerTools && fuzzy && expander) {
        return {
            "command-engines",
            "Calculator, DevTools & Expander",
            LaunchDoctorSeverity::pass,
            "Natural Calculator, Developer Quick Tools (sha256), Fuzzy Match, and Text Expander verified.",
            std::nullopt,
            "calc=22 expander=ok"};
    }
    return {"command-engines",
            "Calculator, DevTools & Expander",
            LaunchDoctorSeverity::fail,
            "One or more core launcher engines failed deterministic self-test.",
            "Run `make test` in Zelkora to inspect calculator, dev tools, fuzzy match, or expander.",
            std::nullopt};
}

LaunchDoctorCheck checkPassiveAccessibility(bool isTrusted) {
    return {
        "accessibility-status",
        "Global Hotkey & Expander Access",
        LaunchDoctorSeverity::pass,
        isTrusted
            ? "macOS Accessibility granted (global text expansion & window commands active)."
            : "Running in headless/standard mode (grant Accessibility in System Settings to enable global "
              "keystroke text expansion).",
        std::nullopt,
        std::string("axTrusted=") + (isTrusted ? "true" : "false")};
}

LaunchDoctorCheck checkPassiveAccessibility() {
    return checkPassiveAccessibility(zelk::ZelkPermissionCenter::isAccessibilityGranted(false));
}

Summary summarize(std::span<const LaunchDoctorCheck> checks) {
    const auto fails = std::count_if(checks.begin(), checks.end(),
                                     [](const auto& c) { return c.status == LaunchDoctorSeverity::fail; });
    const auto warnings = std::count_if(checks.begin(), checks.end(), [](const auto& c) {
        return c.status == LaunchDoctorSeverity::warning;
    });
    const auto passed = static_cast<std::int64_t>(checks.size()) - fails - warnings;
    const std::int64_t score = std::max<std::int64_t>(0, 100 - 30 * fails - 10 * warnings);
    const std::string label = fails > 0 ? "Critical" : warnings > 0 ? "Warning" : "Healthy";
    const LaunchDoctorSeverity overall = fails > 0      ? LaunchDoctorSeverity::fail
                                         : warnings > 0 ? LaunchDoctorSeverity::warning
                                                        : LaunchDoctorSeverity::pass;
    return {overall, score,
            label + " (" + std::to_string(score) + "/100) \u00b7 " + std::to_string(passed) + " passed, " +
                std::to_string(warnings) + " warning(s), " + std::to_string(fails) + " failed."};
}

LaunchDoctorReport run(const LaunchStore& store) {
    return run(store, store.loadReporting());
}

LaunchDoctorReport run(const LaunchStore& store, const LaunchStore::Loaded& loaded) {
    const auto apps = AppIndexerService::scanInstalledApplications();
    std::vector<IndexedApplication> suiteApps;
    std::copy_if(apps.begin(), apps.end(), std::back_inserter(suiteApps),
                 [](const auto& a) { return a.isQuorraApp; });
    const auto actionCount = static_cast<std::int64_t>(SuiteCommandCatalog::availableActions(apps).size());

    std::vector<LaunchDoctorCheck> checks;
    checks.push_back(evaluateAppIndex(apps, suiteApps, actionCount));
    const auto& [state, unusableFile] = loaded;
    checks.push_back(unusableFile ? evaluateUnusableLaunchState(*unusableFile, store.stateFileURL())
                                  : evaluateLaunchState(state, store.stateFileURL()));
    checks.push_back(checkCommandEngines());
    checks.push_back(checkPassiveAccessibility());

    const auto summary = summarize(checks);
    return {summary.overall,
            summary.score,
            summary.text,
            static_cast<std::int64_t>(apps.size()),
            static_cast<std::int64_t>(suiteApps.size()),
            static_cast<std::int64_t>(state.snippets.size()),
            std::move(checks),
            std::chrono::system_clock::now()};
}

} // namespace zelkora::LauncherPipelineDoctorEngine
