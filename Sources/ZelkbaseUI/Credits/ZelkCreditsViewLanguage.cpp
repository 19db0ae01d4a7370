#include "ZelkbaseUI/Credits/ZelkCreditsViewLanguage.hpp"

namespace zelk::ui {

QString ZelkCreditsViewLanguage::code() const {
    const auto code = language_.rawValue();
    return QString::fromUtf8(code.data(), static_cast<qsizetype>(code.size()));
}

bool ZelkCreditsViewLanguage::setCode(const QString& code) {
    const ZelkLanguage language = ZelkLanguage::fromRawValue(code.toStdString()).value_or(ZelkLanguage::en);
    if (language == language_) {
        return false;
    }
    language_ = language;
    return true;
}

} // namespace zelk::ui
