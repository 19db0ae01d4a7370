#pragma once

#include <cstdint>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ZelkPlatform/Base/TaskGroup.hpp"
#include "Zelkbase/Suite/ZelkSuiteApp.hpp"
#include "Zelkbase/Suite/ZelkSuiteCLIInvocation.hpp"
#include "Zelkbase/Suite/ZelkSuiteCommandEnvelope.hpp"
#include "Zelkbase/Suite/ZelkSuiteCommandResult.hpp"

namespace zelk {

// Runs a sibling's own command-line tool for a headless command and condenses its output into a
// one-line summary.
namespace ZelkSuiteCLIBridge {

// The tool's argument vector for an envelope; nullopt when the kind has no command-line form or a
// required value is missing. Pure.
std::optional<ZelkSuiteCLIInvocation> invocation(const ZelkSuiteCommandEnvelope& envelope);

// nullopt when there is no invocation or no tool; otherwise the result of running the tool under
// the time limit (at least one second). The run happens on a thread of the bridge's own group,
// or of `tasks`, whose cancellation stops the tool.
std::future<std::optional<ZelkSuiteCommandResult>>
runCLI(const ZelkSuiteCommandEnvelope& envelope, const std::vector<std::string>& extraSearchDirectories,
       double timeoutSeconds);
std::future<std::optional<ZelkSuiteCommandResult>>
runCLI(const ZelkSuiteCommandEnvelope& envelope, const std::vector<std::string>& extraSearchDirectories,
       double timeoutSeconds, platform::TaskGroup& tasks);

// Runs an app's tool with the caller's arguments; always gives a result (127 without a tool).
std::future<ZelkSuiteCommandResult> runRawCLI(ZelkSuiteApp app, const std::vector<std::string>& arguments,
                                              const std::vector<std::string>& extraSearchDirectories,
                                              double timeoutSeconds);

// Runs a found tool under the time limit on a thread of the bridge's group; exit code -1 when it cannot
// start or is stopped by the limit.
std::future<ZelkSuiteCommandResult> runTool(const std::filesystem::path& executable,
                                            const std::vector<std::string>& arguments, double timeoutSeconds);

// The summary of a tool's (trimmed) output: one line of at most 300 characters. Pure; the same in
// every language.
std::string extractSummary(std::string_view stdout, std::string_view stderr, std::string_view binaryName,
                           std::int32_t exitCode);

// "com.halvero.suite.datachanged.zelkvito".
std::string dataChangedNotificationName(ZelkSuiteApp app);
void postDataChanged(ZelkSuiteApp app);

} // namespace ZelkSuiteCLIBridge

} // namespace zelk
