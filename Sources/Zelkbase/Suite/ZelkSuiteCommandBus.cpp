#include "Zelkbase/Suite/ZelkSuiteCommandBus.hpp"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <string>
#include <unistd.h>

#include "ZelkPlatform/Base/MainExecutor.hpp"
#include "ZelkPlatform/Files/FileIO.hpp"
#include "ZelkPlatform/Files/Folders.hpp"
#include "ZelkPlatform/Base/TaskGroup.hpp"
#include "ZelkPlatform/Formats/JsonDocument.hpp"
#include "Zelkbase/Localization/ZelkText.hpp"
#include "Zelkbase/Suite/ZelkSuiteCLIBridge.hpp"

namespace zelk {

namespace fs = std::filesystem;
using platform::readyFuture;
using Result = ZelkSuiteCommandResult;
using Transport = ZelkSuiteCommandTransport;

struct ZelkSuiteCommandBus::State {
    fs::path commandsDirectory;

    fs::path commandFile(ZelkSuiteApp target) const {
        return commandsDirectory / (target.lowercasedName() + "-cmd.json");
    }

    std::optional<ZelkSuiteCommandEnvelope> read(ZelkSuiteApp app, Date now, double maxAgeSeconds,
                                                 bool consume) const;
    bool enqueue(const ZelkSuiteCommandEnvelope& envelope) const;
    // Writes the command file and, when that worked, announces it.
    bool handOver(const ZelkSuiteCommandEnvelope& envelope) const;
    ZelkSuiteCommandResult handOverHeadless(const ZelkSuiteCommandEnvelope& envelope) const;
    ZelkSuiteCommandResult deliverInteractive(const ZelkSuiteCommandEnvelope& envelope,
                                              const ZelkSuiteCommandRequest& request) const;

