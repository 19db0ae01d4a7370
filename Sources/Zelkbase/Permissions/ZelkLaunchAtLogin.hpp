#pragma once

#include <exception>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "Zelkbase/Localization/ZelkLanguage.hpp"

namespace zelk {

// Switching the login item failed; the cause names the file and the system's reason.
class ZelkLaunchAtLoginError : public std::exception {
  public:
    ZelkLaunchAtLoginError(bool enabling, std::string cause);

    bool enabling() const { return enabling_; }
    const std::string& cause() const { return cause_; }
    std::string description(ZelkLanguage language) const;
    const char* what() const noexcept override { return english_.c_str(); }

  private:
    bool enabling_;
    std::string cause_;
    std::string english_;
};

// The running program's login item: an XDG autostart entry
// $XDG_CONFIG_HOME/autostart/<app id>.desktop, where the app id is the program's own
// user-defaults domain (its reverse-DNS name) and the entry starts the program's executable.
namespace ZelkLaunchAtLogin {

// The entry exists and the desktop is not told to skip it (Hidden, X-GNOME-Autostart-enabled).
bool isEnabled();

// Enabling writes the entry atomically, naming the running program by its absolute path (Exec
// and TryExec) and marked as this app's own; disabling removes it only when it carries that mark
// (an absent entry is no failure; another entry under the same name is left and reported).
std::expected<void, ZelkLaunchAtLoginError> setEnabled(bool enabled);

// Where the entry lives; nullopt when the app id cannot name a file.
std::optional<std::filesystem::path> autostartEntryPath();

} // namespace ZelkLaunchAtLogin
} // namespace zelk
