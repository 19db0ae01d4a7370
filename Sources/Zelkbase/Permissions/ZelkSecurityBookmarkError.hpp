#pragma once

#include <exception>
#include <string>

#include "Zelkbase/Localization/ZelkLanguage.hpp"

namespace zelk {

// Saving a bookmark failed: it could not be made, or the user defaults could not be written.
class ZelkSecurityBookmarkError : public std::exception {
  public:
    ZelkSecurityBookmarkError(std::string cause, int code);

    const std::string& cause() const { return cause_; }
    int code() const { return code_; } // errno, 0 when the cause is not a system error
    std::string description(ZelkLanguage language) const;
    const char* what() const noexcept override { return english_.c_str(); }

  private:
    std::string cause_;
    int code_;
    std::string english_;
};

} // namespace zelk
