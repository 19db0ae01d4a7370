#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zelk {

// The privacy permissions an app of the family may need. The settings links stay the system
// settings' own addresses (they are data other apps and documents refer to); on Linux a pane is
// opened as a panel of the desktop's settings program instead, named by `settingsPanel`.
struct ZelkSystemPermissionKind {
    enum Value {
        accessibility,
        screenRecording,
        systemAudio,
        fullDiskAccess,
        filesAndFolders,
        automation,
        camera,
        microphone,
        localNetwork,
    };

    constexpr ZelkSystemPermissionKind(Value v) : value(v) {}
    Value value;

    std::string_view rawValue() const;
    std::string_view id() const { return rawValue(); }
    static std::optional<ZelkSystemPermissionKind> fromRawValue(std::string_view raw);
    static std::span<const ZelkSystemPermissionKind> allCases();

    // The link that opens the permission's pane; nullopt when the text is not a URL.
    std::optional<std::string> settingsURL() const;
    // The panel of gnome-control-center that comes closest to the pane.
    std::string_view settingsPanel() const;

    friend bool operator==(ZelkSystemPermissionKind, ZelkSystemPermissionKind) = default;
};

} // namespace zelk
