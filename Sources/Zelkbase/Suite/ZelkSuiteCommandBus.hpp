#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZelkPlatform/Base/Date.hpp"
#include "ZelkPlatform/Bus/DistributedNotificationCenter.hpp"
#include "Zelkbase/Suite/ZelkSuiteApp.hpp"
#include "Zelkbase/Suite/ZelkSuiteCommandEnvelope.hpp"
#include "Zelkbase/Suite/ZelkSuiteCommandKind.hpp"
#include "Zelkbase/Suite/ZelkSuiteCommandResult.hpp"

namespace zelk {

// One command for the dispatcher, built with designated initializers so that every flag is
// named at the call site: {.kind = …, .from = …, .to = …, .launchIfNeeded = true}.
struct ZelkSuiteCommandRequest {
    ZelkSuiteCommandKind kind;
    ZelkSuiteApp from;
    ZelkSuiteApp to;
    // Present and below 2 makes the command fail as an invalid process.
    std::optional<std::int32_t> targetPID = std::nullopt;
    std::optional<std::string> targetName = std::nullopt;
    std::optional<std::string> payload = std::nullopt;
    // Start an installed sibling that is not running.
    bool launchIfNeeded = false;
    // Front the sibling for kinds that open a window; overlay kinds never are.
    bool bringToFront = false;
    // Searched before the standard places for the sibling's tool (`execute` only).
    std::vector<std::string> extraCLISearchDirectories = {};
    // The time limit of a tool run (`execute` only).
    double timeoutSeconds = 45;
};

// Hands suite commands to sibling apps: through the sibling's own tool for headless features,
// otherwise through a command file (one slot per target app, in SuiteTelemetry/Commands) that a
// distributed notification announces, launching an installed sibling that is not running when
// asked. Dispatch never throws; every outcome is a result.
class ZelkSuiteCommandBus {
  public:
    using Token = platform::DistributedNotificationCenter::Token;

    static constexpr double listenerMaxAgeSeconds = 25;
    static constexpr double sendTimeoutSeconds = 45;
    static constexpr std::chrono::milliseconds initialDrainDelay{350};

    // Command files go to `baseDirectory`/Commands, or to Halvero/SuiteTelemetry/Commands under
    // the application-support folder. No folder is created here.
    explicit ZelkSuiteCommandBus(std::optional<std::filesystem::path> baseDirectory = std::nullopt);
    ~ZelkSuiteCommandBus();
    ZelkSuiteCommandBus(const ZelkSuiteCommandBus&) = delete;
    ZelkSuiteCommandBus& operator=(const ZelkSuiteCommandBus&) = delete;

    static ZelkSuiteCommandBus& shared();

    const std::filesystem::path& commandsDirectory() const;
    // "zelkvito-cmd.json" in the commands folder.
    std::filesystem::path commandFile(ZelkSuiteApp target) const;

    // Writes the target's command file atomically (replacing an unread one); false on any failure.
    bool enqueue(const ZelkSuiteCommandEnvelope& envelope) const;
    // "com.halvero.suite.command.zelkvito".
    static std::string notificationName(ZelkSuiteApp app);

    // Reads and deletes the app's command file, then accepts it only when it decodes, is addressed
    // to `app` and its timestamp lies at most `maxAgeSeconds` from `now` in either direction.
    std::optional<ZelkSuiteCommandEnvelope> consumePendingCommand(ZelkSuiteApp app, Date now,
                                                                  double maxAgeSeconds) const;
    // The same without deleting.
    std::optional<ZelkSuiteCommandEnvelope> peekPendingCommand(ZelkSuiteApp app, Date now,
                                                               double maxAgeSeconds) const;

    // Consumes the app's command file on each command notification and once, 0.35 s after the
    // start, for a file written before the listener ran. The handler runs through the main
    // executor. Remove the token from the shared distributed center to stop.
    Token startListening(ZelkSuiteApp app, std::function<void(const ZelkSuiteCommandEnvelope&)> handler);
    Token observeDataChanged(ZelkSuiteApp app, std::function<void()> handler);

    // The dispatcher. The decision runs on the calling thread; only a tool run goes to a thread of
    // its own, whose result the future carries.
    std::future<ZelkSuiteCommandResult> execute(const ZelkSuiteCommandRequest& request);

    // True when the command was handed over, the sibling opened or a tool run started in the
    // background (45 s, its result dropped). A tool is looked for in the standard places only:
    // the request's extra folders and time limit belong to `execute`.
    bool send(const ZelkSuiteCommandRequest& request);

  private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace zelk