    // The bus's background work (tool runs, the first drain of a listener). Last, so that it is
    // cancelled and joined before the members that work uses go away.
    platform::TaskGroup tasks;
};

namespace {

// An envelope is a few hundred bytes; a FIFO or device in a command file's place is unreadable.
constexpr std::size_t maxCommandFileBytes = std::size_t{1} << 20;

std::string text(const std::string& en, const std::string& tr) {
    return zelkText(en, tr, ZelkLanguage::current());
}

Result invalidProcessResult() {
    return Result{false,
                  2,
                  "",
                  "Invalid target PID.",
                  Transport::makeUnavailable(),
                  text("Invalid target process ID.", "Geçersiz hedef süreç kimliği.")};
}

Result silentDeliveryResult(const ZelkSuiteCommandEnvelope& envelope) {
    const std::string app(envelope.targetApp.rawValue());
    const std::string kind(envelope.kind.rawValue());
    return Result{true,
                  0,
                  "",
                  "",
                  Transport::makeLiveDaemonSilentIPC(),
                  text("Sent " + kind + " silently to running " + app + ".",
                       app + " arka plan işlemine sessizce iletildi.")};
}

Result handOverFailedResult(const ZelkSuiteCommandEnvelope& envelope) {
    const std::string app(envelope.targetApp.rawValue());
    return Result{false,
                  1,
                  "",
                  "Failed to enqueue silent IPC command.",
                  Transport::makeLiveDaemonSilentIPC(),
                  text("Failed to send command to " + app + ".", app + " uygulamasına komut gönderilemedi.")};
}

Result noToolResult(const ZelkSuiteCommandEnvelope& envelope) {
    const std::string app(envelope.targetApp.rawValue());
    return Result{false,
                  127,
                  "",
                  app + " CLI is unavailable and " + app + " is not running.",
                  Transport::makeUnavailable(),
                  text(app + " CLI not found and app is not running in background.",
                       app + " CLI bulunamadı ve arka planda çalışmıyor.")};
}

Result dispatchedResult(const ZelkSuiteCommandEnvelope& envelope, Transport transport) {
    const std::string app(envelope.targetApp.rawValue());
    const std::string kind(envelope.kind.rawValue());
    return Result{true,
                  0,
                  "",
                  "",
                  std::move(transport),
                  text("Dispatched " + kind + " to " + app + ".", app + " uygulamasına iletildi.")};
}

Result notDeliveredResult(const ZelkSuiteCommandEnvelope& envelope) {
    const std::string app(envelope.targetApp.rawValue());
    return Result{false,
                  1,
                  "",
                  app + " is not installed or unavailable.",
                  Transport::makeUnavailable(),
                  text(app + " is not installed.", app + " kurulu değil.")};
}

Result launchFailedResult(const ZelkSuiteCommandEnvelope& envelope, const std::string& reason) {
    const std::string app(envelope.targetApp.rawValue());
    return Result{false,
                  1,
                  "",
                  "Failed to launch " + app + ": " + reason + ".",
                  Transport::makeUnavailable(),
                  text("Could not open " + app + ".", app + " açılamadı.")};
}

ZelkSuiteCommandEnvelope makeEnvelope(const ZelkSuiteCommandRequest& request) {
    // Without a secure random source the nil identifier still names a valid command; receivers
    // key nothing on it.
    return ZelkSuiteCommandEnvelope{crypto::Uuid::random().value_or(crypto::Uuid{}),
                                    std::chrono::system_clock::now(),
                                    request.from,
                                    request.to,
                                    request.kind,
                                    request.targetPID,
                                    request.targetName,
                                    request.payload};
}

bool isInvalidProcess(std::optional<std::int32_t> targetPID) {
    return targetPID && *targetPID < 2;
}

// Overlay kinds never front the sibling; window kinds do when the caller asks.
bool activationFlag(ZelkSuiteCommandKind kind, bool bringToFront) {
    return bringToFront && kind.executionStyle() == ZelkSuiteCommandExecutionStyle::openUI;
}

void postCommandNotification(ZelkSuiteApp target) {
    platform::DistributedNotificationCenter::shared()->post(ZelkSuiteCommandBus::notificationName(target));
}

// The command file moved to a name of this consumer's own before it is read: of two consumers
// only one can move it, and a command that the sender writes meanwhile stays under the slot's
// name for the next drain instead of being deleted unread. The moved file is deleted whatever
// its content: a rejected command must not come back.
std::optional<std::string> takeCommandFile(const fs::path& file) {
    static std::atomic<std::uint64_t> claims{0};
    const fs::path claimed =
        file.parent_path() / ("." + file.filename().string() + ".claimed-" + std::to_string(::getpid()) +
                              "-" + std::to_string(++claims));
    std::error_code ec;
    fs::rename(file, claimed, ec);
    if (ec) {
        return std::nullopt;
    }
    auto bytes = platform::readRegularFile(claimed, maxCommandFileBytes);
    fs::remove(claimed, ec);
    if (!bytes) {
        return std::nullopt;
    }
    return std::move(*bytes);
}

} // namespace

std::optional<ZelkSuiteCommandEnvelope>
ZelkSuiteCommandBus::State::read(ZelkSuiteApp app, Date now, double maxAgeSeconds, bool consume) const {
    const fs::path file = commandFile(app);
    std::optional<std::string> bytes;
    if (consume) {
        bytes = takeCommandFile(file);
    } else if (auto peeked = platform::readRegularFile(file, maxCommandFileBytes)) {
        bytes = std::move(*peeked);
    }
    if (!bytes) {
        return std::nullopt;
    }
    const auto envelope = json::decodeDocument<ZelkSuiteCommandEnvelope>(*bytes);
    if (!envelope || envelope->targetApp != app) {
        return std::nullopt;
    }
    const double age = std::fabs(secondsBetween(envelope->timestamp, now));
    if (!(age <= maxAgeSeconds)) {
        return std::nullopt;
    }
    return envelope;
}

bool ZelkSuiteCommandBus::State::enqueue(const ZelkSuiteCommandEnvelope& envelope) const {
    if (!platform::ensureDirectory(commandsDirectory)) {
        return false;
    }
    std::string bytes;
    try {
        bytes = json::write(envelope.toJson(), json::Style::compactOrdered);
    } catch (const json::EncodeError&) {
        return false;
    }
    return platform::writeFileAtomically(commandFile(envelope.targetApp), bytes).has_value();
}

ZelkSuiteCommandBus::ZelkSuiteCommandBus(std::optional<fs::path> baseDirectory)
    : state_(std::make_shared<State>()) {
    state_->commandsDirectory = baseDirectory ? *baseDirectory / "Commands"
                                              : platform::familyDirectory() / "SuiteTelemetry" / "Commands";
}

// A listener's drain may still hold the state when the bus goes; its work is stopped here so that
// the state, whoever releases it last, never has a task left to join.
ZelkSuiteCommandBus::~ZelkSuiteCommandBus() {
    state_->tasks.stop();
}

ZelkSuiteCommandBus& ZelkSuiteCommandBus::shared() {
    static ZelkSuiteCommandBus bus;
    return bus;
}

const fs::path& ZelkSuiteCommandBus::commandsDirectory() const {
    return state_->commandsDirectory;
}

fs::path ZelkSuiteCommandBus::commandFile(ZelkSuiteApp target) const {
    return state_->commandFile(target);
}

bool ZelkSuiteCommandBus::enqueue(const ZelkSuiteCommandEnvelope& envelope) const {
    return state_->enqueue(envelope);
}

std::string ZelkSuiteCommandBus::notificationName(ZelkSuiteApp app) {
    return "com.halvero.suite.command." + app.lowercasedName();
}

std::optional<ZelkSuiteCommandEnvelope>
ZelkSuiteCommandBus::consumePendingCommand(ZelkSuiteApp app, Date now, double maxAgeSeconds) const {
    return state_->read(app, now, maxAgeSeconds, true);
}

std::optional<ZelkSuiteCommandEnvelope> ZelkSuiteCommandBus::peekPendingCommand(ZelkSuiteApp app, Date now,
                                                                                double maxAgeSeconds) const {
    return state_->read(app, now, maxAgeSeconds, false);
}

ZelkSuiteCommandBus::Token
ZelkSuiteCommandBus::startListening(ZelkSuiteApp app,
                                    std::function<void(const ZelkSuiteCommandEnvelope&)> handler) {
    const std::weak_ptr<State> weak = state_;
    const auto shared =
        std::make_shared<std::function<void(const ZelkSuiteCommandEnvelope&)>>(std::move(handler));
    const auto drain = [weak, app, shared] {
        const auto state = weak.lock();
        if (!state) {
            return;
        }
        if (const auto envelope =
                state->read(app, std::chrono::system_clock::now(), listenerMaxAgeSeconds, true)) {
            (*shared)(*envelope);
        }
    };
    const Token token = platform::DistributedNotificationCenter::shared()->addObserver(
        notificationName(app),
        [drain](const platform::DistributedNotification&) { platform::mainExecutor().post(drain); });
    // Picks up a command written before this listener ran: the sender writes it, then launches us.
    state_->tasks.spawn([drain](const platform::CancellationToken& task) {
        if (!task.waitFor(initialDrainDelay)) {
            platform::mainExecutor().post(drain);
        }
    });
    return token;
}

ZelkSuiteCommandBus::Token ZelkSuiteCommandBus::observeDataChanged(ZelkSuiteApp app,
                                                                   std::function<void()> handler) {
    const auto shared = std::make_shared<std::function<void()>>(std::move(handler));
    return platform::DistributedNotificationCenter::shared()->addObserver(
        ZelkSuiteCLIBridge::dataChangedNotificationName(app),
        [shared](const platform::DistributedNotification&) {
            platform::mainExecutor().post([shared] { (*shared)(); });
        });
}

bool ZelkSuiteCommandBus::State::handOver(const ZelkSuiteCommandEnvelope& envelope) const {
    if (!enqueue(envelope)) {
        return false;
    }
    postCommandNotification(envelope.targetApp);
    return true;
}

Result ZelkSuiteCommandBus::State::handOverHeadless(const ZelkSuiteCommandEnvelope& envelope) const {
    if (!envelope.targetApp.isRunning()) {
        return noToolResult(envelope);
    }
    return handOver(envelope) ? silentDeliveryResult(envelope) : handOverFailedResult(envelope);
}

Result ZelkSuiteCommandBus::State::deliverInteractive(const ZelkSuiteCommandEnvelope& envelope,
                                                      const ZelkSuiteCommandRequest& request) const {
    const ZelkSuiteApp target = envelope.targetApp;
    if (target.isRunning()) {
        if (!handOver(envelope)) {
            return notDeliveredResult(envelope);
        }
        if (activationFlag(envelope.kind, request.bringToFront)) {
            // The command is delivered already; a sibling that does not come forward fails nothing.
            static_cast<void>(target.launch());
        }
        return dispatchedResult(envelope, Transport::makeLiveDaemonSilentIPC());
    }
    if (!request.launchIfNeeded || !target.isInstalled()) {
        return notDeliveredResult(envelope);
    }
    // No notification: the sibling reads the file when its listener starts.
    if (!enqueue(envelope) || !target.installedURL()) {
        return notDeliveredResult(envelope);
    }
    if (const auto opened = target.openInstalled(); !opened) {
        return launchFailedResult(envelope, opened.error().what());
    }
    return dispatchedResult(envelope, Transport::makeGuiLaunch());
}

std::future<Result> ZelkSuiteCommandBus::execute(const ZelkSuiteCommandRequest& request) {
    if (isInvalidProcess(request.targetPID)) {
        return readyFuture(invalidProcessResult());
    }
    const auto envelope = makeEnvelope(request);
    if (!request.kind.isHeadlessFeature()) {
        return readyFuture(state_->deliverInteractive(envelope, request));
    }
    auto tool = ZelkSuiteCLIBridge::runCLI(envelope, request.extraCLISearchDirectories, request.timeoutSeconds,
                                           state_->tasks);
    if (tool.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        if (auto result = tool.get()) {
            return readyFuture(std::move(*result));
        }
        return readyFuture(state_->handOverHeadless(envelope));
    }
    // A tool is running; should it vanish before it started, the hand-over still follows.
    // The group belongs to the state, so the task holds it by plain pointer: a shared owner in the
    // task could make the task's own thread destroy the group that joins it.
    State* const state = state_.get();
    return state_->tasks.spawn([tool = std::move(tool), state, envelope]() mutable {
        if (auto result = tool.get()) {
            return std::move(*result);
        }
        return state->handOverHeadless(envelope);
    });
}

bool ZelkSuiteCommandBus::send(const ZelkSuiteCommandRequest& request) {
    if (isInvalidProcess(request.targetPID)) {
        return false;
    }
    const auto envelope = makeEnvelope(request);
    if (!request.kind.isHeadlessFeature()) {
        return state_->deliverInteractive(envelope, request).succeeded;
    }
    if (ZelkSuiteCLIBridge::invocation(envelope) && request.to.cliExecutableURL({})) {
        // Nobody awaits this run; its result is dropped when the tool ends or its time is up.
        ZelkSuiteCLIBridge::runCLI(envelope, {}, sendTimeoutSeconds, state_->tasks);
        return true;
    }
    return request.to.isRunning() && state_->handOver(envelope);
}

} // namespace zelk
