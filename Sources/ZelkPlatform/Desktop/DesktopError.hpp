#pragma once

#include <exception>
#include <string>

namespace zelk::platform {

// Why a desktop input service could not be had, or stopped working for good. The text names the
// display and the cause: "cannot open X display :5: Connection refused".
class DesktopError : public std::exception {
  public:
    enum class Kind {
        unavailable,      // the program links no desktop services (zelkora-cli)
        noDisplay,        // no display is named: DISPLAY is not set
        cannotOpen,       // the X server could not be reached or refused the connection
        missingExtension, // the display lacks an extension the service needs
        connectionLost,   // the connection broke while the service was running
        setupFailed,      // a local resource (a pipe, a thread) could not be had
    };

    static DesktopError unavailable();
    static DesktopError noDisplay();
    static DesktopError cannotOpen(std::string display, const std::string& cause);
    static DesktopError missingExtension(std::string display, const std::string& extension);
    static DesktopError connectionLost(std::string display, const std::string& cause);
    static DesktopError setupFailed(const std::string& what, const std::string& cause);

    Kind kind() const { return kind_; }
    // The display's name as the program was given it (":0"); empty where none is involved.
    const std::string& display() const { return display_; }
    const std::string& description() const { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

  private:
    DesktopError(Kind kind, std::string display, std::string description);

    Kind kind_;
    std::string display_;
    std::string description_;
};

} // namespace zelk::platform
