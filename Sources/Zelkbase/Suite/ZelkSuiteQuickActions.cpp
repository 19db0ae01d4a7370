#include "Zelkbase/Suite/ZelkSuiteQuickActions.hpp"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "Zelkbase/Localization/ZelkText.hpp"
#include "ZelkPlatform/Crypto/Crypto.hpp"
#include "ZelkPlatform/Files/FileIO.hpp"
#include "ZelkPlatform/Formats/Json.hpp"

namespace zelk {
namespace {

using Delivery = ZelkSuiteQuickAction::Delivery;
using Tint = ZelkSuiteQuickAction::Tint;
namespace fs = std::filesystem;

struct ChipEntry {
    int number;
    ZelkSuiteApp::Value target;
    ZelkSuiteCommandKind::Value kind;
    Delivery delivery;
    bool fullOnly;
    const char* titleEn;
    const char* titleTr;
    const char* symbol;
    Tint tint;
    const char* helpEn;
    const char* helpTr;
    const char* successEn;
    const char* successTr;
};

// clang-format off
constexpr ChipEntry kChips[] = {
    {1, ZelkSuiteApp::zelkVito, ZelkSuiteCommandKind::vitoSmartOffload, Delivery::awaited, false,
     "Smart RAM Offload", "Akıllı RAM Aç", "bolt.fill", Tint::violet,
     "Trigger ZelkVito smart memory offload in the background", "Arka planda ZelkVito akıllı bellek rahatlatmayı çalıştır",
     "Sent Smart RAM Offload to ZelkVito", "ZelkVito Akıllı RAM Açma tetiklendi"},
    {2, ZelkSuiteApp::zelkVito, ZelkSuiteCommandKind::vitoThawAll, Delivery::awaited, false,
     "Thaw Apps", "Donukları Uyandır", "sun.max.fill", Tint::warning,
     "Resume all apps frozen by ZelkVito", "ZelkVito tarafından dondurulan tüm uygulamaları uyandır",
     "Sent Thaw All command to ZelkVito", "ZelkVito tüm donukları uyandırma komutu gönderildi"},
    {3, ZelkSuiteApp::zelkVito, ZelkSuiteCommandKind::vitoOpenDiskLab, Delivery::openingDrop, true,
     "Virtual Disk Lab", "Sanal Disk Lab", "externaldrive.badge.timemachine", Tint::violet,
     "Open ZelkVito Virtual Disk & mmap Pool Lab", "ZelkVito Sanal Disk ve Bellek Havuzu Laboratuvarını aç",
     "Opening ZelkVito Virtual Disk Lab", "ZelkVito Sanal Disk Laboratuvarı açılıyor"},
    {4, ZelkSuiteApp::zelkMoro, ZelkSuiteCommandKind::moroAllFrozen, Delivery::awaited, false,
     "Kill Frozen", "Donmuşları Öldür", "xmark.octagon.fill", Tint::danger,
     "Terminate unresponsive or frozen apps via ZelkMoro", "Yanıt vermeyen/donmuş uygulamaları ZelkMoro ile sonlandır",
     "Sent Kill All Frozen command to ZelkMoro", "ZelkMoro'e donmuş uygulamaları öldürme komutu gönderildi"},
    {5, ZelkSuiteApp::zelkMoro, ZelkSuiteCommandKind::moroOpenCrosshair, Delivery::togglingDrop, false,
     "Target Window", "Pencere Hedefle", "scope", Tint::rose,
     "Activate ZelkMoro crosshair to click-kill any frozen window",
     "Herhangi bir donmuş pencereyi tıklayıp öldürmek için ZelkMoro nişangahını aç",
     "ZelkMoro window targeter activated", "ZelkMoro pencere hedefleme nişangahı açıldı"},
    {6, ZelkSuiteApp::zelkMoro, ZelkSuiteCommandKind::moroToggleQuickHUD, Delivery::togglingDrop, false,
     "Quick Kill HUD", "Hızlı Öldür HUD", "bolt.circle.fill", Tint::rose,
     "Toggle ZelkMoro floating Quick Kill HUD", "ZelkMoro yüzen Hızlı Öldürme panelini aç/kapat",
     "Toggled ZelkMoro Quick HUD", "ZelkMoro Hızlı Öldür HUD açıldı/kapatıldı"},
    {7, ZelkSuiteApp::zelkMoro, ZelkSuiteCommandKind::moroOpenAnalytics24h, Delivery::openingDrop, true,
     "24h Usage", "24s Analiz", "chart.bar.xaxis", Tint::rose,
     "Open ZelkMoro 24h CPU / RAM / Disk analytics", "ZelkMoro 24 saatlik CPU / RAM / Disk analizini aç",
     "Opening ZelkMoro 24h Analytics", "ZelkMoro 24 Saatlik Analiz açılıyor"},
    {8, ZelkSuiteApp::zelkDani, ZelkSuiteCommandKind::daniToggleHUD, Delivery::togglingDrop, false,
     "Dani HUD", "Dani HUD", "rectangle.inset.topright.filled", Tint::cyan,
     "Show or hide the ZelkDani floating desktop telemetry HUD", "ZelkDani masaüstü yüzen sensör HUD'unu aç/kapat",
     "Toggled ZelkDani Floating HUD", "ZelkDani Masaüstü HUD açıldı/kapatıldı"},
    {9, ZelkSuiteApp::zelkDani, ZelkSuiteCommandKind::daniOpenThermalsPower, Delivery::openingDrop, true,
     "Thermals & Fan", "Sıcaklık & Fan", "thermometer.medium", Tint::cyan,
     "Open ZelkDani live thermal sensors, fan RPM & power view",
     "ZelkDani canlı sıcaklık sensörleri, fan RPM ve güç ekranını aç",
     "Opening ZelkDani Thermals & Power", "ZelkDani Sıcaklık ve Fan ekranı açılıyor"},
};
// clang-format on

std::string text(const std::string& en, const std::string& tr, ZelkLanguage language) {
    return zelkText(en, tr, std::nullopt, language);
}

std::string notInstalledMessage(ZelkSuiteApp target, ZelkLanguage language) {
    const std::string app(target.rawValue());
    return text(app + " is not installed", app + " kurulu değil", language);
}

ZelkSuiteDropOutcome failed(std::string message) {
    return {false, std::move(message)};
}

} // namespace

bool zelkSuiteSiblingIsPresent(ZelkSuiteApp app) {
    return app.isCLIAvailable() || app.isInstalled();
}

std::vector<ZelkSuiteQuickAction> zelkSuiteQuickActions(const ZelkSuiteQuickActionsInput& input,
                                                        const ZelkSuiteSiblingPresence& isPresent) {
    std::vector<ZelkSuiteQuickAction> chips;
    std::optional<ZelkSuiteApp::Value> group;
    bool groupShown = false;
    for (const ChipEntry& entry : kChips) {
        const ZelkSuiteApp target(entry.target);
        if (group != entry.target) {
            group = entry.target;
            groupShown = !(input.currentApp == target) && isPresent(target);
        }
        if (!groupShown || (entry.fullOnly && input.compact)) {
            continue;
        }
        std::string titleEn = entry.titleEn;
        std::string titleTr = entry.titleTr;
        bool emphasized = false;
        if (entry.kind == ZelkSuiteCommandKind::vitoThawAll) {
            if (!input.frozenAppCount || *input.frozenAppCount < 1) {
                continue;
            }
            const std::string count = std::to_string(*input.frozenAppCount);
            titleEn += " (" + count + ")";
            titleTr += " (" + count + ")";
        }
        if (entry.kind == ZelkSuiteCommandKind::moroAllFrozen && input.problematicCount &&
            *input.problematicCount >= 1) {
            const std::string count = std::to_string(*input.problematicCount);
            titleEn += " (" + count + ")";
            titleTr += " (" + count + ")";
            emphasized = true;
        }
        chips.push_back({entry.number, target, ZelkSuiteCommandKind(entry.kind), entry.delivery,
                         text(titleEn, titleTr, input.language), entry.symbol, entry.tint, emphasized,
                         text(entry.helpEn, entry.helpTr, input.language),
                         text(entry.successEn, entry.successTr, input.language)});
    }
    return chips;
}

std::string zelkSuiteAwaitedFeedback(const ZelkSuiteCommandResult& result, const ZelkSuiteQuickAction& action,
                                     ZelkLanguage language) {
    if (!result.summary.empty()) {
        return result.summary;
    }
    if (result.succeeded) {
        return action.successMessage;
    }
    const std::string app(action.target.rawValue());
    return text(app + " CLI is unavailable", app + " CLI bulunamadı", language);
}

ZelkSuiteDropOutcome zelkSuiteDropCommand(const ZelkSuiteQuickAction& action, ZelkSuiteApp currentApp,
                                          const ZelkSuiteCommandBus& bus, ZelkLanguage language,
                                          const ZelkSuiteDropEnvironment& environment) {
    const ZelkSuiteApp target = action.target;
    // As the bus does: without a secure random source the nil identifier still names a command.
    const ZelkSuiteCommandEnvelope envelope{crypto::Uuid::random().value_or(crypto::Uuid{}),
                                            std::chrono::system_clock::now(),
                                            currentApp,
                                            target,
                                            action.kind,
                                            std::nullopt,
                                            std::nullopt,
                                            std::nullopt};
    const bool running = environment.isRunning(target);
    if (!running && !environment.isInstalled(target)) {
        return failed(notInstalledMessage(target, language));
    }
    // Whatever step fails, the tap reports the target's not-installed message: the user's
    // remedy is the same (install or start the sibling), and a folder path means nothing there.
    const fs::path folder = bus.commandsDirectory();
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        return failed(notInstalledMessage(target, language));
    }
    std::string bytes;
    try {
        // The bus's own encoding, byte for byte what its listener reads.
        bytes = json::write(envelope.toJson(), json::Style::compactOrdered);
    } catch (const json::EncodeError&) {
        return failed(notInstalledMessage(target, language));
    }
    const fs::path file = bus.commandFile(target);
    if (auto written = platform::writeFileAtomically(file, bytes); !written) {
        return failed(notInstalledMessage(target, language));
    }
    if (running) {
        environment.post(ZelkSuiteCommandBus::notificationName(target));
        if (action.delivery == ZelkSuiteQuickAction::Delivery::openingDrop) {
            environment.bringToFront(target);
        }
    } else if (auto opened = environment.open(target, action.delivery == ZelkSuiteQuickAction::Delivery::openingDrop
                                                          ? ZelkSuiteApp::Activation::activate
                                                          : ZelkSuiteApp::Activation::inBackground);
               !opened) {
        return failed(notInstalledMessage(target, language));
    }
    return {true, action.successMessage};
}

