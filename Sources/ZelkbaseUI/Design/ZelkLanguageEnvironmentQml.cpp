#include "ZelkbaseUI/Design/ZelkLanguageEnvironmentQml.hpp"

#include "Zelkbase/Localization/ZelkLanguage.hpp"
#include "ZelkbaseUI/Design/ZelkLanguageMenuModel.hpp"

namespace zelk::ui {
namespace {

ZelkLanguage languageOf(const QString& code) {
    return ZelkLanguage::fromRawValue(code.toStdString()).value_or(ZelkLanguage::en);
}

} // namespace

bool ZelkLanguageEnvironmentQml::isRightToLeft(const QString& language) const {
    return layoutDirection(language) == Qt::RightToLeft;
}

int ZelkLanguageEnvironmentQml::layoutDirection(const QString& language) const {
    return static_cast<int>(zelk::ui::layoutDirection(languageOf(language)));
}

QLocale ZelkLanguageEnvironmentQml::locale(const QString& language) const {
    const std::string_view code = languageOf(language).rawValue();
    return QLocale(QString::fromUtf8(code.data(), static_cast<qsizetype>(code.size())));
}

} // namespace zelk::ui
