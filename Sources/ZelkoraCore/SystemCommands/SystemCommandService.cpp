#include "ZelkoraCore/SystemCommands/SystemCommandService.hpp"

#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <system_error>

#include "ZelkPlatform/Base/MainExecutor.hpp"
#include "ZelkPlatform/Base/UserDefaults.hpp"
#include "ZelkPlatform/Files/Folders.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "Zelkbase/Localization/ZelkText.hpp"
#include "Zelkbase/Process/ZelkProcessRunner.hpp"

namespace zelkora::SystemCommandService {
namespace {

namespace fs = std::filesystem;
using zelk::ZelkLanguage;
using zelk::zelkText;
using zelk::platform::SystemTools;
using zelk::platform::ToolError;

struct Wording {
    std::string_view en;
    std::string_view tr;
};

SystemCommandOutcome outcome(bool success, Wording wording, ZelkLanguage language) {
    return {success, zelkText(wording.en, wording.tr, std::nullopt, language)};
}

SystemCommandOutcome outcome(bool success, const std::string& en, const std::string& tr,
                             ZelkLanguage language) {
    return {success, zelkText(en, tr, std::nullopt, language)};
}

// A tool that could not be started at all reports why; a tool that is missing, ran too long or
// refused reports the command's own failure wording.
SystemCommandOutcome toolFailure(const ToolError& error, Wording failure, ZelkLanguage language) {
    if (error.kind() == ToolError::Kind::launchFailed) {
        return {false, error.description()};
    }
    return outcome(false, failure, language);
}

// Runs one tool; nullopt on success, else the failed outcome.
std::optional<SystemCommandOutcome> runChecked(SystemTools& tools, const std::vector<std::string>& argv,
                                               Wording failure, ZelkLanguage language) {
    const auto result = tools.run(argv, toolTimeLimit);
    if (!result) {
        return toolFailure(result.error(), failure, language);
    }
    if (result->exitCode != 0) {
        return outcome(false, failure, language);
    }
    return std::nullopt;
}

SystemCommandOutcome sleepDisplay(SystemTools& tools, ZelkLanguage language) {
    if (auto failed = runChecked(tools, {"xset", "dpms", "force", "off"},
                                 {"Could not sleep display", "Ekran uyutulamadı"}, language)) {
        return *failed;
    }
    return outcome(true, {"Display put to sleep", "Ekran uyku moduna alındı"}, language);
}

bool succeeds(SystemTools& tools, const std::vector<std::string>& argv) {
    const auto result = tools.run(argv, toolTimeLimit);
    return result && result->exitCode == 0;
}

SystemCommandOutcome lockScreen(SystemTools& tools, ZelkLanguage language) {
    if (succeeds(tools, {"loginctl", "lock-session"}) || succeeds(tools, {"xdg-screensaver", "lock"})) {
        return outcome(true, {"Screen locked", "Ekran kilitlendi"}, language);
    }
    return outcome(false, {"Could not lock screen", "Ekran kilitlenemedi"}, language);
}

SystemCommandOutcome toggleDarkMode(SystemTools& tools, ZelkLanguage language) {
    const Wording failure{"Grant Automation/Accessibility to toggle Dark Mode",
                          "Karanlık Mod için Otomasyon/Erişilebilirlik izni gerekli"};
    // A toggle needs the current scheme; guessing it would flip the wrong way.
    const auto current =
        tools.run({"gsettings", "get", "org.gnome.desktop.interface", "color-scheme"}, toolTimeLimit);
    if (!current) {
        return toolFailure(current.error(), failure, language);
    }
    if (current->exitCode != 0) {
        return outcome(false, failure, language);
    }
    const bool dark = current->standardOutput.find("prefer-dark") != std::string::npos;
    if (auto failed = runChecked(tools,
                                 {"gsettings", "set", "org.gnome.desktop.interface", "color-scheme",
                                  dark ? "default" : "prefer-dark"},
                                 failure, language)) {
        return *failed;
    }
    return outcome(true, {"Toggled Dark Mode", "Karanlık Mod değiştirildi"}, language);
}

SystemCommandOutcome emptyTrash(SystemTools& tools, ZelkLanguage language) {
    const auto emptied = tools.emptyTrash();
    return emptied ? outcome(true, {"Trash emptied", "Çöp Sepeti boşaltıldı"}, language)
                   : outcome(false, {"Failed to empty Trash", "Çöp Sepeti boşaltılamadı"}, language);
}

bool readsAsOn(const std::string& output) {
    const std::string value = zelk::unicode::lowercased(zelk::unicode::trimWhitespaceAndNewlines(output));
    return value == "true" || value == "yes" || value == "1";
}

SystemCommandOutcome toggleFinderHiddenFiles(SystemTools& tools, ZelkLanguage language) {
    const Wording failure{"Could not toggle hidden files", "Gizli dosyalar değiştirilemedi"};
    const auto current =
        tools.run({"gsettings", "get", "org.gtk.Settings.FileChooser", "show-hidden"}, toolTimeLimit);
    if (!current && current.error().kind() != ToolError::Kind::failed) {
        return toolFailure(current.error(), failure, language);
    }
    // An unreadable setting counts as off, like one that was never written.
    const bool shown = current && current->exitCode == 0 && readsAsOn(current->standardOutput);
    if (auto failed = runChecked(
            tools,
            {"gsettings", "set", "org.gtk.Settings.FileChooser", "show-hidden", shown ? "false" : "true"},
            failure, language)) {
        return *failed;
    }
    // File choosers and browsers watch the setting, so nothing needs restarting.
    return shown ? outcome(true, {"Hidden files turned OFF in the file manager", "Dosya yöneticisinde gizli dosyalar KAPATILDI"},
                           language)
                 : outcome(true, {"Hidden files turned ON in the file manager", "Dosya yöneticisinde gizli dosyalar AÇILDI"},
                           language);
}

SystemCommandOutcome copyLocalIP(SystemTools& tools, ZelkLanguage language) {
    const auto address = detectLocalIPv4Address(tools);
    if (!address) {
        return outcome(false, {"No active local IPv4 address found", "Aktif yerel IPv4 adresi bulunamadı"},
                       language);
    }
    if (!tools.copyText(*address)) {
        return outcome(false, {"Could not copy Local IP", "Yerel IP kopyalanamadı"}, language);
    }
    return outcome(true, "Copied Local IP: " + *address, "Yerel IP Kopyalandı: " + *address, language);
}

bool isDirectory(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

SystemCommandOutcome openFolder(SystemTools& tools, const fs::path& folder, Wording opened, Wording failed,
                                ZelkLanguage language) {
    if (!isDirectory(folder)) {
        return outcome(false, {"Folder not found", "Klasör bulunamadı"}, language);
    }
    const auto result = tools.open(folder.string(), toolTimeLimit);
    return result ? outcome(true, opened, language) : toolFailure(result.error(), failed, language);
}

fs::path screenshotsFolder() {
    const auto location = zelk::platform::UserDefaults("com.apple.screencapture").string("location");
    if (location && !zelk::unicode::trimWhitespaceAndNewlines(*location).empty() &&
        isDirectory(zelk::platform::expandingTilde(*location))) {
        return zelk::platform::expandingTilde(*location);
    }
    // GNOME saves screenshots under Pictures; the Desktop folder is the older convention.
    for (const auto& candidate : {zelk::platform::userDirectory("PICTURES") / "Screenshots",
                                  zelk::platform::homeDirectory() / "Desktop" / "Screenshots"}) {
        if (isDirectory(candidate)) {
            return candidate;
        }
    }
    const auto desktop = zelk::platform::userDirectory("DESKTOP");
    return isDirectory(desktop) ? desktop : zelk::platform::homeDirectory();
}

SystemCommandOutcome openScreenshotsFolder(SystemTools& tools, ZelkLanguage language) {
    const auto result = tools.open(screenshotsFolder().string(), toolTimeLimit);
    return result ? outcome(true, {"Opened Screenshots folder", "Ekran Görüntüleri klasörü açıldı"}, language)
                  : toolFailure(result.error(),
                                {"Could not open Screenshots folder", "Ekran Görüntüleri klasörü açılamadı"},
                                language);
}

SystemCommandOutcome revealQuorraWorkspace(SystemTools& tools, ZelkLanguage language) {
    const auto home = zelk::platform::homeDirectory();
    for (const auto& candidate :
         {home / "develop" / "Halvero", home / "Applications", fs::path("/Applications")}) {
        if (!isDirectory(candidate)) {
            continue;
        }
        const std::string name = candidate.filename().string();
        const auto result = tools.open(candidate.string(), toolTimeLimit);
        if (!result) {
            if (result.error().kind() == ToolError::Kind::launchFailed) {
                return {false, result.error().description()};
            }
            return outcome(false, "Could not reveal " + name, name + " gösterilemedi", language);
        }
        return outcome(true, "Revealed " + name, name + " gösterildi", language);
    }
    return outcome(false, {"Halvero workspace not found", "Halvero çalışma alanı bulunamadı"}, language);
}

// The desktop's settings program stays open until the user closes it, so it is started, not
// awaited.
SystemCommandOutcome openSettingsPanel(SystemTools& tools, const std::string& panel, Wording opened,
                                       Wording failed, ZelkLanguage language) {
    const auto result = tools.launch({"gnome-control-center", panel});
    return result ? outcome(true, opened, language) : toolFailure(result.error(), failed, language);
}

SystemCommandOutcome executeWith(SystemCommandKind kind, ZelkLanguage language, SystemTools& tools) {
    switch (kind.value) {
    case SystemCommandKind::lockScreen:
        return lockScreen(tools, language);
    case SystemCommandKind::sleepDisplay:
        return sleepDisplay(tools, language);
    case SystemCommandKind::toggleDarkMode:
        return toggleDarkMode(tools, language);
    case SystemCommandKind::emptyTrash:
        return emptyTrash(tools, language);
    case SystemCommandKind::copyLocalIP:
        return copyLocalIP(tools, language);
    case SystemCommandKind::openDownloads:
        return openFolder(tools, zelk::platform::userDirectory("DOWNLOAD"),
                          {"Opened Downloads", "İndirilenler açıldı"},
                          {"Could not open Downloads", "İndirilenler açılamadı"}, language);
    case SystemCommandKind::openDesktop:
        return openFolder(tools, zelk::platform::userDirectory("DESKTOP"),
                          {"Opened Desktop", "Masaüstü açıldı"},
                          {"Could not open Desktop", "Masaüstü açılamadı"}, language);
    case SystemCommandKind::openScreenshots:
        return openScreenshotsFolder(tools, language);
    case SystemCommandKind::revealQuorraWorkspace:
        return revealQuorraWorkspace(tools, language);
    case SystemCommandKind::openAccessibilitySettings:
        return openSettingsPanel(
            tools, "universal-access", {"Opened Accessibility Settings", "Erişilebilirlik Ayarları açıldı"},
            {"Could not open Accessibility Settings", "Erişilebilirlik Ayarları açılamadı"}, language);
    case SystemCommandKind::openPrivacySettings:
        return openSettingsPanel(
            tools, "privacy", {"Opened Privacy & Security Settings", "Gizlilik ve Güvenlik Ayarları açıldı"},
            {"Could not open Privacy & Security Settings", "Gizlilik ve Güvenlik Ayarları açılamadı"},
            language);
    case SystemCommandKind::toggleHiddenFiles:
        return toggleFinderHiddenFiles(tools, language);
    }
    return {false, std::string()};
}

} // namespace

bool needsMainThread(SystemCommandKind kind) {
    return kind == SystemCommandKind::copyLocalIP;
}

zelk::platform::OwnedTask<SystemCommandOutcome> executeAsync(SystemCommandKind kind, ZelkLanguage language,
                                                             SystemTools& tools) {
    using Task = zelk::platform::OwnedTask<SystemCommandOutcome>;
    if (needsMainThread(kind)) {
        auto promise = std::make_shared<std::promise<SystemCommandOutcome>>();
        Task task(promise->get_future());
        zelk::platform::mainExecutor().post(
            [promise, kind, language, &tools] { promise->set_value(executeWith(kind, language, tools)); });
        return task;
    }
    try {
        return Task([kind, language, &tools] { return executeWith(kind, language, tools); });
    } catch (const std::system_error&) {
        // No thread to be had: the command still runs, here, instead of failing.
        return Task::ready(executeWith(kind, language, tools));
    }
}

zelk::platform::OwnedTask<SystemCommandOutcome> executeAsync(SystemCommandKind kind, ZelkLanguage language) {
    return executeAsync(kind, language, desktopTools());
}

SystemCommandOutcome execute(SystemCommandKind kind, ZelkLanguage language, SystemTools& tools) {
    return executeWith(kind, language, tools);
}

SystemCommandOutcome execute(SystemCommandKind kind, ZelkLanguage language) {
    return executeWith(kind, language, desktopTools());
}

bool openWebSearch(const WebSearchShortcut& shortcut, std::string_view query, SystemTools& tools) {
    const auto url = shortcut.resolvedURL(query);
    return url && tools.open(*url, toolTimeLimit).has_value();
}

bool openWebSearch(const WebSearchShortcut& shortcut, std::string_view query) {
    return openWebSearch(shortcut, query, desktopTools());
}

std::optional<std::string> detectLocalIPv4Address(SystemTools& tools) {
    const auto entries = tools.interfaceAddresses();
    if (!entries) {
        return std::nullopt;
    }
    const auto preferredInterface = tools.defaultRouteInterface();
    std::optional<std::string> preferred;
    std::optional<std::string> fallback;
    for (const auto& entry : *entries) {
        if (!entry.isUp || !entry.isRunning || entry.isLoopback || entry.address.starts_with("169.254.")) {
            continue;
        }
        if (preferredInterface && entry.interfaceName == *preferredInterface) {
            preferred = entry.address;
        } else if (!fallback) {
            fallback = entry.address;
        }
    }
    return preferred ? preferred : fallback;
}

std::optional<std::string> detectLocalIPv4Address() {
    return detectLocalIPv4Address(desktopTools());
}

SystemTools& desktopTools() {
    static const std::unique_ptr<SystemTools> tools =
        zelk::platform::makeDesktopSystemTools(zelk::ZelkProcessRunner::makeToolRunner());
    return *tools;
}

} // namespace zelkora::SystemCommandService
