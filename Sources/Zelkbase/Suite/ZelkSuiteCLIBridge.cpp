#include "Zelkbase/Suite/ZelkSuiteCLIBridge.hpp"

#include <chrono>
#include <cmath>
#include <initializer_list>
#include <stop_token>
#include <system_error>

#include <fmt/format.h>

#include "ZelkPlatform/Base/TaskGroup.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "Zelkbase/Localization/ZelkText.hpp"
#include "Zelkbase/Process/ZelkProcessError.hpp"
#include "Zelkbase/Process/ZelkProcessRunner.hpp"

namespace zelk::ZelkSuiteCLIBridge {
namespace {

using platform::readyFuture;

// The runs started without a caller's group belong to the bridge: they are cancelled and joined
// when the program ends.
platform::TaskGroup& bridgeTasks() {
    static platform::TaskGroup tasks;
    return tasks;
}

using K = ZelkSuiteCommandKind;
using A = ZelkSuiteApp;
using Text = std::optional<std::string>;

// Callers pass a few seconds; the ceiling only keeps a hostile value from overflowing the clock.
constexpr double kMinimumLimitSeconds = 1.0;
constexpr double kMaximumLimitSeconds = 365.0 * 24 * 3600;

// An invocation as it is put together.
struct Built {
    explicit Built(A app) : invocation{app, {}} {}
    Built& fixed(std::initializer_list<std::string_view> words) {
        for (const auto word : words) {
            invocation.arguments.emplace_back(word);
        }
        return *this;
    }
    // The value as it is, in its own argument: the tool is started without a shell, and the
    // family's command lines take values that begin with "-" ("-bash", "-5") as values.
    Built& positional(const std::string& value) {
        invocation.arguments.push_back(value);
        return *this;
    }
    Built& positional(const Text& value) { return value ? positional(*value) : *this; }
    Built& option(std::string_view flag, const Text& value) {
        if (value) {
            invocation.arguments.emplace_back(flag);
            invocation.arguments.push_back(*value);
        }
        return *this;
    }

