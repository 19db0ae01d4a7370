// Running things: palette rows, applications, system and suite commands, the toast and recency.
#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "ZelkPlatform/Base/MainExecutor.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "ZelkoraApp/ViewModels/LaunchController.hpp"
#include "ZelkoraApp/ViewModels/LaunchVariants.hpp"
#include "ZelkoraCore/Models/WebSearchShortcut.hpp"
#include "ZelkoraCore/SystemCommands/SystemCommandService.hpp"

namespace zelkora {
namespace {

constexpr double headlessSuiteTimeoutSeconds = 45;

std::string transportText(const zelk::ZelkSuiteCommandTransport& transport) {
    switch (transport.kind) {
    case zelk::ZelkSuiteCommandTransport::cli:
        return "cli(" + transport.binaryName + ")";
    case zelk::ZelkSuiteCommandTransport::liveDaemonSilentIPC:
        return "liveDaemonSilentIPC";
    case zelk::ZelkSuiteCommandTransport::guiLaunch:
        return "guiLaunch";
    case zelk::ZelkSuiteCommandTransport::unavailable:
        return "unavailable";
    }
    return "unavailable";
}

// Waits for a future on a task thread, giving up when the task is cancelled.
template <typename T>
std::optional<T> awaitCancellable(std::future<T>& future, const zelk::platform::CancellationToken& token) {
    while (future.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        if (token.isCancelled()) {
            return std::nullopt;
        }
    }
    return future.get();
}

} // namespace

// What a web shortcut may not open, as the scheme it was refused for: a script, inline data or a
// local file would run or show something other than a page the user asked for. Empty when the
// address may be opened; "invalid" when it is no URL at all (or an http address without a host).
std::string refusedWebScheme(std::string_view address);

std::string refusedWebScheme(std::string_view address) {
    if (!isAbsoluteURL(address)) {
        return "invalid";
    }
    const std::string scheme = zelk::unicode::lowercased(address.substr(0, address.find(':')));
    for (std::string_view refused : {"javascript", "data", "file"}) {
        if (scheme == refused) {
            return scheme;
        }
    }
    if (scheme == "http" || scheme == "https") {
        const std::string_view rest = address.substr(scheme.size() + 1);
        if (!rest.starts_with("//")) {
            return "invalid";
        }
        const std::string_view authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
        if (authority.empty()) {
            return "invalid";
        }
    }
    return {};
}

void LaunchController::showToast(const std::string& message, bool isError) {
    toastTimer_.stop();
    setToast(message, isError);
    toastTimer_.start(env_.timings.toast);
}

void LaunchController::setToast(std::optional<std::string> message, bool isError) {
    if (message != toastMessage_) {
        toastMessage_ = std::move(message);
        Q_EMIT toastMessageChanged();
    }
    if (isError != toastIsError_) {
        toastIsError_ = isError;
        Q_EMIT toastIsErrorChanged();
    }
}

bool LaunchController::recordFrecency(const std::string& key) {
    const zelk::Date now = std::chrono::system_clock::now();
    // In place: a copy of a table of tens of thousands of records would cost the main thread
    // more than the save it asks for.
    FrecencyRecord& record = frecency_.try_emplace(key, FrecencyRecord{0, now}).first->second;
    // The count only grows; a corrupt file's huge count saturates instead of wrapping.
    if (record.count < std::numeric_limits<std::int64_t>::max()) {
        ++record.count;
    }
    record.lastUsedAt = now;
    Q_EMIT frecencyChanged();
    return persistState();
}

void LaunchController::setFrecency(FrecencyMap table) {
    if (table != frecency_) {
        frecency_ = std::move(table);
        Q_EMIT frecencyChanged();
    }
}

bool LaunchController::putOnClipboard(const std::string& textToCopy) {
    if (env_.pasteboard) {
        env_.pasteboard->clearContents();
        if (env_.pasteboard->setString(textToCopy)) {
            return true;
        }
    }
    logger_.warn("The clipboard could not be written", "lifecycle");
    showToast(text("Could not use the clipboard", "Pano kullanılamadı"), true);
    return false;
}

bool LaunchController::templateQuotesClipboard(std::string_view templateText) {
    return templateText.find("{{clipboard}}") != std::string_view::npos;
}

void LaunchController::withClipboardText(bool needed,
                                         std::function<void(LaunchController&, const std::string&)> finish) {
    if (!needed || !clipboardReads_) {
        finish(*this, std::string());
        return;
    }
    // The answer comes back through the main loop; the weak handle is taken here, on the main
    // thread, because the destructor drops the strong one there.
    clipboardReads_->submit([weak = std::weak_ptr<Alive>(alive_), this,
                             finish = std::move(finish)](zelk::platform::Pasteboard& pasteboard) mutable {
        std::string text = pasteboard.string().value_or(std::string());
        zelk::platform::mainExecutor().post(
            [weak = std::move(weak), this, finish = std::move(finish), text = std::move(text)] {
                if (weak.lock()) {
                    finish(*this, text);
                }
            });
    });
}

void LaunchController::executeResult(const LaunchResultItem& item) {
    const auto& action = item.action;
    if (const auto* copy = action.as<LaunchResultAction::CopyCalculation>()) {
        if (!putOnClipboard(copy->rawValue)) {
            return;
        }
        hidePaletteSteps();
        showToast(text("Copied: ", "Kopyalandı: ") + copy->formatted, false);
    } else if (const auto* launch = action.as<LaunchResultAction::LaunchApplication>()) {
        const bool saved =
            recordFrecency("app:" + (launch->bundleID.empty() ? launch->path : launch->bundleID));
        hidePaletteSteps();
        const auto started = env_.launchApplication(launch->path);
        if (!started) {
            logger_.warn(started.error().what(), "lifecycle");
            showToast(config_.language == zelk::ZelkLanguage::tr ? item.title + " başlatılamadı"
                                                                 : text("Could not launch ", "") + item.title,
                      true);
            return;
        }
        if (saved) {
            showToast(config_.language == zelk::ZelkLanguage::tr ? item.title + " başlatıldı"
                                                                 : text("Launched ", "") + item.title,
                      false);
        }
        refreshRunningAppsSoon();
    } else if (const auto* expand = action.as<LaunchResultAction::ExpandSnippet>()) {
        const TextExpansionSnippet* found = findSnippet(expand->snippetID);
        if (found == nullptr) {
            return;
        }
        const TextExpansionSnippet snippet = *found;
        copyExpansionOf(snippet, [trigger = snippet.trigger](LaunchController& self) {
            self.hidePaletteSteps();
            self.showToast(self.text("Copied expanded snippet (", "Genişletilmiş kısaltma kopyalandı (") +
                               trigger + ")",
                           false);
        });
    } else if (const auto* command = action.as<LaunchResultAction::ExecuteSystemCommand>()) {
        const auto kind = SystemCommandKind::fromRawValue(command->commandID);
        if (!kind) {
            return;
        }
        hidePaletteSteps();
        triggerSystemCommand(*kind);
    } else if (const auto* suite = action.as<LaunchResultAction::ExecuteSuiteBusCommand>()) {
        hidePaletteSteps();
        executeSuiteBusCommand(LaunchVariants::qtText(suite->targetAppRaw),
                               LaunchVariants::qtText(suite->commandKindRaw),
                               LaunchVariants::qtText(item.title), suite->bringToFront);
    } else if (const auto* web = action.as<LaunchResultAction::OpenWebSearch>()) {
        bool saved = true;
        if (const WebSearchShortcut* shortcut = findWebSearch(web->shortcutID)) {
            saved = recordFrecency(shortcut->frecencyKey());
        }
        hidePaletteSteps();
        if (!openWebAddress(web->resolvedURL)) {
            return;
        }
        const std::string label =
            web->query.empty() ? item.title : item.badge.value_or("Web") + ": " + web->query;
        if (saved) {
            showToast(config_.language == zelk::ZelkLanguage::tr ? label + " açıldı"
                                                                 : text("Opened ", "") + label,
                      false);
        }
    }
}

bool LaunchController::openWebAddress(const std::string& address) {
    if (const std::string refused = refusedWebScheme(address); refused == "invalid") {
        logger_.warn("Refused to open a web shortcut address that is not a valid URL", "lifecycle");
        showToast(text("Invalid URL template", "Geçersiz URL şablonu"), true);
        return false;
    } else if (!refused.empty()) {
        logger_.warn(fmt::format("Refused to open a web shortcut address of the {}: scheme", refused), "lifecycle");
        showToast(config_.language == zelk::ZelkLanguage::tr
                      ? "Web kısayolları " + refused + ": adreslerini açmaz"
                      : "Web shortcuts do not open " + refused + ": addresses",
                  true);
        return false;
    }
    const auto opened = env_.systemTools->open(address, SystemCommandService::toolTimeLimit);
    if (!opened) {
        logger_.warn(fmt::format("Could not open a web address: {}", opened.error().description()),
                     "lifecycle");
        showToast(text("Could not open the browser", "Tarayıcı açılamadı"), true);
        return false;
    }
    return true;
}

void LaunchController::launchApp(const IndexedApplication& app) {
    const bool saved = recordFrecency(app.frecencyKey());
    const auto started = env_.launchApplication(app.path);
    if (!started) {
        logger_.warn(started.error().what(), "lifecycle");
        showToast(config_.language == zelk::ZelkLanguage::tr ? app.name + " başlatılamadı"
                                                             : text("Could not launch ", "") + app.name,
                  true);
        return;
    }
    if (saved) {
        showToast(config_.language == zelk::ZelkLanguage::tr ? app.name + " başlatıldı"
                                                             : text("Launched ", "") + app.name,
                  false);
    }
    refreshRunningAppsSoon();
}

void LaunchController::launchAppAtPath(const QString& path) {
    const std::string wanted = LaunchVariants::stdText(path);
    const auto it = std::find_if(applications_->list.begin(), applications_->list.end(),
                                 [&](const IndexedApplication& app) { return app.path == wanted; });
    if (it != applications_->list.end()) {
        const IndexedApplication app = *it;
        launchApp(app);
    }
}

void LaunchController::triggerSystemCommand(SystemCommandKind kind) {
    if (kind.requiresConfirmation()) {
        setPendingConfirmationCommand(kind);
        env_.bringStudioWindowToFront();
        return;
    }
    executeSystemCommandNow(kind);
}

void LaunchController::triggerSystemCommand(const QString& rawValue) {
    if (const auto kind = SystemCommandKind::fromRawValue(LaunchVariants::stdText(rawValue))) {
        triggerSystemCommand(*kind);
    }
}

void LaunchController::executeSystemCommandNow(const QString& rawValue) {
    if (const auto kind = SystemCommandKind::fromRawValue(LaunchVariants::stdText(rawValue))) {
        executeSystemCommandNow(*kind);
    }
}

void LaunchController::executeSystemCommandNow(SystemCommandKind kind) {
    (void)recordFrecency(kind.frecencyKey());
    const zelk::ZelkLanguage language = config_.language;
    zelk::platform::SystemTools& tools = *env_.systemTools;
    if (SystemCommandService::needsMainThread(kind)) {
        // This is the main thread already.
        const SystemCommandOutcome outcome = SystemCommandService::execute(kind, language, tools);
        showToast(outcome.message, !outcome.success);
        return;
    }
    try {
        // The command runs on a task of its own, which then hands its outcome to the main thread.
        (void)tasks_.spawn([this, weak = std::weak_ptr<Alive>(alive_), kind, language, &tools] {
            SystemCommandOutcome outcome = SystemCommandService::execute(kind, language, tools);
            zelk::platform::mainExecutor().post([weak, this, outcome = std::move(outcome)] {
                if (weak.lock()) {
                    showToast(outcome.message, !outcome.success);
                }
            });
        });
    } catch (const std::exception& error) {
        logger_.error(fmt::format("System command could not be awaited: {}", error.what()), "lifecycle");
    }
}

void LaunchController::executeSuiteBusCommand(const QString& targetAppRaw, const QString& commandKindRaw,
                                              const QString& title, bool bringToFront) {
    const std::string appRaw = LaunchVariants::stdText(targetAppRaw);
    const std::string kindRaw = LaunchVariants::stdText(commandKindRaw);
    const std::string titleText = LaunchVariants::stdText(title);
    const auto app = zelk::ZelkSuiteApp::fromRawValue(appRaw);
    const auto kind = zelk::ZelkSuiteCommandKind::fromRawValue(kindRaw);
    if (!app || !kind) {
        showToast(text("Unknown suite command", "Bilinmeyen paket komutu"), true);
        return;
    }
    (void)recordFrecency("suite-cmd:" + zelk::unicode::lowercased(appRaw) + ":" + kindRaw);
    zelk::ZelkSuiteCommandBus& bus = env_.suiteBus ? *env_.suiteBus : zelk::ZelkSuiteCommandBus::shared();

    if (kind->executionStyle() == zelk::ZelkSuiteCommandExecutionStyle::headlessFeature) {
        auto future = std::make_shared<std::future<zelk::ZelkSuiteCommandResult>>(
            bus.execute({.kind = *kind, .from = *app, .to = *app, .timeoutSeconds = headlessSuiteTimeoutSeconds}));
        try {
            (void)tasks_.spawn([this, weak = std::weak_ptr<Alive>(alive_), future, appRaw, kindRaw,
                                titleText](const zelk::platform::CancellationToken& token) {
                auto result = awaitCancellable(*future, token);
                if (!result) {
                    return;
                }
                zelk::platform::mainExecutor().post(
                    [weak, this, result = std::move(*result), appRaw, kindRaw, titleText] {
                        if (!weak.lock()) {
                            return;
                        }
                        if (result.succeeded) {
                            logger_.info(fmt::format("Executed headless suite command {} -> {} via {}",
                                                     kindRaw, appRaw, transportText(result.transport)),
                                         "suite-bus");
                            showToast(result.summary.empty() ? text("Done: ", "Tamamlandı: ") + titleText
                                                             : result.summary,
                                      false);
                            refreshSuiteTelemetry();
                        } else {
                            logger_.warn(fmt::format("Headless suite command failed {} -> {}: {}", kindRaw,
                                                     appRaw, result.stderr),
                                         "suite-bus");
                            showToast(result.summary.empty()
                                          ? appRaw + text(" CLI unavailable or not running",
                                                          " CLI bulunamadı veya arka planda çalışmıyor")
                                          : result.summary,
                                      true);
                        }
                    });
            });
        } catch (const std::exception& error) {
            logger_.error(fmt::format("Suite command could not be awaited: {}", error.what()), "suite-bus");
        }
        return;
    }

    if (bus.send({.kind = *kind, .from = *app, .to = *app, .launchIfNeeded = true, .bringToFront = bringToFront})) {
        logger_.info(fmt::format("Dispatched suite command {} -> {}", kindRaw, appRaw), "suite-bus");
        showToast(text("Sent: ", "Gönderildi: ") + titleText, false);
        refreshRunningAppsSoon();
        refreshSuiteTelemetrySoon();
    } else {
        logger_.warn(fmt::format("Failed to dispatch suite command {} -> {}", kindRaw, appRaw), "suite-bus");
        showToast(appRaw + text(" is not installed", " kurulu değil"), true);
    }
}

std::vector<SuiteBusActionDescriptor> LaunchController::quickFeaturedSuiteActions() const {
    std::vector<SuiteBusActionDescriptor> featured;
    for (auto& action : SuiteCommandCatalog::availableActions(applications_->list)) {
        if (action.isQuickFeatured) {
            featured.push_back(std::move(action));
        }
    }
    return featured;
}

} // namespace zelkora
