#pragma once

#include <exception>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "Zelkbase/Localization/ZelkLanguage.hpp"
#include "Zelkbase/Permissions/ZelkCodeSignatureStatus.hpp"
#include "Zelkbase/Permissions/ZelkFolderScanGuard.hpp"
#include "Zelkbase/Permissions/ZelkSystemPermissionKind.hpp"

namespace zelk {

// Opening a permission's settings pane failed: no settings program, or it could not be started.
class ZelkSettingsPaneError : public std::exception {
  public:
    ZelkSettingsPaneError(ZelkSystemPermissionKind kind, std::string cause, bool programMissing);

    std::string description(ZelkLanguage language) const;
    const char* what() const noexcept override { return english_.c_str(); }

  private:
    ZelkSystemPermissionKind kind_;
    std::string cause_;
    bool programMissing_;
    std::string english_;
};

// Stateless probes of the privacy controls. On an X11 desktop there is no grant database: the
// probes answer what the session actually lets this process do.
namespace ZelkPermissionCenter {

// True when the X display offers the RECORD and XTEST extensions that watching and synthesizing
// keys needs. X11 has no request dialog, so `prompt` changes nothing.
bool isAccessibilityGranted(bool prompt);

// X11 lets every client of the display read the screen: true when the display can be reached.
bool isScreenRecordingGranted();

// True when one of the probe files that only a process with full disk access may open, opens.
// The system probe stands for the machine's guarded files (on Linux /etc/shadow, which only the
// superuser and the shadow group may read). Nothing is read from any probe.
bool isFullDiskAccessGranted(std::string_view homeDirectory, bool includeSystemTCCProbe);

// Linux does not sign bundles: an existing bundle is `unsigned_`, a missing one `unknown`.
ZelkCodeSignatureStatus codeSignatureStatus(const std::filesystem::path& bundle);
ZelkCodeSignatureStatus classifyCodeRequirement(std::string_view requirement);

// Opens the permission's panel in gnome-control-center.
std::expected<void, ZelkSettingsPaneError> openSystemSettings(ZelkSystemPermissionKind kind);

// A leading "~" expanded to the home folder, made absolute from the current folder, "." and ".."
// resolved without touching the file system, repeated and trailing slashes dropped ("/" stays).
std::string normalizedPath(std::string_view path);

} // namespace ZelkPermissionCenter
} // namespace zelk