ZelkSuiteQuickActionRunner::ZelkSuiteQuickActionRunner(ZelkSuiteCommandBus& bus) : bus_(bus) {}

ZelkSuiteQuickActionRunner::~ZelkSuiteQuickActionRunner() = default;

bool ZelkSuiteQuickActionRunner::idle() const {
    return pending_.load() == 0;
}

void ZelkSuiteQuickActionRunner::run(const ZelkSuiteQuickAction& action, ZelkSuiteApp currentApp, Completion done) {
    ZelkSuiteCommandRequest request{.kind = action.kind,
                                    .from = currentApp,
                                    .to = action.target,
                                    .launchIfNeeded = false,
                                    .bringToFront = false,
                                    .extraCLISearchDirectories = {},
                                    .timeoutSeconds = timeoutSeconds};
    ++pending_;
    tasks_.spawn([this, request, done = std::move(done)](const platform::CancellationToken& token) {
        struct Ended {
            std::atomic<int>& count;
            ~Ended() { --count; }
        } ended{pending_};
        auto pending = bus_.execute(request);
        // The tool run belongs to the bus; here only the wait ends when the runner goes.
        while (pending.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
            if (token.isCancelled()) {
                return;
            }
        }
        const ZelkSuiteCommandResult result = pending.get();
        if (!token.isCancelled() && done) {
            done(result);
        }
    });
}

} // namespace zelk
