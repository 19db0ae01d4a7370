#include "Zelkbase/Localization/ZelkLocalizationError.hpp"

#include "Zelkbase/Localization/ZelkText.hpp"

namespace zelk {

ZelkLocalizationError::ZelkLocalizationError(Kind kind, std::filesystem::path path, std::string reason)
    : kind_(kind), path_(std::move(path)), reason_(std::move(reason)), english_(description(ZelkLanguage::en)) {}

std::string ZelkLocalizationError::description(ZelkLanguage language) const {
    std::string text;
    switch (kind_) {
    case readFailed:
        text = zelkText("cannot read language pack", "dil paketi okunamadı", language);
        break;
    case decompressionFailed:
        text = zelkText("cannot decompress language pack", "dil paketi açılamadı", language);
        break;
    case decodingFailed:
        text = zelkText("cannot decode language pack", "dil paketi çözümlenemedi", language);
        break;
    }
    text += " " + path_.string();
    if (!reason_.empty()) {
        text += ": " + reason_;
    }
    return text;
}

} // namespace zelk
