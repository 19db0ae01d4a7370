#include "Zelkbase/Suite/ZelkSuiteAppError.hpp"

#include <utility>

#include "Zelkbase/Localization/ZelkText.hpp"

namespace zelk {

ZelkSuiteAppError::ZelkSuiteAppError(ZelkSuiteApp app, Reason reason, std::string detail)
    : app_(app), reason_(reason), detail_(std::move(detail)), english_(description(ZelkLanguage::en)) {}

std::string ZelkSuiteAppError::description(ZelkLanguage language) const {
    const std::string name(app_.rawValue());
    switch (reason_) {
    case Reason::notInstalled:
        return zelkText(name + " is not installed", name + " kurulu değil", language);
    case Reason::missingExecutable:
        return zelkText("no CFBundleExecutable in " + detail_, detail_ + " içinde CFBundleExecutable yok",
                        language);
    case Reason::unusableDesktopEntry:
        return zelkText("cannot start " + name + " from " + detail_, name + " başlatılamıyor: " + detail_,
                        language);
    case Reason::launchFailed:
        // The launcher's reason already names the executable.
        return zelkText(detail_, name + " başlatılamadı: " + detail_, language);
    }
    return detail_;
}

} // namespace zelk
