#include "Zelkbase/Permissions/ZelkSystemPermissionKind.hpp"

#include <array>

#include "ZelkPlatform/Base/EnumTable.hpp"

namespace zelk {
namespace {

struct KindRow {
    std::string_view rawValue;
    std::string_view pane;
    std::string_view panel;
};

constexpr std::string_view kLinkPrefix = "x-apple.systempreferences:com.apple.preference.security?Privacy_";

// GNOME has no pane per privacy grant: the permissions that X11 enforces through the session
// (input, screen) land on the panels that govern them, the per-app grants on "applications".
constexpr std::array<KindRow, 9> kKinds = {{
    {"accessibility", "Accessibility", "universal-access"},
    {"screenRecording", "ScreenCapture", "sharing"},
    {"systemAudio", "AudioCapture", "sound"},
    {"fullDiskAccess", "AllFiles", "applications"},
    {"filesAndFolders", "FilesAndFolders", "applications"},
    {"automation", "Automation", "applications"},
    {"camera", "Camera", "camera"},
    {"microphone", "Microphone", "microphone"},
    {"localNetwork", "LocalNetwork", "network"},
}};

constexpr auto kTable =
    platform::EnumTable<ZelkSystemPermissionKind, 9>::fromRows(kKinds, &KindRow::rawValue);

// A URL needs a scheme (a letter, then letters, digits, "+", "-" or ".") followed by ":".
bool parsesAsURL(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0) {
        return false;
    }
    auto isAlpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!isAlpha(text[0])) {
        return false;
    }
    for (char c : text.substr(0, colon)) {
        if (!isAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    for (char c : text) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string_view ZelkSystemPermissionKind::rawValue() const {
    return kTable.rawValue(*this);
}

std::optional<ZelkSystemPermissionKind> ZelkSystemPermissionKind::fromRawValue(std::string_view raw) {
    return kTable.fromRawValue(raw);
}

std::span<const ZelkSystemPermissionKind> ZelkSystemPermissionKind::allCases() {
    return kTable.allCases();
}

std::optional<std::string> ZelkSystemPermissionKind::settingsURL() const {
    std::string link = std::string(kLinkPrefix) + std::string(kKinds[value].pane);
    if (!parsesAsURL(link)) {
        return std::nullopt;
    }
    return link;
}

std::string_view ZelkSystemPermissionKind::settingsPanel() const {
    return kKinds[value].panel;
}

} // namespace zelk