    ZelkSuiteCLIInvocation invocation;
};

Text trimmedValue(const Text& value) {
    if (!value) {
        return std::nullopt;
    }
    std::string trimmed = unicode::trimWhitespaceAndNewlines(*value);
    return trimmed.empty() ? Text{} : Text{std::move(trimmed)};
}

Text either(const Text& first, const Text& second) {
    return first ? first : second;
}

std::string toggleWord(const Text& payload) {
    if (!payload) {
        return "toggle";
    }
    const std::string word = unicode::lowercased(*payload);
    for (const char* on : {"on", "enable", "enabled", "true", "1"}) {
        if (word == on) {
            return "on";
        }
    }
    for (const char* off : {"off", "disable", "disabled", "false", "0"}) {
        if (word == off) {
            return "off";
        }
    }
    return "toggle";
}

Text jsonString(const json::Value& object, const char* key, const char* fallbackKey) {
    for (const char* name : {key, fallbackKey}) {
        const auto it = object.find(name);
        if (it != object.end() && it->is_string()) {
            return unicode::trimWhitespaceAndNewlines(it->get<std::string>());
        }
    }
    return std::nullopt;
}

using PathAndStatement = std::pair<std::string, std::string>;

std::optional<PathAndStatement> pathFromJson(const std::string& payload) {
    const auto document = json::parse(payload);
    if (!document || !document->is_object()) {
        return std::nullopt;
    }
    const Text path = jsonString(*document, "path", "file");
    const Text statement = jsonString(*document, "sql", "query");
    if (path && statement && !path->empty() && !statement->empty()) {
        return PathAndStatement{*path, *statement};
    }
    return std::nullopt;
}

std::optional<PathAndStatement> pathAndStatement(const Text& payload, const Text& name) {
    if (!payload) {
        return std::nullopt;
    }
    if (payload->starts_with("{")) {
        if (auto found = pathFromJson(*payload)) {
            return found;
        }
    }
    if (const auto split = payload->find("::"); split != std::string::npos) {
        std::string path = unicode::trimWhitespaceAndNewlines(payload->substr(0, split));
        std::string statement = unicode::trimWhitespaceAndNewlines(payload->substr(split + 2));
        if (!path.empty() && !statement.empty()) {
            return PathAndStatement{std::move(path), std::move(statement)};
        }
    }
    if (name) {
        return PathAndStatement{*name, *payload};
    }
    return std::nullopt;
}

struct Inputs {
    Text name;    // N
    Text payload; // P
    Text pid;     // PID, only when at least 2
};

Inputs inputsOf(const ZelkSuiteCommandEnvelope& envelope) {
    Inputs in{trimmedValue(envelope.targetName), trimmedValue(envelope.payload), std::nullopt};
    if (envelope.targetPID && *envelope.targetPID >= 2) {
        in.pid = std::to_string(*envelope.targetPID);
    }
    return in;
}

std::optional<Built> needs(const Text& value, Built built) {
    if (!value) {
        return std::nullopt;
    }
    return built;
}

std::optional<Built> queryInvocation(A app, const char* verb, const Inputs& in) {
    const auto parts = pathAndStatement(in.payload, in.name);
    if (!parts) {
        return std::nullopt;
    }
    return Built(app).fixed({verb}).positional(parts->first).positional(parts->second).fixed({"--json"});
}

std::optional<Built> vitoInvocation(K kind, const Inputs& in) {
    switch (kind.value) {
    case K::vitoSmartOffload:
        return Built(A::zelkVito).fixed({"offload", "--mode", "gentle", "--json"});
    case K::vitoBalancedOffload:
        return Built(A::zelkVito).fixed({"offload", "--mode", "balanced", "--json"});
    case K::vitoThawAll:
        return Built(A::zelkVito).fixed({"thaw", "--all", "--json"});
    case K::vitoFreezePID:
        return needs(in.pid, Built(A::zelkVito)
                                 .fixed({"freeze"})
                                 .positional(in.pid)
                                 .fixed({"--json"})
                                 .option("--name", in.name));
    case K::moroAllFrozen:
        return Built(A::zelkMoro).fixed({"kill-frozen", "--json"});
    case K::moroProcessTree:
        if (in.pid) {
            return Built(A::zelkMoro).fixed({"kill-tree"}).positional(in.pid).fixed({"--json"});
        }
        return needs(either(in.name, in.payload), Built(A::zelkMoro)
                                                      .fixed({"kill-tree"})
                                                      .positional(either(in.name, in.payload))
                                                      .fixed({"--json"}));
    case K::teriToggleTopUp:
        return Built(A::zelkTeri).fixed({"topup"}).fixed({toggleWord(in.payload)}).fixed({"--json"});
    case K::fivaNewIdentity:
        return Built(A::zelkFiva).fixed({"newnym", "--json"});
    case K::epoToggleShield:
        return Built(A::zelkEpo).fixed({"shield"}).fixed({toggleWord(in.payload)}).fixed({"--json"});
    case K::epoSwitchProfile:
        return needs(
            either(in.payload, in.name),
            Built(A::zelkEpo).fixed({"profile"}).positional(either(in.payload, in.name)).fixed({"--json"}));
    case K::piruRunWorkflow:
        return Built(A::zelkPiru).fixed({"run"}).positional(either(in.name, in.payload)).fixed({"--json"});
    case K::galuQuickSearch:
        return needs(either(in.payload, in.name), Built(A::zelkGalu)
                                                      .fixed({"search"})
                                                      .positional(either(in.payload, in.name))
                                                      .fixed({"--limit", "25", "--json"}));
    case K::sumaSaveURL:
        if (!in.payload) {
            return Built(A::zelkSuma).fixed({"save", "--clipboard", "--json"});
        }
        return Built(A::zelkSuma)
            .fixed({"save"})
            .positional(in.payload)
            .fixed({"--json"})
            .option("--title", in.name);
    default:
        return std::nullopt;
    }
}

std::optional<Built> workInvocation(K kind, const Inputs& in) {
    const Text payloadOrName = either(in.payload, in.name);
    const Text nameOrPayload = either(in.name, in.payload);
    switch (kind.value) {
    case K::feroAskPrompt:
        return needs(in.payload, Built(A::zelkFero).fixed({"ask"}).positional(in.payload).fixed({"--json"}));
    case K::feroIndexFolder:
        return needs(in.payload,
                     Built(A::zelkFero).fixed({"index"}).positional(in.payload).fixed({"--json"}));
    case K::wabRunQuery:
        return queryInvocation(A::zelkWab, "query", in);
    case K::natuParkFolder:
        return needs(in.payload, Built(A::zelkNatu).fixed({"park"}).positional(in.payload));
    case K::natuToggleTLS:
        return Built(A::zelkNatu).fixed({"secure"}).positional(in.payload ? *in.payload : std::string("all"));
    case K::meruRefresh:
        return Built(A::zelkMeru).fixed({"status", "--json"});
    case K::meruStartAll:
        return Built(A::zelkMeru).fixed({"start-all", "--json"});
    case K::meruStopAll:
        return Built(A::zelkMeru).fixed({"stop-all", "--json"});
    case K::meruPruneDangling:
        return Built(A::zelkMeru).fixed({"prune", "--json"});
    case K::domaRefresh:
        return Built(A::zelkDoma).fixed({"refresh"}).positional(payloadOrName).fixed({"--json"});
    case K::domaGenerateAICommit:
        return Built(A::zelkDoma).fixed({"ai-commit"}).positional(payloadOrName).fixed({"--json"});
    case K::ravoRefreshDrives:
        return Built(A::zelkRavo).fixed({"list", "--json"});
    case K::ravoEjectAllExternal:
        return Built(A::zelkRavo).fixed({"eject-all", "--json"});
    case K::biroRunSQL:
        return queryInvocation(A::zelkBiro, "sql", in);
    case K::siroToggleLockdown:
        return Built(A::zelkSiro).fixed({"lockdown"}).fixed({toggleWord(in.payload)}).fixed({"--json"});
    case K::siroSetMode:
        return needs(payloadOrName,
                     Built(A::zelkSiro).fixed({"mode"}).positional(payloadOrName).fixed({"--json"}));
    case K::siroSwitchProfile:
        return needs(payloadOrName,
                     Built(A::zelkSiro).fixed({"profile"}).positional(payloadOrName).fixed({"--json"}));
    case K::siroBlockProcess:
        return needs(nameOrPayload,
                     Built(A::zelkSiro).fixed({"block"}).positional(nameOrPayload).fixed({"--json"}));
    case K::baduRefresh:
        return Built(A::zelkBadu).fixed({"list", "--json"});
    case K::baduStartMachine:
        return needs(nameOrPayload,
                     Built(A::zelkBadu).fixed({"start"}).positional(nameOrPayload).fixed({"--headless"}));
    case K::baduStopMachine:
        return needs(nameOrPayload, Built(A::zelkBadu).fixed({"stop"}).positional(nameOrPayload));
    case K::baduCreateSnapshot:
        return needs(nameOrPayload,
                     Built(A::zelkBadu).fixed({"snapshot"}).positional(in.name).positional(in.payload));
    default:
        return std::nullopt;
    }
}

std::optional<Built> careInvocation(K kind, const Inputs& in) {
    const Text payloadOrName = either(in.payload, in.name);
    switch (kind.value) {
    case K::runaQuickUpscale:
        return needs(payloadOrName, Built(A::zelkRuna)
                                        .fixed({"upscale"})
                                        .positional(payloadOrName)
                                        .fixed({"--scale", "2", "--json"}));
    case K::runaRemoveBackground:
        return needs(payloadOrName,
                     Built(A::zelkRuna).fixed({"remove-bg"}).positional(payloadOrName).fixed({"--json"}));
    case K::getoScanDevices:
        return Built(A::zelkGeto).fixed({"scan", "--json"});
    case K::getoStartBackup:
        return Built(A::zelkGeto).fixed({"backup"}).positional(payloadOrName).fixed({"--json"});
    case K::getoExportMessages:
        return Built(A::zelkGeto).fixed({"export-messages"}).positional(payloadOrName).fixed({"--json"});
    case K::oguriScanSnapshots:
        return Built(A::zelkOguri)
            .fixed({"snapshots"})
            .positional(in.payload ? *in.payload : std::string("/"))
            .fixed({"--json"});
    case K::fomuSwitchTopology:
        return needs(in.payload, Built(A::zelkFomu).fixed({"mode"}).positional(in.payload).fixed({"--json"}));
    case K::fomuToggleKillSwitch:
        return Built(A::zelkFomu).fixed({"killswitch"}).fixed({toggleWord(in.payload)}).fixed({"--json"});
    case K::fomuImportURI:
        return needs(in.payload,
                     Built(A::zelkFomu).fixed({"import"}).positional(in.payload).fixed({"--json"}));
    case K::drinRunAll:
        return Built(A::zelkDrin).fixed({"run", "--all"});
    case K::drinRunPlan:
        if (!payloadOrName) {
            return Built(A::zelkDrin).fixed({"run", "--all"});
        }
        return Built(A::zelkDrin).fixed({"run"}).positional(payloadOrName);
    case K::aboToggleShield:
        return Built(A::zelkAbo).fixed({"shield"}).fixed({toggleWord(in.payload)}).fixed({"--json"});
    case K::aboSyncProjectRules:
        return Built(A::zelkAbo).fixed({"sync-rules", "--json"});
    case K::noraCompleteTask:
        return needs(in.payload, Built(A::zelkNora).fixed({"done"}).positional(in.payload));
    case K::noraRefreshFromFocus:
        return Built(A::zelkNora).fixed({"status", "--json"});
    default:
        return std::nullopt;
    }
}

std::optional<Built> maintenanceInvocation(K kind, const Inputs& in) {
    const Text payloadOrName = either(in.payload, in.name);
    switch (kind.value) {
    case K::hariScanApp:
        return needs(payloadOrName,
                     Built(A::zelkHari).fixed({"scan"}).positional(payloadOrName).fixed({"--json"}));
    case K::hariScanOrphans:
        return Built(A::zelkHari).fixed({"orphans", "--json"});
    case K::emuSwitchProfile:
        return needs(payloadOrName,
                     Built(A::zelkEmu).fixed({"profile", "use"}).positional(payloadOrName).fixed({"--json"}));
    case K::emuScanNow:
        return Built(A::zelkEmu).fixed({"status", "--json"});
    case K::emuPrivacyAudit:
        return Built(A::zelkEmu).fixed({"privacy-audit", "--json"});
    case K::banuScanMac:
        return Built(A::zelkBanu).fixed({"scan-mac", "--json"});
    case K::banuScanMobile:
        return Built(A::zelkBanu).fixed({"scan-mobile", "--json"});
    case K::banuExportPDF:
        return Built(A::zelkBanu).fixed({"export-pdf", "--json"}).option("--out", in.payload);
    case K::banuVerifyReport:
        return needs(payloadOrName,
                     Built(A::zelkBanu).fixed({"verify-report"}).positional(payloadOrName).fixed({"--json"}));
    case K::banuDoctor:
        return Built(A::zelkBanu).fixed({"doctor", "--json"});
    default:
        return std::nullopt;
    }
}

std::optional<Built> build(const ZelkSuiteCommandEnvelope& envelope) {
    const Inputs in = inputsOf(envelope);
    for (const auto table : {vitoInvocation, workInvocation, careInvocation, maintenanceInvocation}) {
        if (auto built = table(envelope.kind, in)) {
            return built;
        }
    }
    return std::nullopt;
}

double clampedLimit(double seconds) {
    if (!(seconds >= kMinimumLimitSeconds)) { // also a NaN
        return kMinimumLimitSeconds;
    }
    return seconds > kMaximumLimitSeconds ? kMaximumLimitSeconds : seconds;
}

// A cancelled task stops its tool the way a cancelled run does: SIGTERM, then SIGKILL.
ZelkSuiteCommandResult runToolNow(const std::filesystem::path& executable,
                                  const std::vector<std::string>& arguments, double timeoutSeconds,
                                  const platform::CancellationToken& task) {
    const std::string binaryName = executable.filename().string();
    const auto limit = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::duration<double>(clampedLimit(timeoutSeconds)));
    const auto cancellation = ZelkProcessCancellation::make();
    const std::stop_callback forward(task.stopToken(), [&cancellation] { cancellation->cancel(); });
    std::string failure;
    try {
        const ZelkProcessResult run =
            ZelkProcessRunner::run(executable, {.arguments = arguments,
                                                .captureFullStdout = true,
                                                .cancellation = cancellation,
                                                .timeLimit = limit});
        const std::string out = unicode::trimWhitespaceAndNewlines(run.stdoutString());
        const std::string err = unicode::trimWhitespaceAndNewlines(run.stderrString());
        return ZelkSuiteCommandResult{run.exitCode == 0,
                                      run.exitCode,
                                      out,
                                      err,
                                      ZelkSuiteCommandTransport::makeCli(binaryName),
                                      extractSummary(out, err, binaryName, run.exitCode)};
    } catch (const ZelkProcessError& error) {
        failure = error.description();
    } catch (const std::exception& error) {
        failure = error.what();
    }
    return ZelkSuiteCommandResult{false,  -1, "", failure, ZelkSuiteCommandTransport::makeCli(binaryName),
                                  failure};
}

// The length of the line break at `at`, or 0: LF, VT, FF, CR, CRLF, and in UTF-8 NEL (C2 85),
// LS (E2 80 A8) and PS (E2 80 A9). The text is valid UTF-8, so matching bytes is exact.
std::size_t lineBreakLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) {
        return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u;
    };
    switch (byte(at)) {
    case '\n':
    case '\v':
    case '\f':
        return 1;
    case '\r':
        return byte(at + 1) == '\n' ? 2 : 1;
    case 0xC2:
        return byte(at + 1) == 0x85 ? 2 : 0;
    case 0xE2:
        return byte(at + 1) == 0x80 && (byte(at + 2) == 0xA8 || byte(at + 2) == 0xA9) ? 3 : 0;
    default:
        return 0;
    }
}

