#include "Zelkbase/Process/ZelkProcessError.hpp"

#include <fmt/format.h>

#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "Zelkbase/Localization/ZelkText.hpp"

namespace zelk {
namespace {

std::string nonZeroExitText(std::int32_t code, const std::string& stderr) {
    std::string trimmed = unicode::trimWhitespaceAndNewlines(stderr);
    if (!trimmed.empty()) {
        return trimmed;
    }
    return fmt::format("Process exited with code {}.", code);
}

std::string binaryNotFoundText(const std::string& name, ZelkLanguage language) {
    return zelkText("Required executable '" + name + "' was not found.",
                    "Gerekli '" + name + "' aracı bulunamadı.", language);
}

} // namespace

ZelkProcessError ZelkProcessError::makeBinaryNotFound(std::string name) {
    ZelkProcessError error(binaryNotFound);
    error.english_ = "Required executable '" + name + "' was not found.";
    error.name_ = std::move(name);
    return error;
}

ZelkProcessError ZelkProcessError::makeNonZeroExit(std::int32_t code, std::string stderr) {
    ZelkProcessError error(nonZeroExit);
    error.code_ = code;
    error.english_ = nonZeroExitText(code, stderr);
    error.stderr_ = std::move(stderr);
    return error;
}

ZelkProcessError ZelkProcessError::makeCancelled() {
    ZelkProcessError error(cancelled);
    error.english_ = "Operation cancelled.";
    return error;
}

std::string ZelkProcessError::description(ZelkLanguage language) const {
    switch (kind_) {
    case binaryNotFound:
        return binaryNotFoundText(name_, language);
    case nonZeroExit:
        return nonZeroExitText(code_, stderr_);
    case cancelled:
        return zelkText("Operation cancelled.", "İşlem iptal edildi.", language);
    }
    return english_;
}

std::string ZelkProcessError::description() const {
    return description(ZelkLanguage::current());
}

const char* ZelkProcessError::what() const noexcept {
    return english_.c_str();
}

} // namespace zelk
