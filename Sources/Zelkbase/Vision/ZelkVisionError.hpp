#pragma once

#include <exception>
#include <string>

#include "Zelkbase/Localization/ZelkLanguage.hpp"

namespace zelk {

// A failure of the vision services. The domain names who failed ("ZelkVisionServices" for our
// own checks, "Tesseract" or "OpenCV" for the engines); the detail is the engine's own text.
class ZelkVisionError : public std::exception {
  public:
    enum Code {
        featurePrintUnavailable = 1, // the request succeeded without an observation
        imageUnreadable = 2,
        recognitionFailed = 3,
        registrationFailed = 4,
    };

    ZelkVisionError(std::string domain, Code code, std::string detail = {});

    const std::string& domain() const { return domain_; }
    Code code() const { return code_; }
    const std::string& detail() const { return detail_; }
    std::string description(ZelkLanguage language) const;
    const char* what() const noexcept override { return english_.c_str(); }

  private:
    std::string domain_;
    Code code_;
    std::string detail_;
    std::string english_;
};

} // namespace zelk