// The first line that holds more than spaces and tabs, trimmed.
std::optional<std::string> firstTextLine(std::string_view text) {
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size();) {
        const std::size_t breakLength = i < text.size() ? lineBreakLength(text, i) : 1;
        if (breakLength == 0) {
            ++i;
            continue;
        }
        const std::string_view line = text.substr(start, i - start);
        if (line.find_first_not_of(" \t") != std::string_view::npos) {
            return unicode::trimWhitespaceAndNewlines(line);
        }
        i += breakLength;
        start = i;
    }
    return std::nullopt;
}

// A summary is one line of a result that the user reads, written by the tool: it is cut as error
// bodies are, to its first line and at most this many characters, so a tool printing megabytes on
// one line cannot fill the screen or the memory of everything that passes the result on.
constexpr std::size_t maxSummaryCharacters = 300;

std::string shownSummary(const std::string& text) {
    bool oneLine = true;
    for (std::size_t i = 0; i < text.size() && oneLine; ++i) {
        oneLine = lineBreakLength(text, i) == 0;
    }
    const std::string line = oneLine ? text : firstTextLine(text).value_or(std::string());
    return unicode::leadingGraphemes(line, maxSummaryCharacters).text;
}

std::optional<std::string> summaryFromJson(std::string_view stdout, std::string_view binaryName) {
    const auto document = json::parse(stdout);
    if (!document) {
        return std::nullopt;
    }
    if (document->is_object()) {
        for (const char* key : {"summary", "message", "error"}) {
            const auto it = document->find(key);
            if (it != document->end() && it->is_string() && !it->get<std::string>().empty()) {
                return it->get<std::string>();
            }
        }
    } else if (document->is_array()) {
        return fmt::format("{}: {} item(s)", binaryName, document->size());
    }
    return std::nullopt;
}

} // namespace

