#include "ZelkoraCLI/ZelkoraCLI.hpp"

#include <algorithm>
#include <chrono>
#include <exception>
#include <ostream>
#include <span>

#include "ZelkPlatform/Files/Folders.hpp"
#include "ZelkPlatform/Formats/Json.hpp"
#include "ZelkPlatform/Base/PreferredLanguages.hpp"
#include "ZelkPlatform/Formats/PropertyList.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "Zelkbase/Localization/ZelkLanguage.hpp"
#include "ZelkoraCore/Calculator/CurrencyRateStore.hpp"
#include "ZelkoraCore/Search/FuzzyMatchEngine.hpp"
#include "ZelkoraCore/Calculator/NaturalCalculatorEngine.hpp"
#include "ZelkoraCore/Apps/AppIndexerService.hpp"
#include "ZelkoraCore/Store/LaunchStore.hpp"
#include "ZelkoraCore/Doctor/LauncherPipelineDoctorEngine.hpp"
#include "ZelkoraCore/Suite/SuiteCommandCatalog.hpp"
#include "ZelkoraCore/Expander/InTextExpansion.hpp"
#include "ZelkoraCore/Expander/TextExpanderEngine.hpp"
#include "ZelkoraCLI/TerminalText.hpp"

namespace zelkora::ZelkoraCLI {
namespace {

namespace fs = std::filesystem;
namespace json = zelk::json;
using Words = std::vector<std::string>;

constexpr std::string_view usageText =
    "Zelkora Headless CLI \u2014 Natural Calculator, Developer Quick Tools, Suite & Expander\n"
    "Usage:\n"
    "  zelkora --version [--json]\n"
    "  zelkora calc <expression> [--json]\n"
    "  zelkora apps [query] [--suite-only] [--json]\n"
    "  zelkora suite [--json]\n"
    "  zelkora snippets [--expand <text>] [--json]\n"
    "  zelkora export <output.json> [--json]\n"
    "  zelkora doctor [--json]";

// Ends the command with exit code 1 after its message was reported.
struct Failure {
    std::string message;
};

struct Context {
    bool json = false;
    bool suiteOnly = false;
    Words words; // positional words, flags removed
    std::ostream& out;
    std::ostream& err;
};

// Outside text (arguments, state, bundle information) may hold broken UTF-8: the JSON output is
// written in the writer's replacing mode, and plain lines are repaired where they are printed.
json::Value text(std::string_view value) {
    return json::Value(std::string(value));
}

std::string joined(std::span<const std::string> words) {
    std::string result;
    for (std::size_t i = 0; i < words.size(); ++i) {
        result += (i == 0 ? "" : " ") + words[i];
    }
    return result;
}

std::string trimmedTail(const Words& words) {
    return zelk::unicode::trimWhitespaceAndNewlines(
        joined(std::span<const std::string>(words).subspan(std::min<std::size_t>(1, words.size()))));
}

void printLine(Context& context, std::string_view line) {
    context.out << line << '\n';
}

// Every text-mode line that holds outside text goes through here.
void printText(Context& context, std::string_view line) {
    printLine(context, terminalText(line));
}

// A state file that is there but unusable is named on standard error by every command that
// reads the state, so that defaults never pass for the user's own state.
void warnIfUnusable(Context& context, const LaunchStore::Loaded& loaded) {
    if (loaded.unusableFile) {
        context.err << "Warning: " << terminalText(loaded.unusableFile->description(zelk::ZelkLanguage::en))
                    << ". Using the default state; the file is kept as it is.\n";
    }
}

LaunchPersistedState loadState(const LaunchStore& store, Context& context,
                               std::optional<LaunchStoreError>* problem = nullptr) {
    auto loaded = store.loadReporting();
    warnIfUnusable(context, loaded);
    if (problem) {
        *problem = std::move(loaded.unusableFile);
    }
    return std::move(loaded.state);
}

// A document that cannot be written is an error of its own, never a silent success.
void printJson(Context& context, const json::Value& document) {
    std::string line;
    try {
        line = json::write(document, json::Style::compactSorted, json::InvalidUtf8::replace);
    } catch (const json::EncodeError& error) {
        throw Failure{"cannot write the JSON output: " + error.message};
    }
    printLine(context, line);
}

json::Value okObject(std::string_view summary) {
    json::Value object = json::Value::object();
    object["ok"] = true;
    object["summary"] = text(summary);
    return object;
}

// Reports a failed command: the error object on standard output with --json, else "Error: " and
// the message on standard error. The caller ends with the returned exit code.
int fail(const std::string& message, bool json, std::ostream& out, std::ostream& err) {
    if (json) {
        json::Value object = json::Value::object();
        object["error"] = text(message);
        object["ok"] = false;
        object["summary"] = text(message);
        try {
            out << json::write(object, json::Style::compactSorted, json::InvalidUtf8::replace) << '\n';
            return 1;
        } catch (const json::EncodeError&) {
            // Fall through to the plain message: it still tells the user what went wrong.
        }
    }
    err << "Error: " << terminalText(message) << '\n';
    return 1;
}

int printVersion(Context& context) {
    const auto [version, build] = resolveBundleVersion();
    const std::string line = "zelkora v" + version + " (" + build + ")";
    if (!context.json) {
        printText(context, line);
        return 0;
    }
    auto object = okObject(line);
    object["app"] = "Zelkora";
    object["build"] = text(build);
    object["version"] = text(version);
    printJson(context, object);
    return 0;
}

int calculate(Context& context) {
    const std::string expression = trimmedTail(context.words);
    if (expression.empty()) {
        throw Failure{"Usage: zelkora calc <expression> [--json]"};
    }
    auto rates = std::make_shared<CurrencyRateStore>(CurrencyRateStore::fallbackRatesPerUSD());
    const NaturalCalculatorEngine calculator(rates);
    const auto result = calculator.evaluate(expression, std::chrono::system_clock::now(),
                                            zelk::platform::currentTimeZoneIdentifier());
    if (!result) {
        throw Failure{"Could not evaluate expression: " + expression};
    }
    if (!context.json) {
        // The answer is what the user asked to see (a decoded text may hold lines): its line
        // breaks and tabs stay.
        printLine(context, terminalText(result->formattedAnswer, /*keepLineBreaks=*/true));
        if (!result->detail.empty()) {
            printText(context, "  " + result->detail);
        }
        return 0;
    }
    auto object = okObject(result->formattedAnswer + " (" + result->detail + ")");
    object["answer"] = text(result->formattedAnswer);
    object["detail"] = text(result->detail);
    object["expression"] = text(result->expression);
    object["kind"] = std::string(result->kind.rawValue());
    object["rawCopyValue"] = text(result->rawCopyValue);
    printJson(context, object);
    return 0;
}

std::vector<IndexedApplication> rankedApps(std::vector<IndexedApplication> apps, const std::string& query) {
    if (query.empty()) {
        return apps;
    }
    const FuzzyMatchEngine::PreparedQuery prepared(query);
    std::vector<std::pair<double, IndexedApplication>> scored;
    for (auto& app : apps) {
        auto match = FuzzyMatchEngine::match(prepared, app.name, 0);
        if (!match) {
            match = FuzzyMatchEngine::match(prepared, app.bundleID, 0);
        }
        if (match) {
            scored.emplace_back(match->score, std::move(app));
        }
    }
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<IndexedApplication> ranked;
    for (auto& [score, app] : scored) {
        ranked.push_back(std::move(app));
    }
    return ranked;
}

int listApps(Context& context) {
    const std::string query = trimmedTail(context.words);
    auto apps = AppIndexerService::scanInstalledApplications();
    if (context.suiteOnly) {
        std::erase_if(apps, [](const auto& app) { return !app.isQuorraApp; });
    }
    apps = rankedApps(std::move(apps), query);
    if (!context.json) {
        for (const auto& app : apps) {
            printText(context, (app.isQuorraApp ? "[Halvero] " : "[macOS] ") + app.name + " (v" + app.version +
                                   ") \u2014 " + app.path);
        }
        return 0;
    }
    json::Value list = json::Value::array();
    for (const auto& app : apps) {
        json::Value entry = json::Value::object();
        entry["bundleID"] = text(app.bundleID);
        entry["isQuorraApp"] = app.isQuorraApp;
        entry["name"] = text(app.name);
        entry["path"] = text(app.path);
        entry["version"] = text(app.version);
        list.push_back(std::move(entry));
    }
    auto object = okObject("Found " + std::to_string(apps.size()) + " application(s)");
    object["apps"] = std::move(list);
    object["count"] = static_cast<std::int64_t>(apps.size());
    object["query"] = text(query);
    printJson(context, object);
    return 0;
}

int listSuite(Context& context) {
    const auto apps = AppIndexerService::scanInstalledApplications();
    std::vector<IndexedApplication> suiteApps;
    std::copy_if(apps.begin(), apps.end(), std::back_inserter(suiteApps),
                 [](const auto& a) { return a.isQuorraApp; });
    const auto actions = SuiteCommandCatalog::availableActions(apps);
    const std::string summary = "Halvero Suite: " + std::to_string(suiteApps.size()) + " installed apps, " +
                                std::to_string(actions.size()) + " bus commands";
    if (!context.json) {
        printLine(context, summary);
        for (const auto& app : suiteApps) {
            printText(context, "  \u2022 " + app.name + " v" + app.version + " (" + app.bundleID + ")");
        }
        return 0;
    }
    json::Value appList = json::Value::array();
    for (const auto& app : suiteApps) {
        json::Value entry = json::Value::object();
        entry["bundleID"] = text(app.bundleID);
        entry["name"] = text(app.name);
        entry["path"] = text(app.path);
        entry["version"] = text(app.version);
        appList.push_back(std::move(entry));
    }
    json::Value commandList = json::Value::array();
    for (const auto& action : actions) {
        json::Value entry = json::Value::object();
        entry["id"] = action.id;
        entry["targetApp"] = std::string(action.targetApp.rawValue());
        entry["title"] = action.titleEN;
        commandList.push_back(std::move(entry));
    }
    auto object = okObject(summary);
    object["apps"] = std::move(appList);
    object["availableCommandCount"] = static_cast<std::int64_t>(actions.size());
    object["commands"] = std::move(commandList);
    object["installedSuiteCount"] = static_cast<std::int64_t>(suiteApps.size());
    printJson(context, object);
    return 0;
}

int expandSnippets(Context& context, const std::vector<TextExpansionSnippet>& snippets,
                   const std::string& input) {
    // The command line never reads the clipboard: "{{clipboard}}" becomes the empty text.
    const auto outcome = TextExpanderEngine::expandInText(input, snippets, userPlaceholderContext({}));
    if (outcome.stoppedAtResultBound) {
        // The text is printed all the same, but it is not the whole expansion: say so.
        context.err << "Warning: the expansion stopped at " << (InTextExpansion::maxResultBytes >> 10)
                    << " KiB of added text: these templates keep bringing their triggers back.\n";
    }
    if (!context.json) {
        // The expansion is the text the user asked for: its line breaks stay.
        printLine(context, terminalText(outcome.expandedText, /*keepLineBreaks=*/true));
        return 0;
    }
    const auto matched = static_cast<std::int64_t>(outcome.matchedSnippetIDs.size());
    auto object = okObject("Expanded " + std::to_string(matched) + " snippet(s)");
    object["expanded"] = text(outcome.expandedText);
    object["input"] = text(input);
    object["matchedCount"] = matched;
    if (outcome.stoppedAtResultBound) {
        object["stoppedAtResultBound"] = true;
    }
    printJson(context, object);
    return 0;
}

int listSnippets(Context& context, const std::vector<TextExpansionSnippet>& snippets) {
    if (!context.json) {
        for (const auto& snippet : snippets) {
            printText(context, std::string("[") + (snippet.isEnabled ? "ON" : "OFF") + "] " + snippet.trigger +
                                   " \u2014 " + snippet.title + " (" + std::to_string(snippet.usageCount) +
                                   " uses)");
        }
        return 0;
    }
    json::Value list = json::Value::array();
    for (const auto& snippet : snippets) {
        json::Value entry = json::Value::object();
        entry["enabled"] = snippet.isEnabled;
        entry["template"] = text(snippet.templateText);
        entry["title"] = text(snippet.title);
        entry["trigger"] = text(snippet.trigger);
        entry["usageCount"] = snippet.usageCount;
        list.push_back(std::move(entry));
    }
    auto object = okObject(std::to_string(snippets.size()) + " text expander snippet(s)");
    object["count"] = static_cast<std::int64_t>(snippets.size());
    object["snippets"] = std::move(list);
    printJson(context, object);
    return 0;
}

int snippetsCommand(Context& context) {
    const auto state = loadState(LaunchStore(), context);
    const auto expand = std::find(context.words.begin() + 1, context.words.end(), "--expand");
    if (expand != context.words.end() && expand + 1 != context.words.end()) {
        return expandSnippets(context, state.snippets,
                              joined(std::span<const std::string>(expand + 1, context.words.end())));
    }
    return listSnippets(context, state.snippets);
}

fs::path exportTarget(const std::string& word) {
    const fs::path path = zelk::platform::expandingTilde(word);
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    return (ec ? path : absolute).lexically_normal();
}

int exportCommand(Context& context) {
    if (context.words.size() < 2 || context.words[1].empty()) {
        throw Failure{"Usage: zelkora export <output.json> [--json]"};
    }
    const fs::path target = exportTarget(context.words[1]);
    const LaunchStore store;
    std::optional<LaunchStoreError> problem;
    const auto state = loadState(store, context, &problem);
    if (problem) {
        // Exporting the defaults would pass them off as the user's backup, over a good one.
        throw Failure{"Export failed: " + problem->description(zelk::ZelkLanguage::en) +
                      "; nothing was written"};
    }
    try {
        store.exportBackup(state, target);
    } catch (const LaunchStoreError& error) {
        throw Failure{"Export failed: " + error.description(zelk::ZelkLanguage::en)};
    } catch (const std::exception& error) {
        throw Failure{"Export failed: " + std::string(error.what())};
    }
    if (!context.json) {
        printText(context, "Exported Zelkora backup (" + std::to_string(state.snippets.size()) + " snippets, " +
                               std::to_string(state.webSearches.size()) + " web shortcuts) -> " +
                               target.string());
        return 0;
    }
    auto object = okObject("Exported Zelkora backup to " + target.filename().string());
    object["frecencyEntries"] = static_cast<std::int64_t>(state.frecency.size());
    object["path"] = text(target.string());
    object["snippetCount"] = static_cast<std::int64_t>(state.snippets.size());
    object["webSearchCount"] = static_cast<std::int64_t>(state.webSearches.size());
    printJson(context, object);
    return 0;
}

void printDoctorText(Context& context, const LaunchDoctorReport& report) {
    printText(context, "Zelkora Doctor: " + report.summary);
    for (const auto& check : report.checks) {
        printText(context, "  [" + std::string(check.status.label()) + "] " + check.title + ": " + check.detail);
        if (check.remediation) {
            printText(context, "         -> " + *check.remediation);
        }
    }
}

int doctorCommand(Context& context) {
    const LaunchStore store;
    // One read serves the warning and the report: a large file costs once, and both speak of the
    // same content.
    const auto loaded = store.loadReporting();
    warnIfUnusable(context, loaded);
    const auto report = LauncherPipelineDoctorEngine::run(store, loaded);
    if (context.json) {
        printJson(context, Payload::from(report).toJson());
    } else {
        printDoctorText(context, report);
    }
    return report.overallStatus == LaunchDoctorSeverity::fail ? 1 : 0;
}

int dispatch(Context& context) {
    const std::string& command = context.words.front();
    if (command == "--version" || command == "-v" || command == "version") {
        return printVersion(context);
    }
    if (command == "--help" || command == "-h" || command == "help") {
        printLine(context, usageText);
        return 0;
    }
    if (command == "calc" || command == "eval") {
        return calculate(context);
    }
    if (command == "apps") {
        return listApps(context);
    }
    if (command == "suite") {
        return listSuite(context);
    }
    if (command == "snippets") {
        return snippetsCommand(context);
    }
    if (command == "export") {
        return exportCommand(context);
    }
    if (command == "doctor" || command == "diagnose" || command == "preflight") {
        return doctorCommand(context);
    }
    throw Failure{"Unknown command: " + command + ". Run 'zelkora --help' for usage."};
}

} // namespace

int main(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    Context context{false, false, {}, out, err};
    for (const auto& argument : arguments) {
        if (argument == "--json") {
            context.json = true;
        } else if (argument == "--suite-only") {
            context.suiteOnly = true;
        } else {
            context.words.push_back(argument);
        }
    }
    if (context.words.empty()) {
        printLine(context, usageText);
        return 0;
    }
    try {
        const int code = dispatch(context);
        out.flush();
        return code;
    } catch (const Failure& failure) {
        return fail(failure.message, context.json, out, err);
    } catch (const std::exception& error) {
        return fail(error.what(), context.json, out, err);
    }
}

Payload Payload::from(const LaunchDoctorReport& report) {
    return {report.overallStatus != LaunchDoctorSeverity::fail,
            report.overallStatus,
            report.healthScore,
            report.indexedAppCount,
            report.suiteAppCount,
            report.snippetCount,
            report.summary,
            report.checks};
}

json::Value Payload::toJson() const {
    json::Value list = json::Value::array();
    for (const auto& check : checks) {
        list.push_back(check.toJson());
    }
    json::Value object = json::Value::object();
    object["ok"] = ok;
    object["overallStatus"] = std::string(overallStatus.rawValue());
    object["healthScore"] = healthScore;
    object["indexedAppCount"] = indexedAppCount;
    object["suiteAppCount"] = suiteAppCount;
    object["snippetCount"] = snippetCount;
    object["summary"] = text(summary);
    object["checks"] = std::move(list);
    return object;
}

std::pair<std::string, std::string> resolveBundleVersion(const std::filesystem::path& executable) {
    std::pair<std::string, std::string> result{"1.4.0", "111"};
    const auto info = zelk::platform::readPropertyList(zelk::platform::dataDirectoryOf(executable) / "Info.plist");
    if (!info || !info->is_object()) {
        return result;
    }
    if (const auto version = info->find("CFBundleShortVersionString");
        version != info->end() && version->is_string()) {
        result.first = version->get<std::string>();
    }
    if (const auto build = info->find("CFBundleVersion"); build != info->end() && build->is_string()) {
        result.second = build->get<std::string>();
    }
    return result;
}

std::pair<std::string, std::string> resolveBundleVersion() {
    return resolveBundleVersion(zelk::platform::executablePath());
}

} // namespace zelkora::ZelkoraCLI
