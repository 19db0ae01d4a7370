#pragma once

#include <exception>
#include <string>

#include "Zelkbase/Localization/ZelkLanguage.hpp"

namespace zelkora {

// Why an application could not be started: the bundle or desktop entry it was asked for, and the
// cause ("cannot launch /usr/share/applications/x.desktop: Exec has an unclosed quote").
class AppLaunchError : public std::exception {
  public:
    enum class Kind {
        notFound,    // nothing at the path
        noProgram,   // no executable named, or an Exec line that cannot be run
        spawnFailed, // the program exists but could not be started
    };

    AppLaunchError(Kind kind, std::string path, std::string cause);

    Kind kind() const { return kind_; }
    const std::string& path() const { return path_; }
    const std::string& cause() const { return cause_; }
    const char* what() const noexcept override { return english_.c_str(); }
    std::string description(zelk::ZelkLanguage language) const;

  private:
    Kind kind_;
    std::string path_;
    std::string cause_;
    std::string english_;
};

} // namespace zelkora
