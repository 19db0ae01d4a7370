#include "Zelkbase/Permissions/ZelkSecurityBookmarkError.hpp"

#include <utility>

#include "Zelkbase/Localization/ZelkText.hpp"

namespace zelk {

ZelkSecurityBookmarkError::ZelkSecurityBookmarkError(std::string cause, int code)
    : cause_(std::move(cause)), code_(code), english_(description(ZelkLanguage::en)) {}

std::string ZelkSecurityBookmarkError::description(ZelkLanguage language) const {
    return zelkText("Cannot save the bookmark", "Yer imi kaydedilemiyor", language) + ": " + cause_;
}

} // namespace zelk
