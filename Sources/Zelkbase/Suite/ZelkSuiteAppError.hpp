#pragma once

#include <exception>
#include <string>

#include "Zelkbase/Localization/ZelkLanguage.hpp"
#include "Zelkbase/Suite/ZelkSuiteApp.hpp"

namespace zelk {

// A sibling app could not be opened; names the app and why.
class ZelkSuiteAppError : public std::exception {
  public:
    enum class Reason {
        notInstalled,         // neither a bundle nor a listed desktop entry
        missingExecutable,    // the bundle's Info.plist names no executable; detail is that file
        launchFailed,         // the executable could not be started; detail is the system's reason
        unusableDesktopEntry, // the desktop entry's Exec line cannot run; detail is the file and why
    };

    ZelkSuiteAppError(ZelkSuiteApp app, Reason reason, std::string detail = {});

    ZelkSuiteApp app() const { return app_; }
    Reason reason() const { return reason_; }
    const std::string& detail() const { return detail_; }
    std::string description(ZelkLanguage language) const;
    const char* what() const noexcept override { return english_.c_str(); }

  private:
    ZelkSuiteApp app_;
    Reason reason_;
    std::string detail_;
    std::string english_;
};

} // namespace zelk
