#include "Zelkbase/Permissions/ZelkPermissionCenter.hpp"

#include <vector>

#include <fcntl.h>

#include "ZelkPlatform/Process/DetachedLaunch.hpp"
#include "ZelkPlatform/Desktop/DisplayProbe.hpp"
#include "ZelkPlatform/Files/Folders.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "ZelkPlatform/Files/UniqueFd.hpp"
#include "Zelkbase/Localization/ZelkText.hpp"

namespace zelk {
namespace {

constexpr const char* kSettingsProgram = "gnome-control-center";

// The machine's files that only a process beyond the user's own rights may open.
constexpr const char* kSystemProbe = "/etc/shadow";

// Opened, never read; non-blocking so that a FIFO planted at a probe path cannot hang us.
bool opens(const std::string& path, int extraFlags) {
    const platform::UniqueFd fd(
        ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | extraFlags));
    return fd.valid();
}

std::string absolutePath(std::string path) {
    if (path.starts_with('/')) {
        return path;
    }
    std::error_code ec;
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    return ec ? "/" + path : cwd.string() + "/" + path;
}

// Purely lexical, like a file URL's standardization: symbolic links stay as they are.
std::string resolvedDots(const std::string& absolute) {
    std::vector<std::string_view> parts;
    std::string_view rest = absolute;
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
            continue;
        }
        parts.push_back(part);
    }
    std::string out;
    for (std::string_view part : parts) {
        out += '/';
        out += part;
    }
    return out.empty() ? "/" : out;
}

bool isWhitespace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isWhitespace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isWhitespace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

ZelkSettingsPaneError::ZelkSettingsPaneError(ZelkSystemPermissionKind kind, std::string cause,
                                             bool programMissing)
    : kind_(kind), cause_(std::move(cause)), programMissing_(programMissing),
      english_(description(ZelkLanguage::en)) {}

std::string ZelkSettingsPaneError::description(ZelkLanguage language) const {
    const std::string reason =
        programMissing_ ? zelkText("no settings program found (gnome-control-center is not installed)",
                                   "ayar programı bulunamadı (gnome-control-center kurulu değil)", language)
                        : cause_;
    return zelkText("Cannot open the settings pane", "Ayarlar bölmesi açılamıyor", language) + " (" +
           std::string(kind_.rawValue()) + "): " + reason;
}

namespace ZelkPermissionCenter {

bool isAccessibilityGranted(bool /*prompt*/) {
    const auto features = platform::probeDisplay();
    return features && features->record && features->xtest;
}

bool isScreenRecordingGranted() {
    return platform::probeDisplay().has_value();
}

bool isFullDiskAccessGranted(std::string_view homeDirectory, bool includeSystemTCCProbe) {
    const std::string home = normalizedPath(homeDirectory);
    std::vector<std::string> files;
    if (includeSystemTCCProbe) {
        files.emplace_back(kSystemProbe);
    }
    files.push_back(home + "/Library/Safari/Bookmarks.plist");
    files.push_back(home + "/Library/Messages/chat.db");
    for (const std::string& file : files) {
        if (opens(file, 0)) {
            return true;
        }
    }
    return opens(home + "/Library/Mail", O_DIRECTORY) || opens(home + "/.Trash", O_DIRECTORY);
}

ZelkCodeSignatureStatus codeSignatureStatus(const std::filesystem::path& bundle) {
    std::error_code ec;
    if (bundle.empty() || !std::filesystem::exists(bundle, ec)) {
        return ZelkCodeSignatureStatus::makeUnknown();
    }
    return ZelkCodeSignatureStatus::makeUnsigned();
}

ZelkCodeSignatureStatus classifyCodeRequirement(std::string_view requirement) {
    const std::string_view text = trimmed(requirement);
    if (text.empty()) {
        return ZelkCodeSignatureStatus::makeUnknown();
    }
    const std::string lowered = unicode::lowercased(std::string(text));
    for (std::string_view phrase : {"certificate root", "certificate leaf", "anchor apple"}) {
        if (lowered.find(phrase) != std::string::npos) {
            return ZelkCodeSignatureStatus::makeStableCertificate(std::string(text));
        }
    }
    if (lowered.find("cdhash") != std::string::npos) {
        return ZelkCodeSignatureStatus::makeAdHocCDHash(std::string(text));
    }
    return ZelkCodeSignatureStatus::makeUnknown();
}

std::expected<void, ZelkSettingsPaneError> openSystemSettings(ZelkSystemPermissionKind kind) {
    if (!kind.settingsURL()) {
        return {};
    }
    const auto program = platform::findOnPath(kSettingsProgram);
    if (!program) {
        return std::unexpected(ZelkSettingsPaneError(kind, {}, true));
    }
    auto launched = platform::launchDetached({program->string(), std::string(kind.settingsPanel())});
    if (!launched) {
        return std::unexpected(ZelkSettingsPaneError(kind, launched.error().description(), false));
    }
    return {};
}

std::string normalizedPath(std::string_view path) {
    return resolvedDots(absolutePath(platform::expandingTilde(path).string()));
}

} // namespace ZelkPermissionCenter
} // namespace zelk
