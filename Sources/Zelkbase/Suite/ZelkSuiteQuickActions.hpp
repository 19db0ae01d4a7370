#pragma once

#include <atomic>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ZelkPlatform/Base/TaskGroup.hpp"
#include "Zelkbase/Localization/ZelkLanguage.hpp"
#include "Zelkbase/Suite/ZelkSuiteApp.hpp"
#include "Zelkbase/Suite/ZelkSuiteCommandBus.hpp"
#include "Zelkbase/Suite/ZelkSuiteCommandKind.hpp"
#include "Zelkbase/Suite/ZelkSuiteCommandResult.hpp"

namespace zelk {

// One chip of the suite quick actions strip: what it shows and how its command travels.
struct ZelkSuiteQuickAction {
    enum class Delivery {
        awaited,      // through the command bus, waiting for the sibling's result
        openingDrop,  // a command file for the sibling, which is then brought to the front
        togglingDrop, // a command file for an overlay, without fronting the sibling
    };
    enum class Tint { violet, rose, cyan, warning, danger };

    int number = 0; // 1 to 9, the chip's place in the full strip
    ZelkSuiteApp target;
    ZelkSuiteCommandKind kind;
    Delivery delivery = Delivery::awaited;
    std::string title;
    std::string symbol;
    Tint tint = Tint::violet;
    bool emphasized = false;
    std::string helpText;
    std::string successMessage;
};

// What the host passes in; only these two counts of its summaries are read.
struct ZelkSuiteQuickActionsInput {
    ZelkSuiteApp currentApp;
    std::optional<std::int64_t> frozenAppCount;   // of the memory summary
    std::optional<std::int64_t> problematicCount; // of the process app's live status
    ZelkLanguage language = ZelkLanguage::en;
    bool compact = false;
};

// Whether a sibling shows its group: its tool is found or it is installed. Asked afresh per build.
using ZelkSuiteSiblingPresence = std::function<bool(ZelkSuiteApp)>;
bool zelkSuiteSiblingIsPresent(ZelkSuiteApp app);

// The chips, in order: memory app, process app, telemetry app; never the embedding app's own
// group; the compact strip leaves out the full-only chips. Empty when no sibling is present.
std::vector<ZelkSuiteQuickAction> zelkSuiteQuickActions(const ZelkSuiteQuickActionsInput& input,
                                                        const ZelkSuiteSiblingPresence& isPresent =
                                                            zelkSuiteSiblingIsPresent);

// The message of an awaited command's result: the bus's summary, else the chip's success text or
// the target's "CLI is unavailable" text.
std::string zelkSuiteAwaitedFeedback(const ZelkSuiteCommandResult& result, const ZelkSuiteQuickAction& action,
                                     ZelkLanguage language);

// What a direct drop touches of the machine, so tests can stand in for a sibling's presence and
// for its start. The defaults are the sibling app's own answers and the process's bus.
struct ZelkSuiteDropEnvironment {
    std::function<bool(ZelkSuiteApp)> isRunning = [](ZelkSuiteApp app) { return app.isRunning(); };
    std::function<bool(ZelkSuiteApp)> isInstalled = [](ZelkSuiteApp app) { return app.isInstalled(); };
    // Brings a running sibling to the front (opening chips only); its result is not used.
    std::function<void(ZelkSuiteApp)> bringToFront = [](ZelkSuiteApp app) { (void)app.launch(); };
    // Starts an installed sibling that is not running, without waiting for it; an opening chip
    // starts it in front, a toggling one in the background.
    std::function<std::expected<void, ZelkSuiteAppError>(ZelkSuiteApp, ZelkSuiteApp::Activation)> open =
        [](ZelkSuiteApp app, ZelkSuiteApp::Activation activation) { return app.openInstalled(activation); };
    std::function<void(const std::string& name)> post = [](const std::string& name) {
        platform::DistributedNotificationCenter::shared()->post(name);
    };
};

struct ZelkSuiteDropOutcome {
    bool delivered = false;
    // The success message, or the failure as it happened (not installed, the folder, the
    // encoding, the file, the start of the sibling).
    std::string message;
};

// Writes the chip's command file for its sibling (replacing one still waiting), then pokes the
// running sibling or starts the installed one.
ZelkSuiteDropOutcome zelkSuiteDropCommand(const ZelkSuiteQuickAction& action, ZelkSuiteApp currentApp,
                                          const ZelkSuiteCommandBus& bus, ZelkLanguage language,
                                          const ZelkSuiteDropEnvironment& environment = {});

// Runs the awaited chips' commands on threads it owns. A result is handed to its callback on the
// runner's thread; the owner hands it on to its interface. Destroying the runner stops waiting at
// once and drops the callbacks still due (the command itself goes on in the bus).
class ZelkSuiteQuickActionRunner {
  public:
    using Completion = std::function<void(const ZelkSuiteCommandResult&)>;

    explicit ZelkSuiteQuickActionRunner(ZelkSuiteCommandBus& bus = ZelkSuiteCommandBus::shared());
    ~ZelkSuiteQuickActionRunner();
    ZelkSuiteQuickActionRunner(const ZelkSuiteQuickActionRunner&) = delete;
    ZelkSuiteQuickActionRunner& operator=(const ZelkSuiteQuickActionRunner&) = delete;

    static constexpr double timeoutSeconds = 45;

    void run(const ZelkSuiteQuickAction& action, ZelkSuiteApp currentApp, Completion done);
    // No wait is under way (every one that started has ended).
    bool idle() const;

  private:
    ZelkSuiteCommandBus& bus_;
    std::atomic<int> pending_{0};
    platform::TaskGroup tasks_;
};

} // namespace zelk