std::optional<ZelkSuiteCLIInvocation> invocation(const ZelkSuiteCommandEnvelope& envelope) {
    if (auto built = build(envelope)) {
        return std::move(built->invocation);
    }
    return std::nullopt;
}

std::future<std::optional<ZelkSuiteCommandResult>>
runCLI(const ZelkSuiteCommandEnvelope& envelope, const std::vector<std::string>& extraSearchDirectories,
       double timeoutSeconds) {
    return runCLI(envelope, extraSearchDirectories, timeoutSeconds, bridgeTasks());
}

std::future<std::optional<ZelkSuiteCommandResult>>
runCLI(const ZelkSuiteCommandEnvelope& envelope, const std::vector<std::string>& extraSearchDirectories,
       double timeoutSeconds, platform::TaskGroup& tasks) {
    const auto call = invocation(envelope);
    if (!call) {
        return readyFuture<std::optional<ZelkSuiteCommandResult>>(std::nullopt);
    }
    const auto executable = call->targetApp.cliExecutableURL(extraSearchDirectories);
    if (!executable) {
        return readyFuture<std::optional<ZelkSuiteCommandResult>>(std::nullopt);
    }
    return tasks.spawn([executable = *executable, arguments = call->arguments,
                        timeoutSeconds](const platform::CancellationToken& task) {
        return std::optional<ZelkSuiteCommandResult>(runToolNow(executable, arguments, timeoutSeconds, task));
    });
}

std::future<ZelkSuiteCommandResult> runRawCLI(ZelkSuiteApp app, const std::vector<std::string>& arguments,
                                              const std::vector<std::string>& extraSearchDirectories,
                                              double timeoutSeconds) {
    const auto executable = app.cliExecutableURL(extraSearchDirectories);
    if (!executable) {
        const std::string name(app.rawValue());
        return readyFuture(ZelkSuiteCommandResult{
            false, 127, "", name + " CLI binary not found.", ZelkSuiteCommandTransport::makeUnavailable(),
            zelkText(name + " CLI is not installed.", name + " CLI aracı kurulu değil.",
                     ZelkLanguage::current())});
    }
    return runTool(*executable, arguments, timeoutSeconds);
}

std::future<ZelkSuiteCommandResult> runTool(const std::filesystem::path& executable,
                                            const std::vector<std::string>& arguments,
                                            double timeoutSeconds) {
    return bridgeTasks().spawn([executable, arguments, timeoutSeconds](const platform::CancellationToken& task) {
        return runToolNow(executable, arguments, timeoutSeconds, task);
    });
}

std::string extractSummary(std::string_view stdout, std::string_view stderr, std::string_view binaryName,
                           std::int32_t exitCode) {
    if (auto fromJson = summaryFromJson(stdout, binaryName)) {
        return shownSummary(*fromJson);
    }
    const std::string_view source = (exitCode != 0 && !stderr.empty()) ? stderr : stdout;
    if (auto line = firstTextLine(source)) {
        return shownSummary(*line);
    }
    if (exitCode != 0) {
        return fmt::format("{} exited with code {}.", binaryName, exitCode);
    }
    return std::string(binaryName) + " completed.";
}

} // namespace zelk::ZelkSuiteCLIBridge
